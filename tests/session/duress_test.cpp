// The duress routine on its own: which files it may wipe, whatever the settings and the database
// name. A wipe outside the backup folder, or of anything but a listed regular file, must never
// happen. (The dialog's side, typing the duress password, is in logon_dlg_test.cpp.)
#include "core/settings/settings_file.h"
#include "core/dialogs/session/logon_dlg.h"
#include "platform/win/private_profile.h"
#include "tests/session/logon_fixture.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace logontest;

// Runs the test's body in `folder` as the current folder, then goes back.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~CurrentFolder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

class DuressRoutine : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogonSettings();
        path_ = NewDatabase();
    }

    // Sets the backup folder setting, or removes it.
    static void SetBackupFolder(const std::optional<std::string>& folder) {
        if (folder)
            ASSERT_TRUE(vc::WriteSettingText(vc::SettingNamed("BackUp", "path"), *folder));
        else
            ASSERT_TRUE(
                platform::DeletePrivateProfileKey("BackUp", "path", vc::SettingsFilePath()));
    }

    std::string path_;
};

TEST_F(DuressRoutine, WipesBackupsOnlyInsideAnAbsoluteBackupFolder) {
    struct Case {
        const char* what;
        std::optional<std::string> folder;  // "@" stands for the case's own folder
        const char* ddsdbf;                 // nullptr: not set
        bool wipesBackup;
    };
    const Case cases[] = {
        {"folder with its slash", "@/backups/", "1", true},
        {"folder without its slash", "@/backups", "1", true},
        {"empty folder", "", "1", false},
        {"no folder setting", std::nullopt, "1", false},
        {"relative folder", "backups", "1", false},
        {"relative folder with its slash", "backups/", "1", false},
        {"switched off", "@/backups/", "0", false},
        {"switch not set", "@/backups/", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string root = testsupport::MakeTempDir("duress");
        fs::create_directories(root + "/backups");
        // Inside the folder, beside it with its name as a prefix, and in the current folder.
        const std::string inside = root + "/backups/2024-01-01.buspm";
        const std::string keep[] = {root + "/backups/notes.txt", root + "/backups.buspm",
                                    root + "/backups-old.buspm", root + "/current.buspm"};
        for (const std::string& file : keep) ASSERT_TRUE(testsupport::WriteFile(file, "data"));
        ASSERT_TRUE(testsupport::WriteFile(inside, "backup"));
        std::optional<std::string> folder = c.folder;
        if (folder && folder->rfind("@", 0) == 0) folder->replace(0, 1, root);
        SetBackupFolder(folder);
        const std::string db = NewDatabase();
        if (c.ddsdbf) SetPlainParam(db, "ddsdbf", c.ddsdbf);

        CurrentFolder here(root);
        vc::CLogOnDlg::DestructionFn(db);
        EXPECT_EQ(fs::exists(inside), !c.wipesBackup);
        for (const std::string& file : keep) EXPECT_TRUE(fs::exists(file)) << file;
        EXPECT_TRUE(fs::exists(db));
    }
}

TEST_F(DuressRoutine, WipesOnlyListedRegularFiles) {
    const std::string root = testsupport::MakeTempDir("listed");
    const std::string secret = root + "/secret.txt";
    const std::string folder = root + "/folder";
    const std::string missing = root + "/missing.txt";
    const std::string pipe = root + "/pipe";
    ASSERT_TRUE(testsupport::WriteFile(secret, "secret"));
    fs::create_directories(folder);
    ASSERT_TRUE(testsupport::WriteFile(folder + "/inside.txt", "kept"));
    // A named pipe stands for any file that is not a regular one (a device, a disk): opened for
    // writing it waits for a reader. A watchdog opens one after some seconds, so a routine that
    // tries to wipe the pipe fails the test instead of hanging it.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string entries[] = {secret, folder, missing, pipe, ""};
    for (size_t i = 0; i < std::size(entries); ++i)
        SetPlainParam(path_, "dddf&fpath" + std::to_string(i + 1), entries[i]);
    std::atomic<bool> done{false}, rescued{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 200 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (done) return;
        rescued = true;
        const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (reader >= 0) close(reader);
    });
    {
        CurrentFolder here(root);  // an empty entry must not name the current folder
        vc::CLogOnDlg::DestructionFn(path_);
    }
    done = true;
    watchdog.join();
    EXPECT_FALSE(rescued) << "the routine opened the pipe";
    EXPECT_FALSE(fs::exists(secret));
    EXPECT_TRUE(fs::exists(folder + "/inside.txt"));
    EXPECT_FALSE(fs::exists(missing)) << "nothing is made for a missing file";
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::exists(path_)) << "\"ddsdof\" is not set";
}

TEST_F(DuressRoutine, WipesTheDatabaseOnlyWhenSwitchedOn) {
    for (const char* ddsdof : {"1", "0", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(ddsdof ? ddsdof : "not set");
        const std::string db = NewDatabase();
        if (ddsdof) SetPlainParam(db, "ddsdof", ddsdof);
        vc::CLogOnDlg::DestructionFn(db);
        EXPECT_EQ(fs::exists(db), ddsdof == nullptr || std::string(ddsdof) == "0");
    }
}

}  // namespace
