#include "toolbar/browser_window.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <vector>

extern char** environ;

namespace formband {
namespace {

// The windows this process started and has not yet seen end.
std::vector<pid_t>& Started() {
    static std::vector<pid_t> started;
    return started;
}

void ReapEnded() {
    auto& started = Started();
    std::erase_if(started, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

std::string ThisProgram() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

}  // namespace

bool StartBrowserWindow(const std::string& address) {
    ReapEnded();
    const std::string program = ThisProgram();
    if (program.empty()) return false;
    // The address is one argument, never read by a shell.
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(address.c_str()),
                            nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    Started().push_back(pid);
    return true;
}

}  // namespace formband
