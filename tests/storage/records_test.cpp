/*
 * Checks the life of a record: creating it from a template, reading and writing its fields, adding
 * custom fields and deleting it, along with catalogue lookups, folder levels and stored times.
 * Each RecordStore test works on its own copy of the template database, with the session values
 * passed to the functions as an argument. The helpers look into the tables directly, while Value
 * reads through the function under test, so both sides can be compared. StoredTime needs no
 * database; it fixes the time zone and locale for the length of a test and then puts them back.
 */
#include "core/storage/records.h"

#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"
#include "tests/support/message_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::StartsWith;
using testsupport::MessageRecorder;

// Differs from the session's master key. Values under the built-in key still read correctly with
// it, and values under the master key do not, which is how the tests tell the two apart.
constexpr char kWrongKey[] = "not the master key";
// Held as a std::string so that + can join it with literals in the expected texts.
const std::string kErrorNo = vc::kErrorNoPrefix;

// A fresh copy of the template database, logged on as the administrator.
class RecordStore : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = testsupport::MakeTempDir("records") + "/test.spm";
        // Fills session_ for user 1. The tests also pass the initial password as the key when they
        // read values under the master key. The macro stops SetUp if the preparation fails, which
        // a plain call would not do.
        ASSERT_NO_FATAL_FAILURE(
            testsupport::UseFreshDatabase(path_, 1, vc::schema::kInitialAdminPassword, session_));
    }

    void Exec(const std::string& sql, const vc::SqlParams& params = {}) {
        vc::CppSQLite3DB db;
        db.Open(path_);
        db.Execute(sql, params);
    }
    // Returns the first column of the first row, so it also serves to fetch a single number such
    // as an icon.
    int Count(const std::string& sql, const vc::SqlParams& params = {}) {
        vc::CppSQLite3DB db;
        db.Open(path_);
        return db.QueryInt(sql, params);
    }
    std::vector<int> FieldsOf(int objectId) {
        vc::CppSQLite3DB db;
        db.Open(path_);
        std::vector<int> ids;
        // The sorting lets the tests compare the ids in a fixed order, whatever order the rows
        // were inserted in.
        for (auto q = db.Query("SELECT field_id FROM object_data WHERE object_id = ? ORDER BY 1",
                               {objectId});
             !q.AtEnd(); q.Next())
            ids.push_back(q.GetInt(0));
        return ids;
    }
    // Gives no value both for a missing row and for a NULL, and "" for a stored empty text.
    // FieldsOf tells whether the row is there at all.
    std::optional<std::string> StoredValue(int objectId, int fieldId) {
        vc::CppSQLite3DB db;
        db.Open(path_);
        auto q = db.Query("SELECT value FROM object_data WHERE object_id = ? AND field_id = ?",
                          {objectId, fieldId});
        if (q.AtEnd() || q.Text(0) == nullptr) return std::nullopt;
        return std::string(q.Text(0));
    }
    std::string Value(int objectId, int fieldId, const std::string& key) {
        return vc::GetObjectFieldValue(objectId, fieldId, path_, key);
    }

    std::string path_;
    vc::SessionValues session_;
};

TEST_F(RecordStore, CreateNewObjectBuildsAWebFormRecord) {
    const int before = Count("SELECT count(*) FROM object");
    MessageRecorder boxes;
    const int id = vc::CreateNewObject(session_, 7, 11);
    ASSERT_GT(id, 13);
    EXPECT_EQ(Count("SELECT count(*) FROM object"), before + 1);
    EXPECT_EQ(Count("SELECT count(*) FROM object WHERE object_id = ? AND folder_id = 11 AND "
                    "icon = 187 AND color = 16777215 AND custom_1 = '0'",
                    {id}),
              1);
    // These twelve rows come from the template. A later test counts them again to show that
    // writing a field adds none.
    EXPECT_THAT(FieldsOf(id), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 98, 99, 100, 101));
    EXPECT_EQ(Value(id, 2, kWrongKey), "7");  // the template id uses the built-in key
    EXPECT_EQ(Value(id, 4, vc::schema::kInitialAdminPassword), "1");
    EXPECT_NE(Value(id, 4, kWrongKey), "1");
    const std::string created = Value(id, 3, vc::schema::kInitialAdminPassword);
    EXPECT_THAT(created, MatchesRegex("[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}"));
    // The creation time must be in the form that FormatStoredTime accepts, since that function
    // gives "" for anything it cannot read.
    EXPECT_NE(vc::FormatStoredTime(created, true), "");
    EXPECT_EQ(StoredValue(id, 1), std::nullopt);  // the other fields start empty
    EXPECT_THAT(boxes.texts(), IsEmpty());
}

