// VaultCore logon: the real host program on a database made by "new" and "user add".
#include "tests/support/environment.h"

#include <gmock/gmock.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct HostRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs VaultCore with `args`; without `display` the program gets no display to show windows on.
HostRun RunHost(const std::vector<std::string>& args, bool display = false) {
    const std::string dir = testsupport::MakeTempDir("run");
    const std::string bin = std::string(VC_BIN_DIR) + "/VaultCore";
    std::vector<char*> argv{const_cast<char*>(bin.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        if (display ||
            (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0))
            envp.push_back(*e);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (dir + "/out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (dir + "/err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    HostRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = testsupport::ReadFile(dir + "/out");
    run.err = testsupport::ReadFile(dir + "/err");
    return run;
}

TEST(HostLogon, LogsOnWithTheKeyAndNeverPrintsIt) {
    const std::string db = testsupport::MakeTempDir("hostlogon") + "/team.spm";
    ASSERT_EQ(RunHost({"new", db}).status, 0);
    ASSERT_EQ(RunHost({"user", "add", db, "Bob", "b0b-secret"}).status, 0);

    const HostRun ok = RunHost({"logon", db, "--user", "2", "--key", "b0b-secret"});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out, "Logged on as user 2.\n");
    EXPECT_THAT(ok.out + ok.err, Not(HasSubstr("b0b-secret")));

    // A wrong key leaves two users to choose from: the dialog, which cannot show here.
    const HostRun wrong = RunHost({"logon", db, "--user", "2", "--key", "nope"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, "Not logged on.\n");
    EXPECT_THAT(wrong.err, HasSubstr("no display"));
}

TEST(HostLogon, RefusesBadArguments) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"logon"},
                                               {"logon", "a.spm", "--user", "x"},
                                               {"logon", "a.spm", "--key"},
                                               {"logon", "a.spm", "b.spm"},
                                               {"logon", "a.spm", "--other"}}) {
        const HostRun run = RunHost(args);
        EXPECT_EQ(run.status, 1) << args.size();
        EXPECT_THAT(run.err, HasSubstr("VaultCore logon: "));
    }
}

}  // namespace
