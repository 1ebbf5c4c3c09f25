#pragma once
// How the commands that log on read their words: "--user ID" and "--key KEY" (KEY "-": read
// from the descriptor named by VAULTCORE_KEY_FD, host/commands/logon.h), the command's own options,
// and the words that are no option (a database path, a file, a record number), in order.
//
// The words are read from left to right and the first fault ends the reading: a valued option
// without its value, a key that cannot be read, a user id that is no number, an option the
// command does not know, one word more than the command takes. ReadCommandLine then answers the
// text that says so (each command prints it its own way); the checks of what the words mean
// are the command's.
#include "host/commands/commands.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace host {

struct CommandLineRules {
    std::vector<std::string> valued;  // the command's own options that take a value
    std::vector<std::string> flags;   // the command's own options that take none
    // A word past the first `maxWords` is refused with tooMany(word).
    size_t maxWords = std::numeric_limits<size_t>::max();
    std::function<std::string(const std::string& word)> tooMany;
    // Once the words are all there, an unknown option is refused with tooMany too.
    bool nothingPastMaxWords = false;
    // --key takes only "-": a key typed on the command line is readable by every local user.
    bool keyOnDescriptorOnly = false;
};

struct CommandLine {
    std::vector<std::string> words;
    std::map<std::string, std::string> options;  // the valued options given, by name (last wins)
    std::set<std::string> flags;                 // the flags given
    std::string key;
    int32_t userId = 0;  // kept as set before reading when no --user is given
    bool userKnown = false;
};

// Reads `args` (the words after the command's name) into `line`: the text of the first fault,
// or nothing when the line is good.
std::optional<std::string> ReadCommandLine(const Args& args, const CommandLineRules& rules,
                                           CommandLine& line);

}  // namespace host
