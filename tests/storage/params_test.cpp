/*
 * Checks the functions that read and write program and user parameters, parse user rights and look
 * up user names, against a real SQLite file. The fixture builds a new file for each of its tests
 * and points the global session at it, so calls with an empty path reach the same file as calls
 * with path_. The helpers read and write the tables over connections of their own, which lets a
 * test compare the stored text and its is_encrypted flag with what the parameter functions return.
 * A MessageRecorder collects the message boxes shown while it exists, so tests create it after
 * their preparation and then compare its texts.
 */
#include "core/storage/params.h"

#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "tests/support/environment.h"
#include "tests/support/message_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <functional>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using testsupport::MessageRecorder;

// The fixture puts kKeyA into the session. kKeyB stands for a different master key: a row that
// still reads correctly under it does not depend on the master key.
constexpr char kKeyA[] = "master key A";
constexpr char kKeyB[] = "master key B";

// Gives the text that an enciphered row is expected to hold. Comparing it with the stored value
// works only because the same key and text give the same result each time, even from a new cipher
// object.
std::string Encrypt(const std::string& key, const std::string& text) {
    vc::CEncryption cipher;
    cipher.SetKey(key);
    return cipher.EncryptString(text);
}

// An empty database file with the current schema and nothing in it.
std::string NewDatabase() {
    const std::string path = testsupport::MakeTempDir("params") + "/test.spm";
    // The file has to exist before Open, which fails on a missing file instead of creating it.
    // SQLite accepts a file of zero length as an empty database.
    testsupport::WriteFile(path, "");
    vc::CppSQLite3DB db;
    db.Open(path);
    // One transaction covers all the statements; without it SQLite would commit each of them
    // separately.
    db.Execute("BEGIN");
    for (const char* sql : vc::schema::kCreateStatements) db.Execute(sql);
    db.Execute("COMMIT");
    return path;
}

class ParamStore : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = NewDatabase();
        // The session outlives a single test, and some tests leave kKeyB in it, so it is cleared
        // before the values for this test are set.
        vc::Session() = {};
        vc::Session().databasePath = path_;
        vc::Session().masterKey = kKeyA;
        vc::Session().userId = 1;
    }

    void Exec(const std::string& sql, const vc::SqlParams& params = {}) {
        vc::CppSQLite3DB db;
        db.Open(path_);
        db.Execute(sql, params);
    }
    // value and is_encrypted of a param or user_param row ("" / -1 when missing).
    std::pair<std::string, int> Row(const std::string& sql, const vc::SqlParams& params) {
        vc::CppSQLite3DB db;
        db.Open(path_);
        vc::CppSQLite3Query q = db.Query(sql, params);
        return {q.GetText("value", "<null>"), q.GetInt("is_encrypted", -1)};
    }
    std::pair<std::string, int> ParamRow(const std::string& id) {
        return Row("SELECT value, is_encrypted FROM param WHERE param_id = ?", {id});
    }
    std::pair<std::string, int> UserParamRow(const std::string& id, int user) {
        return Row("SELECT value, is_encrypted FROM user_param WHERE param_id = ? AND user_id = ?",
                   {id, user});
    }
    // The name and the rights are stored under the built-in key. check_string stays empty, so
    // these users serve for lookups and not for checking a password.
    void AddUser(int id, const std::string& name, const std::string& rights) {
        Exec("INSERT INTO user (user_id, name, check_string, custom_2) VALUES (?, ?, '', ?)",
             {id, vc::EncryptPlain(name), vc::EncryptPlain(rights)});
    }

    std::string path_;
};

TEST_F(ParamStore, MissingParameterReadsEmptyWithoutBox) {
    MessageRecorder boxes;
    EXPECT_EQ(vc::GetDBParamString("nothing", path_, kKeyA), "");
    // A missing number reads as -1, so a caller cannot tell it from a stored -1 by the result
    // alone.
    EXPECT_EQ(vc::GetDBParamInt("nothing", path_, kKeyA), -1);
    EXPECT_THAT(boxes.texts(), IsEmpty());
}

