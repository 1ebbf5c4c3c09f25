#pragma once
// What a backup needs to read from a database file it opened itself (a raw SQLite connection,
// read-only or deserialized): its integrity, its schema objects, plain parameters and its
// users' logon columns. Each function returns false (or an empty value) when its statement
// cannot be run to its end; the connection's own message says why.
#include "core/storage/user_keys.h"

#include <sqlite3.h>

#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vc {

// Keeps the journal of a connection in memory (the connection that writes a backup copy).
void UseMemoryJournal(sqlite3* db);

// The first line of SQLite's full integrity check ("ok" for a sound file); false when the check
// cannot run (not a database).
bool ReadIntegrityVerdict(sqlite3* db, std::string& verdict);

// type, name and text of every schema object.
using SchemaObject = std::tuple<std::string, std::string, std::string>;
std::set<SchemaObject> ReadSchemaObjects(sqlite3* db);

// The parameter deciphered with the built-in key; "" when it is missing or cannot be read.
std::string ReadPlainParam(sqlite3* db, const std::string& paramId);

// (user id, check string) of every user.
bool ReadUserCheckStrings(sqlite3* db, std::vector<std::pair<int, std::string>>& users);
// The logon columns of every user listed at logon.
bool ReadListedUserKeys(sqlite3* db, std::vector<UserKeyColumns>& users);

}  // namespace vc
