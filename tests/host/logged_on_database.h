#pragma once
// The database the main window's tests start from, made as a user makes one: `VaultCore new`,
// then `VaultCore user add` for user 2 ("tester"), who is logged on without a dialog and becomes
// the session's user.
#include "core/session/open_database.h"
#include "core/storage/database_error.h"
#include "core/storage/session.h"
#include "tests/support/environment.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace testsupport {

// Makes `<a temporary folder named after tag>/test.spm` with user 2 whose password is `password`,
// logs user 2 on (a logon dialog asked for fails the test) and puts the file, the key and the
// user into the session values. `path` receives the file, `rights` the user's rights. Call it
// through ASSERT_NO_FATAL_FAILURE.
inline void MakeLoggedOnDatabase(const char* tag, const std::string& password, std::string& path,
                                 vc::Rights& rights) {
    path = MakeTempDir(tag) + "/test.spm";
    ASSERT_EQ(RunHost({"new", path}).status, 0);
    ASSERT_EQ(RunHost({"user", "add", path, "tester", password}).status, 0);
    std::string key = password;
    int32_t userId = 2;
    int32_t loggedOn = 0;
    vc::OpenDatabase(
        path, key, userId, loggedOn, true, rights,
        [](const std::string&, int32_t&) -> std::optional<std::string> {
            ADD_FAILURE() << "the logon dialog was asked for";
            return std::nullopt;
        },
        vc::ShowStorageError);
    ASSERT_EQ(loggedOn, 1);
    vc::Session().databasePath = path;
    vc::Session().masterKey = key;
    vc::Session().userId = userId;
}

}  // namespace testsupport
