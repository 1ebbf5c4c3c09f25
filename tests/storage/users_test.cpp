#include "core/storage/users.h"

#include "core/storage/encryption.h"
#include "core/storage/params.h"
#include "core/storage/schema.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr char kAdminKey[] = "admin";  // the template administrator's initial password

vc::Rights Rights(const char* text) {
    return vc::ParseRights(text);
}

// A fresh template database (user 1: the administrator with every right).
class Users : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(std::string(vc::schema::kInitialAdminPassword), kAdminKey);
        path_ = testsupport::MakeTempDir("users") + "/test.spm";
        ASSERT_NO_FATAL_FAILURE(testsupport::UseFreshDatabase(path_, 1, kAdminKey, session_));
        db_.Open(path_);
    }

    int Add(const std::string& name, const std::string& password, const char* rights,
            bool listed = true) {
        const vc::UserCredentials c =
            vc::MakeCredentials(vc::LogonScheme(db_), password, kAdminKey);
        return vc::InTransaction(db_,
                                 [&] { return vc::AddUser(db_, name, c, Rights(rights), listed); });
    }

    std::string Column(int userId, const char* column) {
        return db_.Query(std::string("SELECT ") + column + " FROM user WHERE user_id = ?", {userId})
            .GetText(0);
    }

    std::string path_;
    vc::SessionValues session_;
    vc::CppSQLite3DB db_;
};

TEST_F(Users, RowsAreWrittenAsTheLogonReadsThem) {
    const int ann = Add("Ann", "ann's pw", "0/1/0/1/0/1/0/0/0/0/0", /*listed=*/false);
    EXPECT_EQ(Column(ann, "name"), vc::EncryptPlain("Ann"));
    EXPECT_EQ(Column(ann, "custom_2"), vc::EncryptPlain("0/1/0/1/0/1/0/0/0/0/0"));
    EXPECT_TRUE(vc::VerifyCheckString("ann's pw", Column(ann, "check_string")));
    EXPECT_EQ(Column(ann, "custom_1"), "1");
    EXPECT_EQ(Column(ann, "custom_4"), "");
    EXPECT_EQ(Column(ann, "custom_5"), "");
    EXPECT_EQ(vc::LoadUserParam(ann, path_), Rights("0/1/0/1/0/1/0/0/0/0/0"));

    vc::ChangeUserRights(db_, ann, Rights("1/0/0/0/0/0/0/0/0/0/0"), /*listed=*/true);
    EXPECT_EQ(Column(ann, "custom_2"), vc::EncryptPlain("1/0/0/0/0/0/0/0/0/0/0"));
    EXPECT_EQ(Column(ann, "custom_1"), "0");

    const auto users = vc::ListUsers(db_);
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[1].id, ann);
    EXPECT_EQ(users[1].name, "Ann");
    EXPECT_TRUE(users[1].listed);
    EXPECT_EQ(users[1].rights[vc::kRightAdministerUsers], 1);

    // A name that differs in letter case only, or none, is refused and adds nothing.
    for (const char* name : {"aNN", ""}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(Add(name, "pw", vc::kDefaultRights), vc::UserRefused);
    }
    EXPECT_EQ(db_.QueryInt("SELECT count(*) FROM user"), 2);
}

TEST_F(Users, TheLastAdministratorStays) {
    const std::string before = Column(1, "custom_2");
    EXPECT_THROW(vc::RemoveUser(db_, 1), vc::UserRefused);
    EXPECT_THROW(vc::ChangeUserRights(db_, 1, Rights("0/1/1/1/1/1/1/1/1/1/1"), true),
                 vc::UserRefused);
    EXPECT_EQ(Column(1, "custom_2"), before);

    // A user without the right does not count; removing that user takes their settings along.
    const int bob = Add("Bob", "pw", "0/1/1/1/0/1/0/0/0/0/0");
    ASSERT_EQ(vc::SetUserParam("umcols", "3", bob, path_, session_.masterKey), 1);
    EXPECT_THROW(vc::RemoveUser(db_, 1), vc::UserRefused);
    vc::RemoveUser(db_, bob);
    EXPECT_EQ(db_.QueryInt("SELECT count(*) FROM user WHERE user_id = ?", {bob}), 0);
    EXPECT_EQ(db_.QueryInt("SELECT count(*) FROM user_param WHERE user_id = ?", {bob}), 0);
    EXPECT_THROW(vc::RemoveUser(db_, bob), vc::UserRefused);

    // With a second administrator the first may go, and the second then stays.
    const int cy = Add("Cy", "pw", vc::kDefaultRights);
    vc::RemoveUser(db_, 1);
    EXPECT_THROW(vc::RemoveUser(db_, cy), vc::UserRefused);
    EXPECT_THROW(vc::ChangeUserRights(db_, cy, Rights("0/0/0/0/0/0/0/0/0/0/0"), true),
                 vc::UserRefused);
}

// In logon scheme 2 a new user's keys unwrap the file's master key with the new user's own
// password, so both users read the same records.
TEST_F(Users, SchemeTwoUsersShareTheMasterKey) {
    vc::WriteDBParam(db_, "autversion", "2", "");
    ASSERT_EQ(vc::LogonScheme(db_), 2);
    const int dee = Add("Dee", "dee's pw", vc::kDefaultRights);
    const std::string c4 = Column(dee, "custom_4");
    const std::string c5 = Column(dee, "custom_5");
    EXPECT_EQ(vc::ResolveMasterKey(2, "dee's pw", c4, c5), kAdminKey);
    EXPECT_TRUE(vc::VerifyCheckString(kAdminKey, Column(dee, "check_string")));
    EXPECT_NE(vc::ResolveMasterKey(2, "admin", c4, c5), kAdminKey);
}

}  // namespace
