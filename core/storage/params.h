#pragma once
// The parameter store: database-wide parameters (table param), per-user parameters (table
// user_param), a user's rights and name. Each row carries its own is_encrypted flag: 1 means the
// value is enciphered with the master key, 0 with the built-in key. New param rows are made
// with flag 0, new user_param rows with flag 1.
//
// Every operation opens its own connection (or uses the one it is given) and catches database
// errors itself: it shows the database error box and returns its fallback value. An empty
// database path means the current database path of the session values.
#include "core/storage/cppsqlite3.h"
#include "core/storage/session.h"
#include "core/storage/storage_error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vc {

// The deciphered value; "" when the row is missing or on error.
std::string GetDBParamString(const std::string& paramId, const std::string& dbPath,
                             const std::string& masterKey);
// GetDBParamString on an open connection; throws the database error instead of showing it.
std::string ReadDBParam(CppSQLite3DB& db, const std::string& paramId, const std::string& masterKey);
// A parameter's row as stored (value and is_encrypted); nullopt when it is missing. Throws
// the database error.
struct StoredParam {
    std::string value;
    int isEncrypted = 0;
};
std::optional<StoredParam> ReadStoredParam(CppSQLite3DB& db, const std::string& paramId);
// The stored values of the parameters whose id starts with `prefix`, in the order of the
// database. Throws the database error.
std::vector<std::string> ListParamsWithPrefix(CppSQLite3DB& db, const std::string& prefix);
// Stores an already enciphered value in the parameter's row, or adds a row under the built-in
// key (is_encrypted 0). Throws the database error.
void WriteStoredParam(CppSQLite3DB& db, const std::string& paramId, const std::string& stored);
// A parameter's text read as atoi does; -1 when it is empty.
int DBParamInt(const std::string& text);
// The value read as atoi does; -1 when it is empty, missing or unreadable.
int GetDBParamInt(const std::string& paramId, const std::string& dbPath,
                  const std::string& masterKey);
// Creates the row if needed and stores the value under the row's key. 1 on success, 0 on a
// database error ("File read-only." is shown for a read-only file).
int SetDBParam(const std::string& paramId, const std::string& value, const std::string& dbPath,
               const std::string& masterKey);
// SetDBParam on an open connection (inside the caller's transaction, if any); throws the
// database error instead of showing it.
void WriteDBParam(CppSQLite3DB& db, const std::string& paramId, const std::string& value,
                  const std::string& masterKey);
// Proves the file can be written: rewrites "testwrite" in one transaction that really reaches
// the disk (journal, page write, sync) and leaves its value "". Nothing on success; else
// "File read-only." or the database error, the ones SetDBParam shows.
std::optional<StorageError> TestWrite(const std::string& dbPath);

// The user parameter deciphered with the current master key (or the built-in key) and read as
// an integer; `defaultValue` when the row is missing; 0 on error.
int GetUserParamInt(const std::string& paramId, int userId, int defaultValue,
                    const std::string& dbPath);
int GetUserParamInt(const std::string& paramId, int userId, CppSQLite3DB& db, int defaultValue);
// Creates the row if needed (flag 1) and stores the value. 1 on success, 0 on a database error.
int SetUserParam(const std::string& paramId, const std::string& value, int userId,
                 const std::string& dbPath);

// The user's eleven rights. Positions the rights string does not supply, and everything after
// a database error, are 0.
Rights LoadUserParam(int userId, const std::string& dbPath);
// LoadUserParam on an open connection; throws the database error instead of showing it.
Rights ReadUserRights(int userId, CppSQLite3DB& db);
// Writes the rights found in a deciphered rights string into `out` (eleven integers): tokens
// separated by "/", empty tokens skipped; after the last token one more position gets 0, later
// positions are left alone. An empty string writes nothing.
void ParseRightsString(const std::string& text, int32_t* out);

// The user's deciphered name; "" on error (the box shows only the error message).
std::string GetUserName(const std::string& userIdText, CppSQLite3DB& db);

}  // namespace vc

// Exported: fills `rights` (eleven integers) with the user's rights; on a database error the
// array is left as it was.
extern "C" void GetUserParamInfo(int32_t userId, std::string dbPath, int32_t* rights);
