/*
 * Brings a database file from its stored "dbversion" up to kCurrentDBVersion, one version at a
 * time. UpdateToCurrentVersion reads the number, runs the steps that follow it in order and
 * finally creates the index on field names. Each step passes its schema and data changes as a
 * lambda to RunStep, which commits them together with the new number. The first error ends the
 * chain, and the next call resumes at the step that failed. Steps build on the tables, templates
 * and keys left by earlier ones, so their order and contents must not change.
 */
#include "core/storage/upgrade.h"

#include "core/res/strings.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/field_ids.h"
#include "core/storage/params.h"

#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vc {
namespace {

// The rights every user gets when rights are introduced.
constexpr const char* kInitialRights = "1/1/1/1/0/1/0/0/0/0/0";

// One step: opens a connection and runs `body` and the new "dbversion" in one transaction, so
// the step and its number are committed together or not at all; a failed step leaves the file
// as it was and runs again, from clean rows, at the next logon. A database error is the
// step's error.
std::optional<StorageError> RunStep(int version, const std::string& dbPath,
                                    const std::string& masterKey,
                                    const std::function<void(CppSQLite3DB&)>& body) {
    // Only CppSQLite3Exception becomes a returned error; any other exception leaves the function,
    // and the open transaction is then dropped with the connection.
    try {
        DbOperation op(dbPath, masterKey);
        // Closing the connection without COMMIT rolls everything back.
        op.db.Execute("BEGIN IMMEDIATE;");
        // The body reports failure by letting the database exception through. It must not run
        // BEGIN or COMMIT itself: SQLite does not nest transactions, and an early COMMIT would
        // separate the changes from their version number.
        body(op.db);
        // Uses the same connection as the body, which puts the number inside the transaction.
        // Written through another connection it could survive a rollback, and the step would never
        // run again.
        WriteDBParam(op.db, "dbversion", std::to_string(version), masterKey);
        op.db.Execute("COMMIT;");
        return std::nullopt;
    } catch (const CppSQLite3Exception& e) {
        // The suffix names the step that failed: version 6 gives " in proc. UpdateToVersion6."
        return DatabaseError(kDbErrorPrefix, e,
                             " in proc. UpdateToVersion" + std::to_string(version) + ".");
    }
}

// Adds one row for each id. From step 15 on the table has the primary key (template_id, field_id),
// so an id listed twice for a template would fail the whole step.
void AddTemplateFields(CppSQLite3DB& db, int templateId, const std::vector<int>& fieldIds) {
    for (int fieldId : fieldIds)
        db.Execute("INSERT INTO template_fields (template_id, field_id)VALUES (?,?)",
                   {templateId, fieldId});
}

// Names a catalogue field as an enciphered "string" field with the menu flag off.
void NameStringField(CppSQLite3DB& db, int fieldId, const char* name) {
    // This is an UPDATE, so the field's row must already exist in the catalogue. An id without a
    // row changes nothing and raises no error.
    db.Execute(
        "UPDATE field SET name = ? , type = 'string', is_encrypted = 1, is_popupmenu = 0 WHERE  "
        "field_id = ?;",
        {EncryptPlain(name), fieldId});
}

// The template id is given explicitly because the field lists of the steps refer to it by number.
// The name is stored enciphered, like the field names.
void AddTemplate(CppSQLite3DB& db, int templateId, const std::string& name, int icon) {
    db.Execute("INSERT INTO template (template_id, name, icon, is_enable) VALUES ( ?, ?, ?,1 )",
               {templateId, EncryptPlain(name), icon});
}

}  // namespace

