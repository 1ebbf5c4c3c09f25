// Upgrading databases of every earlier schema version to the current one. A database of version
// N is made by writing the version-1 schema with a few records, users and folders and applying
// the steps up to N; every upgrade must end at the current schema (the same sqlite_master as a
// new database) with the rows and parameters the steps promise.
#include "core/storage/upgrade.h"

#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/params.h"
#include "core/storage/schema.h"
#include "tests/support/environment.h"
#include "tests/support/message_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using vc::CppSQLite3DB;
using vc::CppSQLite3Query;

constexpr char kMasterKey[] = "old master key";

using StepFn = int (*)(const std::string&, const std::string&);
constexpr StepFn kSteps[] = {
    nullptr,
    nullptr,
    vc::UpdateToVersion2,
    vc::UpdateToVersion3,
    vc::UpdateToVersion4,
    vc::UpdateToVersion5,
    vc::UpdateToVersion6,
    vc::UpdateToVersion7,
    vc::UpdateToVersion8,
    vc::UpdateToVersion9,
    vc::UpdateToVersion10,
    vc::UpdateToVersion11,
    vc::UpdateToVersion12,
    vc::UpdateToVersion13,
    vc::UpdateToVersion14,
    vc::UpdateToVersion15,
    vc::UpdateToVersion16,
    vc::UpdateToVersion17,
};

// Tables and triggers of a version-1 file: the current tables without those the steps add, the
// template's field list without export columns or key, and triggers for the tables of then.
const char* const kVersion1Schema[] = {
    vc::schema::kCreateTemplate,
    vc::schema::kCreateField,
    "CREATE TABLE template_fields (template_id INTEGER NOT NULL,field_id INTEGER NOT NULL)",
    vc::schema::kCreateObject,
    vc::schema::kCreateObjectData,
    vc::schema::kCreateObjectDataHistory,
    vc::schema::kCreateFolder,
    vc::schema::kCreateFolderParam,
    vc::schema::kCreateListField,
    vc::schema::kCreateParam,
    vc::schema::kCreateUserParam,
    vc::schema::kCreateUser,
    "CREATE TRIGGER delete_user BEFORE DELETE ON user BEGIN DELETE FROM folder_param WHERE "
    "user_id = old.user_id; DELETE FROM list_field WHERE user_id = old.user_id; DELETE FROM "
    "user_param WHERE user_id = old.user_id; END",
    "CREATE TRIGGER delete_object BEFORE DELETE ON object BEGIN DELETE FROM object_data WHERE "
    "object_id = old.object_id; DELETE FROM object_data_history WHERE object_id = old.object_id; "
    "END",
    "CREATE TRIGGER delete_folder BEFORE DELETE ON folder BEGIN DELETE FROM folder_param WHERE "
    "folder_id = old.folder_id; DELETE FROM list_field WHERE folder_id = old.folder_id; END",
};

// The records of the fixture: object id and template number (kept in field 2).
const std::map<int, int> kRecordTemplates = {{1, 2}, {2, 1}, {3, 6}};
// (folder, user) pairs of folder_param.
const std::vector<std::pair<int, int>> kFolderUsers = {{1, 1}, {11, 1}, {1, 2}};

std::string Encrypt(const std::string& key, const std::string& text) {
    vc::CEncryption cipher;
    cipher.SetKey(key);
    return cipher.EncryptString(text);
}

// A connection to a new empty file.
std::string NewDatabaseFile(const std::string& name) {
    const std::string path = testsupport::MakeTempDir(name) + "/db.spm";
    EXPECT_TRUE(testsupport::WriteFile(path, ""));
    return path;
}

