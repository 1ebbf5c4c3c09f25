#pragma once
// Which master key a user's password opens, in every logon scheme, and the move of a user to
// the third scheme.
//
// A user's logon columns say their scheme: a wrapping in check_string (file_key.h) is the third
// scheme, whatever the file's "autversion" says; any other check string is the file's scheme
// (1 or 2). A file whose users have all moved has "autversion" 3.
//
// The move (MoveUserToFileKey) gives the user's group (the users who share their old master key)
// one new random file key: every value under the old key is sealed under it, and each member
// gets the file key wrapped under their password (the first scheme, where the password is the
// master key), or under the old master key (the second scheme, for the others, whose password
// is not known: they rewrap it under their own at their logon). One transaction, with SQLite's
// secure delete on, so no old cipher text stays in the file's free space.
#include "core/storage/cppsqlite3.h"

#include <optional>
#include <string>

namespace vc {

struct UserKeyColumns {
    std::string checkString;
    std::string custom4;
    std::string custom5;
};

// The user's logon columns; nothing when there is no such user. Throws CppSQLite3Exception.
std::optional<UserKeyColumns> ReadUserKeyColumns(CppSQLite3DB& db, int userId);

// 3 for a user whose check string is a wrapping, else `fileScheme`.
int UserScheme(int fileScheme, const UserKeyColumns& user);

// The master key `password` opens for the user; nothing when it is wrong. Third scheme: the
// unwrapped file key (one Argon2id); the older schemes: resolved and checked as before.
std::optional<std::string> OpenUserKey(int fileScheme, const UserKeyColumns& user,
                                       const std::string& password);

// Whether the user still has to move: an older scheme's check string, or a wrapping under
// their old master key.
bool NeedsMoveToFileKey(const UserKeyColumns& user);

// Moves user `userId`, logged on with `masterKey` (their old master key, or for a wrapping
// under the old key the file key it holds), to the third scheme, and returns their new master
// key (the file key). `password` is the typed password when known; without it a user of the
// second scheme gets a wrapping under the old master key for now. A user who has moved already
// gets `masterKey` back and nothing is written. Throws CppSQLite3Exception on a database error
// and std::runtime_error when the key does not open the user; the file is then as it was.
std::string MoveUserToFileKey(CppSQLite3DB& db, int userId, const std::string& masterKey,
                              const std::string* password);

// What protects the file's values, in a line for the user: the third scheme's key derivation
// and cipher, and the users whose values are still in the old form until they log on.
std::string DescribeProtection(CppSQLite3DB& db);

}  // namespace vc