// Returns nothing on success and otherwise the first error, with no later step tried. Each step
// opens its own connection, so this function holds none while the steps run.
std::optional<StorageError> UpdateToCurrentVersion(const std::string& dbPath,
                                                   const std::string& masterKey) {
    using Step = std::optional<StorageError> (*)(const std::string&, const std::string&);
    // Entry 0 leads to version 2, hence the index target - 2. A file at version 15 runs
    // kSteps[14], which is UpdateToVersion16, and then kSteps[15], which is UpdateToVersion17.
    // When kCurrentDBVersion is raised, the new step must be appended here, or the loop reads past
    // the end of the array.
    static constexpr Step kSteps[] = {
        UpdateToVersion2,  UpdateToVersion3,  UpdateToVersion4,  UpdateToVersion5,
        UpdateToVersion6,  UpdateToVersion7,  UpdateToVersion8,  UpdateToVersion9,
        UpdateToVersion10, UpdateToVersion11, UpdateToVersion12, UpdateToVersion13,
        UpdateToVersion14, UpdateToVersion15, UpdateToVersion16, UpdateToVersion17,
    };
    const char* const suffix = " in proc. UpdateToCurrentVersion.";
    // An unreadable version is not version 0: the file is not known to be current.
    int version = 0;
    // The connection lives only in this block, so it is gone before the first step opens its own
    // and asks for the write lock.
    try {
        DbOperation op(dbPath, masterKey);
        // atoi gives 0 for a text that does not start with a number, and the range check below
        // then catches it.
        version = std::atoi(ReadDBParam(op.db, "dbversion", masterKey).c_str());
    } catch (const CppSQLite3Exception& e) {
        return DatabaseError(kDbErrorPrefix, e, suffix);
    }
    // A number below 1 or above kCurrentDBVersion ends the function without any write, the index
    // included. A file already at kCurrentDBVersion passes this check, skips the loop and still
    // gets the index.
    if (version < 1 || version > kCurrentDBVersion) return std::nullopt;
    // After a failed step the later steps wait for it, since each records its own number and
    // would otherwise mark the file as upgraded past the step that failed.
    for (int target = version + 1; target <= kCurrentDBVersion; ++target)
        if (std::optional<StorageError> error = kSteps[target - 2](dbPath, masterKey)) return error;
    // The index belongs to no version and is requested on every call that gets this far. The
    // statement must therefore accept an index that already exists.
    try {
        DbOperation op(dbPath, masterKey);
        op.db.Execute(kCreateFieldNameIndex);
        return std::nullopt;
    } catch (const CppSQLite3Exception& e) {
        return DatabaseError(kDbErrorPrefix, e, suffix);
    }
}

// Introduces template 7 for web forms together with its fields. Steps 3, 6, 8 and 12 rely on that
// number.
std::optional<StorageError> UpdateToVersion2(const std::string& dbPath,
                                             const std::string& masterKey) {
    return RunStep(2, dbPath, masterKey, [](CppSQLite3DB& db) {
        // The icon is 0 only for the time being: step 8 sets it to 187.
        db.Execute("INSERT INTO template (template_id, name, icon, is_enable) VALUES ( 7, ?, 0,1 )",
                   {EncryptPlain(LoadString(IDS_WEB_FORM_TEMPLATE))});
        // The two UPDATE statements rename existing catalogue rows and make them "int" fields;
        // is_encrypted is not touched, so their values stay readable with the key they had.
        db.Execute(
            "UPDATE field SET name = ? , type = 'int', is_popupmenu = 0 WHERE  field_id = ?;",
            {EncryptPlain(LoadString(IDS_SHOW_ON_TOOLBAR)), kFieldShowOnToolbar});
        db.Execute(
            "UPDATE field SET name = ? , type = 'int', is_popupmenu = 0 WHERE  field_id = ?;",
            {EncryptPlain(LoadString(IDS_AUTOLOGIN)), kFieldAutologin});
        // Step 3 later replaces kFieldUrl by kFieldWebFormAddress among this template's fields.
        AddTemplateFields(db, 7, {1, 2, 3, 4, 5, 6, 7, 8, 11, 98, 99});
        // Changes only the type and the menu flag of the three e-mail fields; their names and
        // stored values remain.
        db.Execute(
            "UPDATE field SET type = 'string', is_popupmenu = 0 WHERE  field_id = ? OR field_id = "
            "? OR field_id = ?;",
            {kFieldEmail, kFieldEmail2, kFieldEmail3});
    });
}

