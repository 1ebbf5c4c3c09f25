// Upgrading databases of every earlier schema version to the current one. A database of version
// N is made by writing the version-1 schema with a few records, users and folders and applying
// the steps up to N; every upgrade must end at the current schema (the same sqlite_master as a
// new database) with the rows and parameters the steps promise.
#include "core/storage/upgrade.h"

#include "core/storage/cppsqlite3.h"
#include "core/storage/database_error.h"
#include "core/storage/encryption.h"
#include "core/storage/file_key.h"
#include "core/storage/params.h"
#include "core/storage/schema.h"
#include "core/storage/user_keys.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"
#include "tests/support/fault_sweep.h"
#include "tests/support/message_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <optional>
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

using StepFn = std::optional<vc::StorageError> (*)(const std::string&, const std::string&);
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

// The path of a new, empty database file.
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
        EXPECT_EQ(kSteps[step](path, kMasterKey), std::nullopt) << "step " << step;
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

// The schema of a new database: a fresh copy of the template.
std::set<SchemaRow> CurrentSchema() {
    return SchemaOf(testsupport::NewTemplateCopy("current", "new.spm"));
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

// The upgrade as the logon runs it: 1 when the file is current, else 0 with its error shown in
// the box the logon shows (so the checks below read the texts the user reads).
int RunUpgrade(const std::string& path) {
    const std::optional<vc::StorageError> error = vc::UpdateToCurrentVersion(path, kMasterKey);
    if (error) vc::ShowStorageError(*error);
    return error ? 0 : 1;
}

// One step, shown the same way.
int RunOneStep(StepFn step, const std::string& path) {
    const std::optional<vc::StorageError> error = step(path, kMasterKey);
    if (error) vc::ShowStorageError(*error);
    return error ? 0 : 1;
}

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

void Exec(const std::string& path, const std::string& sql) {
    CppSQLite3DB db;
    db.Open(path);
    db.Execute(sql);
}

TEST(UpdateToCurrentVersion, AnUnreadableVersionIsNotCurrent) {
    const std::string path = testsupport::NewTemplateCopy("upgrade");
    ASSERT_FALSE(HasFatalFailure());
    Exec(path, "DROP TABLE param");
    testsupport::MessageRecorder boxes;
    const std::optional<vc::StorageError> error = vc::UpdateToCurrentVersion(path, kMasterKey);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, vc::StorageError::Kind::Database);
    EXPECT_EQ(error->text, std::string(vc::kDbErrorPrefix) +
                               "SQLITE_ERROR[1]: no such table: param in proc. "
                               "UpdateToCurrentVersion.");
    EXPECT_THAT(boxes.texts(), IsEmpty()) << "the upgrade shows nothing itself";
}

// Runs the upgrade of `path`, which must fail with one error box holding `box` and leave the
// file as it was; then, after running `fix` on the file, again: it must end at the current
// version without a box.
void ExpectFailedUpgradeThenRetry(const std::string& path, const std::string& box,
                                  const std::string& fix) {
    const std::string before = testsupport::FileDump(path);
    {
        testsupport::MessageRecorder boxes;
        EXPECT_EQ(RunUpgrade(path), 0);
        ASSERT_EQ(boxes.texts().size(), 1u);
        EXPECT_THAT(boxes.texts()[0], testing::StartsWith(vc::kDbErrorPrefix));
        EXPECT_THAT(boxes.texts()[0], HasSubstr(box));
    }
    EXPECT_EQ(testsupport::FileDump(path), before);

    Exec(path, fix);
    testsupport::MessageRecorder boxes;
    EXPECT_EQ(RunUpgrade(path), 1);
    EXPECT_THAT(boxes.texts(), IsEmpty());
    ExpectCurrentVersion(path);
}

class Upgrade : public ::testing::Test {
protected:
    std::optional<NoDiskFlush> noDiskFlush_{std::in_place};
};

class UpgradeFromVersion : public Upgrade, public ::testing::WithParamInterface<int> {};

