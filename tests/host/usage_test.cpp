// What the host program says about itself: its usage, and what "toolbar register" did.
#include "tests/support/build_folders.h"
#include "tests/support/environment.h"
#include "tests/support/run_program.h"

#include <gmock/gmock.h>

#include <string>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testsupport::ProgramRun;

TEST(HostUsage, ShowsThePromptFormOfUserAddFirstAndNamesTheBrowser) {
    const ProgramRun help = testsupport::RunHost({"--help"});
    ASSERT_EQ(help.status, 0);
    // The search text goes on to "[--scheme" straight after NAME, so it matches only the form
    // without PASSWORD. Both offsets are checked against npos before they are compared, because
    // npos is the largest size_t and a missing command-line form would otherwise pass as coming
    // later.
    const size_t prompt = help.out.find("VaultCore user add DB NAME [--scheme 1|2]");
    const size_t onCommandLine = help.out.find("VaultCore user add DB NAME PASSWORD");
    ASSERT_NE(prompt, std::string::npos) << help.out;
    ASSERT_NE(onCommandLine, std::string::npos) << help.out;
    EXPECT_LT(prompt, onCommandLine);
    EXPECT_THAT(help.out, HasSubstr("VaultCore user add DB NAME -"));
    EXPECT_THAT(help.out, HasSubstr("PageBrowser [ADDRESS]"));
}

TEST(HostUsage, VersionSaysWhatTheAboutBoxSays) {
    const ProgramRun version = testsupport::RunHost({"--version"});
    ASSERT_EQ(version.status, 0);
    // MatchesRegex has to match the whole output, so the two spaces before "Build:" and the final
    // line end count, and any additional line fails the test.
    EXPECT_THAT(version.out,
                ::testing::MatchesRegex("VaultCore Version [0-9]+\\.[0-9]+  Build: [0-9]+ "
                                        "\\([0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+\\)\n"));
}

TEST(HostUsage, ToolbarRegisterSaysWhatAndWhere) {
    const std::string registry = testsupport::MakeTempDir("usage") + "/registry";
    const auto environment =
        testsupport::CurrentEnvironment({"VAULTCORE_REGISTRY_DIR=" + registry});
    const ProgramRun added = testsupport::RunHost({"toolbar", "register"}, environment);
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_THAT(added.out, HasSubstr("Registered the browser toolbar " + testsupport::BinDir() +
                                     "/libFormBand.so"));
    EXPECT_THAT(added.out, HasSubstr("(the registration is kept in " + registry + ")"));
    EXPECT_THAT(added.out, Not(HasSubstr("HKEY"))) << "no names of the other platform";
    EXPECT_THAT(added.out, HasSubstr(testsupport::BinDir() + "/PageBrowser [ADDRESS]"));

    const ProgramRun removed = testsupport::RunHost({"toolbar", "unregister"}, environment);
    ASSERT_EQ(removed.status, 0) << removed.err;
    EXPECT_THAT(removed.out, HasSubstr("Removed the browser toolbar"));

    const ProgramRun wrong = testsupport::RunHost({"toolbar"}, environment);
    EXPECT_EQ(wrong.status, 1);
    EXPECT_THAT(wrong.err, HasSubstr("VaultCore: toolbar: expected \"register\""));
}

}  // namespace
