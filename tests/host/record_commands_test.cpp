// VaultCore edit / new-contact / new-webform: what they refuse before any dialog opens.
#include "core/storage/records.h"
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

// Runs the built host program as a separate process against a fresh database and judges it from
// outside. RunHost serves where the program ends by itself and its status and error text are
// wanted; the second test spawns the program directly, because it must look at the process while
// the dialog is still open. environ hands the test's own environment, display included, to that
// child.
extern char** environ;

namespace {

using ::testing::HasSubstr;
using testsupport::RunHost;

TEST(HostRecordCommands, RefuseWhatTheRecordDialogCannotOpen) {
    const std::string path = testsupport::MakeTempDir("record_commands") + "/test.spm";
    const std::string key = vc::schema::kInitialAdminPassword;
    vc::SessionValues session;
    ASSERT_NO_FATAL_FAILURE(testsupport::UseFreshDatabase(path, 1, key, session));

    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // "12x" begins with a valid number, so the whole argument has to be one. The last case
    // supplies a user and the right key, so it gets as far as looking up the record.
    const Case cases[] = {
        {{"edit", path}, "wrong arguments"},
        {{"edit", path, "12x"}, "is not a record or folder number"},
        {{"new-contact", path, "1", "2"}, "wrong arguments"},
        {{"new-webform", path, "--folder", "2"}, "unknown option"},
        {{"edit", path, "99999", "--user", "1", "--key", key}, "no record 99999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const testsupport::ProgramRun run = RunHost(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr(c.error));
    }
}

TEST(HostRecordCommands, TheKeyLeavesTheCommandLineWhileTheDialogWaits) {
    VC_REQUIRE_DISPLAY("the record dialog needs a display (xvfb-run)");
    const std::string path = testsupport::MakeTempDir("record_key") + "/test.spm";
    const std::string key = "a key nobody should read";
    vc::SessionValues session;
    ASSERT_NO_FATAL_FAILURE(testsupport::UseFreshDatabase(path, 1, key, session));
    // The key is the administrator's password, so the logon is silent.
    ASSERT_EQ(testsupport::RunHost({"user", "add", path, "keeper", key}).status, 0);
    const int keeper = 2;

    std::vector<std::string> all = {testsupport::BinDir() + "/VaultCore",
                                    "new-webform",
                                    path,
                                    "--user",
                                    std::to_string(keeper),
                                    "--key",
                                    key};
    std::vector<char*> argv;
    // These pointers refer into the strings of all, which must stay unchanged until the spawn.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    std::string commandLine;
    bool waiting = false;
    // Up to 100 tries 50 ms apart, about 5 seconds; a child that exits earlier ends the loop with
    // waiting still false.
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (waitpid(pid, nullptr, WNOHANG) == pid) break;
        commandLine = testsupport::ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
        std::replace(commandLine.begin(), commandLine.end(), '\0', ' ');
        // The path must be there too: an empty command line, as read from a process that has
        // ended, lacks the key as well and would otherwise pass.
        if (commandLine.find(path) != std::string::npos &&
            commandLine.find(key) == std::string::npos) {
            waiting = true;
            break;
        }
    }
    // The child is ended and reaped before the check, so a failure leaves no dialog waiting.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    EXPECT_TRUE(waiting) << "command line: " << commandLine;
}

}  // namespace
