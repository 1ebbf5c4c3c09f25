/*
 * Starts a child process with an explicit argument list and environment, waits for it and hands
 * back its exit status and output, which the child writes to two files in a new temporary folder.
 * The environment helpers build the list such a run takes: one edits a copy of this process's
 * variables, the other also prepares a settings file and points the child at it through
 * XDG_DATA_HOME.
 */
#include "tests/support/run_program.h"

#include "platform/win/private_profile.h"
#include "platform/os/settings_file_path.h"

#include "tests/support/build_folders.h"
#include "tests/support/environment.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <cerrno>

extern char** environ;

namespace testsupport {
namespace {

// An entry without '=' is returned whole, because find then gives npos.
std::string NameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

}  // namespace

std::vector<std::string> CurrentEnvironment(const std::vector<std::string>& set,
                                            const std::vector<std::string>& unset) {
    // Names being set are dropped from the inherited entries too, so each appears once: with A=1
    // inherited and "A=2" in `set`, "A=1" is skipped and "A=2" appended below.
    std::vector<std::string> leftOut = unset;
    for (const std::string& entry : set) leftOut.push_back(NameOf(entry));
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (std::find(leftOut.begin(), leftOut.end(), NameOf(entry)) == leftOut.end())
            environment.push_back(entry);
    }
    environment.insert(environment.end(), set.begin(), set.end());
    return environment;
}

std::vector<std::string> EnvironmentWithKeySettings(const std::vector<std::string>& keys) {
    const std::string data = MakeTempDir("settings-home") + "/data";
    std::filesystem::create_directories(data);
    // The settings file of that environment, where SettingsFilePath finds it.
    const std::string saved = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    // The path is worked out from this process's own environment, so the variable is changed just
    // for that call; `saved` is a copy because setenv may invalidate what getenv returned.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const std::string settings = platform::SettingsFilePath();
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
    platform::WritePrivateProfileString("Keys", "keycost", "1:8", settings);
    // Written after keycost, so an entry of that name in `keys` replaces the cheap cost. The value
    // starts after the first '=': "a=b=c" stores "b=c" under a.
    for (const std::string& entry : keys)
        platform::WritePrivateProfileString("Keys", NameOf(entry),
                                            entry.substr(entry.find('=') + 1), settings);
    return CurrentEnvironment({"XDG_DATA_HOME=" + data});
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment) {
    const std::string dir = MakeTempDir("run");
    // These arrays borrow the strings' buffers, so the strings must outlive the spawn call, and
    // both arrays must end in a null pointer.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (dir + "/out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (dir + "/err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ProgramRun run;
    pid_t pid = 0;
    // posix_spawnp returns an error number rather than setting errno; on failure status and pid
    // both stay -1.
    if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        run.pid = pid;
        int status = 0;
        pid_t ended = 0;
        // A signal handled by this process can interrupt the wait, which is then simply repeated.
        do ended = waitpid(pid, &status, 0);
        while (ended < 0 && errno == EINTR);
        // A child killed by a signal keeps status -1 but has its pid set, which tells it from one
        // that never started.
        if (ended == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadFile(dir + "/out");
    run.err = ReadFile(dir + "/err");
    return run;
}

ProgramRun RunHost(const std::vector<std::string>& args,
                   const std::vector<std::string>& environment) {
    return RunProgram(testsupport::BinDir() + "/VaultCore", args, environment);
}

}  // namespace testsupport
