// VaultCore logon: the real host program on a database made by "new" and "user add".
#include "tests/support/environment.h"
#include "tests/support/run_program.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using testsupport::ProgramRun;

// Runs VaultCore with `args` and no display to show windows on.
ProgramRun RunHost(const std::vector<std::string>& args) {
    // Both variables have to go: GTK can connect through X11 or Wayland, and with either one left
    // the logon dialog could open and wait for a user who is not there.
    return testsupport::RunHost(
        args, testsupport::CurrentEnvironment({}, {"DISPLAY", "WAYLAND_DISPLAY"}));
}

TEST(HostLogon, LogsOnWithTheKeyAndNeverPrintsIt) {
    const std::string db = testsupport::MakeTempDir("hostlogon") + "/team.spm";
    ASSERT_EQ(RunHost({"new", db}).status, 0);
    // "new" has already made the Administrator as user 1, so Bob becomes user 2, the id used
    // below.
    ASSERT_EQ(RunHost({"user", "add", db, "Bob", "b0b-secret"}).status, 0);

    const ProgramRun ok = RunHost({"logon", db, "--user", "2", "--key", "b0b-secret"});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out, "Logged on as user 2.\n");
    EXPECT_THAT(ok.out + ok.err, Not(HasSubstr("b0b-secret")));

    // Without a display to ask on, a wrong password and an unknown user id are told apart.
    const ProgramRun wrong = RunHost({"logon", db, "--user", "2", "--key", "nope"});
    // Status 2 means that the logon was tried or asked for and nobody got in; the tests below
    // expect 1 for a database that cannot be used and for bad arguments.
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, "Not logged on.\n");
    EXPECT_EQ(wrong.err, "VaultCore: logon: wrong password for user 2\n");
    const ProgramRun unknown = RunHost({"logon", db, "--user", "7", "--key", "b0b-secret"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_THAT(unknown.err, HasSubstr("VaultCore: logon: there is no user with id 7"));
    // The key given here is Bob's real password under an id that does not exist, so the error path
    // must not echo it either.
    EXPECT_THAT(unknown.out + unknown.err, Not(HasSubstr("b0b-secret")));
}

// Without --user and without a display the dialog cannot ask: the command names the users.
TEST(HostLogon, WithoutAUserOrADisplayListsTheUserIds) {
    const std::string db = testsupport::MakeTempDir("hostlogon") + "/fresh.spm";
    ASSERT_EQ(RunHost({"new", db}).status, 0);
    ASSERT_EQ(RunHost({"user", "add", db, "Bob", "b0b-secret"}).status, 0);
    // A key alone does not say whose it is, so giving one without a user ends in the same way as
    // giving neither.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"logon", db, "--key", "b0b-secret"}, {"logon", db}}) {
        const ProgramRun run = RunHost(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "Not logged on.\n");
        EXPECT_THAT(run.err, HasSubstr("--user"));
        // The leading line break ties the first row to the start of a line; each row is two
        // spaces, the id, a tab and the name.
        EXPECT_THAT(run.err, HasSubstr("\n  1\tAdministrator\n  2\tBob\n"));
        EXPECT_THAT(run.err, Not(HasSubstr("b0b-secret")));
    }
}

// A database that cannot be used says why in words, with SQLite's code after them.
TEST(HostLogon, DatabaseErrorsSayWhatFailed) {
    const std::string dir = testsupport::MakeTempDir("hostlogon");
    // The file needs some content: SQLite takes an empty file for a new, empty database and would
    // not report error 26.
    ASSERT_TRUE(testsupport::WriteFile(dir + "/text.spm", std::string(2048, 'x')));
    // The expected words stop right after the SQLite code, which leaves the rest of the message
    // free.
    const struct {
        std::string path;
        const char* words;
    } kCases[] = {{dir + "/missing.spm", "there is no such file (SQLite error 14"},
                  {dir + "/text.spm", "it is not a database file (SQLite error 26"},
                  {dir, "it is a folder, not a database file"}};
    for (const auto& c : kCases) {
        const ProgramRun run = RunHost({"logon", c.path, "--user", "1", "--key", "admin"});
        EXPECT_EQ(run.status, 1) << c.path;
        EXPECT_THAT(run.err,
                    HasSubstr("VaultCore: logon: cannot log on: \"" + c.path + "\": " + c.words));
    }
}

TEST(HostLogon, RefusesBadArguments) {
    // The ids "+2", " 2" and "2 " are ones that strtol would read as 2, so they pin down a
    // stricter reading: digits only. 9999999999 is all digits but lies above 2147483647, the
    // largest 32-bit signed value.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"logon"},
                                               {"logon", "a.spm", "--user", "x"},
                                               {"logon", "a.spm", "--user", "+2"},
                                               {"logon", "a.spm", "--user", " 2"},
                                               {"logon", "a.spm", "--user", "-1"},
                                               {"logon", "a.spm", "--user", "2 "},
                                               {"logon", "a.spm", "--user", "9999999999"},
                                               {"logon", "a.spm", "--key"},
                                               {"logon", "a.spm", "b.spm"},
                                               {"logon", "a.spm", "--other"}}) {
        const ProgramRun run = RunHost(args);
        EXPECT_EQ(run.status, 1) << args.back();
        EXPECT_THAT(run.err, HasSubstr("VaultCore: logon: "));
    }
}

}  // namespace
