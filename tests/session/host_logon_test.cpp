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
    return testsupport::RunHost(
        args, testsupport::CurrentEnvironment({}, {"DISPLAY", "WAYLAND_DISPLAY"}));
}

TEST(HostLogon, LogsOnWithTheKeyAndNeverPrintsIt) {
    const std::string db = testsupport::MakeTempDir("hostlogon") + "/team.spm";
    ASSERT_EQ(RunHost({"new", db}).status, 0);
    ASSERT_EQ(RunHost({"user", "add", db, "Bob", "b0b-secret"}).status, 0);

    const ProgramRun ok = RunHost({"logon", db, "--user", "2", "--key", "b0b-secret"});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out, "Logged on as user 2.\n");
    EXPECT_THAT(ok.out + ok.err, Not(HasSubstr("b0b-secret")));

    // A wrong key leaves two users to choose from: the dialog, which cannot show here.
    const ProgramRun wrong = RunHost({"logon", db, "--user", "2", "--key", "nope"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, "Not logged on.\n");
    EXPECT_THAT(wrong.err, HasSubstr("no display"));
}

TEST(HostLogon, RefusesBadArguments) {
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
        EXPECT_THAT(run.err, HasSubstr("VaultCore logon: "));
    }
}

}  // namespace
