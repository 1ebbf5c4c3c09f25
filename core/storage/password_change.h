#pragma once
// Changing a user's own password, for either logon scheme, in one transaction: a failure at
// any point leaves the file as it was, every value readable under the old password.
//
// Scheme 3 (a user holding a wrapping of the file key): only the wrapping is made anew, under
// the new password; nothing is enciphered anew.
// Scheme 2: only the user's private key (custom_4) is enciphered anew under the new password;
// the master key, and so every stored value, stays as it is.
// Scheme 1: the password is the master key, so everything enciphered under it moves to the new
// key: the check string, the user's own parameters and description, the database parameters
// kept under a master key, the user's records (their encrypted fields, earlier values and
// attached files) and the extra texts of the user's events in the log. Users whose check string
// equals this user's share the key; they move along and log on with the new password. Records
// written under another user's key are left alone: a record is this key's when its creation
// time deciphers to a time under it (or it has none).
#include "core/storage/cppsqlite3.h"

#include <string>
#include <vector>

namespace vc {

// What a change will do, for the user to read before it is done.
struct PasswordChangePlan {
    int scheme = 1;
    // Scheme 1 only:
    std::vector<std::string> sharingUsers;  // others who log on with the same password
    int records = 0;                        // records enciphered anew
    int attachments = 0;                    // their attached files
    int otherRecords = 0;                   // records under another key, left alone
};

// The plan for `userId`, logged on with `masterKey`.
PasswordChangePlan PlanPasswordChange(CppSQLite3DB& db, int userId, const std::string& masterKey);

// Changes the password and returns the user's master key afterwards (the new password in
// scheme 1, the unchanged key in scheme 2). Throws UserRefused when the old password is wrong
// or the new one is empty, CppSQLite3Exception on a database error; nothing is changed then.
std::string ChangePassword(CppSQLite3DB& db, int userId, const std::string& oldPassword,
                           const std::string& newPassword);

}  // namespace vc
