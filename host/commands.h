#pragma once
// The host program's commands. Each command lives in a file of its own (host/cmd_*.cpp) and is
// listed once in the table of host/main.cpp.
#include <string>
#include <vector>

namespace host {

using Args = std::vector<std::string>;

struct Command {
    const char* name;   // first word(s) on the command line, e.g. "user"
    const char* usage;  // one or more "VaultCore ..." lines for --help; nullptr: listed with
                        // the command before it
    // Runs with the words after the name. Returns the exit status; errors are one line on
    // stderr and status 1.
    int (*run)(const Args& args);
};

}  // namespace host