TEST_P(UpgradeFromVersion, EndsAtTheCurrentSchemaWithEveryPromisedRow) {
    const int version = GetParam();
    const std::string path = MakeVersion(version, "from" + std::to_string(version));
    testsupport::MessageRecorder boxes;
    EXPECT_EQ(RunUpgrade(path), 1);
    EXPECT_THAT(boxes.texts(), IsEmpty());
    ExpectCurrentVersion(path);
}

TEST_P(UpgradeFromVersion, AFileThatCannotBeWrittenStopsAtTheFirstStepUnchanged) {
    const int version = GetParam();
    const std::string path = MakeVersion(version, "denied" + std::to_string(version));
    const std::string before = testsupport::FileDump(path);
    testsupport::MessageRecorder boxes;
    {
        WritesDenied denied;
        EXPECT_EQ(RunUpgrade(path), 0);
    }
    EXPECT_THAT(Suffixes(boxes.texts()),
                ElementsAre(" in proc. UpdateToVersion" + std::to_string(version + 1) + "."));
    EXPECT_THAT(boxes.texts()[0], testing::StartsWith(vc::kDbErrorPrefix));
    EXPECT_EQ(testsupport::FileDump(path), before);
}

// Each step and its version number are committed together: a step that fails at its very last
// write (the new "dbversion") leaves no trace of its other statements.
TEST_P(UpgradeFromVersion, AStepThatFailsAtItsLastWriteLeavesTheFileAsItWas) {
    const int version = GetParam();
    const std::string path = MakeVersion(version, "last" + std::to_string(version));
    Exec(path,
         "CREATE TRIGGER refuse BEFORE UPDATE ON param WHEN new.param_id = 'dbversion' BEGIN "
         "SELECT RAISE(ABORT, 'refused'); END");
    ExpectFailedUpgradeThenRetry(
        path, "refused in proc. UpdateToVersion" + std::to_string(version + 1) + ".",
        "DROP TRIGGER refuse");
}

// The upgrade under a failing disk: every read, write, sync and lock position (a sample in CI),
// once and from then on.
TEST_P(UpgradeFromVersion, SurvivesADiskFaultAtEveryPosition) {
    const int version = GetParam();
    testsupport::WritePath upgrade;
    upgrade.name = "upgrade from version " + std::to_string(version);
    upgrade.prepare = [version](const std::string& path) {
        const std::string made = MakeVersion(version, "sweep" + std::to_string(version));
        ASSERT_TRUE(testsupport::WriteFile(path, testsupport::ReadFile(made)));
    };
    upgrade.run = [](const std::string& path, std::vector<std::string>&) {
        return RunUpgrade(path) == 1;
    };
    // Every step commits on its own; the field name index comes last.
    upgrade.committedStates = [version](const std::string& path) {
        std::vector<std::string> states;
        for (int step = version + 1; step <= 17; ++step) {
            EXPECT_EQ(kSteps[step](path, kMasterKey), std::nullopt);
            states.push_back(testsupport::FileDump(path));
        }
        EXPECT_EQ(RunUpgrade(path), 1);
        states.push_back(testsupport::FileDump(path));
        return states;
    };
    noDiskFlush_.reset();  // the sweep counts real syncs
    const testsupport::SweepFigures figures = testsupport::SweepFaults(upgrade);
    EXPECT_GT(figures.positions, 0);
    EXPECT_EQ(figures.broken, 0) << testing::PrintToString(figures.problems);
}

