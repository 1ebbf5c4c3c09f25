#pragma once
// core/session/ is domain code: opening a database and the logon's steps. It uses core/storage.
//
// Logging a user on to a database without showing a window of its own: OpenDB's work, with the
// logon dialog and the way to tell the user what went wrong handed in, so that a program without
// windows links none (the host program loads its window part only when the dialog must ask).
#include "core/storage/session.h"
#include "core/storage/storage_error.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vc {

// Asks for the logon: the verified master key after OK, nothing after Cancel; `userId` becomes
// the user selected when it closed (left alone when it cannot be shown).
using LogOnDialog =
    std::function<std::optional<std::string>(const std::string& dbPath, int32_t& userId)>;

// OpenDB (open_db.h): checks the file, proves it writable, logs on silently when it can and
// asks `dialog` otherwise; on success brings the schema up to date, loads the user's rights and
// writes a Logon event. `key` and `userId` are in/out; `rights` is written only on success. With
// `userKnown`, `key` and `userId` are tried first ("NULL" stands for the empty key). A damaged,
// unreadable or read-only file, a failed upgrade step, a failed move to the file key and
// unreadable rights end the logon with one `report`; a Logon event that cannot be written is
// reported too, and the logon stands.
void OpenDatabase(const std::string& dbPath, std::string& key, int32_t& userId, int32_t& loggedOn,
                  bool userKnown, Rights& rights, const LogOnDialog& dialog,
                  const ErrorReport& report);

// The steps of a logon before the dialog asks (GetUserInfo, open_db.h): the file check and a
// read of its users, each reported once; then the database's event-log switches go into the
// session values. False when the logon must end there.
bool PrepareLogOnDialog(const std::string& dbPath, const std::string& key,
                        const ErrorReport& report);

// Moves user `userId`, just logged on with `key`, to the file key (user_keys.h) and returns
// the key the session goes on with: the file key, or `key` when there was nothing to move.
// Nothing when the move failed: `report` has said why (Kind::KeyNotMoved), the file is as it
// was, and the logon ends there as it does after a failed upgrade (the next logon tries again).
// `password` is the typed password when it is known. The schema must be current.
std::optional<std::string> MoveKeyAtLogon(const std::string& dbPath, int userId,
                                          const std::string& key, const std::string* password,
                                          const ErrorReport& report);

// Writes a Logon event with `information`, unless the file is no longer there (wiped by the
// duress routine): opening it for the event would fail with an error. A failed write is
// reported; the logon stands.
void WriteLogonEvent(const std::string& dbPath, int userId, const char* information,
                     const ErrorReport& report);

}  // namespace vc