// New rows are plain (built-in key): readable under any master key. Ids and values that hold
// quotes or SQL are stored and found like any other text.
TEST_F(ParamStore, SetDBParamCreatesPlainRows) {
    struct Case {
        std::string id, value;
    };
    const Case cases[] = {
        {"folderper", "42"},
        {"it's", "O'Brien"},
        {"x'); DROP TABLE param; --", "v' OR '1'='1"},
        {"blank", ""},
    };
    MessageRecorder boxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(vc::SetDBParam(c.id, c.value, path_, kKeyA), 1);
        EXPECT_EQ(ParamRow(c.id), std::make_pair(vc::EncryptPlain(c.value), 0));
        // The row was written with kKeyA and is read with kKeyB: for a row with flag 0 the key
        // argument has no effect.
        EXPECT_EQ(vc::GetDBParamString(c.id, path_, kKeyB), c.value);
    }
    // An empty value is stored as a single newline and not as an empty text, yet it reads back as
    // "". As a number it gives -1, just like a missing parameter.
    EXPECT_EQ(ParamRow("blank").first, "\n");
    EXPECT_EQ(vc::GetDBParamInt("folderper", path_, ""), 42);
    EXPECT_EQ(vc::GetDBParamInt("blank", path_, ""), -1);
    // Overwriting keeps one row.
    ASSERT_EQ(vc::SetDBParam("folderper", "7", "", kKeyA), 1);
    EXPECT_EQ(vc::GetDBParamInt("folderper", "", ""), 7);
    vc::CppSQLite3DB db;
    db.Open(path_);
    // The four cases made one row each and the second write of "folderper" added none. The count
    // also shows that the id containing DROP TABLE was not run as SQL.
    EXPECT_EQ(db.QueryInt("SELECT count(*) FROM param"), 4);
    EXPECT_THAT(boxes.texts(), IsEmpty());
}

TEST_F(ParamStore, EncipheredRowKeepsItsFlagAndUsesTheMasterKey) {
    // SetDBParam creates new rows with flag 0, so a row with flag 1 has to be inserted by hand.
    // The write must then follow the flag it finds and encipher with the key it is given.
    Exec("INSERT INTO param (param_id, value, is_encrypted) VALUES ('secret', '', 1)");
    ASSERT_EQ(vc::SetDBParam("secret", "hunter2", path_, kKeyA), 1);
    EXPECT_EQ(ParamRow("secret"), std::make_pair(Encrypt(kKeyA, "hunter2"), 1));
    EXPECT_EQ(vc::GetDBParamString("secret", path_, kKeyA), "hunter2");
    EXPECT_NE(vc::GetDBParamString("secret", path_, kKeyB), "hunter2");
}

TEST_F(ParamStore, ReadOnlyFileShowsFileReadOnlyAndChangesNothing) {
    // This row is made while the file can still be written, so that the first call below takes the
    // update path and the second one the insert path.
    ASSERT_EQ(vc::SetDBParam("testwrite", "", path_, ""), 1);
    testsupport::MakeReadOnly(path_);
    const std::string before = testsupport::ReadFile(path_);
    MessageRecorder boxes;
    EXPECT_EQ(vc::SetDBParam("testwrite", "", path_, ""), 0);  // existing row: the update fails
    EXPECT_EQ(vc::SetDBParam("brandnew", "1", path_, ""), 0);  // new row: the insert fails
    EXPECT_THAT(boxes.texts(), ElementsAre("File read-only.", "File read-only."));
    EXPECT_EQ(testsupport::ReadFile(path_), before);
    // Reading still works on a read-only file, and the failed insert left no row.
    EXPECT_EQ(vc::GetDBParamString("brandnew", path_, ""), "");
}

// The write test tells its caller what failed and shows nothing: the logon decides how the user
// hears of it.
TEST_F(ParamStore, TheWriteTestGivesItsErrorAsAValue) {
    MessageRecorder boxes;
    // No value means that the write succeeded.
    EXPECT_EQ(vc::TestWrite(path_), std::nullopt);
    testsupport::MakeReadOnly(path_);
    const std::string before = testsupport::ReadFile(path_);
    const std::optional<vc::StorageError> readOnly = vc::TestWrite(path_);
    ASSERT_TRUE(readOnly.has_value());
    EXPECT_EQ(readOnly->kind, vc::StorageError::Kind::ReadOnly);
    EXPECT_EQ(readOnly->text, "File read-only.");
    EXPECT_EQ(testsupport::ReadFile(path_), before);

    // The parent directory does not exist, so the file cannot be opened at all. That must come
    // back as kind Database and not as ReadOnly.
    const std::optional<vc::StorageError> missing =
        vc::TestWrite(testsupport::MakeTempDir("nowrite") + "/missing/file.spm");
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->kind, vc::StorageError::Kind::Database);
    // The text names SetDBParam although TestWrite was called, so anything that compares this text
    // depends on that name.
    EXPECT_EQ(missing->text, std::string(vc::kDbErrorPrefix) +
                                 "SQLITE_CANTOPEN[14]: unable to open database file in function "
                                 "SetDBParam.");
    EXPECT_THAT(boxes.texts(), IsEmpty());
    chmod(path_.c_str(), 0644);
}