// What a logon does with a file of every older version: the upgrade, then the move of the user
// (and of the user who shares their key) to a file key; every value reads as before and none is
// left in the old form.
TEST_P(UpgradeFromVersion, ThenMovesToAFileKeyWithEveryValueReadable) {
    const int version = GetParam();
    const std::string path = MakeVersion(version, "move" + std::to_string(version));
    {
        CppSQLite3DB db;
        db.Open(path);
        db.Execute("INSERT INTO object_data (field_id, object_id, value) VALUES (10, 1, ?)",
                   {Encrypt(kMasterKey, "the password of record 1")});
    }
    testsupport::MessageRecorder boxes;
    ASSERT_EQ(RunUpgrade(path), 1);
    CppSQLite3DB db;
    db.Open(path);
    const std::string password = kMasterKey;
    const std::string key = vc::MoveUserToFileKey(db, 1, kMasterKey, &password);
    ASSERT_TRUE(vc::IsFileKey(key));
    for (int user : {1, 2}) {
        const auto columns = vc::ReadUserKeyColumns(db, user);
        ASSERT_TRUE(columns);
        EXPECT_EQ(vc::OpenUserKey(1, *columns, kMasterKey), key) << "user " << user;
    }
    EXPECT_EQ(vc::GetDBParamString("autversion", path, ""), "3");
    EXPECT_EQ(vc::GetDBParamString("ciphername", path, ""), "XChaCha20-Poly1305");
    vc::CEncryption cipher;
    cipher.SetKey(key);
    std::string plain;
    const std::string stored =
        db.Query("SELECT value FROM object_data WHERE object_id = 1 AND field_id = 10").GetText(0);
    EXPECT_TRUE(vc::IsSealed(stored));
    EXPECT_TRUE(cipher.Decipher(stored, plain));
    EXPECT_EQ(plain, "the password of record 1");
    // Nothing under a master key is left in the old form.
    for (auto q = db.Query("SELECT d.value FROM object_data d JOIN field f USING (field_id) "
                           "WHERE f.is_encrypted = 1 AND d.value <> ''");
         !q.AtEnd(); q.Next())
        EXPECT_TRUE(vc::IsSealed(q.GetText(0))) << q.GetText(0);
    EXPECT_THAT(boxes.texts(), IsEmpty());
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
            EXPECT_EQ(RunUpgrade(path), 1);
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
    EXPECT_EQ(RunUpgrade(path), 1);
    EXPECT_THAT(boxes.texts(), IsEmpty());
    EXPECT_EQ(SchemaOf(path), CurrentSchema());
    EXPECT_THAT(Column(path, "SELECT template_id FROM template"), ElementsAre("8"));
    EXPECT_EQ(vc::GetDBParamString("dbversion", path, ""), "17");
    EXPECT_EQ(Count(path, "SELECT Count(*) FROM param"), 1);
}

