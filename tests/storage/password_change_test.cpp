/*
 * Checks that changing user 1's password moves exactly what it should in both key schemes. In
 * scheme 1 the password is itself the key, so values have to be enciphered anew; in scheme 2 the
 * password only gives access to a master key that stays the same. Each test has MakeFile fill a
 * file for a scheme, takes a picture of it, runs the change and compares the file with that
 * picture. Refused changes and disk faults are covered too, where the file must not end up half
 * changed.
 */
#include "core/storage/password_change.h"

#include "core/storage/encryption.h"
#include "core/storage/params.h"
#include "core/storage/records.h"
#include "core/storage/users.h"
#include "tests/support/environment.h"
#include "tests/support/fault_sweep.h"
#include "tests/support/fresh_database.h"
#include "tests/storage/keyed_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace keyedfile;

// Changes user 1's password to kNew and returns the master key that applies afterwards: kNew in
// scheme 1, the unchanged kAdminKey in scheme 2. Exceptions pass through to the caller. The
// connection is local, so the tests inspect the file after it is gone.
std::string Change(const std::string& path, const std::string& oldPassword) {
    vc::CppSQLite3DB db;
    db.Open(path);
    return vc::ChangePassword(db, 1, oldPassword, kNew);
}

class PasswordChange : public ::testing::Test {
protected:
    // Only the path is chosen here. Each test calls MakeFile itself, because the contents depend
    // on the scheme.
    void SetUp() override { path_ = testsupport::MakeTempDir("password") + "/test.spm"; }
    std::string path_;
};

// Scheme 1: what was readable under the old password is readable under the new one and no
// longer under the old; what is under another user's key is not touched.
TEST_F(PasswordChange, SchemeOneMovesEveryValueOfTheKey) {
    int theirs = 0;
    // A fatal failure inside a called function ends only that function, so the macro is needed to
    // stop the test as well. theirs becomes the id of the record under the other user's key.
    ASSERT_NO_FATAL_FAILURE(theirs = MakeFile(path_, 1));
    const auto before = ReadAll(path_, kAdminKey);
    const auto otherBefore = ReadAll(path_, kOtherKey);
    {
        // The block closes this connection before Change opens its own.
        vc::CppSQLite3DB db;
        db.Open(path_);
        const vc::PasswordChangePlan plan = vc::PlanPasswordChange(db, 1, kAdminKey);
        EXPECT_EQ(plan.scheme, 1);
        EXPECT_EQ(plan.sharingUsers, std::vector<std::string>{"Twin"});
        EXPECT_EQ(plan.records, 4);  // three samples and "Bank"
        EXPECT_EQ(plan.otherRecords, 1);
        EXPECT_EQ(plan.attachments, 1);
    }

    EXPECT_EQ(Change(path_, kAdminKey), kNew);

    const auto after = ReadAll(path_, kNew);
    const auto afterOld = ReadAll(path_, kAdminKey);
    const auto otherAfter = ReadAll(path_, kOtherKey);
    // Beginnings of the places whose values are under the other user's key. The dot after the id
    // matters: with theirs = 4, "object_data/4." does not match a place in record 41.
    const std::vector<std::string> othersValues = {"object_data/" + std::to_string(theirs) + ".",
                                                   "user_param/3.", "logfile/2/", "user/3/"};
    int moved = 0;
    for (const auto& [where, text] : before) {
        SCOPED_TRACE(where);
        const bool others =
            std::any_of(othersValues.begin(), othersValues.end(),
                        [&where = where](const std::string& p) { return where.rfind(p, 0) == 0; });
        if (others) {
            EXPECT_EQ(otherAfter.at(where), otherBefore.at(where));
            continue;
        }
        EXPECT_EQ(after.at(where), text);
        // Only a value with text can show that the old key no longer reads it, so empty ones are
        // neither checked for that nor counted.
        if (!text.empty()) {
            EXPECT_NE(afterOld.at(where), text);
            ++moved;
        }
    }
    // Guards against a nearly empty map, for which the loop would pass without having checked
    // much.
    EXPECT_GT(moved, 40);
    EXPECT_EQ(otherAfter.at("user_param/3.note/1"), "other's");
    EXPECT_EQ(otherAfter.at("logfile/2/1"), "theirs");
    EXPECT_EQ(after.at("files/1/3"), std::string(4000, 'Q'));
    EXPECT_EQ(after.at("param/pin/1"), "4711");
    EXPECT_EQ(after.at("user_param/2.note/1"), "twin's");

    // The administrator and the user who shared the key log on with the new password only.
    for (int user : {1, kTwin}) {
        EXPECT_TRUE(vc::VerifyCheckString(kNew, CheckString(path_, user)));
        EXPECT_FALSE(vc::VerifyCheckString(kAdminKey, CheckString(path_, user)));
    }
    EXPECT_TRUE(vc::VerifyCheckString(kOtherKey, CheckString(path_, kOther)));
    // Built-in-key values are not touched.
    EXPECT_EQ(vc::GetDBParamString("dbversion", path_, ""), "17");
}

