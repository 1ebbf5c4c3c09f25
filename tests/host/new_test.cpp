// Runs the real host program: VaultCore new.
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/schema.h"
#include "core/storage/template_database.h"
#include "core/storage/user_keys.h"
#include "tests/support/environment.h"
#include "tests/support/run_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using testsupport::ProgramRun;
using testsupport::RunHost;

// A new file holds the template's content under a key of its own: the Administrator's initial
// password unwraps it, and no value under it is in the old form.
TEST(HostNew, WritesTheTemplateUnderAKeyOfItsOwn) {
    const std::string path = testsupport::MakeTempDir("new") + "/fresh.spm";
    const ProgramRun r = RunHost({"new", path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr(path));
    EXPECT_THAT(r.out, HasSubstr("Administrator"));
    vc::CppSQLite3DB db;
    db.Open(path);
    const auto admin = vc::ReadUserKeyColumns(db, vc::schema::AdminUser().id);
    ASSERT_TRUE(admin);
    const std::optional<std::string> key =
        vc::OpenUserKey(3, *admin, vc::schema::kInitialAdminPassword);
    ASSERT_TRUE(key);
    int values = 0;
    for (auto q = db.Query("SELECT d.value FROM object_data d JOIN field f USING (field_id) "
                           "WHERE f.is_encrypted = 1 AND d.value IS NOT NULL");
         !q.AtEnd(); q.Next(), ++values)
        EXPECT_TRUE(vc::IsSealed(q.GetText(0))) << q.GetText(0);
    EXPECT_GT(values, 0);
    const std::string copy = testsupport::MakeTempDir("new") + "/copy.spm";
    ASSERT_TRUE(vc::CopyTemplateDatabase(copy));
    vc::CppSQLite3DB shipped;
    shipped.Open(copy);
    EXPECT_EQ(db.QueryInt("SELECT count(*) FROM object_data"),
              shipped.QueryInt("SELECT count(*) FROM object_data"));
}

TEST(HostNew, RefusesWithAClearMessageAndTouchesNothing) {
    const std::string dir = testsupport::MakeTempDir("new-refused");
    const std::string existing = dir + "/existing.spm";
    ASSERT_TRUE(testsupport::WriteFile(existing, "my records"));

    const struct {
        std::vector<std::string> args;
        const char* message;
    } kCases[] = {
        {{"new", existing}, "already exists"},
        {{"new", dir + "/no/such/folder.spm"}, "No such file or directory"},
        {{"new"}, "expected one database path"},
        {{"new", dir + "/a.spm", dir + "/b.spm"}, "expected one database path"},
    };
    for (const auto& c : kCases) {
        const ProgramRun r = RunHost(c.args);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(testsupport::ReadFile(existing), "my records");
    EXPECT_EQ(testsupport::ReadFile(dir + "/a.spm"), "");
}

// The built-in key and the check phrase are settings: a new file made while either is
// overridden opens under them, with its schema version and its administrator.
TEST(HostNew, ANewFileOpensUnderOverriddenCipherSettings) {
    for (const char* setting : {"builtinkey", "checkphrase"}) {
        SCOPED_TRACE(setting);
        const std::vector<std::string> environment = testsupport::EnvironmentWithKeySettings(
            {std::string(setting) + "=a site's own value 123"});
        const std::string path = testsupport::MakeTempDir("new-override") + "/fresh.spm";
        ASSERT_EQ(RunHost({"new", path}, environment).status, 0);
        EXPECT_FALSE(testsupport::ReadFile(path) == vc::TemplateDatabaseBytes());

        EXPECT_THAT(RunHost({"info", path}, environment).out, HasSubstr("schema version: 17"));
        const ProgramRun users = RunHost({"user", "list", path}, environment);
        EXPECT_THAT(users.out, HasSubstr("\tAdministrator"));
        const std::string admin = users.out.substr(0, users.out.find('\t'));
        const ProgramRun logon =
            RunHost({"logon", path, "--user", admin, "--key", vc::schema::kInitialAdminPassword},
                    environment);
        EXPECT_EQ(logon.status, 0) << logon.out << logon.err;
        // A script still logs on with the initial password; whoever runs it is warned.
        EXPECT_THAT(logon.err, HasSubstr("warning: logged on with the initial password"));
        // Without the setting the names are unreadable: they are enciphered under the setting.
        if (std::string(setting) == "builtinkey") {
            EXPECT_THAT(RunHost({"user", "list", path}).out, Not(HasSubstr("\tAdministrator")));
        }
    }
}

}  // namespace