TEST_F(RecordStore, CreateNewObjectWithoutTemplateRowStillMakesTheRecord) {
    // The catalogue has no template 99. The record is still made, with icon 25 and no field rows.
    const int id = vc::CreateNewObject(session_, 99, 1);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Count("SELECT icon FROM object WHERE object_id = ?", {id}), 25);
    EXPECT_THAT(FieldsOf(id), IsEmpty());
}

// An error part way through leaves no half-built record behind.
TEST_F(RecordStore, CreateNewObjectFailureLeavesNothing) {
    // An update of field 2 needs the row to be there already, so the error comes after rows have
    // been inserted. ABORT undoes only the failing statement; the earlier inserts vanish only if
    // CreateNewObject rolls them back.
    Exec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON object_data WHEN new.field_id = 2 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const int objects = Count("SELECT count(*) FROM object");
    const int values = Count("SELECT count(*) FROM object_data");
    MessageRecorder boxes;
    EXPECT_EQ(vc::CreateNewObject(session_, 7, 11), -1);
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_THAT(boxes.texts()[0], StartsWith(kErrorNo + "SQLITE_CONSTRAINT[19]:"));
    // The function name follows the error text directly, with no space or "in function" as in most
    // other boxes.
    EXPECT_THAT(boxes.texts()[0], EndsWith("refusedCreateNewObject"));
    EXPECT_EQ(Count("SELECT count(*) FROM object"), objects);
    EXPECT_EQ(Count("SELECT count(*) FROM object_data"), values);
}

TEST_F(RecordStore, FieldValuesUseTheFieldsKey) {
    const int id = vc::CreateNewObject(session_, 7, 11);
    struct Case {
        int field;
        std::string value;
        bool readableWithWrongKey;
    };
    const Case cases[] = {
        {1, "Bank 'n' Co", true},              // name: built-in key
        {100, "https://example.test/", true},  // web-form address: built-in key
        {101, "{USER}{TAB}{PASS}", false},     // macro: master key
        {7, "x'); DELETE FROM object; --", false},
    };
    MessageRecorder boxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        vc::SetObjectFieldValue(session_, c.value, id, c.field);
        EXPECT_EQ(Value(id, c.field, vc::schema::kInitialAdminPassword), c.value);
        // Compares two truth values: the wrong key must read the text for a field under the
        // built-in key and must fail to read it for a field under the master key.
        EXPECT_EQ(Value(id, c.field, kWrongKey) == c.value, c.readableWithWrongKey);
    }
    vc::SetObjectFieldValue(session_, "", id, 101);
    // An empty value is stored as an empty text, not as NULL and not enciphered.
    EXPECT_EQ(StoredValue(id, 101), "");
    EXPECT_EQ(Value(id, 101, vc::schema::kInitialAdminPassword), "");
    // A field the record has no row for is left alone.
    vc::SetObjectFieldValue(session_, "ignored", id, 10);
    EXPECT_EQ(StoredValue(id, 10), std::nullopt);
    EXPECT_EQ(Count("SELECT count(*) FROM object_data WHERE object_id = ?", {id}), 12);
    EXPECT_THAT(boxes.texts(), IsEmpty());
}

TEST_F(RecordStore, NoRecordReadsEmptyWithoutOpeningAnything) {
    MessageRecorder boxes;
    // The id -1 must be answered before the file is opened: this path does not exist, and opening
    // it would show a box.
    EXPECT_EQ(vc::GetObjectFieldValue(-1, 1, testsupport::TestRoot() + "/missing.spm", ""), "");
    EXPECT_EQ(Value(9999, 1, ""), "");
    EXPECT_THAT(boxes.texts(), IsEmpty());
}

