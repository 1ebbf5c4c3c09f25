#pragma once
// The user table: who may open a database, with what rights, and the keys of their logon.
// A row holds the name and the rights string under the built-in key, the check phrase
// enciphered under the user's master key, custom_1 "0" for a user listed at logon, and in logon
// scheme 2 the private key (enciphered under the password, custom_4) and the master key
// wrapped with its public half (hex, custom_5).
//
// Database errors are thrown as CppSQLite3Exception; a change the rules forbid (a name taken,
// the last administrator) as UserRefused, with a text for the user. Nothing is written then.
#include "core/storage/cppsqlite3.h"
#include "core/storage/session.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vc {

// Position of the right to administer users (add, remove, change rights). It is 1 in the
// rights every upgraded user gets, so no file is left without an administrator.
constexpr int kRightAdministerUsers = 0;
// The rights string of a user added without choosing rights.
constexpr char kDefaultRights[] = "1/1/1/1/0/1/0/0/0/0/0";

class UserRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct UserRow {
    int id = 0;
    std::string name;
    Rights rights{};
    bool listed = true;  // shown and counted at logon
};

// The columns that differ between the logon schemes, and the master key they stand for.
struct UserCredentials {
    std::string masterKey;
    std::string custom4;
    std::string custom5;
    std::string checkString;  // the third scheme's wrapping; "" for the older schemes
};

// The file's logon scheme: "autversion" under the built-in key, 2 or 3, or else 1. Each user's
// own scheme may be newer (user_keys.h).
int LogonScheme(CppSQLite3DB& db);
// Records `scheme` as the file's logon scheme.
void SetLogonScheme(CppSQLite3DB& db, int scheme);
// Whether every user could still log on once the file uses `scheme`: in scheme 2 each needs
// the keys of that scheme; a file without users fits any.
bool EveryUserFitsScheme(CppSQLite3DB& db, int scheme);
// Whether a user holds a wrapping of a file key (file_key.h).
bool AnyUserHoldsFileKey(CppSQLite3DB& db);
// Every user, by id.
std::vector<UserRow> ListUsers(CppSQLite3DB& db);
// The users who may log on: with `listedOnly`, those listed at logon (custom_1 0), else all.
// The user's check string; nullopt when there is no such user among them.
std::optional<std::string> ReadLogonCheckString(CppSQLite3DB& db, int userId, bool listedOnly);
// Their ids, plain names and icons (-1 without one), in the order of the database.
struct LogonUserRow {
    int id = 0;
    std::string name;
    int icon = -1;
};
std::vector<LogonUserRow> ListLogonUsers(CppSQLite3DB& db, bool listedOnly);
// How many there are.
int CountLogonUsers(CppSQLite3DB& db, bool listedOnly);
// The id of the first of them (the only one, when CountLogonUsers gives 1).
int FirstLogonUserId(CppSQLite3DB& db, bool listedOnly);
// The id of the user named `name`; throws CppSQLite3Exception when there is none.
int UserIdNamed(CppSQLite3DB& db, const std::string& name);
// How many users the file has.
int CountUsers(CppSQLite3DB& db);
// Every user's id and name, by id.
std::vector<std::pair<int64_t, std::string>> ListUserNames(CppSQLite3DB& db);
// "1/1/0/..." of the eleven rights.
std::string RightsText(const Rights& rights);
Rights ParseRights(const std::string& text);
// Whether `a` and `b` differ at most in letter case (UTF-8 read, other bytes as they are).
bool SameIgnoringCase(const std::string& a, const std::string& b);

// A random master key of 32 letters and digits from the operating system's random source.
std::string RandomMasterKey();
// The logon columns for `password`. A file key (the logged-on user's master key in the third
// scheme) is wrapped under the password, whatever `scheme` says. Scheme 1: the master key is
// the password. Scheme 2: a new
// RSA key pair wraps `masterKey` (the file's key, so the new user reads what the others
// stored); its private key is enciphered under the password. Checked to unwrap before it is
// returned.
UserCredentials MakeCredentials(int scheme, const std::string& password,
                                const std::string& masterKey);

// Adds a user and returns the new id. Refused when the name is empty or differs from an
// existing one in letter case only.
int AddUser(CppSQLite3DB& db, const std::string& name, const UserCredentials& credentials,
            const Rights& rights, bool listed);
// Changes a user's rights and whether the user is listed at logon. Refused when it would
// leave nobody who may administer users.
void ChangeUserRights(CppSQLite3DB& db, int userId, const Rights& rights, bool listed);
// Removes a user with everything of theirs (the table's trigger removes their settings).
// Refused for the last user who may administer users.
void RemoveUser(CppSQLite3DB& db, int userId);

}  // namespace vc
