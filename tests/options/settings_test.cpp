/*
 * Checks how settings are stored and read back, through the settings functions, the INI class, the
 * profile manager and the startup rules. Before each fixture test, three environment variables are
 * pointed into a fresh temporary folder, so the settings file, registry and autostart entry end up
 * there. Several tests write through one layer and read through another, which proves that both
 * agree on file, section and key. The profile manager's file name belongs to the class and not to
 * an object, so it is reset after each fixture test.
 */
#include "core/settings/ini.h"
#include "core/settings/profile_manager.h"
#include "core/settings/settings_file.h"
#include "core/settings/startup_rules.h"
#include "platform/win/registry.h"

#include "tests/support/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

using vc::CIni;
using vc::SettingNamed;

// Building a std::string from the null that getenv returns for an unset variable is undefined, so
// it is turned into an empty string. The caller can't tell unset from empty.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Each test starts without a settings file, registry or autostart folder of its own.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testsupport::MakeTempDir("settings");
        // Saving has to come before the setenv calls below, or TearDown would put back the test's
        // own folders. A further variable redirected here must join this list as well, or its
        // value stays set for later tests.
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "VAULTCORE_REGISTRY_DIR"})
            saved_.emplace_back(name, Env(name));
        setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
        setenv("VAULTCORE_REGISTRY_DIR", (root_ + "/registry").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
        // UseSettingsFileForProfile affects profile objects that already exist, so its effect
        // would outlast the test that called it.
        vc::CProfileManager::SetProfileFileName("");
    }
    std::string root_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(Settings, FileLivesInTheLocalDataFolderWhichIsCreated) {
    const std::string path = vc::SettingsFilePath();
    EXPECT_EQ(path, root_ + "/data/Brontigo Software/Vidazave Dodazid/VaultCore.ini");
    // Nothing has been written yet at this point, so asking for the path must be what creates the
    // folder.
    EXPECT_TRUE(std::filesystem::is_directory(root_ + "/data/Brontigo Software/Vidazave Dodazid"));
    EXPECT_TRUE(vc::WriteSettingInt(SettingNamed("Options", "wipecount"), 9));
    // Searching the raw text pins the layout itself: the key directly follows its section header,
    // with no spaces around the equals sign.
    EXPECT_NE(testsupport::ReadFile(path).find("[Options]\nwipecount=9\n"), std::string::npos);
}