// Gives web forms an address field of their own and changes the key of the template numbers. Step
// 12 depends on the second part, because it looks for template 7 under the built-in key.
std::optional<StorageError> UpdateToVersion3(const std::string& dbPath,
                                             const std::string& masterKey) {
    return RunStep(3, dbPath, masterKey, [&masterKey](CppSQLite3DB& db) {
        // Moves the template number (field 2) from the master key to the built-in key. The
        // step's transaction matters most here: a retry after a partial run would decipher
        // already moved values with the master key and so destroy them.
        db.Execute(
            "UPDATE field SET name = ? , type = 'url', is_encrypted = 0 WHERE  field_id = ?;",
            {EncryptPlain("WebForm URL"), kFieldWebFormAddress});
        // Only template 7 is switched to the new field; other templates keep kFieldUrl.
        db.Execute(
            "UPDATE template_fields  SET field_id = ? WHERE template_id = 7 AND field_id = ?",
            {kFieldWebFormAddress, kFieldUrl});
        // The flag tells readers which key a value is under, so it has to change in the same
        // transaction as the values rewritten below.
        db.Execute("UPDATE field SET is_encrypted = 0 WHERE   field_id = ?", {kFieldTemplateId});

        CEncryption master;
        master.SetKey(masterKey);
        // Numbers are deciphered and collected before the first write, because the updates below
        // change the very rows this query selects.
        std::vector<std::pair<int, std::string>> templateNumbers;
        CppSQLite3Query q = db.Query("SELECT object_id, value FROM object_data WHERE field_id = ?",
                                     {kFieldTemplateId});
        for (; !q.AtEnd(); q.Next())
            templateNumbers.emplace_back(q.GetInt("object_id"),
                                         master.DecryptString(q.GetText("value")));
        // Unlike a query declared in a for statement, `q` lives until the lambda ends, so it is
        // finished explicitly before the updates.
        q.Finish();
        // EncryptPlain puts the number under the built-in key. The record id and the field id
        // together address the value, so other values of the record are left alone.
        for (const auto& [objectId, number] : templateNumbers)
            db.Execute("UPDATE object_data SET value = ? WHERE   field_id = ? AND  object_id = ?",
                       {EncryptPlain(number), kFieldTemplateId, objectId});
    });
}

// There is no WHERE clause: each existing record gets the same color and custom_1, whatever it
// held before.
std::optional<StorageError> UpdateToVersion4(const std::string& dbPath,
                                             const std::string& masterKey) {
    return RunStep(4, dbPath, masterKey, [](CppSQLite3DB& db) {
        db.Execute("UPDATE object SET color = 16777215, custom_1 = 0;");
    });
}

// Gives all existing users the same rights text and overwrites what custom_1 and custom_2 held.
// The text has eleven numbers, matching kRightsCount, and both the edit right and the right to
// delete web forms are 1 in it.
std::optional<StorageError> UpdateToVersion5(const std::string& dbPath,
                                             const std::string& masterKey) {
    return RunStep(5, dbPath, masterKey, [&masterKey](CppSQLite3DB& db) {
        db.Execute("UPDATE user SET custom_1 = 0, custom_2 =?;", {EncryptPlain(kInitialRights)});
        // Goes through the step's connection, so this parameter and the users' rights are
        // committed together.
        WriteDBParam(db, "autversion", "1", masterKey);
    });
}

// Adds the bookmarks table and one more field. The field has to be entered in three places: the
// catalogue, each template's field list and each existing record.
std::optional<StorageError> UpdateToVersion6(const std::string& dbPath,
                                             const std::string& masterKey) {
    return RunStep(6, dbPath, masterKey, [](CppSQLite3DB& db) {
        db.Execute(
            "CREATE TABLE bookmarks (user_id INTEGER NOT NULL,object_id INTEGER NOT NULL, action "
            "INTEGER DEFAULT '1', custom_1 CHAR, custom_2 CHAR, custom_3 CHAR, custom_4 CHAR, "
            "custom_5 CHAR)");
        NameStringField(db, kFieldDaduzUdara, "DaduzUdara");
        // Template 7 is present by now because step 2 created it; templates 8 and 9 come only with
        // steps 16 and 17.
        for (int templateId : {1, 2, 3, 4, 5, 6, 7})
            AddTemplateFields(db, templateId, {kFieldDaduzUdara});

        // The record ids are collected first and the query is finished, so no read is open during
        // the inserts.
        std::vector<int> objectIds;
        CppSQLite3Query q = db.Query("Select object.object_id  From object");
        for (; !q.AtEnd(); q.Next()) objectIds.push_back(q.GetInt(0));
        q.Finish();
        // Gives each existing record a row for the new field. The value column is left out and
        // takes the table's default, so the row exists but no text is enciphered for it.
        for (int objectId : objectIds)
            db.Execute("INSERT INTO object_data (field_id, object_id) VALUES ( ?, ?)",
                       {kFieldDaduzUdara, objectId});
    });
}

