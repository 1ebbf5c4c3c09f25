// The host program loads its window part (and with it wx, GTK and the HTTP library of the demo)
// only for what shows windows: the commands without windows start without them, display or not.
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"
#include "tests/support/run_program.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The shared objects the dynamic loader mapped for the run, as LD_DEBUG=files reports them (on
// stderr, with what the program wrote).
testsupport::ProgramRun RunTraced(const std::vector<std::string>& args, bool display) {
    return testsupport::RunHost(
        args,
        testsupport::CurrentEnvironment(
            {"LD_DEBUG=files"}, display ? std::vector<std::string>{}
                                        : std::vector<std::string>{"DISPLAY", "WAYLAND_DISPLAY"}));
}

TEST(HostWindowPart, CommandsWithoutWindowsLoadNoWindowToolkit) {
    const std::string dir = testsupport::MakeTempDir("windowpart");
    const std::string db = dir + "/team.spm";
    ASSERT_NO_FATAL_FAILURE(testsupport::MakeTemplateCopy(db));
    // With a display too: a key that opens the file needs no window.
    std::vector<bool> rounds = {false};
    if (std::getenv("DISPLAY") != nullptr) rounds.push_back(true);
    for (bool display : rounds) {
        const std::string round = display ? "2" : "1";
        const std::vector<std::vector<std::string>> kCommands = {
            {"--help"},
            {"new", dir + "/other" + round + ".spm"},
            {"info", db},
            {"user", "list", db},
            {"user", "add", db, "Bob" + round, "b0b-secret"},
            {"logon", db, "--user", "1", "--key", "admin"},
            {"forms", db, "https://example.com/"},
            {"lock"},
        };
        for (const auto& args : kCommands) {
            const testsupport::ProgramRun run = RunTraced(args, display);
            EXPECT_EQ(run.status, 0) << args[0];
            for (const char* library :
                 {"libVaultCoreWindows.so", "libwx_", "libgtk", "libssl", "libVaultCore.so"})
                EXPECT_THAT(run.err, Not(HasSubstr(library))) << args[0];
        }
    }
}

// A command that shows windows, and a logon whose key fails (the dialog must ask), load it.
TEST(HostWindowPart, WindowsLoadIt) {
    const std::string db = testsupport::MakeTempDir("windowpart") + "/team.spm";
    ASSERT_NO_FATAL_FAILURE(testsupport::MakeTemplateCopy(db));
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"edit", db, "1", "--user", "1", "--key", "admin"},
                                               {"logon", db, "--user", "1", "--key", "wrong"}}) {
        const testsupport::ProgramRun run = RunTraced(args, false);
        EXPECT_NE(run.status, 0) << args[0];
        EXPECT_THAT(run.err, HasSubstr("libVaultCoreWindows.so")) << args[0];
    }
}

}  // namespace