TEST_F(RecordStore, CatalogueLookups) {
    vc::CppSQLite3DB db;
    db.Open(path_);
    MessageRecorder boxes;
    struct Flag {
        int field, expected;
    };
    // Each field is asked for by path and over an open connection, and both overloads must agree.
    // A field that is not in the catalogue, such as 9999, counts as not encrypted.
    for (const Flag& f : {Flag{1, 0}, Flag{2, 0}, Flag{10, 1}, Flag{100, 0}, Flag{9999, 0}}) {
        SCOPED_TRACE(f.field);
        EXPECT_EQ(vc::IsFieldEncrypted(f.field, session_.databasePath), f.expected);
        EXPECT_EQ(vc::IsFieldEncrypted(f.field, db), f.expected);
    }
    // The list starts at index 0 and the ids at 1, so field 9 is entry 8 and template 7 is entry
    // 6.
    const vc::schema::FieldDef& field9 = vc::schema::Fields()[8];
    EXPECT_EQ(vc::GetFieldName(9, path_), field9.name);
    EXPECT_EQ(vc::GetFieldName(9, db), field9.name);
    EXPECT_EQ(vc::GetFieldName(9999, path_), "");
    EXPECT_EQ(vc::GetTemplateName(7, path_), vc::schema::Templates()[6].name);
    EXPECT_EQ(vc::GetTemplateName(99, path_), "");

    EXPECT_EQ(vc::GetObjectParamInt(11, "icon", db), 187);
    EXPECT_EQ(vc::GetObjectParamInt(11, "color", db), 16777215);
    EXPECT_EQ(vc::GetObjectParamInt(11, "folder_id", db), 1);
    // An unknown record gives 0, while the id -1 gives -1; neither shows a box.
    EXPECT_EQ(vc::GetObjectParamInt(9999, "icon", db), 0);
    EXPECT_EQ(vc::GetObjectParamInt(-1, "icon", db), -1);

    EXPECT_EQ(vc::WhatFolders(path_), 10);
    EXPECT_EQ(vc::WhatObjects(path_), 3);

    EXPECT_EQ(vc::IsBookmark(5, session_.userId, db), 1);
    // The result is a number and not just yes or no: this bookmark gives 6, and -1 means that the
    // user has none for the record.
    EXPECT_EQ(vc::IsBookmark(13, session_.userId, db), 6);
    EXPECT_EQ(vc::IsBookmark(11, session_.userId, db), -1);
    // Bookmarks belong to a user, so the same record has none for user 2.
    session_.userId = 2;
    EXPECT_EQ(vc::IsBookmark(5, session_.userId, db), -1);
    EXPECT_THAT(boxes.texts(), IsEmpty());

    // A column name outside the record's integer columns never reaches the statement.
    EXPECT_EQ(vc::GetObjectParamInt(11, "icon FROM object; --", db), -1);
    EXPECT_THAT(
        boxes.texts(),
        ElementsAre(kErrorNo + "CPPSQLITE_ERROR[1000]: Invalid field name requested in function "
                               "GetObjectParamInt"));
}

