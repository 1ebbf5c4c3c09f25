#include "platform/win/registry.h"

#include "tests/support/environment.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

using platform::Hive;
namespace reg = platform::registry;

// An unset variable comes back as an empty string, because a std::string must not be built from a
// null pointer.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Each test gets its own registry folder and config folder.
class Registry : public ::testing::Test {
protected:
    // The old values have to be read before the variables are overwritten. The two folders are
    // only named here, not created, so the first write in a test starts without them.
    void SetUp() override {
        root_ = testsupport::MakeTempDir("registry");
        savedRegistry_ = Env("VAULTCORE_REGISTRY_DIR");
        savedConfig_ = Env("XDG_CONFIG_HOME");
        setenv("VAULTCORE_REGISTRY_DIR", (root_ + "/hives").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    }
    void TearDown() override {
        setenv("VAULTCORE_REGISTRY_DIR", savedRegistry_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
    }
    // Only joins the path, so callers pass the name as it appears on disk: the value "../evil" is
    // looked up as ".._evil".
    std::string Autostart(const std::string& name) const {
        return root_ + "/config/autostart/" + name + ".desktop";
    }
    std::string root_;
    std::string savedRegistry_, savedConfig_;
};

const char kClsid[] = "CLSID\\{6B3A2D61-0C4E-4F5A-9E1B-2C7D8A4B5E10}";

TEST_F(Registry, ValuesOfBothTypesWithCaseInsensitiveNamesKeepingCase) {
    // The empty value name addresses the key's default value, which exists beside the named ones.
    ASSERT_TRUE(reg::SetString(Hive::ClassesRoot, kClsid, "", "ZiruvUro Class"));
    ASSERT_TRUE(reg::SetString(Hive::ClassesRoot, std::string(kClsid) + "\\InprocServer32",
                               "ThreadingModel", "Apartment"));
    // The largest 32-bit number shows that a dword survives the round trip without being cut or
    // turned negative.
    ASSERT_TRUE(reg::SetDword(Hive::ClassesRoot, kClsid, "Flags", 0xFFFFFFFFu));

    EXPECT_EQ(
        reg::GetString(Hive::ClassesRoot, "clsid\\{6b3a2d61-0c4e-4f5a-9e1b-2c7d8a4b5e10}", ""),
        "ZiruvUro Class");
    // The closing backslash must be ignored as well as the case, or this path would name a
    // different key.
    EXPECT_EQ(reg::GetString(Hive::ClassesRoot, std::string(kClsid) + "\\INPROCSERVER32\\",
                             "threadingmodel"),
              "Apartment");
    EXPECT_EQ(reg::GetDword(Hive::ClassesRoot, kClsid, "FLAGS"), 0xFFFFFFFFu);
    // The other type, a missing value, a missing key, another hive: nothing.
    EXPECT_FALSE(reg::GetString(Hive::ClassesRoot, kClsid, "Flags"));
    EXPECT_FALSE(reg::GetDword(Hive::ClassesRoot, kClsid, ""));
    EXPECT_FALSE(reg::GetString(Hive::ClassesRoot, kClsid, "Missing"));
    EXPECT_FALSE(reg::GetString(Hive::ClassesRoot, "CLSID\\{none}", ""));
    EXPECT_FALSE(reg::GetString(Hive::LocalMachine, kClsid, ""));

    // Setting through another spelling updates the value and keeps the first spelling.
    ASSERT_TRUE(reg::SetString(Hive::ClassesRoot, "clsid", "Mixed", "1"));
    // A tab, a line break and a percent sequence must come back byte for byte. One decoding too
    // many would turn "%25" into "%", and an unescaped line break would split the value in a
    // line-based store.
    ASSERT_TRUE(reg::SetString(Hive::ClassesRoot, "CLSID", "MIXED", "tab\there\nand%25"));
    EXPECT_EQ(reg::GetString(Hive::ClassesRoot, "CLSID", "mixed"), "tab\there\nand%25");
    EXPECT_EQ(reg::ValueNames(Hive::ClassesRoot, "CLSID"), std::vector<std::string>{"Mixed"});
    // Writing below "CLSID" created it implicitly, and the later write through "clsid" must not
    // add a second key beside it.
    EXPECT_EQ(reg::SubKeys(Hive::ClassesRoot, ""), std::vector<std::string>{"CLSID"});
    // A dword replaces a string of the same name.
    ASSERT_TRUE(reg::SetDword(Hive::ClassesRoot, "CLSID", "mixed", 7));
    EXPECT_EQ(reg::GetDword(Hive::ClassesRoot, "CLSID", "Mixed"), 7u);
    EXPECT_FALSE(reg::GetString(Hive::ClassesRoot, "CLSID", "Mixed"));

    EXPECT_TRUE(reg::DeleteValue(Hive::ClassesRoot, kClsid, "flags"));
    // The second removal reports false because the value is already gone, so the result tells
    // whether something was deleted.
    EXPECT_FALSE(reg::DeleteValue(Hive::ClassesRoot, kClsid, "flags"));
    EXPECT_FALSE(reg::GetDword(Hive::ClassesRoot, kClsid, "Flags"));
}

TEST_F(Registry, DeleteKeyAndDeleteTree) {
    const std::string band = "Software\\Microsoft\\Internet Explorer\\Toolbar";
    ASSERT_TRUE(reg::CreateKey(Hive::LocalMachine, band));
    // Writing a value creates the missing keys on its path, here "Deep" and "Er". That gives the
    // toolbar key the subkey on which the plain delete below fails.
    ASSERT_TRUE(reg::SetString(Hive::LocalMachine, band + "\\Deep\\Er", "v", "x"));
    ASSERT_TRUE(reg::CreateKey(Hive::LocalMachine, "Software\\Other"));
    EXPECT_TRUE(reg::KeyExists(Hive::LocalMachine, "software\\microsoft"));

    EXPECT_FALSE(reg::DeleteKey(Hive::LocalMachine, band));  // has subkeys
    // Only "Er" goes. "Deep" stays under the toolbar key, so the tree delete that follows still
    // has nested keys to remove.
    EXPECT_TRUE(reg::DeleteKey(Hive::LocalMachine, band + "\\deep\\er"));
    EXPECT_TRUE(reg::DeleteTree(Hive::LocalMachine, "SOFTWARE\\Microsoft"));
    EXPECT_FALSE(reg::KeyExists(Hive::LocalMachine, band));
    EXPECT_FALSE(reg::DeleteTree(Hive::LocalMachine, "Software\\Microsoft"));  // gone already
    EXPECT_FALSE(reg::DeleteTree(Hive::LocalMachine, ""));                     // never the root
    EXPECT_EQ(reg::SubKeys(Hive::LocalMachine, "Software"), std::vector<std::string>{"Other"});
}

TEST_F(Registry, PersistsAcrossProcesses) {
    // Parent and child write to the same hive at the same time. If one saved the hive over the
    // other's changes, a count at the end would fall below 40.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A failed gtest check in the child would not reach the parent's results, so the child
        // gathers its outcome in a flag and reports it as exit status. The write stands left of
        // the && so that it runs even after an earlier failure.
        bool ok = true;
        for (int i = 0; i < 40; ++i)
            ok = reg::SetDword(Hive::CurrentUser, "Software\\Child", "n" + std::to_string(i), i) &&
                 ok;
        // Leaves without running exit handlers or flushing buffers copied from the parent, which
        // would otherwise act twice.
        _exit(ok ? 0 : 1);
    }
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(reg::SetString(Hive::CurrentUser, "Software\\Parent", "s" + std::to_string(i),
                                   std::to_string(i)));
    int status = 0;
    // The child must have ended before the counts are read, or its last writes could still be
    // under way.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(reg::ValueNames(Hive::CurrentUser, "Software\\Child").size(), 40u);
    EXPECT_EQ(reg::ValueNames(Hive::CurrentUser, "Software\\Parent").size(), 40u);
    EXPECT_EQ(reg::GetDword(Hive::CurrentUser, "Software\\Child", "N39"), 39u);
}

TEST_F(Registry, RunValueWritesAndRemovesAnAutostartEntry) {
    ASSERT_TRUE(reg::SetString(Hive::CurrentUser, reg::kRunKeyPath, "Zorvane",
                               "/opt/Vault Core/VaultCore"));
    const std::string entry = testsupport::ReadFile(Autostart("Zorvane"));
    EXPECT_NE(entry.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(entry.find("Type=Application\n"), std::string::npos);
    // Not an existing file, so blanks separate arguments as in a Windows command line.
    EXPECT_NE(entry.find("\nExec=/opt/Vault Core/VaultCore\n"), std::string::npos) << entry;

    // A quoted program with blanks and characters the desktop entry must escape.
    ASSERT_TRUE(reg::SetString(Hive::CurrentUser,
                               "software\\microsoft\\windows\\currentversion\\run", "zorvane",
                               "\"/opt/Vault Core/VaultCore\" --db 100%$x"));
    // The last argument shows the escaping: in 100%$x the percent sign is doubled, the dollar sign
    // gets a backslash and the argument gets quotes. The desktop file format then doubles that
    // backslash, so the line holds "100%%\\$x". The lower-case "zorvane" updates the entry made as
    // "Zorvane".
    EXPECT_NE(testsupport::ReadFile(Autostart("Zorvane"))
                  .find("\nExec=\"/opt/Vault Core/VaultCore\" --db \"100%%\\\\$x\"\n"),
              std::string::npos)
        << testsupport::ReadFile(Autostart("Zorvane"));

    // An unquoted path with a blank that names an existing file is one program.
    const std::string program = root_ + "/my prog";
    // The file must be on disk before the value is set, because its existence decides whether the
    // blank belongs to the path.
    ASSERT_TRUE(testsupport::WriteFile(program, "#!/bin/sh\n"));
    ASSERT_TRUE(reg::SetString(Hive::CurrentUser, reg::kRunKeyPath, "Zorvane", program));
    EXPECT_NE(testsupport::ReadFile(Autostart("Zorvane")).find("\nExec=\"" + program + "\"\n"),
              std::string::npos);

    // Only the current user's Run key counts; a slash in a name stays inside the folder.
    ASSERT_TRUE(reg::SetString(Hive::LocalMachine, reg::kRunKeyPath, "Other", "/bin/true"));
    EXPECT_FALSE(std::filesystem::exists(Autostart("Other")));
    ASSERT_TRUE(reg::SetString(Hive::CurrentUser, reg::kRunKeyPath, "../evil", "/bin/true"));
    EXPECT_TRUE(std::filesystem::exists(Autostart(".._evil")));

    // Deleting through another spelling must still find the file named after the first one.
    EXPECT_TRUE(reg::DeleteValue(Hive::CurrentUser, reg::kRunKeyPath, "ZORVANE"));
    EXPECT_FALSE(std::filesystem::exists(Autostart("Zorvane")));
    // Deleting the whole tree removes the remaining entries too.
    EXPECT_TRUE(reg::DeleteTree(Hive::CurrentUser, "Software\\Microsoft"));
    EXPECT_FALSE(std::filesystem::exists(Autostart(".._evil")));
}

}  // namespace
