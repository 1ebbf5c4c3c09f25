// Changing a user's rights and removing a user under a failing disk: every read, write, sync
// and lock position (a sample in CI), once and from then on. Each checks that an administrator
// stays and writes in the same transaction, so a fault leaves the users as they were.
#include "core/storage/cppsqlite3.h"
#include "core/storage/schema.h"
#include "core/storage/users.h"
#include "tests/support/environment.h"
#include "tests/support/fault_sweep.h"
#include "tests/support/fresh_database.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

TEST(UserWriteFaults, RightsAndRemovalSurviveADiskFaultAtEveryPosition) {
    // The template's administrator and a second one, "bob".
    const std::string start = testsupport::NewTemplateCopy("user-faults");
    int bob = 0;
    {
        vc::CppSQLite3DB db;
        db.Open(start);
        const vc::UserCredentials credentials = vc::MakeCredentials(
            vc::LogonScheme(db), "bob's password", vc::schema::kInitialAdminPassword);
        bob = vc::InTransaction(db, [&] {
            return vc::AddUser(db, "bob", credentials, vc::ParseRights(vc::kDefaultRights), true);
        });
    }
    ASSERT_GT(bob, 1);

    struct Case {
        const char* name;
        std::function<void(vc::CppSQLite3DB& db)> change;
    };
    const Case cases[] = {
        {"change rights",
         [&](vc::CppSQLite3DB& db) {
             vc::ChangeUserRights(db, bob, vc::ParseRights("1/0/0/0/0/0/0/0/0/0/0"), false);
         }},
        {"remove user", [&](vc::CppSQLite3DB& db) { vc::RemoveUser(db, bob); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WritePath path;
        path.name = c.name;
        path.prepare = [&start](const std::string& copy) {
            ASSERT_TRUE(testsupport::WriteFile(copy, testsupport::ReadFile(start)));
        };
        path.run = [&c](const std::string& copy, std::vector<std::string>& messages) {
            try {
                vc::CppSQLite3DB db;
                db.Open(copy);
                c.change(db);
                return true;
            } catch (const vc::CppSQLite3Exception& e) {
                messages.push_back(e.Message());
                return false;
            }
        };
        const testsupport::SweepFigures figures = testsupport::SweepFaults(path);
        EXPECT_GT(figures.positions, 0);
        EXPECT_EQ(figures.broken, 0) << testing::PrintToString(figures.problems);
    }
}

}  // namespace
