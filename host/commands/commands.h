#pragma once
// host/commands/ is the command code both parts of the host program link; it uses core/session and
// core/storage.
//
// The host program's commands. Each command lives in a file of its own (cmd_*.cpp) and is
// listed in the table of host/cli/main.cpp. A command that shows windows runs in the program's
// window part: its entry in that table has no entry point, and it is listed by name with its
// entry point in the window part's table (host/main_window/window_commands.cpp); its file lives
// in host/main_window/ (or host/demo/), which make the window part.
#include <string>
#include <vector>

namespace host {

using Args = std::vector<std::string>;

struct Command {
    const char* name;   // first word(s) on the command line, e.g. "user"
    const char* usage;  // one or more "VaultCore ..." lines for --help; nullptr: listed with
                        // the command before it
    // Runs with the words after the name. Returns the exit status; errors are one line on
    // stderr and status 1. nullptr: a window command, run by the window part.
    int (*run)(const Args& args);
};

}  // namespace host