TEST_F(Settings, WithoutAFileEveryKeyReadsItsDefault) {
    struct Case {
        // Holding a reference works because SettingNamed hands out objects with static storage,
        // which the constexpr references in other tests rely on too.
        const vc::Setting& setting;
        int expected;
    };
    const Case cases[] = {
        {SettingNamed("Options", "brwmode"), 1},      {SettingNamed("Options", "loadfile"), 2},
        {SettingNamed("Options", "startmode"), 1},    {SettingNamed("Options", "autorun"), 1},
        {SettingNamed("Options", "escclick"), 2},     {SettingNamed("Options", "wipecount"), 3},
        {SettingNamed("BackUp", "backupnumber"), 50}, {SettingNamed("General", "showp2"), 1},
        {SettingNamed("General", "language"), -1},    {SettingNamed("General", "theme"), 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vc::ReadSettingInt(c.setting), c.expected) << c.setting.key;
    EXPECT_EQ(vc::ReadSettingText(SettingNamed("PwdGen", "m_strLength")), "10");
    EXPECT_EQ(vc::ReadSettingText(SettingNamed("Options", "dbpath")), "");
}

TEST_F(Settings, NumberedKeysAreWrittenPerSlot) {
    constexpr const vc::Setting& hotkey = SettingNamed("Global Hotkey", "hotkey");
    // The value comes before the slot: this stores 2 in slot 10. The slot is appended to the key
    // in plain decimal, giving hotkey10.
    ASSERT_TRUE(vc::WriteSettingInt(hotkey, 2, 10));
    EXPECT_EQ(CIni(vc::SettingsFilePath(), "Global Hotkey").GetInt("hotkey10", -5), 2);
    EXPECT_EQ(vc::ReadSettingInt(hotkey, 10), 2);
    // Slot 1 was not written and reads its default, so hotkey10 is not mistaken for hotkey1.
    EXPECT_EQ(vc::ReadSettingInt(hotkey, 1), 0);
}

TEST(Theme, OutsideOneToThreeCountsAsFour) {
    // Both ends of the range, 1 and 3, pass through unchanged, while values below (0, -1) and
    // above (4, 99) give 4, the same theme that a missing file gives.
    const std::pair<int, int> cases[] = {{0, 4}, {1, 1}, {3, 3}, {4, 4}, {-1, 4}, {99, 4}};
    for (auto [stored, effective] : cases) EXPECT_EQ(vc::EffectiveTheme(stored), effective);
}

TEST_F(Settings, IniCompletesPathsAndDefaultsTheSection) {
    const std::string program = vc::RunningProgramPath();
    const std::filesystem::path programPath(program);
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(CIni().path(), (programPath.parent_path() / "options_tests.ini").string());
    // The third argument picks the base for a relative name: true completes x.ini beside the
    // program, false completes sub/x.ini under the current directory. An absolute path is kept as
    // given.
    EXPECT_EQ(CIni("x.ini", "S", true).path(), (programPath.parent_path() / "x.ini").string());
    EXPECT_EQ(CIni("sub/x.ini", "S", false).path(),
              (std::filesystem::current_path() / "sub/x.ini").string());
    EXPECT_EQ(CIni("/abs/x.ini").path(), "/abs/x.ini");
    EXPECT_EQ(CIni("/abs/x.ini").section(), "Zorvane Vidazave Dodazid");
}

TEST_F(Settings, IniOperationsAndStickySections) {
    const std::string path = root_ + "/a.ini";
    ASSERT_TRUE(
        testsupport::WriteFile(path, "[Options]\nwipecount=7x\nempty=\n[General]\nshowp2=0\n"));
    CIni ini(path, "Options");
    // The number ends at the first character that isn't a digit, so 7x reads as 7 and not as the
    // default 3.
    EXPECT_EQ(ini.GetInt("wipecount", 3), 7);
    EXPECT_EQ(ini.GetInt("missing", -4), -4);  // the default went in as text
    EXPECT_EQ(ini.GetInt("empty", 3), 0);      // present but empty reads as 0
    EXPECT_EQ(ini.GetInt("showp2", 1, "General"), 0);
    EXPECT_EQ(ini.section(), "General");  // a given section stays for later calls
    // The section is still General from the call before. It has no wipecount, so the default 3
    // comes back and not the 7 stored under Options.
    EXPECT_EQ(ini.GetInt("wipecount", 3), 3);

    int number = 42;
    // The first argument sets the direction: false stores the variable in the file, true fills the
    // variable from it.
    ini.ExchangeInt(false, number, "count", "BackUp");
    std::string text = "folder";
    // No section is given, so path goes into BackUp, the section left by the previous call.
    ini.ExchangeString(false, text, "path");
    int16_t small = -2;
    ini.ExchangeShort(false, small, "wparam1", "Global Hotkey");

    // Cleared so that the values checked below can only come from the file.
    number = 0, text.clear(), small = 0;
    CIni again(path);
    // The key was written as count under BackUp; finding it as COUNT under backup shows that case
    // is ignored in both names.
    again.ExchangeInt(true, number, "COUNT", "backup");
    again.ExchangeString(true, text, "path");
    again.ExchangeShort(true, small, "wparam1", "Global Hotkey");
    EXPECT_EQ(number, 42);
    EXPECT_EQ(text, "folder");
    EXPECT_EQ(small, -2);
}

TEST_F(Settings, ProfileManagerMovesFromTheRegistryToTheSettingsFile) {
    vc::CProfileManager profile;
    ASSERT_TRUE(profile.WriteProfileInt("Settings", "X", 120));
    ASSERT_TRUE(profile.WriteProfileString("Settings", "Name", "reg"));
    EXPECT_EQ(platform::registry::GetDword(
                  platform::Hive::CurrentUser,
                  "Software\\Brontigo\\Vidazave Dodazid\\Zorvane Vidazave Dodazid\\Settings", "X"),
              120u);
    EXPECT_EQ(profile.GetProfileString("Settings", "Name", ""), "reg");

    vc::UseSettingsFileForProfile();
    // Switching copies nothing over: X is 120 in the registry, yet the file answers with the
    // default.
    EXPECT_EQ(profile.GetProfileInt("Settings", "X", -1), -1);  // the file has none yet
    ASSERT_TRUE(profile.WriteProfileInt("Settings", "X", 300));
    ASSERT_TRUE(profile.WriteProfileString("Options", "brwpath", "/usr/bin/firefox"));
    EXPECT_EQ(profile.GetProfileInt("Settings", "X", -1), 300);
    // The profile manager now writes to the same file the settings functions read, so brwpath is
    // visible through both.
    EXPECT_EQ(vc::ReadSettingText(SettingNamed("Options", "brwpath")), "/usr/bin/firefox");
}

TEST_F(Settings, StartupDatabaseBecomesTheToolbarsOnlyWhileItHasNone) {
    constexpr const vc::Setting& iedbpath = SettingNamed("Options", "iedbpath");
    vc::ApplyStartupDatabase("/data/first.spm");
    EXPECT_EQ(vc::ReadSettingText(SettingNamed("Options", "dbpath")), "/data/first.spm");
    EXPECT_EQ(vc::ReadSettingText(iedbpath), "/data/first.spm");

    // By now iedbpath has a value, so this second call may replace dbpath only.
    vc::ApplyStartupDatabase("/data/second.spm");
    EXPECT_EQ(vc::ReadSettingText(SettingNamed("Options", "dbpath")), "/data/second.spm");
    EXPECT_EQ(vc::ReadSettingText(iedbpath), "/data/first.spm");
}

TEST_F(Settings, AutorunSetsAndDeletesTheRunValue) {
    using platform::Hive;
    namespace reg = platform::registry;
    // The space in the name matters: the registry value holds the bare path, while the desktop
    // entry has to quote it, because Exec separates arguments at spaces.
    const std::string program = root_ + "/Vault Core";
    ASSERT_TRUE(testsupport::WriteFile(program, "#!/bin/sh\n"));
    EXPECT_FALSE(vc::AutorunIsOn());
    vc::ApplyAutorun(1, program);
    EXPECT_TRUE(vc::AutorunIsOn());
    EXPECT_EQ(reg::GetString(Hive::CurrentUser, reg::kRunKeyPath, "Zorvane"), program);
    const std::string entry = testsupport::ReadFile(root_ + "/config/autostart/Zorvane.desktop");
    EXPECT_NE(entry.find("Exec=\"" + program + "\"\n"), std::string::npos) << entry;

    // Autorun lives in two places, the Run value and the desktop entry, and switching it off has
    // to remove both.
    vc::ApplyAutorun(0, program);
    EXPECT_FALSE(vc::AutorunIsOn());
    EXPECT_FALSE(reg::GetString(Hive::CurrentUser, reg::kRunKeyPath, "Zorvane"));
    EXPECT_FALSE(std::filesystem::exists(root_ + "/config/autostart/Zorvane.desktop"));
}

}  // namespace