// The version-1 database of the fixture.
std::string MakeVersion1(const std::string& name) {
    const std::string path = NewDatabaseFile(name);
    CppSQLite3DB db;
    db.Open(path);
    db.Execute("BEGIN;");
    for (const char* sql : kVersion1Schema) db.Execute(sql);

    for (const auto& t : vc::schema::Templates()) {
        if (t.id > 6) continue;
        db.Execute("INSERT INTO template (template_id, name, icon, is_enable) VALUES (?, ?, 0, 0)",
                   {t.id, vc::EncryptPlain(t.name)});
        if (t.id == 5) continue;  // the contact template got its fields later
        for (int field : t.fields)
            if (field != 101)
                db.Execute("INSERT INTO template_fields (template_id, field_id) VALUES (?, ?)",
                           {t.id, field});
    }
    for (const auto& f : vc::schema::Fields()) {
        if (f.isCustom) continue;
        // Field 2 was under the master key, 100 an ordinary one; 5-8 were not list columns.
        const bool masterKeyed = f.id == 2 || f.id == 100 || f.isEncrypted;
        db.Execute(
            "INSERT INTO field (field_id, name, type, is_list, is_encrypted, is_popupmenu) VALUES "
            "(?, ?, ?, ?, ?, 1)",
            {f.id, vc::EncryptPlain("Old " + std::to_string(f.id)),
             f.id >= 98 && f.id <= 110 ? "string" : f.type, f.id <= 4 ? 1 : 0,
             masterKeyed ? 1 : 0});
    }
    db.Execute("INSERT INTO param (param_id, value, is_encrypted) VALUES ('dbversion', ?, 0)",
               {vc::EncryptPlain("1")});
    for (int user : {1, 2})
        db.Execute("INSERT INTO user (user_id, name, check_string) VALUES (?, ?, ?)",
                   {user, vc::EncryptPlain("user " + std::to_string(user)),
                    Encrypt(kMasterKey, vc::CheckPhrase())});
    for (int folder : {1, 11})
        db.Execute("INSERT INTO folder (folder_id, name, no_move, sorte) VALUES (?, ?, 1, 0)",
                   {folder, vc::EncryptPlain("folder")});
    for (const auto& [folder, user] : kFolderUsers) {
        db.Execute("INSERT INTO folder_param (folder_id, user_id) VALUES (?, ?)", {folder, user});
        for (int field = 1; field <= 4; ++field)
            db.Execute(
                "INSERT INTO list_field (folder_id, user_id, field_id, forder, width) "
                "VALUES (?, ?, ?, ?, 120)",
                {folder, user, field, field});
    }
    // A stray column of the root folder that the list-column step replaces.
    db.Execute("INSERT INTO list_field (folder_id, user_id, field_id, width) VALUES (1, 1, 5, 77)");

    vc::CEncryption master;
    master.SetKey(kMasterKey);
    for (const auto& [object, templateId] : kRecordTemplates) {
        db.Execute("INSERT INTO object (object_id, folder_id, color) VALUES (?, 11, 255)",
                   {object});
        db.Execute("INSERT INTO object_data (field_id, object_id, value) VALUES (1, ?, ?)",
                   {object, vc::EncryptPlain("record " + std::to_string(object))});
        db.Execute("INSERT INTO object_data (field_id, object_id, value) VALUES (2, ?, ?)",
                   {object, master.EncryptInt(templateId)});
    }
    db.Execute("COMMIT;");
    return path;
}

// The fixture at `version`, made by running the steps up to it.
std::string MakeVersion(int version, const std::string& name) {
    const std::string path = MakeVersion1(name);
    testsupport::MessageRecorder boxes;
    for (int step = 2; step <= version; ++step)
        EXPECT_EQ(kSteps[step](path, kMasterKey), 1) << "step " << step;
    EXPECT_THAT(boxes.texts(), IsEmpty());
    EXPECT_EQ(vc::GetDBParamString("dbversion", path, ""), std::to_string(version));
    return path;
}

using SchemaRow = std::tuple<std::string, std::string, std::string, std::string>;

// type, name, table and CREATE text of every schema object, by name.
std::set<SchemaRow> SchemaOf(const std::string& path) {
    CppSQLite3DB db;
    db.Open(path);
    std::set<SchemaRow> rows;
    for (CppSQLite3Query q = db.Query("SELECT type, name, tbl_name, sql FROM sqlite_master");
         !q.AtEnd(); q.Next())
        rows.emplace(q.GetText(0), q.GetText(1), q.GetText(2), q.GetText(3));
    return rows;
}

// The schema of a new database.
std::set<SchemaRow> CurrentSchema() {
    const std::string path = NewDatabaseFile("current");
    CppSQLite3DB db;
    db.Open(path);
    for (const char* sql : vc::schema::kCreateStatements) db.Execute(sql);
    db.Execute(vc::kCreateFieldNameIndex);
    db.Close();
    return SchemaOf(path);
}