// Makes four more fields available as list columns and adds them to the column settings of each
// folder and user.
std::optional<StorageError> UpdateToVersion7(const std::string& dbPath,
                                             const std::string& masterKey) {
    return RunStep(7, dbPath, masterKey, [](CppSQLite3DB& db) {
        // Removes this column from folder 1 for all users first, because the loop below inserts it
        // again for each folder and user and would otherwise add a second row there.
        db.Execute("DELETE FROM list_field  WHERE  folder_id = 1 and field_id = ?",
                   {kFieldModified});
        for (int fieldId : {kFieldModified, kFieldModifier, kFieldComments, kFieldExpires})
            db.Execute("UPDATE field  SET is_list = 1 WHERE field_id = ?;", {fieldId});

        // folder_param has the folder and user pairs for which settings exist; only these get the
        // new columns.
        std::vector<std::pair<int, int>> folderUsers;
        CppSQLite3Query q =
            db.Query("Select folder_param.folder_id, folder_param.user_id From folder_param;");
        for (; !q.AtEnd(); q.Next()) folderUsers.emplace_back(q.GetInt(0), q.GetInt(1));
        q.Finish();
        // Each pair gets four rows, so 3 pairs make 12 inserts. The columns start with visible = 0
        // and width 100, and the users' existing column rows are not changed.
        for (const auto& [folderId, userId] : folderUsers) {
            for (int fieldId : {kFieldModified, kFieldModifier, kFieldComments, kFieldExpires}) {
                // The field id is bound twice: once as field_id and once as forder, which gives
                // the new columns distinct order numbers within a folder.
                db.Execute(
                    "INSERT INTO list_field (folder_id, user_id, field_id, forder, sorte, asc, "
                    "custom_1, custom_2, custom_3, custom_4, custom_5, width, visible, align, "
                    "disablesizing, is_bitmap) VALUES ( ?,? ,? ,? , 0, 1, '','' ,'' ,'' ,'' ,100 "
                    ",0 ,0 ,0 ,1 );",
                    {folderId, userId, fieldId, fieldId});
            }
        }
    });
}

// Sets the icons and enables the templates listed. Template 5 is absent from the list and gets its
// icon in step 10.
std::optional<StorageError> UpdateToVersion8(const std::string& dbPath,
                                             const std::string& masterKey) {
    return RunStep(8, dbPath, masterKey, [](CppSQLite3DB& db) {
        constexpr std::pair<int, int> kIcons[] = {{1, 173}, {2, 25},  {3, 165},
                                                  {4, 80},  {6, 176}, {7, 187}};
        // A template the user has deleted simply matches no row, so the step does not fail on it.
        for (const auto& [templateId, icon] : kIcons)
            db.Execute("UPDATE template SET icon = ?, is_enable = 1 WHERE    template_id = ?;",
                       {icon, templateId});
    });
}

// Sets custom_1 to 1 in all rows of folder_param, replacing earlier values.
std::optional<StorageError> UpdateToVersion9(const std::string& dbPath,
                                             const std::string& masterKey) {
    return RunStep(9, dbPath, masterKey,
                   [](CppSQLite3DB& db) { db.Execute("UPDATE folder_param SET custom_1 = 1;"); });
}

// Names the city field and then extends template 5, which is also enabled and given its icon here.
std::optional<StorageError> UpdateToVersion10(const std::string& dbPath,
                                              const std::string& masterKey) {
    return RunStep(10, dbPath, masterKey, [](CppSQLite3DB& db) {
        NameStringField(db, kFieldCity, "City");
        db.Execute("UPDATE template SET icon = 174, is_enable = 1 WHERE    template_id = 5;");
        // The order of this list has no lasting effect on exports: step 15 numbers the fields by
        // ascending id.
        AddTemplateFields(db, 5,
                          {8,  3,  4,  5,  6,  1,  2,  7,  13, 14, 15, 16,  17, 19, 20, 18, 33,
                           34, 35, 36, 79, 56, 50, 51, 52, 53, 58, 59, 102, 37, 39, 41, 43, 44,
                           45, 46, 47, 21, 22, 23, 24, 26, 27, 28, 30, 31,  89, 90, 91, 92});
    });
}

