/*
 * These tests pin down the database file that new users start from. Nearly all of them run on a
 * fresh copy per test, made by CopyTemplateDatabase and queried through one open connection, so
 * the deletion tests can change rows without affecting the others. They check the bytes and file
 * format first, then the tables, fixed row counts, field settings, folders, the administrator's
 * logon and the sample records, and finally what a single DELETE takes with it. Values are read as
 * SQL text and deciphered either with the built-in key or with the initial password. Two further
 * tests need no copy: one covers the targets that copying must refuse, the other runs the
 * generator twice and compares its output with the embedded bytes.
 */
#include "core/storage/template_database.h"

#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/params.h"
#include "core/storage/schema.h"
#include "core/storage/upgrade.h"
#include "tests/support/build_folders.h"
#include "tests/support/environment.h"
#include "tests/support/message_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
namespace schema = vc::schema;

// Takes a key as argument, for values under the master key; values under the built-in key go
// through vc::DecryptPlain instead. The cipher is new on each call, so no key carries over from
// one check to the next.
std::string Decrypt(const std::string& key, const std::string& stored) {
    vc::CEncryption cipher;
    cipher.SetKey(key);
    return cipher.DecryptString(stored);
}

// A fresh copy of the template in its own folder, and a connection to it.
class TemplateDatabase : public ::testing::Test {
protected:
    // The copy must succeed before Open. A fatal failure here leaves SetUp at once, and GoogleTest
    // then skips the test body, so no test runs against a missing file.
    void SetUp() override {
        path_ = testsupport::MakeTempDir("template") + "/new.spm";
        std::string error;
        ASSERT_TRUE(vc::CopyTemplateDatabase(path_, &error)) << error;
        db_.Open(path_);
    }

    // For queries that yield one number. Values are bound through params; table names cannot be
    // bound in SQL, so the callers that vary the table build the text themselves.
    int Count(const std::string& sql, const vc::SqlParams& params = {}) {
        return db_.QueryInt(sql, params);
    }
    // The first column of every row, NULL as "NULL".
    std::vector<std::string> Column(const std::string& sql, const vc::SqlParams& params = {}) {
        std::vector<std::string> out;
        for (auto q = db_.Query(sql, params); !q.AtEnd(); q.Next()) {
            // Text gives a null pointer for an SQL NULL, and building a std::string from that
            // would be undefined, hence the substitution. A stored text "NULL" would look the same
            // in the result.
            const char* text = q.Text(0);
            out.push_back(text ? text : "NULL");
        }
        return out;
    }

    std::string path_;
    vc::CppSQLite3DB db_;
};

// Three sources must agree byte for byte: the copy just made, the bytes built into the program and
// the template file installed beside the binaries. A change to only one of them fails here.
TEST_F(TemplateDatabase, CopyIsTheEmbeddedAndInstalledTemplateAtTheCurrentVersion) {
    const std::string bytes = testsupport::ReadFile(path_);
    // Compared as booleans: a failure would print 64 KiB of bytes.
    EXPECT_TRUE(bytes == vc::TemplateDatabaseBytes());
    EXPECT_TRUE(bytes ==
                testsupport::ReadFile(testsupport::BinDir() + "/" + vc::kTemplateFileName));
    // The length 16 is given explicitly because the header text is 15 characters plus a zero byte;
    // a std::string built from the literal alone would stop at 15.
    EXPECT_EQ(bytes.compare(0, 16, std::string("SQLite format 3\0", 16)), 0);

    // The recorder is in place before the parameter reads, so a read that gets the right value but
    // also shows an error box still fails the test.
    testsupport::MessageRecorder boxes;
    EXPECT_EQ(vc::GetDBParamInt("dbversion", path_, ""), schema::kCurrentVersion);
    EXPECT_EQ(vc::GetDBParamString("autversion", path_, ""), "1");
    EXPECT_THAT(boxes.texts(), IsEmpty());

    // Already current: the upgrade after logon runs no step and leaves the file as it was.
    db_.Close();
    // The fixture's own connection is closed first so that it plays no part in the upgrade. SQLite
    // raises a change counter in the file header when it modifies a file in rollback mode, so the
    // byte comparison below also notices a write that leaves the rows alone. The field name index
    // that the upgrade would otherwise add is already in the template.
    EXPECT_EQ(vc::UpdateToCurrentVersion(path_, schema::kInitialAdminPassword), std::nullopt);
    EXPECT_TRUE(testsupport::ReadFile(path_) == bytes);

    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode. What remains, 0600, is read and write for
    // the owner and nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(TemplateDatabase, FileFormatSuitsAShare) {
    // These settings are stored in the file itself, so every copy inherits them from the template.
    EXPECT_THAT(Column("PRAGMA page_size"), ElementsAre("1024"));
    EXPECT_THAT(Column("PRAGMA encoding"), ElementsAre("UTF-8"));
    // Rollback journal, never WAL: WAL needs shared memory that network shares do not give.
    EXPECT_THAT(Column("PRAGMA journal_mode"), ElementsAre("delete"));
    const std::string bytes = testsupport::ReadFile(path_);
    // Offsets 18 and 19 are read next, which needs at least 20 bytes; the fatal check keeps a
    // short file from being indexed past its end.
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_EQ(bytes[18], 1) << "file format write version";
    EXPECT_EQ(bytes[19], 1) << "file format read version";
    EXPECT_THAT(Column("PRAGMA integrity_check"), ElementsAre("ok"));
    // A free page would be space left behind by deleted content, carried into every new database.
    EXPECT_EQ(Count("PRAGMA freelist_count"), 0);
}