std::vector<std::string> Column(const std::string& path, const std::string& sql,
                                const vc::SqlParams& params = {}) {
    CppSQLite3DB db;
    db.Open(path);
    std::vector<std::string> values;
    for (CppSQLite3Query q = db.Query(sql, params); !q.AtEnd(); q.Next())
        values.push_back(q.GetText(0, "NULL"));
    return values;
}

int Count(const std::string& path, const std::string& sql, const vc::SqlParams& params = {}) {
    CppSQLite3DB db;
    db.Open(path);
    return db.QueryInt(sql, params);
}

// Everything the steps promise, checked on an upgraded fixture.
void ExpectCurrentVersion(const std::string& path) {
    EXPECT_EQ(SchemaOf(path), CurrentSchema());
    EXPECT_EQ(vc::GetDBParamString("dbversion", path, ""), "17");
    EXPECT_EQ(vc::GetDBParamString("autversion", path, ""), "1");
    const std::map<std::string, std::string> logSwitches = {
        {"log", "1"},     {"logday", "7"},  {"logpar1", "0"}, {"logpar2", "0"},
        {"logpar3", "0"}, {"logpar4", "0"}, {"logpar5", "1"}, {"logpar6", "1"},
        {"logpar7", "1"}, {"logpar8", "0"}, {"logpar9", "0"}};
    for (const auto& [id, value] : logSwitches)
        EXPECT_EQ(vc::GetDBParamString(id, path, ""), value) << id;
    EXPECT_EQ(Count(path, "SELECT Count(*) FROM param WHERE is_encrypted <> 0"), 0);

    // Templates and their fields, with export positions 1, 2, 3 ... in ascending field id.
    for (const auto& t : vc::schema::Templates()) {
        SCOPED_TRACE("template " + std::to_string(t.id));
        CppSQLite3DB db;
        db.Open(path);
        CppSQLite3Query q = db.Query(
            "SELECT name, icon, is_enable, custom_1, custom_2, custom_3 FROM template WHERE "
            "template_id = ?",
            {t.id});
        ASSERT_FALSE(q.AtEnd());
        if (t.id >= 7) {
            EXPECT_EQ(vc::DecryptPlain(q.GetText(0)), t.name);
        }
        EXPECT_EQ(q.GetInt(1), t.icon);
        EXPECT_EQ(q.GetInt(2), 1);
        for (int c = 3; c <= 5; ++c) EXPECT_EQ(q.GetText(c, "NULL"), t.numbered ? "1" : "NULL");
        q.Finish();

        std::vector<int> expected = t.fields;
        std::sort(expected.begin(), expected.end());
        std::vector<std::string> positions;
        for (size_t i = 0; i < expected.size(); ++i)
            positions.push_back(t.numbered ? std::to_string(i + 1) : "NULL");
        std::vector<int> fields;
        std::vector<std::string> actualPositions;
        for (q = db.Query("SELECT field_id, exphtmlsorte, exptxtsorte, expxmlsorte, "
                          "exphtmlvisible + exptxtvisible + expxmlvisible FROM template_fields "
                          "WHERE template_id = ? ORDER BY field_id",
                          {t.id});
             !q.AtEnd(); q.Next()) {
            fields.push_back(q.GetInt(0));
            actualPositions.push_back(q.GetText(1, "NULL"));
            EXPECT_EQ(q.GetText(2, "NULL"), q.GetText(1, "NULL"));
            EXPECT_EQ(q.GetText(3, "NULL"), q.GetText(1, "NULL"));
            EXPECT_EQ(q.GetInt(4), 3);
        }
        EXPECT_EQ(fields, expected);
        EXPECT_EQ(actualPositions, positions);
    }

    // The catalogue fields the steps name.
    struct NamedField {
        int id;
        const char* name;
        const char* type;
        int isEncrypted;
    };
    const NamedField named[] = {
        {98, "Show on Toolbar", "int", 1}, {99, "Autologin", "int", 1},
        {100, "WebForm URL", "url", 0},    {101, "DaduzUdara", "string", 1},
        {102, "City", "string", 1},        {103, "Mobile Operator", "string", 1},
        {104, "PIN1", "string", 1},        {105, "PUK1", "string", 1},
        {106, "PIN2", "string", 1},        {107, "PUK2", "string", 1},
        {108, "Model", "string", 1},       {109, "IMEI", "string", 1},
        {110, "Remote Dir", "string", 1},
    };
    for (const auto& f : named) {
        CppSQLite3DB db;
        db.Open(path);
        CppSQLite3Query q = db.Query(
            "SELECT name, type, is_encrypted, is_popupmenu FROM field WHERE field_id = ?", {f.id});
        EXPECT_EQ(vc::DecryptPlain(q.GetText(0)), f.name);
        EXPECT_EQ(q.GetText(1), f.type);
        EXPECT_EQ(q.GetInt(2), f.isEncrypted);
        // The menu flag is switched off for every field but the address, which keeps its own.
        EXPECT_EQ(q.GetInt(3), f.id == 100 ? 1 : 0) << f.id;
    }
    EXPECT_THAT(Column(path, "SELECT is_encrypted FROM field WHERE field_id = 2"),
                ElementsAre("0"));
    EXPECT_THAT(Column(path, "SELECT field_id FROM field WHERE is_list = 1 ORDER BY field_id"),
                ElementsAre("1", "2", "3", "4", "5", "6", "7", "8"));

    // Records: the template number under the built-in key, a macro row, the reset colour.
    for (const auto& [object, templateId] : kRecordTemplates) {
        SCOPED_TRACE("record " + std::to_string(object));
        EXPECT_THAT(
            Column(path, "SELECT value FROM object_data WHERE field_id = 2 AND object_id = ?",
                   {object}),
            ElementsAre(vc::EncryptPlain(std::to_string(templateId))));
        EXPECT_EQ(Count(path,
                        "SELECT Count(*) FROM object_data WHERE field_id = 101 AND "
                        "object_id = ?",
                        {object}),
                  1);
    }
    EXPECT_THAT(Column(path, "SELECT DISTINCT color || '/' || custom_1 FROM object"),
                ElementsAre("16777215/0"));

    // Users: listed at logon, with the initial rights.
    EXPECT_THAT(Column(path, "SELECT custom_1 FROM user"), ElementsAre("0", "0"));
    for (const std::string& rights : Column(path, "SELECT custom_2 FROM user"))
        EXPECT_EQ(vc::DecryptPlain(rights), "1/1/1/1/0/1/0/0/0/0/0");

    // Folder settings: every row marked, and hidden columns for fields 5-8.
    EXPECT_THAT(Column(path, "SELECT DISTINCT custom_1 FROM folder_param"), ElementsAre("1"));
    for (const auto& [folder, user] : kFolderUsers) {
        EXPECT_THAT(Column(path,
                           "SELECT field_id || ':' || forder || ':' || visible || ':' || width "
                           "FROM list_field WHERE folder_id = ? AND user_id = ? AND field_id > 4 "
                           "ORDER BY field_id",
                           {folder, user}),
                    ElementsAre("5:5:0:100", "6:6:0:100", "7:7:0:100", "8:8:0:100"))
            << folder << "/" << user;
    }
}

