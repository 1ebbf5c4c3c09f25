#include "session_client/host_program.h"

#include "platform/win/session_objects.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace formband {
namespace {

// The descriptor the key pipe has in the started program.
constexpr int kChildKeyFd = 3;

}  // namespace

std::vector<std::string> HostProgramArguments(const std::string& databasePath, int userId,
                                              const std::string& masterKey) {
    if (userId == -1) return {databasePath};
    return {databasePath, masterKey.empty() ? platform::kNullKeyWord : platform::kKeyFromDescriptor,
            std::to_string(userId)};
}

bool HostProgramLauncher::StillRunning() {
    if (pid_ <= 0) return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0) return true;
    pid_ = 0;  // ended (and now reaped), or not ours to wait for any more
    return false;
}

bool HostProgramLauncher::Start(const std::string& program, const std::string& databasePath,
                                int userId, const std::string& masterKey) {
    if (StillRunning()) return false;

    const std::vector<std::string> args = HostProgramArguments(databasePath, userId, masterKey);
    const bool keyThroughPipe = args.size() == 3 && args[1] == platform::kKeyFromDescriptor;

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // The environment, without a key descriptor of our own caller, plus the pipe's.
    const std::string prefix = std::string(platform::kKeyFdVariable) + "=";
    std::vector<std::string> envTexts;
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) envTexts.push_back(*e);
    if (keyThroughPipe) envTexts.push_back(prefix + std::to_string(kChildKeyFd));
    std::vector<char*> envp;
    for (auto& e : envTexts) envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (keyThroughPipe) {
        if (pipe2(pipeFds, O_CLOEXEC) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return false;
        }
        // dup2 leaves the copy open across exec; every other descriptor of ours is closed.
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], kChildKeyFd);
    }
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (keyThroughPipe) {
        // Our read end stays open while writing, so a program that ended at once cannot make
        // the write raise SIGPIPE here.
        if (rc == 0) {
            // A key of at most a few hundred bytes fits the pipe's buffer: this never blocks.
            size_t written = 0;
            while (written < masterKey.size()) {
                const ssize_t n =
                    write(pipeFds[1], masterKey.data() + written, masterKey.size() - written);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                written += static_cast<size_t>(n);
            }
        }
        close(pipeFds[1]);
        close(pipeFds[0]);
    }
    if (rc != 0) return false;
    pid_ = pid;
    return true;
}

}  // namespace formband
