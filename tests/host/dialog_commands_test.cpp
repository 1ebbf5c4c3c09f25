// VaultCore webforms / properties / options: what they refuse before any dialog opens, and the
// key they are given leaving their command line while the dialog waits.
#include "core/storage/schema.h"
#include "tests/support/build_folders.h"
#include "tests/support/display.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"
#include "tests/support/run_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Checks the dialog commands from outside, as separate processes. Bad command lines go through
// RunHost, which hands back status and output once the program ends. A command that opens a dialog
// does not end by itself, so the second test spawns it directly, polls its command line under
// /proc and then stops it. POSIX leaves the declaration of environ to the program; the spawn
// passes it on so that the child sees the same display.
extern char** environ;

namespace {

using ::testing::HasSubstr;
using testsupport::RunHost;

TEST(HostDialogCommands, RefuseABadCommandLine) {
    const std::string dir = testsupport::MakeTempDir("dialog_commands");
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Only a distinctive part of each message is compared here. The missing.spm row points into a
    // newly made directory, so the file cannot exist there.
    const Case cases[] = {
        {{"webforms"}, "VaultCore: webforms: which database?"},
        {{"webforms", "a.spm", "b.spm"}, "unexpected \"b.spm\""},
        {{"properties", dir + "/missing.spm"}, "there is no such database file"},
        {{"properties", "a.spm", "--user"}, "--user needs a value"},
        {{"options", "--user", "x"}, "--user takes a user id"},
        {{"options", "--colour", "red"}, "unknown option \"--colour\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const testsupport::ProgramRun run = RunHost(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr(c.error));
    }
}

TEST(HostDialogCommands, TheKeyLeavesTheCommandLineWhileTheDialogWaits) {
    VC_REQUIRE_DISPLAY("the dialogs need a display (xvfb-run)");
    const std::string path = testsupport::MakeTempDir("dialog_key") + "/test.spm";
    const std::string key = "a key nobody should read";
    vc::SessionValues session;
    ASSERT_NO_FATAL_FAILURE(testsupport::UseFreshDatabase(path, 1, key, session));
    // The key is the administrator's password, so the logon is silent.
    ASSERT_EQ(RunHost({"user", "add", path, "keeper", key}).status, 0);
    for (const char* command : {"webforms", "properties", "options"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> all = {
            testsupport::BinDir() + "/VaultCore", command, path, "--user", "2", "--key", key};
        // These pointers lead into the strings of "all", so that vector must stay unchanged until
        // the spawn has returned. The null pointer added at the end marks where the arguments
        // stop.
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        // posix_spawn returns the error number itself, so 0 is the one success value.
        ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        std::string commandLine;
        bool waiting = false;
        // Polls up to 100 times at 50 ms, about five seconds in all, since the child needs time to
        // start and drop the key.
        for (int i = 0; i < 100; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // With WNOHANG the call returns 0 while the child still runs. Getting the pid back
            // means it ended without waiting in a dialog, which leaves "waiting" false and fails
            // the check below.
            if (waitpid(pid, nullptr, WNOHANG) == pid) break;
            commandLine = testsupport::ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
            // The kernel separates the arguments in cmdline with null bytes; spaces make the text
            // readable in the failure message.
            std::replace(commandLine.begin(), commandLine.end(), '\0', ' ');
            // The path must still be there: an empty read would also lack the key and would pass
            // for success.
            if (commandLine.find(path) != std::string::npos &&
                commandLine.find(key) == std::string::npos) {
                waiting = true;
                break;
            }
        }
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        EXPECT_TRUE(waiting) << "command line: " << commandLine;
    }
}

}  // namespace