// Fails every statement that would change a database, on every connection the process opens
// while it lives: each step then shows its box at its first statement, which makes the steps
// that run visible in order.
class WritesDenied {
public:
    WritesDenied() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(Install)); }
    ~WritesDenied() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(Install)); }
    WritesDenied(const WritesDenied&) = delete;
    WritesDenied& operator=(const WritesDenied&) = delete;

private:
    static int Authorize(void*, int action, const char*, const char*, const char*, const char*) {
        switch (action) {
            case SQLITE_SELECT:
            case SQLITE_READ:
            case SQLITE_FUNCTION:
            case SQLITE_PRAGMA:
            case SQLITE_TRANSACTION:
                return SQLITE_OK;
            default:
                return SQLITE_DENY;
        }
    }
    static int Install(sqlite3* db, const char**, const sqlite3_api_routines*) {
        sqlite3_set_authorizer(db, Authorize, nullptr);
        return SQLITE_OK;
    }
};

std::vector<std::string> Suffixes(const std::vector<std::string>& texts) {
    std::vector<std::string> suffixes;
    for (const std::string& text : texts) suffixes.push_back(text.substr(text.rfind(" in proc.")));
    return suffixes;
}

// Every connection of a test skips the disk flushes: the fixtures commit thousands of single
// statements, and what is under test is what they write, not how durably.
class NoDiskFlush {
public:
    NoDiskFlush() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(Install)); }
    ~NoDiskFlush() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(Install)); }
    NoDiskFlush(const NoDiskFlush&) = delete;
    NoDiskFlush& operator=(const NoDiskFlush&) = delete;

