#pragma once
// What the logon and session commands share: a user id read from the command line, and the
// logon itself through the core library's OpenDB.
#include <cstdint>
#include <optional>
#include <string>

namespace host {

// `text` as a user id (or a descriptor number): one to nine digits and nothing else.
bool ParseUserId(const std::string& text, int32_t& id);

// The key given on the command line as `word`: the word itself, or for "-" the text read to its
// end from the inherited descriptor named by VAULTCORE_KEY_FD (platform/win/session_objects.h),
// which is then closed and dropped from the environment. False when "-" finds no descriptor.
bool ReadKeyArgument(const std::string& word, std::string& key);

// Overwrites the master key in this program's own argument memory (argv), so that other
// local users cannot read it in /proc/PID/cmdline or the process list: the KEY of
// "VaultCore DB KEY ID", the value after "logon ... --key" and the PASSWORD of
// "user add DB NAME PASSWORD". "-" and NULL stay, since they are no key. `session`: the
// command line is "VaultCore DB ...".
void HideKeyArguments(int argc, char** argv, bool session);

// Logs on to `path` as OpenDB does (silently when `userKnown` and `key` opens user `userId`,
// else with the logon dialog, ShowLogOnDialog). True when a user is logged on; `key` and
// `userId` are then that user's, and `rights` (11 integers, when given) theirs.
bool LogOn(const std::string& path, std::string& key, int32_t& userId, bool userKnown,
           int32_t* rights = nullptr);

// The logon dialog (vc::LogOnDialog), closing the window toolkit after it. The program defines
// it through its window part (host/cli/window_part.cpp), the window part in its own process
// (host/main_window/window_commands.cpp).
std::optional<std::string> ShowLogOnDialog(const std::string& path, int32_t& userId);

}  // namespace host