// Adds the search history and makes sure that it goes when its user is deleted.
std::optional<StorageError> UpdateToVersion11(const std::string& dbPath,
                                              const std::string& masterKey) {
    return RunStep(11, dbPath, masterKey, [](CppSQLite3DB& db) {
        db.Execute(
            "CREATE TABLE search_history (user_id INTEGER NOT NULL,history_id INTEGER NOT NULL "
            "PRIMARY KEY AUTOINCREMENT,value CHAR);");
        // SQLite cannot alter a trigger, so it is dropped and created again with its full body.
        // There is no IF EXISTS, so a file without the trigger fails here and is rolled back.
        db.Execute("DROP TRIGGER delete_user");
        // The new body must repeat the earlier DELETE statements besides adding search_history;
        // one left out would leave rows of deleted users behind.
        db.Execute(
            "CREATE TRIGGER delete_user BEFORE DELETE ON user BEGIN DELETE FROM folder_param WHERE "
            "user_id = old.user_id; DELETE FROM list_field WHERE user_id = old.user_id; DELETE "
            "FROM user_param WHERE user_id = old.user_id; DELETE FROM bookmarks WHERE user_id = "
            "old.user_id;  DELETE FROM search_history WHERE user_id = old.user_id; END;");
    });
}

// Adds per-user settings for web-form records, extends both delete triggers to clear them, and
// fills the table for the users and records that already exist.
std::optional<StorageError> UpdateToVersion12(const std::string& dbPath,
                                              const std::string& masterKey) {
    return RunStep(12, dbPath, masterKey, [](CppSQLite3DB& db) {
        db.Execute(
            "CREATE TABLE webform_param (user_id INTEGER NOT NULL DEFAULT '1',\tobject_id INTEGER "
            "NOT NULL, action INTEGER NOT NULL DEFAULT '3', custom_1 VARCHAR,custom_2 "
            "VARCHAR,custom_3 VARCHAR, custom_4 VARCHAR, custom_5 VARCHAR,PRIMARY KEY (user_id, "
            "object_id));");
        // Replaces the trigger made in step 11 by one that also clears webform_param. A later
        // table with a user_id needs the same treatment.
        db.Execute("DROP TRIGGER delete_user");
        db.Execute(
            "CREATE TRIGGER delete_user BEFORE DELETE ON user BEGIN DELETE FROM folder_param WHERE "
            "user_id = old.user_id; DELETE FROM list_field WHERE user_id = old.user_id; DELETE "
            "FROM user_param WHERE user_id = old.user_id; DELETE FROM bookmarks WHERE user_id = "
            "old.user_id;  DELETE FROM search_history WHERE user_id = old.user_id; DELETE FROM "
            "webform_param WHERE user_id = old.user_id; END;");

        // Every user gets the default action for every web-form record.
        CEncryption builtIn;
        // Step 3 moved the template numbers to the built-in key, so that key and not the master
        // key finds them.
        builtIn.SetKey(BuiltInKey());
        std::vector<std::pair<int, int>> userForms;
        // The comparison is made on the stored cipher text, so it relies on EncryptInt(7) giving
        // the same text each time under one key. User and object are joined without a condition,
        // which pairs every user with every matching record: 3 users and 4 web forms give 12 rows.
        CppSQLite3Query q = db.Query(
            "Select user.user_id, object.object_id, object_data.field_id, object_data.value From "
            "user,object Inner Join object_data On object.object_id = object_data.object_id Where "
            "object_data.field_id = ? And object_data.value = ?;",
            {kFieldTemplateId, builtIn.EncryptInt(7)});
        for (; !q.AtEnd(); q.Next()) userForms.emplace_back(q.GetInt(0), q.GetInt(1));
        q.Finish();
        // The action column is left out and takes the default 3 declared in the table above. The
        // primary key (user_id, object_id) allows one row for each pair.
        for (const auto& [userId, objectId] : userForms)
            db.Execute("INSERT INTO webform_param (user_id, object_id)VALUES (? ,? );",
                       {userId, objectId});

        // The same rebuild for records: the new body keeps the earlier deletions and adds
        // webform_param.
        db.Execute("DROP TRIGGER delete_object");
        db.Execute(
            "CREATE TRIGGER delete_object BEFORE DELETE ON object BEGIN DELETE FROM object_data "
            "WHERE object_id = old.object_id; DELETE FROM object_data_history WHERE object_id = "
            "old.object_id; DELETE FROM bookmarks\tWHERE object_id = old.object_id; DELETE\tFROM "
            "webform_param WHERE object_id = old.object_id; END;");
    });
}

