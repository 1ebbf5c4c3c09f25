// The third logon scheme: sealed values, wrapped file keys, and the move of a user's values to a
// file key at their logon.
#include "core/storage/user_keys.h"

#include "core/storage/file_key.h"
#include "core/storage/password_change.h"
#include "core/storage/template_database.h"
#include "tests/storage/keyed_file.h"
#include "tests/support/fault_sweep.h"

#include <crypto++/base64.h>
#include <crypto++/filters.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace {

using namespace keyedfile;

TEST(SealedValues, EveryValueHasItsOwnNonceAndComesBackWhole) {
    const std::string key = vc::NewFileKey();
    vc::CEncryption cipher;
    cipher.SetKey(key);
    ASSERT_TRUE(cipher.Seals());
    for (const std::string& text :
         {std::string(), std::string("a"), std::string(16, 'p'), std::string(17, 'p'),
          std::string(1000, 'x'), std::string("\xC3\xA9t\xC3\xA9")}) {
        SCOPED_TRACE(text.size());
        const std::string once = cipher.EncryptString(text);
        const std::string twice = cipher.EncryptString(text);
        EXPECT_TRUE(vc::IsSealed(once));
        EXPECT_NE(once, twice);  // equal values do not look equal
        std::string back;
        EXPECT_TRUE(cipher.Decipher(once, back));
        EXPECT_EQ(back, text);
        EXPECT_EQ(cipher.DecryptString(twice + "\n"), text);  // a trailing line feed is harmless
    }
    // As in the old form, a value is cut at its first zero byte.
    EXPECT_EQ(cipher.DecryptString(cipher.EncryptString(std::string("ab\0cd", 5))), "ab");
    EXPECT_EQ(cipher.DecryptInt(cipher.EncryptInt(-7)), -7);
}