private:
    static int Install(sqlite3* db, const char**, const sqlite3_api_routines*) {
        return sqlite3_exec(db, "PRAGMA synchronous = OFF;", nullptr, nullptr, nullptr);
    }
};

class Upgrade : public ::testing::Test {
    NoDiskFlush noDiskFlush_;
};

class UpgradeFromVersion : public Upgrade, public ::testing::WithParamInterface<int> {};

TEST_P(UpgradeFromVersion, EndsAtTheCurrentSchemaWithEveryPromisedRow) {
    const int version = GetParam();
    const std::string path = MakeVersion(version, "from" + std::to_string(version));
    testsupport::MessageRecorder boxes;
    EXPECT_EQ(vc::UpdateToCurrentVersion(path, kMasterKey), 1);
    EXPECT_THAT(boxes.texts(), IsEmpty());
    ExpectCurrentVersion(path);
}

TEST_P(UpgradeFromVersion, RunsExactlyTheLaterStepsInOrder) {
    const int version = GetParam();
    const std::string path = MakeVersion(version, "order" + std::to_string(version));
    std::vector<std::string> expected;
    for (int step = version + 1; step <= 17; ++step)
        expected.push_back(" in proc. UpdateToVersion" + std::to_string(step) + ".");
    expected.push_back(" in proc. UpdateToCurrentVersion.");

    testsupport::MessageRecorder boxes;
    {
        WritesDenied denied;
        EXPECT_EQ(vc::UpdateToCurrentVersion(path, kMasterKey), 1);
    }
    EXPECT_THAT(Suffixes(boxes.texts()), ElementsAreArray(expected));
    for (const std::string& text : boxes.texts())
        EXPECT_THAT(text, testing::StartsWith(vc::kDbErrorPrefix));
    EXPECT_EQ(vc::GetDBParamString("dbversion", path, ""), std::to_string(version));
}

INSTANTIATE_TEST_SUITE_P(Versions, UpgradeFromVersion, ::testing::Range(1, 17));

TEST_F(Upgrade, VersionsOutsideOneToSeventeenAreLeftAlone) {
    // nullptr: no "dbversion" row at all.
    for (const char* stored : {static_cast<const char*>(nullptr), "", "0", "abc", "-3", "18"}) {
        SCOPED_TRACE(stored ? stored : "(missing)");
        const std::string path = MakeVersion1("outside");
        if (stored) {
            ASSERT_EQ(vc::SetDBParam("dbversion", stored, path, ""), 1);
        } else {
            CppSQLite3DB db;
            db.Open(path);
            db.Execute("DELETE FROM param WHERE param_id = 'dbversion'");
        }
        const auto before = SchemaOf(path);
        testsupport::MessageRecorder boxes;
        {
            WritesDenied denied;
            EXPECT_EQ(vc::UpdateToCurrentVersion(path, kMasterKey), 1);
        }
        EXPECT_THAT(boxes.texts(), IsEmpty());
        EXPECT_EQ(SchemaOf(path), before);
    }
}

TEST_F(Upgrade, CurrentVersionRunsNoStepAndOnlyGainsTheFieldNameIndex) {
    const std::string path = NewDatabaseFile("current17");
    {
        CppSQLite3DB db;
        db.Open(path);
        for (const char* sql : vc::schema::kCreateStatements) db.Execute(sql);
        // No template 9: step 17 would add it.
        db.Execute("INSERT INTO template (template_id, name) VALUES (8, 'x')");
    }
    ASSERT_EQ(vc::SetDBParam("dbversion", "17", path, ""), 1);
    testsupport::MessageRecorder boxes;
    EXPECT_EQ(vc::UpdateToCurrentVersion(path, kMasterKey), 1);
    EXPECT_THAT(boxes.texts(), IsEmpty());
    EXPECT_EQ(SchemaOf(path), CurrentSchema());
    EXPECT_THAT(Column(path, "SELECT template_id FROM template"), ElementsAre("8"));
    EXPECT_EQ(vc::GetDBParamString("dbversion", path, ""), "17");
    EXPECT_EQ(Count(path, "SELECT Count(*) FROM param"), 1);
}

}  // namespace