// A failed step stops the upgrade, leaving the file as it was, and is retried at the next logon:
// a later step would record its own number and so mark the file as upgraded past the step that
// failed, and a failed last step must not record the new version either.
TEST_F(Upgrade, AFailedStepStopsTheUpgradeAndIsRetriedAtTheNextLogon) {
    const struct {
        int version;
        const char* sabotage;  // makes the next step fail
        const char* box;
        const char* fix;
    } kCases[] = {
        {10, vc::schema::kCreateSearchHistory,
         "table search_history already exists in proc. UpdateToVersion11.",
         "DROP TABLE search_history"},
        {16,
         "CREATE TRIGGER refuse BEFORE INSERT ON template BEGIN SELECT RAISE(ABORT, 'refused'); "
         "END",
         "refused in proc. UpdateToVersion17.", "DROP TRIGGER refuse"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE("from version " + std::to_string(c.version));
        const std::string path = MakeVersion(c.version, "retry");
        Exec(path, c.sabotage);
        ExpectFailedUpgradeThenRetry(path, c.box, c.fix);
    }
}

// Moving the template numbers to the built-in key is all or nothing: after a failure on the
// last record, a retry must not decipher already moved numbers with the master key again.
TEST_F(Upgrade, AnInterruptedTemplateNumberMoveChangesNothingAndCanBeRetried) {
    const std::string path = MakeVersion(2, "move-numbers");
    const auto numbersBefore =
        Column(path, "SELECT value FROM object_data WHERE field_id = 2 ORDER BY object_id");
    Exec(path,
         "CREATE TRIGGER interrupt BEFORE UPDATE ON object_data WHEN new.object_id = 3 BEGIN "
         "SELECT RAISE(ABORT, 'interrupted'); END");
    {
        testsupport::MessageRecorder boxes;
        EXPECT_EQ(RunOneStep(vc::UpdateToVersion3, path), 0);
        EXPECT_THAT(Suffixes(boxes.texts()), ElementsAre(" in proc. UpdateToVersion3."));
    }
    EXPECT_EQ(Column(path, "SELECT value FROM object_data WHERE field_id = 2 ORDER BY object_id"),
              numbersBefore);
    EXPECT_THAT(Column(path, "SELECT is_encrypted FROM field WHERE field_id = 2"),
                ElementsAre("1"));
    EXPECT_EQ(vc::GetDBParamString("dbversion", path, ""), "2");

    Exec(path, "DROP TRIGGER interrupt");
    testsupport::MessageRecorder boxes;
    EXPECT_EQ(RunOneStep(vc::UpdateToVersion3, path), 1);
    RunUpgrade(path);
    EXPECT_THAT(boxes.texts(), IsEmpty());
    ExpectCurrentVersion(path);
}

// Rebuilding template_fields is all or nothing: a failure after the old table is dropped must
// not leave the templates without fields.
TEST_F(Upgrade, AFailedFieldListRebuildKeepsTheOldFieldLists) {
    const std::string path = MakeVersion(14, "rebuild");
    Exec(path, "INSERT INTO template_fields (template_id, field_id) VALUES (5, 8)");
    const auto schemaBefore = SchemaOf(path);
    const std::string allPairs =
        "SELECT template_id || ':' || field_id FROM template_fields ORDER BY rowid";
    const auto pairsBefore = Column(path, allPairs);
    {
        testsupport::MessageRecorder boxes;
        EXPECT_EQ(RunOneStep(vc::UpdateToVersion15, path), 0);
        EXPECT_THAT(Suffixes(boxes.texts()), ElementsAre(" in proc. UpdateToVersion15."));
    }
    EXPECT_EQ(SchemaOf(path), schemaBefore);
    EXPECT_EQ(Column(path, allPairs), pairsBefore);

    Exec(path,
         "DELETE FROM template_fields WHERE rowid = (SELECT max(rowid) FROM template_fields WHERE "
         "template_id = 5 AND field_id = 8)");
    testsupport::MessageRecorder boxes;
    RunUpgrade(path);
    EXPECT_THAT(boxes.texts(), IsEmpty());
    ExpectCurrentVersion(path);
}

TEST_F(Upgrade, EveryUserGetsTheDefaultActionForEveryWebForm) {
    const std::string path = MakeVersion(11, "webforms");
    {
        CppSQLite3DB db;
        db.Open(path);
        db.Execute("INSERT INTO user (user_id, name, check_string) VALUES (3, 'third', 'x')");
        for (int form : {20, 21}) {
            db.Execute("INSERT INTO object (object_id, folder_id) VALUES (?, 11)", {form});
            db.Execute("INSERT INTO object_data (field_id, object_id, value) VALUES (2, ?, ?)",
                       {form, vc::EncryptPlain("7")});
        }
    }
    testsupport::MessageRecorder boxes;
    RunUpgrade(path);
    EXPECT_THAT(boxes.texts(), IsEmpty());
    EXPECT_THAT(Column(path,
                       "SELECT user_id || '/' || object_id || '/' || action FROM webform_param "
                       "ORDER BY user_id, object_id"),
                ElementsAre("1/20/3", "1/21/3", "2/20/3", "2/21/3", "3/20/3", "3/21/3"));
}

// The field name index serves the web-form lookups and changes no result or row order of the
// queries that select fields by name.
TEST_F(Upgrade, TheFieldNameIndexIsUsedAndChangesNoQueryResult) {
    const std::string path = NewDatabaseFile("index");
    {
        CppSQLite3DB db;
        db.Open(path);
        for (const char* sql : vc::schema::kCreateStatements) db.Execute(sql);
        // Fields sharing a name, their ids in another order than their types.
        const std::tuple<int, const char*, const char*, int> fields[] = {
            {200, "email", "text", 1},  {201, "email", "password", 1}, {202, "email", "text", 1},
            {203, "email", "radio", 0}, {204, "pin", "password", 1},   {205, "email", "date", 1},
        };
        for (const auto& [id, name, type, isWeb] : fields) {
            db.Execute(
                "INSERT INTO field (field_id, name, type, is_custom, is_web) VALUES (?, ?, ?, 1, "
                "?)",
                {id, vc::EncryptPlain(name), type, isWeb});
            for (int object : {5, 6})
                db.Execute("INSERT INTO object_data (field_id, object_id, value) VALUES (?, ?, ?)",
                           {id, object, std::to_string(id * 10 + object)});
        }
    }
    ASSERT_EQ(vc::SetDBParam("dbversion", "17", path, ""), 1);

    const std::string email = vc::EncryptPlain("email");
    const std::vector<std::pair<std::string, vc::SqlParams>> queries = {
        {"SELECT FIELD.field_id, OBJECT_DATA.value FROM FIELD, OBJECT_DATA ON FIELD.field_id = "
         "OBJECT_DATA.field_id WHERE FIELD.field_id = OBJECT_DATA.field_id AND FIELD.name =? AND "
         "FIELD.is_custom=1 AND FIELD.type =? AND OBJECT_DATA.object_id=?;",
         {email, "text", 5}},
        {"SELECT field_id FROM FIELD WHERE name=? AND is_custom=1 AND type=? AND is_web=?;",
         {email, "text", 1}},
        {"SELECT type FROM field WHERE   name = ? AND   is_custom = 1", {email}},
        {"SELECT field_id FROM FIELD WHERE name=? AND is_custom=1;", {email}},
        {"SELECT Count(*) FROM FIELD, OBJECT_DATA ON FIELD.field_id = OBJECT_DATA.field_id WHERE "
         "FIELD.field_id = OBJECT_DATA.field_id AND FIELD.name =? AND FIELD.is_custom=1  AND "
         "OBJECT_DATA.object_id=?;",
         {email, 6}},
        {"SELECT FIELD.name,FIELD.type, OBJECT_DATA.value FROM FIELD, OBJECT_DATA ON "
         "FIELD.field_id = OBJECT_DATA.field_id WHERE FIELD.is_custom=1 AND FIELD.is_web=1 AND "
         "OBJECT_DATA.object_id=?;",
         {6}},
    };
    auto results = [&] {
        std::vector<std::vector<std::string>> all;
        CppSQLite3DB db;
        db.Open(path);
        for (const auto& [sql, params] : queries) {
            std::vector<std::string> rows;
            for (CppSQLite3Query q = db.Query(sql, params); !q.AtEnd(); q.Next()) {
                std::string row;
                for (int c = 0; c < q.ColumnCount(); ++c) row += q.GetText(c, "NULL") + "|";
                rows.push_back(row);
            }
            all.push_back(rows);
        }
        return all;
    };
    const auto before = results();
    ASSERT_THAT(before[2], ElementsAre("text|", "password|", "text|", "radio|", "date|"));

    testsupport::MessageRecorder boxes;
    RunUpgrade(path);
    EXPECT_THAT(boxes.texts(), IsEmpty());
    EXPECT_EQ(results(), before);

    CppSQLite3DB db;
    db.Open(path);
    std::string planText;
    for (CppSQLite3Query q = db.Query("EXPLAIN QUERY PLAN " + queries[0].first, queries[0].second);
         !q.AtEnd(); q.Next())
        planText += q.GetText(3) + "\n";
    EXPECT_THAT(planText, HasSubstr(vc::kFieldNameIndexName)) << planText;
}

}  // namespace
