#pragma once
// Moving stored values from one master key to another, shared by the password change of the
// first scheme and the move of a user to a file key: the values of a group of users (those who
// share one master key) and of the records written under that key.
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"

#include <string>
#include <vector>

namespace vc {

// The users whose stored check string is exactly `checkString`: they share one master key.
std::vector<int> SharingUsers(CppSQLite3DB& db, const std::string& checkString);

// The records whose values are under `key`, and how many are not (`others`, when given). A
// record is the key's when its creation time deciphers to a time under it (or it has none).
std::vector<int> OwnRecords(CppSQLite3DB& db, const CEncryption& key, int* others);

// Enciphers anew, from `from` to `to`: the users' descriptions, their own encrypted settings
// and the extra texts of their events; the database parameters kept under a master key; the
// records' encrypted fields, earlier values and attached files. A value that `from` cannot
// open (sealed under another file key) is left as it is. Throws CppSQLite3Exception.
void MoveValues(CppSQLite3DB& db, const std::vector<int>& users, const std::vector<int>& records,
                const CEncryption& from, const CEncryption& to);

}  // namespace vc
