#pragma once
// The command line of the host commands that open one dialog on a database after logging on:
// "DB [--user ID] [--key KEY]" (KEY "-": read from the descriptor named by VAULTCORE_KEY_FD).
#include "host/commands/commands.h"

#include <cstdint>
#include <string>

namespace host {

struct DbRequest {
    std::string path;
    std::string key;
    int32_t userId = 0;
    bool userKnown = false;
};

// Reads the words after the command's name; `pathOptional`: DB may be left out. False (after
// the message on stderr) on a bad line.
bool ParseDbRequest(const std::string& command, const Args& args, bool pathOptional,
                    DbRequest& request);

}  // namespace host