// The file format, written out here by hand: the tables, and two tables column by column (name,
// type, NOT NULL, default, place in the primary key).
TEST_F(TemplateDatabase, HasTheTablesAndColumnsOfTheFileFormat) {
    // SQLite creates sqlite_sequence itself as soon as a table uses AUTOINCREMENT, which is why it
    // appears among the application's tables.
    EXPECT_THAT(Column("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
                ElementsAre("bookmarks", "field", "files", "folder", "folder_param", "list_field",
                            "logfile", "object", "object_data", "object_data_history", "param",
                            "search_history", "sqlite_sequence", "template", "template_fields",
                            "user", "user_param", "webform_param"));
    const std::string columns =
        "SELECT name || ' ' || type || ' ' || \"notnull\" || ' ' || ifnull(dflt_value, '-') || "
        "' ' || pk FROM pragma_table_info(?) ORDER BY cid";
    // The last number is the place in the primary key, so field_id 1 and object_id 2 mean a
    // composite key that starts with the field. Column order counts too, since the rows come back
    // by cid.
    EXPECT_THAT(Column(columns, {"object_data"}),
                ElementsAre("field_id INTEGER 1 - 1", "object_id INTEGER 1 - 2", "value CHAR 0 - 0",
                            "web_id CHAR 0 - 0", "web_type CHAR 0 - 0", "is_ignore INTEGER 1 '0' 0",
                            "custom_1 CHAR 0 - 0", "custom_2 CHAR 0 - 0", "custom_3 CHAR 0 - 0",
                            "custom_4 CHAR 0 - 0", "custom_5 CHAR 0 - 0",
                            "is_history INTEGER 1 '1' 0", "showpassword INTEGER 1 '0' 0"));
    EXPECT_THAT(Column(columns, {"param"}), ElementsAre("param_id CHAR 1 - 1", "value CHAR 0 - 0",
                                                        "is_encrypted INTEGER 1 '0' 0"));
    EXPECT_THAT(
        Column("SELECT name FROM pragma_table_info('user') ORDER BY cid"),
        ElementsAre("user_id", "name", "check_string", "computer", "is_registered", "custom_1",
                    "custom_2", "custom_3", "custom_4", "custom_5", "icon", "description"));
    // Indexes that SQLite makes by itself for PRIMARY KEY and UNIQUE constraints have a NULL sql
    // text, so the condition leaves just those created by a statement.
    EXPECT_THAT(Column("SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"),
                ElementsAre("CREATE INDEX field_name_index ON field (name)"));
}

TEST_F(TemplateDatabase, FixedCountsHold) {
    // Several counts depend on each other and must change together. The 172 template fields are
    // the sum of the per-template counts in the next test: 9 + 13 + 21 + 18 + 51 + 17 + 12 + 18 +
    // 13. The highest field id and the sequence are both 156, so the next field inserted without
    // an id gets 157.
    const struct {
        const char* sql;
        int count;
    } kCases[] = {
        {"SELECT count(*) FROM template", 9},
        {"SELECT count(*) FROM field", 156},
        {"SELECT max(field_id) FROM field", 156},
        {"SELECT seq FROM sqlite_sequence WHERE name = 'field'", 156},
        {"SELECT count(*) FROM template_fields", 172},
        {"SELECT count(*) FROM folder", 18},
        {"SELECT count(*) FROM folder WHERE folder_id = 17", 0},
        {"SELECT count(*) FROM folder_param WHERE user_id = 1", 10},
        {"SELECT count(*) FROM list_field WHERE user_id = 1", 80},
        {"SELECT count(*) FROM param", 27},
        {"SELECT count(*) FROM user", 1},
        {"SELECT count(*) FROM user_param WHERE user_id = 1 AND is_encrypted = 1", 26},
        {"SELECT count(*) FROM \"object\" WHERE folder_id = 1", 3},
        {"SELECT count(*) FROM bookmarks", 2},
        {"SELECT count(*) FROM webform_param", 1},
        {"SELECT count(*) FROM object_data_history WHERE field_id = 10", 6},
        {"SELECT count(*) FROM logfile", 0},
        {"SELECT count(*) FROM search_history", 0},
        {"SELECT count(*) FROM files", 0},
    };
    // These checks are not fatal, so one run reports every count that is off, each with its query.
    for (const auto& c : kCases) EXPECT_EQ(Count(c.sql), c.count) << c.sql;
}

TEST_F(TemplateDatabase, TemplatesListTheirFieldsInExportOrder) {
    const struct {
        int id;
        const char* name;
        int icon;
        int fields;
    } kTemplates[] = {
        {1, "General", 173, 9},      {2, "Login", 25, 13},       {3, "Credit Card", 165, 21},
        {4, "Bank Account", 80, 18}, {5, "Contact", 174, 51},    {6, "E-mail Account", 176, 17},
        {7, "WebForm", 187, 12},     {8, "Cell Phone", 149, 18}, {9, "FTP Server", 119, 13},
    };
    // The loop below looks only at the ids in its table; this count makes sure that no further
    // template goes unchecked.
    EXPECT_EQ(Count("SELECT count(*) FROM template"), 9);
    for (const auto& t : kTemplates) {
        SCOPED_TRACE("template " + std::to_string(t.id));
        auto row = db_.Query(
            "SELECT name, icon, is_enable, custom_1 FROM template WHERE template_id = ?", {t.id});
        ASSERT_FALSE(row.AtEnd());
        EXPECT_EQ(vc::DecryptPlain(row.GetText(0)), t.name);
        EXPECT_EQ(row.GetInt(1), t.icon);
        EXPECT_EQ(row.GetInt(2), 1);
        // Templates 1-7 number their fields 1, 2, 3 ... alike in all three exports; the later
        // ones leave the positions empty.
        EXPECT_EQ(row.IsNull("custom_1"), t.id >= 8);
        // Both variants mention ?2 so that the same two bound values fit either one; "?2 > 0"
        // holds for every listed count and is there just to use the parameter.
        const std::string positions =
            t.id <= 7 ? "exphtmlsorte = exptxtsorte AND exptxtsorte = expxmlsorte AND "
                        "exphtmlsorte BETWEEN 1 AND ?2"
                      : "exphtmlsorte IS NULL AND exptxtsorte IS NULL AND expxmlsorte IS NULL "
                        "AND ?2 > 0";
        // Together the conditions prove a gapless numbering. For template 2, 13 different
        // positions that all lie between 1 and 13 must be exactly 1 to 13. Templates 8 and 9 have
        // no positions, so ifnull falls back to the field id and the query counts different
        // fields.
        EXPECT_EQ(Count("SELECT count(DISTINCT ifnull(exphtmlsorte, field_id)) FROM "
                        "template_fields WHERE template_id = ?1 AND " +
                            positions,
                        {t.id, t.fields}),
                  t.fields);
        // The query above ignores rows that miss its condition, so a surplus row with a bad
        // position would slip through; the plain count catches it.
        EXPECT_EQ(Count("SELECT count(*) FROM template_fields WHERE template_id = ?", {t.id}),
                  t.fields);
    }
    const std::string order =
        "SELECT field_id FROM template_fields WHERE template_id = ? ORDER BY exphtmlsorte";
    // Nine fields, with field 101 last at position 9: the order follows the position, not a run of
    // ids without gaps.
    EXPECT_THAT(Column(order, {1}), ElementsAre("1", "2", "3", "4", "5", "6", "7", "8", "101"));
    EXPECT_THAT(Column(order, {7}),
                ElementsAre("1", "2", "3", "4", "5", "6", "7", "8", "98", "99", "100", "101"));
    // Every template has the common fields 1-8 and 101, all exported.
    EXPECT_EQ(Count("SELECT count(*) FROM template_fields WHERE (field_id <= 8 OR field_id = 101) "
                    "AND exphtmlvisible = 1 AND exptxtvisible = 1 AND expxmlvisible = 1"),
              9 * 9);
}

TEST_F(TemplateDatabase, FieldSettingsFollowTheirGroups) {
    // field_id, type, icon, is_list, listorder, is_encrypted, is_popupmenu, is_custom, is_web
    const struct {
        int id;
        const char* type;
        const char* icon;
        int list;
        const char* order;
        int enc, popup, custom, web;
    } kCases[] = {
        {1, "string", "1", 1, "1", 0, 1, 0, 0},
        {2, "int", "2", 1, "2", 0, 0, 0, 0},
        {4, "int", "4", 1, "4", 1, 0, 0, 0},
        {5, "date", "0", 1, "0", 1, 0, 0, 0},
        {8, "date", "0", 1, "0", 1, 1, 0, 0},
        {9, "string", "NULL", 0, "NULL", 1, 1, 0, 0},
        {10, "password", "NULL", 0, "NULL", 1, 1, 0, 0},
        {12, "url", "NULL", 0, "NULL", 1, 1, 0, 0},
        {13, "string", "0", 0, "0", 1, 1, 0, 0},
        {23, "string", "0", 0, "0", 1, 0, 0, 0},
        {33, "data", "0", 0, "0", 1, 1, 0, 0},
        {34, "date", "0", 0, "0", 1, 1, 0, 0},
        {60, "url", "0", 0, "0", 1, 1, 0, 0},
        {66, "int", "0", 0, "0", 1, 1, 0, 0},
        {99, "int", "0", 0, "0", 1, 0, 0, 0},
        {100, "url", "0", 0, "0", 0, 1, 0, 0},
        {110, "string", "0", 0, "0", 1, 0, 0, 0},
        {150, "string", "0", 0, "0", 1, 1, 0, 0},
        {151, "url", "NULL", 0, "NULL", 1, 1, 1, 0},
        {153, "text", "NULL", 0, "NULL", 1, 0, 1, 1},
        {155, "radio", "NULL", 0, "NULL", 1, 0, 1, 1},
        {156, "string", "NULL", 0, "NULL", 1, 1, 1, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE("field " + std::to_string(c.id));
        auto q = db_.Query(
            "SELECT type, icon, is_list, listorder, is_encrypted, is_popupmenu, "
            "is_custom, is_web, format FROM field WHERE field_id = ?",
            {c.id});
        ASSERT_FALSE(q.AtEnd());
        EXPECT_EQ(q.GetText(0), c.type);
        // The second argument is returned for an SQL NULL, which matches the "NULL" text in the
        // table above.
        EXPECT_EQ(q.GetText(1, "NULL"), c.icon);
        EXPECT_EQ(q.GetInt(2), c.list);
        EXPECT_EQ(q.GetText(3, "NULL"), c.order);
        EXPECT_EQ(q.GetInt(4), c.enc);
        EXPECT_EQ(q.GetInt(5), c.popup);
        EXPECT_EQ(q.GetInt(6), c.custom);
        EXPECT_EQ(q.GetInt(7), c.web);
        EXPECT_TRUE(q.IsNull("format"));
    }
    // The names of the fields the upgrade steps also write.
    EXPECT_EQ(vc::DecryptPlain(Column("SELECT name FROM field WHERE field_id = 100")[0]),
              "WebForm URL");
    EXPECT_EQ(vc::DecryptPlain(Column("SELECT name FROM field WHERE field_id = 110")[0]),
              "Remote Dir");
    // Only fields 1, 2 and 100 use the built-in key.
    EXPECT_THAT(Column("SELECT field_id FROM field WHERE is_encrypted = 0 ORDER BY field_id"),
                ElementsAre("1", "2", "100"));
}

TEST_F(TemplateDatabase, FoldersAndTheAdministratorsListColumns) {
    // Folder 12 and its children 13 and 14 are also what the folder deletion test relies on.
    EXPECT_THAT(Column("SELECT folder_id FROM folder WHERE parent_id = 12 ORDER BY folder_id"),
                ElementsAre("13", "14"));
    EXPECT_THAT(Column("SELECT folder_id FROM folder WHERE parent_id IS NULL"), ElementsAre("1"));
    // Ids 3 to 10 are eight folders, so a count of 8 means that each of them exists and has all
    // three settings.
    EXPECT_EQ(Count("SELECT count(*) FROM folder WHERE folder_id BETWEEN 3 AND 10 AND type = 0 AND "
                    "visible = 0 AND no_move = 1"),
              8);
    // Of the 18 folders, the eight checked above are hidden, which leaves these 10 visible.
    EXPECT_EQ(Count("SELECT count(*) FROM folder WHERE visible = 1"), 10);
    // The administrator has 10 folder_param rows, so a count of 10 means that no row deviates in
    // any of these settings.
    EXPECT_EQ(Count("SELECT count(*) FROM folder_param WHERE expand = 1 AND sort_column = 1 AND "
                    "sort_asc = 1 AND font_name = 'Arial' AND font_size = 8 AND custom_1 = '1' "
                    "AND show_number = 0 AND icon_open = icon_close"),
              10);
    EXPECT_THAT(Column("SELECT folder_id FROM folder_param WHERE font_color = 255"),
                ElementsAre("11"));

    // folder, field: width, visible, align, asc, sorte
    const struct {
        int folder, field, width, visible, align, asc, sorte;
    } kCases[] = {
        {1, 1, 140, 1, 0, 0, 1},  {1, 2, 65, 1, 1, 1, 0},   {1, 4, 111, 1, 1, 0, 0},
        {1, 5, 100, 0, 0, 1, 0},  {11, 1, 99, 1, 0, 1, 1},  {11, 3, 92, 1, 0, 1, 0},
        {11, 7, 244, 0, 0, 1, 0}, {18, 3, 100, 0, 0, 1, 0}, {18, 7, 230, 1, 0, 1, 0},
        {19, 1, 100, 1, 0, 0, 1}, {19, 8, 100, 0, 0, 1, 0},
    };
    // The column position, forder, is expected to equal the field id in each sample, and is_bitmap
    // and disablesizing are the same throughout, so the table does not repeat them.
    for (const auto& c : kCases) {
        SCOPED_TRACE("folder " + std::to_string(c.folder) + " field " + std::to_string(c.field));
        auto q = db_.Query(
            "SELECT width, visible, align, asc, sorte, forder, is_bitmap, "
            "disablesizing FROM list_field WHERE user_id = 1 AND folder_id = ? "
            "AND field_id = ?",
            {c.folder, c.field});
        ASSERT_FALSE(q.AtEnd());
        EXPECT_EQ(q.GetInt(0), c.width);
        EXPECT_EQ(q.GetInt(1), c.visible);
        EXPECT_EQ(q.GetInt(2), c.align);
        EXPECT_EQ(q.GetInt(3), c.asc);
        EXPECT_EQ(q.GetInt(4), c.sorte);
        EXPECT_EQ(q.GetInt(5), c.field);
        EXPECT_EQ(q.GetInt(6), 1);
        EXPECT_EQ(q.GetInt(7), 0);
    }
}

TEST_F(TemplateDatabase, AdministratorLogsOnWithTheInitialPassword) {
    auto q = db_.Query(
        "SELECT name, check_string, custom_1, custom_3, custom_4, custom_5, "
        "is_registered FROM user WHERE user_id = 1");
    ASSERT_FALSE(q.AtEnd());
    EXPECT_EQ(vc::DecryptPlain(q.GetText(0)), schema::kAdminName);
    // The check string is tested from both sides: the initial password must pass and another text
    // must fail. With the first check alone, a verification that accepts everything would go
    // unnoticed.
    EXPECT_TRUE(vc::VerifyCheckString(schema::kInitialAdminPassword, q.GetText(1)));
    EXPECT_FALSE(vc::VerifyCheckString("Admin", q.GetText(1)));
    EXPECT_EQ(q.GetText(2), "0");
    // Joined into one string, so that a single comparison shows all three columns to be empty.
    EXPECT_EQ(q.GetText(3) + q.GetText(4) + q.GetText(5), "");
    EXPECT_EQ(q.GetInt(6), 0);

    testsupport::MessageRecorder boxes;
    // The array starts at zero, so a right that GetUserParamInfo does not fill in fails the
    // comparison with 1.
    int32_t rights[11] = {};
    GetUserParamInfo(1, path_, rights);
    EXPECT_THAT(rights, ElementsAre(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1));
    EXPECT_THAT(boxes.texts(), IsEmpty());

    // User parameters are enciphered with the master key; "autogpassword" alone is NULL.
    EXPECT_THAT(Column("SELECT param_id FROM user_param WHERE value IS NULL"),
                ElementsAre("autogpassword"));
    // Deciphering with the initial password itself shows that, for this user, the password is the
    // master key.
    EXPECT_EQ(Decrypt(schema::kInitialAdminPassword,
                      Column("SELECT value FROM user_param WHERE param_id = 'customasc'")[0]),
              "1");
}

TEST_F(TemplateDatabase, DatabaseParametersAreReadableWithoutLogon) {
    testsupport::MessageRecorder boxes;
    const struct {
        const char* id;
        const char* value;
    } kParams[] = {
        {"ciphername", "AES-256 (CFB)"},
        {"created", "01/15/2024 09:30:00"},
        {"title", "My Passwords"},
        {"subject", ""},
        {"company", "Home"},
        {"recyclebin", "1"},
        {"autversion", "1"},
        {"log", "1"},
        {"logday", "7"},
        {"folderper", "0"},
        // The switches an upgraded database gets: logons, errors and changed values.
        {"logpar1", "0"},
        {"logpar5", "1"},
        {"logpar7", "1"},
        {"logpar8", "0"},
    };
    // The key passed in is deliberately meaningless: these rows are stored with is_encrypted = 0,
    // so a read must give the right value whatever key it gets.
    for (const auto& p : kParams)
        EXPECT_EQ(vc::GetDBParamString(p.id, path_, "any key"), p.value) << p.id;
    // The table has 27 rows in total, so none may be marked as encrypted and none may be NULL. The
    // empty "subject" above is therefore an empty value, not a missing one.
    EXPECT_EQ(Count("SELECT count(*) FROM param WHERE is_encrypted = 0 AND value IS NOT NULL"), 27);
    EXPECT_THAT(boxes.texts(), IsEmpty());
}

TEST_F(TemplateDatabase, SampleRecordsHaveEveryFieldOfTheirTemplate) {
    // The sample login, web form and e-mail account: record, template, icon.
    const struct {
        int objectId;
        int templateId;
        int icon;
    } kRecords[] = {{5, 2, 25}, {11, 7, 187}, {13, 6, 42}};
    for (const auto& r : kRecords) {
        SCOPED_TRACE("record " + std::to_string(r.objectId));
        // Field 2 finds the record's template, as record searches do.
        EXPECT_EQ(Count("SELECT count(*) FROM object_data WHERE object_id = ? AND field_id = 2 "
                        "AND value = ?",
                        {r.objectId, vc::EncryptPlain(std::to_string(r.templateId))}),
                  1);
        // Counts the fields of the template for which the record has no row, so 0 means complete.
        // Extra rows in the record are not noticed by this query.
        EXPECT_EQ(Count("SELECT count(*) FROM template_fields t WHERE t.template_id = ? AND NOT "
                        "EXISTS (SELECT 1 FROM object_data d WHERE d.object_id = ? AND "
                        "d.field_id = t.field_id)",
                        {r.templateId, r.objectId}),
                  0);
        // A record has an icon of its own: record 13 has 42, although its template, number 6, has
        // 176. The colour 16777215 is 0xFFFFFF, and it stands in the condition so that another
        // colour also fails the check.
        EXPECT_EQ(Count("SELECT icon FROM \"object\" WHERE object_id = ? AND color = 16777215",
                        {r.objectId}),
                  r.icon);
    }
    EXPECT_THAT(Column("SELECT object_id FROM \"object\" ORDER BY object_id"),
                ElementsAre("5", "11", "13"));
    // The sequence equals the highest record id, so the first record a user adds gets 14.
    EXPECT_THAT(Column("SELECT seq FROM sqlite_sequence WHERE name = 'object'"), ElementsAre("13"));

    // The web form's page elements, with their element names and types.
    EXPECT_THAT(Column("SELECT web_id || '/' || web_type FROM object_data WHERE object_id = 11 "
                       "AND field_id IN (153, 154, 155) ORDER BY field_id"),
                ElementsAre("username/text", "password/password", "remember/radio"));
    // Field 155 is under the master key and field 100, checked next, under the built-in one, so
    // the two values need different ways of deciphering.
    EXPECT_EQ(
        Decrypt(schema::kInitialAdminPassword,
                Column("SELECT value FROM object_data WHERE object_id = 11 AND field_id = 155")[0]),
        "1");
    EXPECT_EQ(vc::DecryptPlain(Column("SELECT value FROM object_data WHERE object_id = 11 AND "
                                      "field_id = 100")[0]),
              "https://www.example.com/login");
    EXPECT_THAT(Column("SELECT object_id || ':' || action FROM bookmarks WHERE user_id = 1 ORDER "
                       "BY object_id"),
                ElementsAre("5:1", "13:6"));
    EXPECT_THAT(Column("SELECT user_id || ':' || object_id || ':' || action FROM webform_param"),
                ElementsAre("1:11:3"));
    EXPECT_THAT(Column("SELECT object_id FROM object_data_history ORDER BY history_id"),
                ElementsAre("5", "5", "5", "13", "13", "13"));
}

TEST_F(TemplateDatabase, DeletingAFolderTakesItsSettingsAndRecordsButNotItsSubfolders) {
    // Record 20 gives folder 12 content of its own. The values and the bookmark hang on the record
    // and not on the folder, so their removal needs a second level: folder to record, then record
    // to its rows.
    db_.Execute("INSERT INTO \"object\" (object_id, folder_id) VALUES (20, 12)");
    db_.Execute("INSERT INTO object_data (field_id, object_id, value) VALUES (1, 20, 'x')");
    db_.Execute("INSERT INTO bookmarks (user_id, object_id) VALUES (1, 20)");
    // This is the one DELETE the test issues; everything else that disappears has to be removed by
    // the rules in the database itself.
    db_.Execute("DELETE FROM folder WHERE folder_id = 12");

    EXPECT_EQ(Count("SELECT count(*) FROM folder_param WHERE folder_id = 12"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM list_field WHERE folder_id = 12"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM \"object\" WHERE object_id = 20"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM object_data WHERE object_id = 20"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM bookmarks WHERE object_id = 20"), 0);
    // The subfolders stay and still name 12 as their parent, although that folder is gone.
    EXPECT_THAT(Column("SELECT folder_id FROM folder WHERE parent_id = 12 ORDER BY folder_id"),
                ElementsAre("13", "14"));
    // Folder 12 had one list column for each of fields 1 to 8, so 80 - 8 = 72 rows remain and the
    // other folders keep theirs.
    EXPECT_EQ(Count("SELECT count(*) FROM list_field"), 72);
    EXPECT_EQ(Count("SELECT count(*) FROM \"object\""), 3);
}

TEST_F(TemplateDatabase, DeletingARecordTakesEverythingThatHangsOnIt) {
    // The files table is empty in the template, so without these rows its check would pass without
    // proving anything. The row for record 5 shows that the deletion stops at the chosen records.
    db_.Execute("INSERT INTO files (object_id, name) VALUES (13, 'a'), (5, 'b')");
    db_.Execute("DELETE FROM \"object\" WHERE object_id IN (11, 13)");

    for (const char* table :
         {"object_data", "object_data_history", "bookmarks", "webform_param", "files"}) {
        // The table name is joined into the text because SQL parameters can stand for values but
        // not for names.
        EXPECT_EQ(
            Count(std::string("SELECT count(*) FROM ") + table + " WHERE object_id IN (11, 13)"), 0)
            << table;
    }
    // Record 5 is a login, and its template has 13 fields, so all of its values are still there.
    // Its three history rows are half of the six in the template.
    EXPECT_EQ(Count("SELECT count(*) FROM object_data WHERE object_id = 5"), 13);
    EXPECT_EQ(Count("SELECT count(*) FROM object_data_history WHERE object_id = 5"), 3);
    EXPECT_EQ(Count("SELECT count(*) FROM files WHERE object_id = 5"), 1);
}

TEST_F(TemplateDatabase, DeletingAUserTakesAllOfTheirSettings) {
    // The template has no search history, so a row is added to give the deletion something to
    // remove.
    db_.Execute("INSERT INTO search_history (user_id, value) VALUES (1, 'x')");
    db_.Execute("INSERT INTO user (user_id, name, check_string) VALUES (2, 'other', 'c')");
    // A parameter of a second user makes a deletion that ignores the user id visible: it would
    // take this row as well.
    db_.Execute("INSERT INTO user_param (user_id, param_id, value) VALUES (2, 'umasc', '1')");
    db_.Execute("DELETE FROM user WHERE user_id = 1");

    for (const char* table : {"folder_param", "list_field", "user_param", "bookmarks",
                              "search_history", "webform_param"}) {
        EXPECT_EQ(Count(std::string("SELECT count(*) FROM ") + table + " WHERE user_id = 1"), 0)
            << table;
    }
    EXPECT_EQ(Count("SELECT count(*) FROM user_param WHERE user_id = 2"), 1);
    // Records survive the deletion of a user; only the settings and the per-user links to records
    // go.
    EXPECT_EQ(Count("SELECT count(*) FROM \"object\""), 3);
}

TEST(CopyTemplateDatabase, RefusesToReplaceAnything) {
    const std::string dir = testsupport::MakeTempDir("refuse");
    const std::string file = dir + "/existing.spm";
    ASSERT_TRUE(testsupport::WriteFile(file, "keep me"));
    // A link whose target does not exist is the subtle case: an existence check that follows links
    // would report the path as free, and creating the file would then write to the target.
    const std::string link = dir + "/dangling.spm";
    ASSERT_EQ(::symlink((dir + "/nowhere").c_str(), link.c_str()), 0);

    const struct {
        std::string path;
        const char* reason;
    } kCases[] = {
        {file, "already exists"}, {dir, "already exists"},
        {link, "already exists"}, {dir + "/missing/new.spm", "No such file"},
        {"", "No database path"},
    };
    for (const auto& c : kCases) {
        // Declared inside the loop so that a message from one case cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(vc::CopyTemplateDatabase(c.path, &error)) << c.path;
        EXPECT_THAT(error, HasSubstr(c.reason)) << c.path;
    }
    // A refusal must also leave no trace: the old content is intact, the link target was not
    // created, and the missing parent folder was not made either.
    EXPECT_EQ(testsupport::ReadFile(file), "keep me");
    EXPECT_NE(::access((dir + "/nowhere").c_str(), F_OK), 0) << "followed the link";
    EXPECT_NE(::access((dir + "/missing").c_str(), F_OK), 0);
}

TEST(TemplateGenerator, WritesTheSameBytesEveryRun) {
    const std::string dir = testsupport::MakeTempDir("generator");
    for (const char* name : {"/a.spm", "/b.spm"}) {
        // Each path is put in single quotes so that the shell keeps one with spaces in one piece.
        // A path that itself contains a single quote would end the quoting early.
        const std::string command = std::string("'") + testsupport::BinDir() +
                                    "/../generator/make_template_db" + "' '" + dir + name + "'";
        // The check is fatal because the comparisons below mean nothing unless both files were
        // written.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    const std::string a = testsupport::ReadFile(dir + "/a.spm");
    // Two empty results would compare as equal, so the content is checked first.
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == testsupport::ReadFile(dir + "/b.spm"));
    // Ties the embedded bytes to the generator: if its output changes and the embedded copy is not
    // renewed, this fails. It also means that no clock time or random value may reach the file,
    // not even through the "created" parameter.
    EXPECT_TRUE(a == vc::TemplateDatabaseBytes());
}

}  // namespace