TEST_F(ParamStore, UserParamsRoundTripUnderTheCurrentMasterKey) {
    MessageRecorder boxes;
    // Without a row the caller's default, here 7, comes back.
    EXPECT_EQ(vc::GetUserParamInt("umasc", 1, 7, ""), 7);
    ASSERT_EQ(vc::SetUserParam("umasc", "12", 1, ""), 1);
    ASSERT_EQ(vc::SetUserParam("it's", "-3", 1, path_), 1);
    // Unlike new param rows, a new user_param row gets flag 1. SetUserParam takes no key argument;
    // it uses the session's masterKey.
    EXPECT_EQ(UserParamRow("umasc", 1), std::make_pair(Encrypt(kKeyA, "12"), 1));
    EXPECT_EQ(vc::GetUserParamInt("umasc", 1, 7, path_), 12);
    EXPECT_EQ(vc::GetUserParamInt("it's", 1, 7, path_), -3);
    EXPECT_EQ(vc::GetUserParamInt("umasc", 2, 7, path_), 7);  // another user's row is separate
    {
        vc::CppSQLite3DB db;
        db.Open(path_);
        // This overload works on a connection that is already open and takes the default as its
        // last argument.
        EXPECT_EQ(vc::GetUserParamInt("umasc", 1, db, 7), 12);
        EXPECT_EQ(vc::GetUserParamInt("nothing", 1, db, 5), 5);
    }
    // Under another master key the value is unrelated bytes; no error is shown.
    vc::Session().masterKey = kKeyB;
    EXPECT_NE(vc::GetUserParamInt("umasc", 1, 7, path_), 12);
    EXPECT_THAT(boxes.texts(), IsEmpty());
}

TEST_F(ParamStore, PlainUserParamRowUsesTheBuiltInKey) {
    // The row exists with flag 0 before the write, so SetUserParam must keep the flag and use the
    // built-in key. Otherwise the read after the key change below would not give 250.
    Exec("INSERT INTO user_param (user_id, param_id, value, is_encrypted) VALUES (1, 'w', '', 0)");
    ASSERT_EQ(vc::SetUserParam("w", "250", 1, ""), 1);
    EXPECT_EQ(UserParamRow("w", 1), std::make_pair(vc::EncryptPlain("250"), 0));
    vc::Session().masterKey = kKeyB;
    EXPECT_EQ(vc::GetUserParamInt("w", 1, 0, ""), 250);
}

