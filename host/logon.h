#pragma once
// What the logon and session commands share: a user id read from the command line, and the
// logon itself through the core library's OpenDB.
#include <cstdint>
#include <string>

namespace host {

// `text` as a user id (or a descriptor number): one to nine digits and nothing else.
bool ParseUserId(const std::string& text, int32_t& id);

// Logs on to `path` as OpenDB does (silently when `userKnown` and `key` opens user `userId`,
// else with the logon dialog), then closes the window toolkit. True when a user is logged on;
// `key` and `userId` are then that user's.
bool LogOn(const std::string& path, std::string& key, int32_t& userId, bool userKnown);

}  // namespace host