// Adds the table for attached files, whose contents are kept in the database as a blob.
// AUTOINCREMENT keeps the id of a deleted file from being given to a new one.
std::optional<StorageError> UpdateToVersion13(const std::string& dbPath,
                                              const std::string& masterKey) {
    return RunStep(13, dbPath, masterKey, [](CppSQLite3DB& db) {
        db.Execute(
            "CREATE TABLE files (file_id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, "
            "object_id INTEGER, name CHAR,path CHAR,value blob, custom_1 CHAR, custom_2 CHAR, "
            "custom_3 CHAR, custom_4 CHAR, custom_5 CHAR);");
        // Attachments must go with their record, so the trigger from step 12 is replaced by one
        // that also clears the files table.
        db.Execute("DROP TRIGGER delete_object");
        db.Execute(
            "CREATE TRIGGER delete_object BEFORE DELETE ON object BEGIN DELETE FROM object_data "
            "WHERE object_id = old.object_id; DELETE FROM object_data_history WHERE object_id = "
            "old.object_id; DELETE FROM bookmarks\tWHERE object_id = old.object_id; DELETE\tFROM "
            "webform_param WHERE object_id = old.object_id; DELETE\tFROM files WHERE object_id = "
            "old.object_id; END;");
    });
}

// Creates the event log table and stores its initial switches as database parameters, in one
// transaction.
std::optional<StorageError> UpdateToVersion14(const std::string& dbPath,
                                              const std::string& masterKey) {
    return RunStep(14, dbPath, masterKey, [&masterKey](CppSQLite3DB& db) {
        db.Execute(
            "CREATE TABLE logfile (event_id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE,Date "
            "CHAR,Event CHAR, Object INTEGER, Information CHAR, User INTEGER, Computer CHAR, "
            "IPAddress CHAR, custom_1 CHAR, custom_2 CHAR, custom_3 CHAR, custom_4 CHAR, custom_5 "
            "CHAR);");
        // Logons, errors and changed values are logged; record events are not.
        constexpr std::pair<const char*, const char*> kLogSwitches[] = {
            {"log", "1"},     {"logday", "7"},  {"logpar1", "0"}, {"logpar2", "0"},
            {"logpar3", "0"}, {"logpar4", "0"}, {"logpar5", "1"}, {"logpar6", "1"},
            {"logpar7", "1"}, {"logpar8", "0"}, {"logpar9", "0"},
        };
        // The switches are written through the step's connection, so no file can have the new
        // version number with only some of them set.
        for (const auto& [paramId, value] : kLogSwitches)
            WriteDBParam(db, paramId, value, masterKey);
    });
}

