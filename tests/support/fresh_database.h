#pragma once
// Fresh copies of the template database, alone or with session values pointed at one, for
// the suites that link the storage layer (this header is not part of the support library's own
// code). The copies are the template as it ships (the first logon scheme, the Administrator's
// master key "admin"), which every file of the older schemes must keep reading as it is;
// MakeProtectedCopy makes a new database as users get it, under a file key.
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/session.h"
#include "core/storage/template_database.h"
#include "core/storage/user_keys.h"
#include "tests/support/environment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace testsupport {

// Makes `path` a copy of the template database; the session values are left alone. Fails the
// current test when the copy cannot be made (wrap the call in ASSERT_NO_FATAL_FAILURE to stop
// there).
inline void MakeTemplateCopy(const std::string& path) {
    std::string error;
    ASSERT_TRUE(vc::CopyTemplateDatabase(path, &error))
        << "no copy of the template at " << path << ": " << error;
}

// Makes `path` a new database (the Administrator moved to a file key, password "admin") and
// returns its file key; fails the current test (and returns "") when it cannot be made.
inline std::string MakeProtectedCopy(const std::string& path) {
    std::string error, key;
    EXPECT_TRUE(vc::CreateProtectedDatabase(path, &error, &key))
        << "no new database at " << path << ": " << error;
    return key;
}

// The file key `password` unwraps for user `userId` of `path`; "" when it unwraps none.
inline std::string FileKeyOf(const std::string& path, int userId, const std::string& password) {
    vc::CppSQLite3DB db;
    db.Open(path);
    const std::optional<vc::UserKeyColumns> user = vc::ReadUserKeyColumns(db, userId);
    return user ? vc::OpenUserKey(3, *user, password).value_or("") : "";
}

// A copy of the template database named `name` in a new temporary folder named after `hint`.
// Fails the current test as MakeTemplateCopy does; the path is returned either way.
inline std::string NewTemplateCopy(const std::string& hint, const std::string& name = "db.spm") {
    const std::string path = MakeTempDir(hint) + "/" + name;
    MakeTemplateCopy(path);
    return path;
}

// The session values of user `userId` logged on to `path` with `masterKey` (no rights, no
// event-log switches).
inline vc::SessionValues LoggedOn(const std::string& path, int userId,
                                  const std::string& masterKey) {
    vc::SessionValues session;
    session.databasePath = path;
    session.masterKey = masterKey;
    session.userId = userId;
    return session;
}

// Makes `path` a copy of the template database and points `session` at it, logged on as
// `userId` with `masterKey`. Fails the current test when the copy cannot be made (wrap the call
// in ASSERT_NO_FATAL_FAILURE to stop there).
inline void UseFreshDatabase(const std::string& path, int userId, const std::string& masterKey,
                             vc::SessionValues& session) {
    ASSERT_NO_FATAL_FAILURE(MakeTemplateCopy(path));
    session = LoggedOn(path, userId, masterKey);
}

// Makes `path` a new database (MakeProtectedCopy) and points `session` at it, logged on as the
// Administrator (user 1) with its file key, which `key` receives. Call it through
// ASSERT_NO_FATAL_FAILURE.
inline void UseProtectedDatabase(const std::string& path, std::string& key,
                                 vc::SessionValues& session) {
    key = MakeProtectedCopy(path);
    ASSERT_FALSE(key.empty());
    session = LoggedOn(path, 1, key);
}

// The text of the file NonDatabaseSession makes.
inline constexpr char kNotADatabase[] = "plain text, no database\n";

// Session values on a new file that is not a database (text kNotADatabase), with every right.
class NonDatabaseSession {
public:
    explicit NonDatabaseSession(const std::string& hint) : path_(MakeTempDir(hint) + "/notes.spm") {
        EXPECT_TRUE(WriteFile(path_, kNotADatabase)) << path_;
        values_.databasePath = path_;
        values_.rights.fill(1);
    }

    const std::string& path() const { return path_; }
    const vc::SessionValues& values() const { return values_; }

private:
    const std::string path_;
    vc::SessionValues values_;
};

// Deletes the template's sample web form from `path`, so that only a test's own forms are listed.
inline void RemoveSampleWebForm(const std::string& path) {
    vc::CppSQLite3DB db;
    db.Open(path);
    db.Execute(
        "DELETE FROM object WHERE object_id IN (SELECT object_id FROM object_data WHERE "
        "field_id = 2 AND value = ?)",
        {vc::EncryptPlain("7")});
}

}  // namespace testsupport