// A value that was changed, or that belongs to another key, is reported unreadable: never
// garbage.
TEST(SealedValues, AChangedValueOrAnotherKeysValueIsUnreadable) {
    const std::string key = vc::NewFileKey();
    vc::CEncryption cipher;
    cipher.SetKey(key);
    const std::string stored = cipher.EncryptString("correct horse");
    std::string flipped = stored;
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    vc::CEncryption other;
    other.SetKey(vc::NewFileKey());
    vc::CEncryption old;
    old.SetKey("correct horse");
    std::string out = "left over";
    EXPECT_FALSE(cipher.Decipher(flipped, out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(cipher.Decipher(stored.substr(0, stored.size() - 4), out));
    EXPECT_FALSE(other.Decipher(stored, out));
    EXPECT_FALSE(old.Decipher(stored, out));
    EXPECT_EQ(old.DecryptString(stored), "");
    EXPECT_THROW(other.Reencipher(stored, cipher), std::runtime_error);
    // The old form still reads under its own key, whatever key reads it first.
    const std::string legacy = Under("pw", "old text");
    vc::CEncryption pw;
    pw.SetKey("pw");
    EXPECT_TRUE(pw.Decipher(legacy, out));
    EXPECT_EQ(out, "old text");
    EXPECT_EQ(cipher.DecryptString(pw.Reencipher(legacy, cipher)), "old text");
}

TEST(SealedFiles, RoundTripInPiecesAndRefuseChangedOrCutFiles) {
    vc::CEncryption cipher;
    cipher.SetKey(vc::NewFileKey());
    const auto seal = [&](const std::string& bytes) {
        std::string stored;
        size_t at = 0;
        cipher.EncryptStream(
            [&](char* buffer, size_t size) {
                const size_t n = std::min<size_t>({size, bytes.size() - at, 1000});
                std::copy_n(bytes.data() + at, n, buffer);
                at += n;
                return n;
            },
            [&](const char* data, size_t size) { stored.append(data, size); });
        return stored;
    };
    const auto open = [&](const std::string& stored) {
        std::string bytes;
        size_t at = 0;
        cipher.DecryptStream(
            [&](char* buffer, size_t size) {
                const size_t n = std::min<size_t>({size, stored.size() - at, 333});
                std::copy_n(stored.data() + at, n, buffer);
                at += n;
                return n;
            },
            [&](const char* data, size_t size) { bytes.append(data, size); });
        return bytes;
    };
    for (size_t size : {0, 1, 65535, 65536, 65537, 200000}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
        const std::string stored = seal(bytes);
        EXPECT_EQ(stored.size(), cipher.StoredStreamLength(size));
        EXPECT_TRUE(vc::IsSealed(stored));
        EXPECT_EQ(open(stored), bytes);
    }
    const std::string stored = seal(std::string(150000, 'z'));
    std::string changed = stored;
    changed[stored.size() / 2] = changed[stored.size() / 2] == 'A' ? 'B' : 'A';
    EXPECT_THROW(open(changed), std::runtime_error);
    // Cut short: the final piece is missing.
    EXPECT_THROW(open(stored.substr(0, stored.size() / 2)), std::runtime_error);
}

TEST(FileKeyWrapping, OnlyTheRightPasswordUnwrapsAndTheCheckNeedsTheKey) {
    const std::string key = vc::NewFileKey();
    EXPECT_TRUE(vc::IsFileKey(key));
    EXPECT_FALSE(vc::IsFileKey("admin"));
    const std::string wrapping = vc::WrapFileKey(key, "tr0ub4dor", vc::WrapSecret::Password);
    EXPECT_TRUE(vc::IsWrapping(wrapping));
    EXPECT_FALSE(vc::IsOldKeyWrapping(wrapping));
    EXPECT_EQ(vc::UnwrapFileKey(wrapping, "tr0ub4dor"), key);
    EXPECT_EQ(vc::UnwrapFileKey(wrapping, "tr0ub4dor "), std::nullopt);
    EXPECT_EQ(vc::UnwrapFileKey(wrapping, ""), std::nullopt);
    // A holder of the key proves it without the password (the session's known-user logon).
    EXPECT_TRUE(vc::VerifyCheckString(key, wrapping));
    EXPECT_FALSE(vc::VerifyCheckString(vc::NewFileKey(), wrapping));
    EXPECT_FALSE(vc::VerifyCheckString("tr0ub4dor", wrapping));
    // Each wrapping has its salt and nonce: two of one key under one password differ.
    EXPECT_NE(vc::WrapFileKey(key, "tr0ub4dor", vc::WrapSecret::Password), wrapping);
    // A changed cost or salt fails to unwrap (the header is authenticated).
    std::string changed = wrapping;
    changed.replace(changed.find("$p$1$") + 3, 1, "2");
    EXPECT_EQ(vc::UnwrapFileKey(changed, "tr0ub4dor"), std::nullopt);
    EXPECT_EQ(vc::UnwrapFileKey("$vc3$p$1$8192$junk", "tr0ub4dor"), std::nullopt);
    // Empty parts (found by the fuzzer) are no wrapping either.
    EXPECT_FALSE(vc::IsWrapping("$vc3$e$3$3434$$$LQ2Y41=\n\370$"));
}

// New files get the compiled cost unless the setting names another; the suites run cheap.
TEST(FileKeyWrapping, TheCompiledCostIsMemoryHard) {
    EXPECT_GE(vc::DefaultKeyCost().memLimit, 64ull << 20);
    EXPECT_EQ(vc::CurrentKeyCost().memLimit, 8192u);
    const std::string key = vc::NewFileKey();
    const std::string wrapping =
        vc::WrapFileKey(key, "pw", vc::WrapSecret::Password, vc::DefaultKeyCost());
    EXPECT_EQ(vc::WrappingCost(wrapping).memLimit, vc::DefaultKeyCost().memLimit);
    EXPECT_EQ(vc::UnwrapFileKey(wrapping, "pw"), key);
}

// The bytes of the attached file (file 1), sealed in pieces.
std::string FileBytes(const std::string& path, const std::string& key) {
    vc::CppSQLite3DB db;
    db.Open(path);
    const std::string stored = db.Query("SELECT value FROM files WHERE file_id = 1").GetText(0);
    EXPECT_TRUE(vc::IsSealed(stored));
    vc::CEncryption cipher;
    cipher.SetKey(key);
    std::string bytes;
    size_t at = 0;
    cipher.DecryptStream(
        [&](char* buffer, size_t size) {
            const size_t n = std::min(size, stored.size() - at);
            std::copy_n(stored.data() + at, n, buffer);
            at += n;
            return n;
        },
        [&](const char* data, size_t size) { bytes.append(data, size); });
    return bytes;
}

std::string Base64Bytes(const std::string& text) {
    std::string out;
    CryptoPP::StringSource(text, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(out)));
    return out;
}

class MoveToFileKey : public ::testing::Test {
protected:
    void SetUp() override { path_ = testsupport::MakeTempDir("filekey") + "/test.spm"; }

    std::string Move(int userId, const std::string& masterKey, const std::string* password) {
        vc::CppSQLite3DB db;
        db.Open(path_);
        return vc::MoveUserToFileKey(db, userId, masterKey, password);
    }
    vc::UserKeyColumns Columns(int userId) {
        vc::CppSQLite3DB db;
        db.Open(path_);
        return vc::ReadUserKeyColumns(db, userId).value();
    }
    int Scheme() {
        vc::CppSQLite3DB db;
        db.Open(path_);
        return vc::LogonScheme(db);
    }
    // Every stored value under a master key: column -> text, as stored.
    std::vector<std::string> StoredUnderMasterKeys() {
        std::vector<std::string> out;
        vc::CppSQLite3DB db;
        db.Open(path_);
        for (const char* sql :
             {"SELECT value FROM object_data d JOIN field f ON f.field_id = d.field_id WHERE "
              "f.is_encrypted = 1 AND value IS NOT NULL",
              "SELECT data FROM object_data_history WHERE data IS NOT NULL",
              "SELECT value FROM object_data_history WHERE value IS NOT NULL",
              "SELECT name FROM files", "SELECT value FROM files",
              "SELECT value FROM param WHERE is_encrypted = 1",
              "SELECT value FROM user_param WHERE is_encrypted = 1",
              "SELECT custom_1 FROM logfile WHERE custom_1 <> ''"})
            for (auto q = db.Query(sql); !q.AtEnd(); q.Next())
                if (q.Text(0) != nullptr) out.push_back(q.GetText(0));  // NULL: no value
        return out;
    }
    std::string path_;
};

// The first scheme: the group of the administrator's password (the administrator and the twin)
// gets one file key; every value of theirs is sealed under it and reads as before; the user
// with a password of their own keeps theirs until they log on.
TEST_F(MoveToFileKey, SchemeOneSealsTheGroupsValuesAndLeavesTheOthers) {
    int theirs = 0;
    ASSERT_NO_FATAL_FAILURE(theirs = MakeFile(path_, 1));
    const auto before = ReadAll(path_, kAdminKey);
    const auto otherBefore = ReadAll(path_, kOtherKey);
    const std::string password = kAdminKey;

    const std::string key = Move(1, kAdminKey, &password);

    ASSERT_TRUE(vc::IsFileKey(key));
    const auto after = ReadAll(path_, key);
    int same = 0;
    for (const auto& [where, text] : before) same += after.at(where) == text && !text.empty();
    EXPECT_GT(same, 40);
    EXPECT_EQ(FileBytes(path_, key), Base64Bytes(std::string(4000, 'Q')));
    EXPECT_EQ(after.at("param/pin/1"), "4711");
    EXPECT_EQ(after.at("user_param/2.note/1"), "twin's");
    const auto otherAfter = ReadAll(path_, kOtherKey);
    EXPECT_EQ(otherAfter.at("user_param/3.note/1"), "other's");
    EXPECT_EQ(otherAfter.at("object_data/" + std::to_string(theirs) + ".10/1"), "not yours");

    for (int user : {1, kTwin}) {
        SCOPED_TRACE(user);
        EXPECT_EQ(vc::UserScheme(1, Columns(user)), 3);
        EXPECT_FALSE(vc::NeedsMoveToFileKey(Columns(user)));
        EXPECT_EQ(vc::OpenUserKey(1, Columns(user), kAdminKey), key);
        EXPECT_EQ(vc::OpenUserKey(1, Columns(user), "wrong"), std::nullopt);
    }
    EXPECT_EQ(vc::OpenUserKey(1, Columns(kOther), kOtherKey), kOtherKey);
    EXPECT_EQ(Scheme(), 1);  // one user has still to move

    const std::string otherPassword = kOtherKey;
    const std::string otherKey = Move(kOther, kOtherKey, &otherPassword);
    EXPECT_TRUE(vc::IsFileKey(otherKey));
    EXPECT_NE(otherKey, key);
    EXPECT_EQ(ReadAll(path_, otherKey).at("user_param/3.note/1"), "other's");
    EXPECT_EQ(ReadAll(path_, key).at("param/pin/1"), "4711");
    EXPECT_EQ(Scheme(), 3);
    // A moved user moves no more.
    EXPECT_EQ(Move(1, key, &password), key);
}

// The second scheme: the users of one master key share it, each with a password of their own.
// The one who logs on first moves the values; the others get the file key wrapped under the old
// master key, which their own password still unwraps, and rewrap it at their logon.
TEST_F(MoveToFileKey, SchemeTwoLeavesTheGroupAWrappingUntilEachLogsOn) {
    ASSERT_NO_FATAL_FAILURE(MakeFile(path_, 2));
    {
        vc::CppSQLite3DB db;
        db.Open(path_);
        const vc::UserCredentials c = vc::MakeCredentials(2, "twin's own", kAdminKey);
        db.Execute("UPDATE user SET custom_4 = ?, custom_5 = ? WHERE user_id = ?",
                   {c.custom4, c.custom5, kTwin});
    }
    ASSERT_EQ(vc::OpenUserKey(2, Columns(kTwin), "twin's own"), kAdminKey);
    const std::string password = kSchemeTwoPassword;

    const std::string key = Move(1, kAdminKey, &password);

    EXPECT_EQ(vc::OpenUserKey(2, Columns(1), kSchemeTwoPassword), key);
    EXPECT_EQ(Columns(1).custom4, "");  // the private key under the password is gone
    EXPECT_TRUE(vc::IsOldKeyWrapping(Columns(kTwin).checkString));
    EXPECT_TRUE(vc::NeedsMoveToFileKey(Columns(kTwin)));
    EXPECT_EQ(vc::OpenUserKey(2, Columns(kTwin), "twin's own"), key);
    EXPECT_EQ(vc::OpenUserKey(2, Columns(kTwin), "wrong"), std::nullopt);
    EXPECT_EQ(ReadAll(path_, key).at("param/pin/1"), "4711");

    const std::string twinPassword = "twin's own";
    EXPECT_EQ(Move(kTwin, key, &twinPassword), key);
    EXPECT_FALSE(vc::NeedsMoveToFileKey(Columns(kTwin)));
    EXPECT_EQ(Columns(kTwin).custom5, "");
    EXPECT_EQ(vc::OpenUserKey(2, Columns(kTwin), "twin's own"), key);
}

// Without the typed password (a logon with the key alone), a second-scheme user gets the
// wrapping under the old master key, and their password opens it.
TEST_F(MoveToFileKey, SchemeTwoWithoutThePasswordStillMovesEveryValue) {
    ASSERT_NO_FATAL_FAILURE(MakeFile(path_, 2));
    const std::string key = Move(1, kAdminKey, nullptr);
    EXPECT_TRUE(vc::IsOldKeyWrapping(Columns(1).checkString));
    EXPECT_EQ(vc::OpenUserKey(2, Columns(1), kSchemeTwoPassword), key);
    EXPECT_EQ(FileBytes(path_, key), Base64Bytes(std::string(4000, 'Q')));
}

TEST_F(MoveToFileKey, AWrongKeyMovesNothing) {
    ASSERT_NO_FATAL_FAILURE(MakeFile(path_, 1));
    const std::string before = testsupport::FileDump(path_);
    const std::string password = "wrong";
    EXPECT_THROW(Move(1, "wrong", &password), std::runtime_error);
    EXPECT_EQ(testsupport::FileDump(path_), before);
}

// A new database, read with nothing but the file: no value under the master key is in the old
// form, no two look equal, and no check string is the check phrase under a key.
TEST_F(MoveToFileKey, ANewDatabaseGivesNothingAway) {
    std::string error, key;
    ASSERT_TRUE(vc::CreateProtectedDatabase(path_, &error, &key)) << error;
    const std::vector<std::string> stored = StoredUnderMasterKeys();
    ASSERT_GT(stored.size(), 20u);
    std::set<std::string> distinct;
    for (const std::string& text : stored) {
        EXPECT_TRUE(vc::IsSealed(text)) << "[" << text.substr(0, 60) << "]";
        distinct.insert(text);
    }
    EXPECT_EQ(distinct.size(), stored.size());
    EXPECT_TRUE(vc::IsWrapping(Columns(1).checkString));
    EXPECT_EQ(Scheme(), 3);
    EXPECT_EQ(vc::OpenUserKey(3, Columns(1), "admin"), key);
    // The sample records read under the key.
    vc::CEncryption cipher;
    cipher.SetKey(key);
    int readable = 0;
    for (const std::string& text : stored) {
        std::string plain;
        readable += cipher.Decipher(text, plain) ? 1 : 0;
    }
    EXPECT_EQ(readable, static_cast<int>(stored.size()));
}

// A moved user's password change rewraps the file key; no value is touched.
TEST_F(MoveToFileKey, APasswordChangeRewrapsOnly) {
    std::string error, key;
    ASSERT_TRUE(vc::CreateProtectedDatabase(path_, &error, &key)) << error;
    const std::map<std::string, std::string> values = {
        {"user", "SELECT user_id, name, custom_1, custom_2 FROM user"}};
    const std::string before = testsupport::FileDump(path_, values);
    {
        vc::CppSQLite3DB db;
        db.Open(path_);
        EXPECT_EQ(vc::PlanPasswordChange(db, 1, key).scheme, 3);
        EXPECT_THROW(vc::ChangePassword(db, 1, "wrong", kNew), vc::UserRefused);
        EXPECT_EQ(vc::ChangePassword(db, 1, "admin", kNew), key);
    }
    EXPECT_EQ(testsupport::FileDump(path_, values), before);
    EXPECT_EQ(vc::OpenUserKey(3, Columns(1), kNew), key);
    EXPECT_EQ(vc::OpenUserKey(3, Columns(1), "admin"), std::nullopt);
}

// A user added by a logged-on user of a moved file gets the file key under their own password.
TEST_F(MoveToFileKey, AnAddedUserGetsTheFileKey) {
    std::string error, key;
    ASSERT_TRUE(vc::CreateProtectedDatabase(path_, &error, &key)) << error;
    vc::CppSQLite3DB db;
    db.Open(path_);
    const int id = vc::AddUser(db, "Bea", vc::MakeCredentials(3, "bea's", key),
                               vc::ParseRights(vc::kDefaultRights), true);
    EXPECT_EQ(vc::OpenUserKey(3, Columns(id), "bea's"), key);
    EXPECT_THROW(vc::MakeCredentials(3, "x", "admin"), std::runtime_error);
}

TEST_F(MoveToFileKey, SurvivesADiskFaultAtEveryPosition) {
    testsupport::WritePath move;
    move.name = "move to a file key";
    move.prepare = [](const std::string& path) { MakeFile(path, 1); };
    move.run = [](const std::string& path, std::vector<std::string>& messages) {
        try {
            vc::CppSQLite3DB db;
            db.Open(path);
            const std::string password = kAdminKey;
            return vc::IsFileKey(vc::MoveUserToFileKey(db, 1, kAdminKey, &password));
        } catch (const vc::CppSQLite3Exception& e) {
            messages.push_back(e.Message());
        } catch (const std::exception& e) {
            messages.push_back(e.what());
        }
        return false;
    };
    move.dumpQueries = ShapeQueries();
    const testsupport::SweepFigures figures = testsupport::SweepFaults(move);
    EXPECT_GT(figures.positions, 0);
    EXPECT_EQ(figures.broken, 0) << testing::PrintToString(figures.problems);
}

}  // namespace