// Scheme 2: only the private key moves to the new password; the master key, and so every
// value, stays.
TEST_F(PasswordChange, SchemeTwoRewrapsOnlyThePrivateKey) {
    ASSERT_NO_FATAL_FAILURE(MakeFile(path_, 2));
    // This query for the user table leaves out custom_4, the one column the change may alter.
    // Everything else in the dump must stay the same.
    const std::map<std::string, std::string> keep = {
        {"user", "SELECT user_id, name, check_string, custom_1, custom_2, custom_5 FROM user"}};
    const std::string before = testsupport::FileDump(path_, keep);
    std::string custom5;
    {
        vc::CppSQLite3DB db;
        db.Open(path_);
        EXPECT_EQ(vc::PlanPasswordChange(db, 1, kAdminKey).scheme, 2);
        // Read before the change and used after it together with the new custom_4, since custom_5
        // must not change.
        custom5 = db.Query("SELECT custom_5 FROM user WHERE user_id = 1").GetText(0);
    }

    EXPECT_EQ(Change(path_, kSchemeTwoPassword), kAdminKey);

    EXPECT_EQ(testsupport::FileDump(path_, keep), before);
    vc::CppSQLite3DB db;
    db.Open(path_);
    const std::string custom4 = db.Query("SELECT custom_4 FROM user WHERE user_id = 1").GetText(0);
    // The new password now leads to the same master key as before, and the old password no longer
    // does.
    EXPECT_EQ(vc::ResolveMasterKey(2, kNew, custom4, custom5), kAdminKey);
    EXPECT_NE(vc::ResolveMasterKey(2, kSchemeTwoPassword, custom4, custom5), kAdminKey);
}

TEST_F(PasswordChange, AWrongOldPasswordOrAnEmptyNewOneChangesNothing) {
    for (int scheme : {1, 2}) {
        SCOPED_TRACE(scheme);
        const std::string path = path_ + std::to_string(scheme);
        ASSERT_NO_FATAL_FAILURE(MakeFile(path, scheme));
        const std::string before = testsupport::FileDump(path);
        EXPECT_THROW(Change(path, "wrong"), vc::UserRefused);
        // The key itself is not the password in scheme 2.
        if (scheme == 2) {
            EXPECT_THROW(Change(path, kAdminKey), vc::UserRefused);
        }
        vc::CppSQLite3DB db;
        db.Open(path);
        // In scheme 1 kAdminKey is the correct old password, so there the empty new password alone
        // causes the refusal.
        EXPECT_THROW(vc::ChangePassword(db, 1, kAdminKey, ""), vc::UserRefused);
        EXPECT_EQ(testsupport::FileDump(path), before);
    }
}

// A failing disk at a sample of positions (every position with VAULTCORE_FAULT_SWEEP=full):
// the file holds either the old state or the new one, never a mix, and a retry works.
TEST_F(PasswordChange, SurvivesADiskFaultAtEveryPosition) {
    for (int scheme : {1, 2}) {
        SCOPED_TRACE(scheme);
        testsupport::WritePath change;
        change.name = "change password, scheme " + std::to_string(scheme);
        change.prepare = [scheme](const std::string& path) { MakeFile(path, scheme); };
        // The sweep needs a failure as a result and not as an exception, so run turns exceptions
        // into a message and false.
        change.run = [scheme](const std::string& path, std::vector<std::string>& messages) {
            try {
                Change(path, scheme == 1 ? kAdminKey : kSchemeTwoPassword);
                return true;
            } catch (const vc::CppSQLite3Exception& e) {
                messages.push_back(e.Message());
            } catch (const std::exception& e) {
                messages.push_back(e.what());
            }
            return false;
        };
        const testsupport::SweepFigures figures = testsupport::SweepFaults(change);
        // A sweep that tried no position would also report nothing broken.
        EXPECT_GT(figures.positions, 0);
        EXPECT_EQ(figures.broken, 0) << testing::PrintToString(figures.problems);
    }
}

}  // namespace
