#include "toolbar/browser_window.h"

#include <glib.h>
#include <spawn.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <vector>

extern char** environ;

namespace formband {
namespace {

std::string ThisProgram() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    // The link text comes without a terminating zero, so the string is built from the returned
    // length.
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

}  // namespace

bool IsBrowsableAddress(const std::string& address) {
    const size_t colon = address.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = address.substr(0, colon);
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http" || scheme == "https" || scheme == "file";
}

std::string RefusedAddressText(const std::string& address) {
    return "The stored address \"" + address +
           "\" is not a web page or a file (only http, https and file addresses are opened), "
           "so no new window was opened. Correct the address in the Web Forms manager.";
}

bool StartBrowserWindow(const std::string& address) {
    return StartWindowProgram(ThisProgram(), address);
}

bool StartWindowProgram(const std::string& program, const std::string& address, pid_t* started) {
    if (!IsBrowsableAddress(address) || program.empty()) return false;
    // The address is one argument after the end of the options, never read by a shell.
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("--"),
                            const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    // The window's process is waited for as soon as it ends (from this process's event loop),
    // so that no zombie of it stays behind.
    g_child_watch_add(
        pid, [](GPid, gint, gpointer) {}, nullptr);
    if (started) *started = pid;
    return true;
}

}  // namespace formband