// Runs of slashes count as one separator, a token that is no number gives 0, and one more 0
// follows the last token if there is room. So "7/x/3" gives 7, 0, 3 and then the extra 0, while
// "1//0/" gives 1, 0 and the extra 0. A text without tokens writes nothing, and tokens after the
// eleventh are dropped.
TEST(RightsString, FillsPositionsAsTokensAllow) {
    struct Case {
        const char* text;
        std::array<int32_t, 11> expected;
    };
    // 9 marks a position the text leaves alone.
    const Case cases[] = {
        {"1/1/1/1/0/1/0/0/0/0/0", {1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0}},
        {"1//0/", {1, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9}},
        {"/5/", {5, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
        {"7/x/3", {7, 0, 3, 0, 9, 9, 9, 9, 9, 9, 9}},
        {"1/2/3/4/5/6/7/8/9/10/11/12", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
        {"//", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::array<int32_t, 11> rights;
        rights.fill(9);
        vc::ParseRightsString(c.text, rights.data());
        EXPECT_THAT(rights, ElementsAreArray(c.expected));
    }
}

TEST_F(ParamStore, RightsAreReadFromTheUserRow) {
    AddUser(1, "Administrator", "1/1/1/1/0/1/0/0/0/0/0");
    AddUser(2, "Short", "1//0/");
    MessageRecorder boxes;
    EXPECT_THAT(vc::LoadUserParam(1, path_), ElementsAre(1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0));
    // LoadUserParam returns zeros wherever the text leaves a position alone. GetUserParamInfo,
    // called below for the same user, leaves the caller's 9 there.
    EXPECT_THAT(vc::LoadUserParam(2, ""), ElementsAre(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_THAT(vc::LoadUserParam(3, path_), ElementsAre(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));

    std::array<int32_t, 11> rights;
    rights.fill(9);
    GetUserParamInfo(2, path_, rights.data());
    EXPECT_THAT(rights, ElementsAre(1, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9));
    rights.fill(9);
    GetUserParamInfo(3, path_, rights.data());  // no such user: nothing written
    EXPECT_THAT(rights, ElementsAre(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9));
    EXPECT_THAT(boxes.texts(), IsEmpty());
}

TEST_F(ParamStore, GetUserNameBindsTheIdText) {
    AddUser(1, "Ann O'Neil", "");
    vc::CppSQLite3DB db;
    db.Open(path_);
    MessageRecorder boxes;
    EXPECT_EQ(vc::GetUserName("1", db), "Ann O'Neil");
    EXPECT_EQ(vc::GetUserName("2", db), "");
    // The id is compared as one value and matches no row. Pasted into the statement, it would have
    // matched user 1.
    EXPECT_EQ(vc::GetUserName("2 OR 1=1", db), "");
    EXPECT_THAT(boxes.texts(), IsEmpty());
    // Dropping the table makes the next lookup fail on the same open connection. It then returns
    // the same "" as for an unknown user, and only the box shows the difference. This box starts
    // with the SQLite error itself, without a prefix.
    db.Execute("DROP TABLE user");
    EXPECT_EQ(vc::GetUserName("1", db), "");
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_THAT(boxes.texts()[0], StartsWith("SQLITE_ERROR[1]:"));
}

// Every operation catches its error, shows its own box once and returns its fallback.
TEST_F(ParamStore, DatabaseErrorsShowTheOperationsBox) {
    const std::string missing = testsupport::TestRoot() + "/no-such-file.spm";
    const std::string openError = "SQLITE_CANTOPEN[14]: unable to open database file";
    const std::string db = std::string(vc::kDbErrorPrefix);
    const std::string err = std::string(vc::kErrorNoPrefix);
    std::array<int32_t, 11> rights;
    rights.fill(9);
    struct Case {
        std::string expected;
        std::function<bool()> returnsFallback;
    };
    // GetDBParamInt is expected to show the box of GetDBParamString. GetUserParamInt gives 0 on an
    // error and not the default 7 that it returns for a missing row.
    const Case cases[] = {
        {db + openError + " in proc. GetDBParamString.",
         [&] { return vc::GetDBParamString("log", missing, "") == ""; }},
        {db + openError + " in proc. GetDBParamString.",
         [&] { return vc::GetDBParamInt("log", missing, "") == -1; }},
        {db + openError + " in function SetDBParam.",
         [&] { return vc::SetDBParam("log", "1", missing, "") == 0; }},
        {db + openError + " in proc. GetUserParamInt.",
         [&] { return vc::GetUserParamInt("umasc", 1, 7, missing) == 0; }},
        {db + openError + " in function SetUserParam.",
         [&] { return vc::SetUserParam("umasc", "1", 1, missing) == 0; }},
        {err + openError + " in function LoadUserParam",
         [&] { return vc::LoadUserParam(1, missing) == vc::Rights{}; }},
        {err + openError + " in function GetUserParamInfo",
         [&] {
             // This function returns nothing, so its fallback is that the caller's array keeps its
             // nines.
             GetUserParamInfo(1, missing, rights.data());
             return rights == std::array<int32_t, 11>{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // A new recorder for each case makes ElementsAre prove that this one call showed exactly
        // one box.
        MessageRecorder boxes;
        EXPECT_TRUE(c.returnsFallback());
        EXPECT_THAT(boxes.texts(), ElementsAre(c.expected));
    }
}

TEST_F(ParamStore, MissingTableShowsTheBoxAndReturnsFallback) {
    // The file opens this time and the statement fails instead. The middle of the box is SQLite's
    // own wording, so only the beginning and the end are compared.
    Exec("DROP TABLE param");
    MessageRecorder boxes;
    EXPECT_EQ(vc::GetDBParamString("log", path_, ""), "");
    EXPECT_EQ(vc::SetDBParam("log", "1", path_, ""), 0);
    ASSERT_EQ(boxes.texts().size(), 2u);
    EXPECT_THAT(boxes.texts()[0], StartsWith(std::string(vc::kDbErrorPrefix) + "SQLITE_ERROR[1]:"));
    EXPECT_THAT(boxes.texts()[0], EndsWith(" in proc. GetDBParamString."));
    EXPECT_THAT(boxes.texts()[1], EndsWith(" in function SetDBParam."));
}

}  // namespace