// Every operation catches its error, shows its own box once and returns its fallback.
TEST_F(RecordStore, DatabaseErrorsShowTheOperationsBox) {
    const std::string missing = testsupport::TestRoot() + "/no-such-file.spm";
    // Some of the operations below take their path from the session and others as an argument, so
    // both must point to the missing file.
    session_.databasePath = missing;
    const std::string openError = "SQLITE_CANTOPEN[14]: unable to open database file";
    const std::string dbError = vc::kDbErrorPrefix;
    struct Case {
        std::string expected;
        std::function<bool()> returnsFallback;
    };
    // The expected texts are compared in full, including the differing prefixes, endings and full
    // stops. Note that IsFieldEncrypted answers 1 when it fails, although it answers 0 for an
    // unknown field.
    const Case cases[] = {
        {kErrorNo + openError + " in function GetObjectFieldValue",
         [&] { return vc::GetObjectFieldValue(5, 1, missing, "") == ""; }},
        {kErrorNo + openError + " in function IsFieldEncrypted",
         [&] { return vc::IsFieldEncrypted(1, session_.databasePath) == 1; }},
        {kErrorNo + openError + " in function WhatFolders",
         [&] { return vc::WhatFolders(missing) == -1; }},
        {kErrorNo + openError + " in function WhatObjects",
         [&] { return vc::WhatObjects(missing) == -1; }},
        {dbError + openError + " in function GetFieldName.",
         [&] { return vc::GetFieldName(1, missing) == ""; }},
        {kErrorNo + openError + " in function GetTemplateName",
         [&] { return vc::GetTemplateName(1, missing) == ""; }},
        {kErrorNo + openError + "CreateNewObject",
         [&] { return vc::CreateNewObject(session_, 7, 1) == -1; }},
        {kErrorNo + openError + " in function DeleteObject",
         [&] { return vc::DeleteObject(5, session_.databasePath) == 0; }},
        {dbError + openError + " in proc. InsertCustomField",
         [&] { return vc::InsertCustomField(session_, 5, "v", "n", "text", 1, 0) == -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        MessageRecorder boxes;
        EXPECT_TRUE(c.returnsFallback());
        EXPECT_THAT(boxes.texts(), ElementsAre(c.expected));
    }
    MessageRecorder boxes;
    // This function returns nothing, so it has no fallback to check and stands outside the table.
    vc::SetObjectFieldValue(session_, "", 5, 1);
    EXPECT_THAT(boxes.texts(),
                ElementsAre(kErrorNo + openError + " in function SetObjectFieldValue"));

    vc::CppSQLite3DB db;
    db.Open(path_);
    // IsBookmark works on an open connection and never meets the missing file. Dropping its table
    // makes the statement fail instead.
    db.Execute("DROP TABLE bookmarks");
    EXPECT_EQ(vc::IsBookmark(5, session_.userId, db), -1);
    // The recorder still holds the box from SetObjectFieldValue, so the one from IsBookmark is at
    // index 1.
    ASSERT_EQ(boxes.texts().size(), 2u);
    EXPECT_THAT(boxes.texts()[1], StartsWith("ERROR N SQLITE_ERROR[1]:"));
    EXPECT_THAT(boxes.texts()[1], EndsWith(" in function  IsBookmark"));
}

TEST_F(RecordStore, DeleteObjectRemovesTheRecordAndItsRows) {
    // Without rows at the start, the zero counts below would prove nothing.
    ASSERT_GT(Count("SELECT count(*) FROM object_data WHERE object_id = 11"), 0);
    EXPECT_EQ(vc::DeleteObject(11, session_.databasePath), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM object WHERE object_id = 11"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM object_data WHERE object_id = 11"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM webform_param WHERE object_id = 11"), 0);
    // The template database has three records, so two must remain.
    EXPECT_EQ(Count("SELECT count(*) FROM object"), 2);
}

TEST_F(RecordStore, CustomFieldsAreSharedPerNameTypeAndWebFlag) {
    const int a = vc::CreateNewObject(session_, 7, 11);
    const int b = vc::CreateNewObject(session_, 7, 11);
    const int catalogue = Count("SELECT count(*) FROM field");
    MessageRecorder boxes;

    const int login = vc::InsertCustomField(session_, a, "alice", "user'name", "text", 1, 0);
    EXPECT_EQ(login, 157);  // the catalogue continues after the fixed fields
    // The second record gets the same catalogue field with a value of its own; the catalogue grows
    // by one row, not two.
    EXPECT_EQ(vc::InsertCustomField(session_, b, "bob", "user'name", "text", 1, 0), login);
    EXPECT_EQ(Count("SELECT count(*) FROM field"), catalogue + 1);
    // The last two arguments, 1 and 0, are stored as is_web and is_popupmenu. The new field is
    // also marked as encrypted, which is why the wrong key cannot read its values below.
    EXPECT_EQ(Count("SELECT count(*) FROM field WHERE field_id = ? AND is_custom = 1 AND is_web = "
                    "1 AND is_popupmenu = 0 AND is_encrypted = 1 AND type = 'text'",
                    {login}),
              1);
    EXPECT_EQ(vc::GetFieldName(login, path_), "user'name");
    // The same record again: the value is updated in place.
    EXPECT_EQ(vc::InsertCustomField(session_, a, "alice2", "user'name", "text", 1, 0), login);
    EXPECT_EQ(Value(a, login, vc::schema::kInitialAdminPassword), "alice2");
    EXPECT_EQ(Value(b, login, vc::schema::kInitialAdminPassword), "bob");
    EXPECT_NE(Value(b, login, kWrongKey), "bob");
    // Another type or web flag is another catalogue field.
    const int typed = vc::InsertCustomField(session_, b, "x", "user'name", "password", 1, 0);
    const int notWeb = vc::InsertCustomField(session_, a, "y", "pin", "text", 0, 1);
    EXPECT_NE(typed, login);
    EXPECT_NE(notWeb, login);
    // The three new fields are login, typed and notWeb; the repeated calls added none.
    EXPECT_EQ(Count("SELECT count(*) FROM field"), catalogue + 3);
    EXPECT_THAT(boxes.texts(), IsEmpty());
}

TEST_F(RecordStore, CustomFieldConstraintViolationIsSilent) {
    // The trigger refuses every new object_data row, which SQLite reports as a constraint error.
    // InsertCustomField returns -1 for it without a box, whereas a file that cannot be opened does
    // show one.
    Exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON object_data "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    MessageRecorder boxes;
    EXPECT_EQ(vc::InsertCustomField(session_, 5, "v", "name", "text", 1, 0), -1);
    EXPECT_THAT(boxes.texts(), IsEmpty());
}

TEST_F(RecordStore, FolderLevelEndsForEveryChain) {
    // 30 -> 99 (missing); 31 <-> 32; 33 -> 33; 34 -> 13 -> 12 -> root.
    Exec(
        "INSERT INTO folder (folder_id, parent_id, no_move, sorte) VALUES "
        "(30, 99, 0, 0), (31, 32, 0, 0), (32, 31, 0, 0), (33, 33, 0, 0), (34, 13, 0, 0)");
    struct Case {
        int folder, level;
    };
    // The root has level 1 and each step down adds one, so 34 under 13 under 12 under the root
    // gives 4. A missing parent, a ring of two folders, a folder that is its own parent and an
    // unknown folder must all end with -1 and not loop forever.
    const Case cases[] = {{1, 1},   {2, 2},   {11, 2},  {13, 3}, {34, 4},
                          {30, -1}, {31, -1}, {33, -1}, {77, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(vc::GetFolderLevel(c.folder, path_), c.level);
    }
    // An empty path gives -1 without an exception.
    EXPECT_EQ(vc::GetFolderLevel(13, ""), -1);
    MessageRecorder boxes;
    // Unlike most operations tested here, this one lets the database error through to the caller
    // and shows no box.
    EXPECT_THROW(vc::GetFolderLevel(13, testsupport::TestRoot() + "/missing.spm"),
                 vc::CppSQLite3Exception);
    EXPECT_THAT(boxes.texts(), IsEmpty());
}

// Stored times are UTC; shown in the local zone (the offset in force at that time) and locale.
class StoredTime : public ::testing::Test {
protected:
    void SetUp() override {
        // The old values must be saved before setenv replaces them.
        Save("TZ", tz_);
        Save("LC_ALL", lcAll_);
        // A POSIX zone rule: one hour ahead of UTC in winter and two in summer, from the last
        // Sunday in March to the last Sunday in October. The sign is reversed, so CET-1 means
        // UTC+1. With the rule written out, the expected times do not depend on the machine's
        // zone.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        setenv("LC_ALL", "C", 1);
        // Makes the C library take over the changed TZ.
        tzset();
    }
    // The environment belongs to the whole process, so later tests would otherwise run with this
    // zone and locale.
    void TearDown() override {
        Restore("TZ", tz_);
        Restore("LC_ALL", lcAll_);
        tzset();
    }

private:
    // The slot stays empty if the variable was not set. Restore then removes the variable, which
    // is not the same as setting it to an empty text.
    static void Save(const char* name, std::optional<std::string>& slot) {
        if (const char* v = std::getenv(name)) slot = v;
    }
    static void Restore(const char* name, const std::optional<std::string>& slot) {
        if (slot)
            setenv(name, slot->c_str(), 1);
        else
            unsetenv(name);
    }
    std::optional<std::string> tz_, lcAll_;
};

TEST_F(StoredTime, FormatsInLocalTime) {
    struct Case {
        const char* stored;
        bool withTime;
        const char* shown;
    };
    // January adds one hour and July two, so 23:30 on 15 July becomes 01:30 on the 16th, and the
    // date changes even when no time is shown. A date without a time counts as midnight UTC.
    // Impossible dates and hours and trailing text give "": 02/30 must not roll over into March.
    const Case cases[] = {
        {"01/15/2024 12:00:00", true, "01/15/24 13:00:00"},
        {"07/15/2024 12:00:00", true, "07/15/24 14:00:00"},
        {"07/15/2024 23:30:00", false, "07/16/24"},
        {"12/31/2023 23:59:59", true, "01/01/24 00:59:59"},
        {"1/5/2024 3:04:05", true, "01/05/24 04:04:05"},
        {"02/29/2024 10:00:00", false, "02/29/24"},
        {"01/15/2024", true, "01/15/24 01:00:00"},
        {"", true, ""},
        {"not a date", true, ""},
        {"13/01/2024 00:00:00", true, ""},
        {"02/30/2024 00:00:00", true, ""},
        {"02/29/2023 10:00:00", true, ""},
        {"01/15/2024 24:00:00", true, ""},
        {"01/15/2024 12:00:00 extra", true, ""},
        {"\x8f\x12\xc3garbage", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(vc::FormatStoredTime(c.stored, c.withTime), c.shown);
    }
}

TEST_F(StoredTime, CurrentTimeIsStoredInUtc) {
    // The stored time must lie between two clock readings taken before and after the call.
    const std::time_t before = std::time(nullptr);
    const std::string stored = vc::CurrentStoredTime();
    std::tm parsed{};
    ASSERT_NE(strptime(stored.c_str(), "%m/%d/%Y %H:%M:%S", &parsed), nullptr) << stored;
    // timegm reads the fields as UTC. Had local time been stored, the result would be one or two
    // hours ahead in the zone set above and the upper check would fail.
    const std::time_t when = timegm(&parsed);
    EXPECT_LE(before, when);
    EXPECT_LE(when, std::time(nullptr));
}

}  // namespace
