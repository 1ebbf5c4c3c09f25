#pragma once
// The host program's commands. Each command lives in a file of its own (host/cmd_*.cpp) and is
// listed in the table of host/main.cpp. A command that shows windows runs in the program's
// window part: its entry in that table has no entry point, and it is listed by name with its
// entry point in the window part's table (host/window_commands.cpp); its file is compiled into
// the window part (every host/cmd_*.cpp that cmake/components.cmake does not name as a command
// without windows).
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
