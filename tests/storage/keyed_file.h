#pragma once
// A file with a value of every kind under the administrator's master key, a user who shares that
// key and one who does not, for the tests of changing keys (password change, the move to a file
// key), and a reader of every value under a master key.
#include "core/storage/encryption.h"
#include "core/storage/params.h"
#include "core/storage/records.h"
#include "core/storage/users.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace keyedfile {

inline constexpr char kAdminKey[] = "admin";  // the template administrator's initial password
inline constexpr char kNew[] = "a much better password";
inline constexpr char kOtherKey[] = "someone else's";
inline constexpr char kSchemeTwoPassword[] = "first password";
inline constexpr int kLoginTemplate = 2;
inline constexpr int kFolder = 11;
inline constexpr int kTwin = 2;   // logs on with the administrator's password
inline constexpr int kOther = 3;  // logs on with a password of their own

inline std::string Under(const std::string& key, const std::string& text) {
    vc::CEncryption cipher;
    cipher.SetKey(key);
    return cipher.EncryptString(text);
}

// Adds a login record under `key` to the file of `session` (as its user).
inline int AddLogin(vc::SessionValues session, const std::string& key, const std::string& name,
                    const std::string& password) {
    session.masterKey = key;
    const int id = vc::CreateNewObject(session, kLoginTemplate, kFolder);
    vc::SetObjectFieldValue(session, name, id, 1);
    vc::SetObjectFieldValue(session, password, id, 10);
    return id;
}

// A file with a value of every kind that lives under the administrator's key, a user who
// shares that key and one who does not (with a record of their own). Scheme 2 makes the
// administrator a scheme-2 user of the same master key.
// Returns the id of the other user's record.
inline int MakeFile(const std::string& path, int scheme) {
    vc::SessionValues session;
    testsupport::UseFreshDatabase(path, 1, kAdminKey, session);
    AddLogin(session, kAdminKey, "Bank", "d0nuts!");
    const int theirs = AddLogin(session, kOtherKey, "Theirs", "not yours");
    vc::CppSQLite3DB db;
    db.Open(path);
    const auto add = [&](const char* name, const char* password) {
        vc::AddUser(db, name, vc::MakeCredentials(1, password, ""),
                    vc::ParseRights(vc::kDefaultRights), true);
    };
    add("Twin", kAdminKey);
    add("Other", kOtherKey);
    db.Execute("INSERT INTO param (param_id, value, is_encrypted) VALUES ('pin', ?, 1)",
               {Under(kAdminKey, "4711")});
    db.Execute(
        "INSERT INTO user_param (user_id, param_id, value, is_encrypted) VALUES (?, "
        "'note', ?, 1), (?, 'note', ?, 1)",
        {kTwin, Under(kAdminKey, "twin's"), kOther, Under(kOtherKey, "other's")});
    db.Execute(
        "INSERT INTO logfile (Date, Event, Object, Information, User, custom_1, custom_2) "
        "VALUES ('', '', 5, '', 1, ?, ?), ('', '', 5, '', ?, ?, '')",
        {Under(kAdminKey, "old value"), Under(kAdminKey, "new value"), kOther,
         Under(kOtherKey, "theirs")});
    // An attached file of the first sample record, in the stored form of a file.
    db.Execute(
        "INSERT INTO files (object_id, name, path, value, custom_1, custom_2, custom_3) "
        "VALUES (5, ?, ?, ?, ?, ?, '1')",
        {Under(kAdminKey, "scan.pdf"), Under(kAdminKey, "/home/a/scan.pdf"),
         Under(kAdminKey, std::string(4000, 'Q')), Under(kAdminKey, "3 Kb"),
         Under(kAdminKey, "01/02/2026 03:04:05")});
    if (scheme == 2) {
        vc::WriteDBParam(db, "autversion", "2", "");
        const vc::UserCredentials c = vc::MakeCredentials(2, kSchemeTwoPassword, kAdminKey);
        db.Execute("UPDATE user SET custom_4 = ?, custom_5 = ? WHERE user_id = 1",
                   {c.custom4, c.custom5});
    }
    return theirs;
}

// Every value that is under a master key, deciphered with `key`: table/row/column -> text.
inline std::map<std::string, std::string> ReadAll(const std::string& path, const std::string& key) {
    vc::CEncryption cipher;
    cipher.SetKey(key);
    std::map<std::string, std::string> out;
    vc::CppSQLite3DB db;
    db.Open(path);
    const auto read = [&](const std::string& name, const std::string& sql) {
        for (auto q = db.Query(sql); !q.AtEnd(); q.Next())
            for (int i = 1; i < q.ColumnCount(); ++i)
                out[name + "/" + q.GetText(0) + "/" + std::to_string(i)] =
                    cipher.DecryptString(q.GetText(i));
    };
    read("object_data",
         "SELECT object_id || '.' || d.field_id, value FROM object_data d JOIN field f ON "
         "f.field_id = d.field_id WHERE f.is_encrypted = 1");
    read("history", "SELECT history_id, data, value FROM object_data_history");
    read("files", "SELECT file_id, name, path, value, custom_1, custom_2 FROM files");
    read("param", "SELECT param_id, value FROM param WHERE is_encrypted = 1");
    read("user_param", "SELECT user_id || '.' || param_id, value FROM user_param");
    read("logfile", "SELECT event_id, custom_1, custom_2 FROM logfile");
    read("user", "SELECT user_id, description FROM user");
    return out;
}

inline std::string CheckString(const std::string& path, int userId) {
    vc::CppSQLite3DB db;
    db.Open(path);
    return db.Query("SELECT check_string FROM user WHERE user_id = ?", {userId}).GetText(0);
}

// The stored texts of a move differ from run to run (keys, salts, nonces): the states are
// compared by which values are sealed and how long each is.
inline std::map<std::string, std::string> ShapeQueries() {
    const auto shape = [](const std::string& c) {
        return "substr(" + c + ", 1, 3) || length(" + c + ")";
    };
    return {
        {"object_data",
         "SELECT rowid, object_id, field_id, " + shape("value") + " FROM object_data"},
        {"files", "SELECT rowid, object_id, " + shape("name") + ", " + shape("value") + ", " +
                      shape("custom_1") + " FROM files"},
        {"param", "SELECT rowid, param_id, " + shape("value") + " FROM param"},
        {"object_data_history", "SELECT rowid, object_id, " + shape("data") + ", " +
                                    shape("value") + " FROM object_data_history"},
        {"user_param", "SELECT rowid, user_id, param_id, " + shape("value") + " FROM user_param"},
        {"logfile",
         "SELECT rowid, " + shape("custom_1") + ", " + shape("custom_2") + " FROM logfile"},
        {"user", "SELECT rowid, name, " + shape("check_string") + ", custom_4 FROM user"},
    };
}

}  // namespace keyedfile