// Adds export settings to templates: which fields are shown and in which position, separately for
// HTML, text and XML.
std::optional<StorageError> UpdateToVersion15(const std::string& dbPath,
                                              const std::string& masterKey) {
    return RunStep(15, dbPath, masterKey, [](CppSQLite3DB& db) {
        // Rebuilds template_fields with the export columns. Without the step's transaction a
        // failure after the old table is dropped would leave every template without fields,
        // and the retry would stop at the copy that is already there.
        db.Execute("CREATE TABLE template_fields_1908687 AS SELECT * FROM template_fields;");
        db.Execute("DROP TABLE template_fields;");
        // The pair of template and field becomes the primary key. A pair stored twice in the old
        // table would make the copy below fail, and the whole step would be rolled back.
        db.Execute(
            "CREATE TABLE template_fields (template_id INTEGER NOT NULL,field_id INTEGER NOT NULL, "
            "exphtmlvisible INTEGER DEFAULT '1', exptxtvisible INTEGER DEFAULT '1', expxmlvisible "
            "INTEGER DEFAULT '1', exphtmlsorte INTEGER, exptxtsorte INTEGER, expxmlsorte INTEGER, "
            "custom_1 VARCHAR, custom_2 VARCHAR, custom_3 VARCHAR, custom_4 VARCHAR, custom_5 "
            "VARCHAR,PRIMARY KEY (template_id, field_id));");
        // Only the two ids are carried over. The visibility columns take their default 1, so each
        // field is exported at first, and the positions stay NULL until the loop below sets them.
        db.Execute(
            "INSERT INTO template_fields (template_id, field_id)SELECT template_id, field_id FROM "
            "template_fields_1908687;");
        db.Execute("DROP TABLE template_fields_1908687;");

        // Each template's fields get export positions 1, 2, 3 ... in ascending field id.
        std::vector<std::pair<int, int>> pairs;
        // The sorting by template matters as much as the one by field: the counter restarts
        // whenever the template changes, so a template's rows must stand together.
        CppSQLite3Query q = db.Query(
            "Select template_fields.template_id, template_fields.field_id From template_fields "
            "Order By template_fields.template_id, template_fields.field_id;");
        for (; !q.AtEnd(); q.Next()) pairs.emplace_back(q.GetInt(0), q.GetInt(1));
        q.Finish();
        int counter = 0;
        int previousTemplate = 0;
        // Marks the first row, so that the counter's start does not depend on the value
        // previousTemplate begins with.
        bool first = true;
        for (const auto& [templateId, fieldId] : pairs) {
            // For the pairs (1,2), (1,5), (2,1) the positions become 1, 2 and 1, as the counter is
            // reset when template 2 begins.
            if (first || templateId != previousTemplate) counter = 0;
            first = false;
            previousTemplate = templateId;
            const int position = counter + 1;
            // The same position goes into all three formats, so they start with an identical
            // order.
            db.Execute(
                "UPDATE template_fields SET exphtmlsorte = ?, exptxtsorte = ?, expxmlsorte = ? "
                "WHERE  template_id = ? and   field_id = ?",
                {position, position, position, templateId, fieldId});
            ++counter;
        }

        // Turns the three custom columns to 1 for all templates present at this point; templates
        // added by later steps are not covered by this statement.
        db.Execute("UPDATE template SET custom_1 = 1, custom_2 = 1, custom_3 = 1;");
        // Replaces the folder trigger by one that also deletes the folder's records. Each of those
        // deletions fires delete_object in turn, which clears the records' values, history,
        // bookmarks, web-form settings and files.
        db.Execute("DROP TRIGGER delete_folder");
        db.Execute(
            "CREATE TRIGGER delete_folder BEFORE DELETE ON folder BEGIN DELETE FROM folder_param "
            "WHERE folder_id = old.folder_id; DELETE FROM list_field WHERE folder_id = "
            "old.folder_id; DELETE FROM object WHERE folder_id = old.folder_id; END;");
    });
}

// Adds template 8 for cell phones and names seven catalogue fields for it.
std::optional<StorageError> UpdateToVersion16(const std::string& dbPath,
                                              const std::string& masterKey) {
    return RunStep(16, dbPath, masterKey, [](CppSQLite3DB& db) {
        AddTemplate(db, 8, LoadString(IDS_CELL_PHONE_TEMPLATE), 149);
        constexpr std::pair<int, const char*> kPhoneFields[] = {
            {103, "Mobile Operator"}, {104, "PIN1"}, {105, "PUK1"}, {106, "PIN2"}, {107, "PUK2"},
            {108, "Model"},           {109, "IMEI"},
        };
        // The ids 103 to 109 must already have catalogue rows, since NameStringField only updates.
        // Their values are enciphered fields, like other string fields named this way.
        for (const auto& [fieldId, name] : kPhoneFields) NameStringField(db, fieldId, name);
        // The template mixes fields shared with other templates and the seven named above. The
        // rows take the export visibility default of 1 from the table built in step 15.
        AddTemplateFields(db, 8,
                          {1, 2, 3, 4, 5, 6, 7, 8, 11, 101, 37, 103, 104, 105, 106, 107, 108, 109});
    });
}

// Adds template 9 for FTP servers, the last entry of kSteps. Its name is loaded from the string
// resources when the step runs and stored, so the file keeps that text from then on.
std::optional<StorageError> UpdateToVersion17(const std::string& dbPath,
                                              const std::string& masterKey) {
    return RunStep(17, dbPath, masterKey, [](CppSQLite3DB& db) {
        AddTemplate(db, 9, LoadString(IDS_FTP_SERVER_TEMPLATE), 119);
        NameStringField(db, kFieldRemoteDir, "Remote Dir");
        AddTemplateFields(db, 9, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 101, 110});
    });
}

}  // namespace vc
