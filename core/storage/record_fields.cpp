#include "core/storage/record_fields.h"

#include "core/storage/encryption.h"
#include "core/storage/field_ids.h"

namespace vc {
namespace {

constexpr const char* kFieldValuesOfRecord =
    "SELECT field.name, object_data.value, field.is_encrypted, field.field_id FROM field "
    "INNER JOIN object_data ON object_data.field_id = field.field_id WHERE "
    "object_data.object_id = ?";

std::vector<StoredFieldValue> CollectFieldValues(CppSQLite3DB& db, const std::string& sql,
                                                 const SqlParams& params) {
    std::vector<StoredFieldValue> rows;
    for (CppSQLite3Query q = db.Query(sql, params); !q.AtEnd(); q.Next())
        rows.push_back({q.GetInt(3), q.GetText(0, ""), q.GetText(1, ""), q.GetInt(2)});
    return rows;
}

}  // namespace

std::vector<StoredFieldValue> ReadRecordFields(CppSQLite3DB& db, int objectId) {
    return CollectFieldValues(db, std::string(kFieldValuesOfRecord) + ";", {objectId});
}

std::vector<StoredFieldValue> ReadRecordFields(CppSQLite3DB& db, int objectId,
                                               const std::vector<int>& fieldIds) {
    if (fieldIds.empty()) return {};
    // One placeholder per id: the statement's text depends on the count only.
    std::string sql = std::string(kFieldValuesOfRecord) + " AND object_data.field_id IN (";
    SqlParams params{objectId};
    for (size_t i = 0; i < fieldIds.size(); ++i) {
        sql += i == 0 ? "?" : ", ?";
        params.emplace_back(fieldIds[i]);
    }
    return CollectFieldValues(db, sql + ");", params);
}

int WriteStoredFieldValue(CppSQLite3DB& db, int objectId, int fieldId, const std::string& stored) {
    return db.Execute("UPDATE object_data SET value = ? WHERE field_id = ? AND object_id = ?",
                      {stored, fieldId, objectId});
}

void WriteOrAddStoredFieldValue(CppSQLite3DB& db, int objectId, int fieldId,
                                const std::string& stored) {
    if (db.Execute("UPDATE object_data SET value = ? WHERE field_id = ? AND object_id = ?;",
                   {stored, fieldId, objectId}) == 0)
        db.Execute("INSERT INTO object_data (field_id, object_id, value) VALUES (?, ?, ?);",
                   {fieldId, objectId, stored});
}

int CountRecords(CppSQLite3DB& db) {
    return db.QueryInt("SELECT count(*) FROM object");
}

int CountRecordsOfTemplate(CppSQLite3DB& db, const std::string& storedTemplate) {
    return db.QueryInt("SELECT count(*) FROM object_data WHERE field_id = ? AND value = ?",
                       {kFieldTemplateId, storedTemplate});
}

std::vector<std::pair<int, std::string>> ListRecordFieldNames(CppSQLite3DB& db, int objectId) {
    std::vector<std::pair<int, std::string>> fields;
    CEncryption builtIn;
    builtIn.SetKey(BuiltInKey());
    for (auto q = db.Query("SELECT field.field_id, field.name FROM object_data INNER JOIN field ON "
                           "field.field_id = object_data.field_id WHERE object_data.object_id = ? "
                           "ORDER BY field.field_id",
                           {objectId});
         !q.AtEnd(); q.Next())
        fields.emplace_back(q.GetInt(0), builtIn.DecryptString(q.GetText(1, "")));
    return fields;
}

bool FieldNamed(CppSQLite3DB& db, const std::string& name) {
    CEncryption builtIn;
    builtIn.SetKey(BuiltInKey());
    for (auto q = db.Query("SELECT name FROM field"); !q.AtEnd(); q.Next())
        if (builtIn.DecryptString(q.GetText(0, "")) == name) return true;
    return false;
}

std::vector<std::pair<int, std::optional<std::string>>> ReadStoredValues(CppSQLite3DB& db,
                                                                         int objectId) {
    std::vector<std::pair<int, std::optional<std::string>>> values;
    for (auto q =
             db.Query("SELECT field_id, value FROM object_data WHERE object_id = ?", {objectId});
         !q.AtEnd(); q.Next())
        values.emplace_back(q.GetInt(0),
                            q.Text(1) == nullptr ? std::nullopt : std::optional(q.GetText(1)));
    return values;
}

bool RecordHasField(CppSQLite3DB& db, int objectId, int fieldId) {
    return db.QueryInt("SELECT count(*) FROM object_data WHERE field_id = ? and object_id = ?;",
                       {fieldId, objectId}) > 0;
}

int ReadFieldEncryption(CppSQLite3DB& db, int fieldId) {
    CppSQLite3Query q = db.Query("SELECT is_encrypted FROM field WHERE field_id = ?;", {fieldId});
    return q.AtEnd() ? 0 : q.GetInt(0);
}

void SetRecordColumn(CppSQLite3DB& db, int objectId, RecordColumn column, int value) {
    const char* sql =
        column == RecordColumn::Icon        ? "UPDATE object SET icon = ? WHERE object_id = ?;"
        : column == RecordColumn::RowColour ? "UPDATE object SET color = ? WHERE object_id = ?;"
                                            : "UPDATE object SET custom_1 = ? WHERE object_id = ?;";
    db.Execute(sql, {value, objectId});
}

void AddBookmark(CppSQLite3DB& db, int userId, int objectId) {
    db.Execute("INSERT INTO bookmarks (user_id, object_id, action) VALUES (?, ?, 1);",
               {userId, objectId});
}

void SetBookmarkAction(CppSQLite3DB& db, int userId, int objectId, int action) {
    db.Execute("UPDATE bookmarks SET action = ? WHERE user_id = ? and object_id = ?",
               {action, userId, objectId});
}

void DeleteRecordFieldValue(CppSQLite3DB& db, int objectId, int fieldId) {
    db.Execute("DELETE FROM object_data WHERE object_id = ? AND field_id = ?;",
               {objectId, fieldId});
}

int InsertRecordRows(CppSQLite3DB& db, int folder, int icon, int color, int templateId) {
    db.Execute("INSERT INTO object (folder_id,icon,color,custom_1) VALUES ( ?,?,?,0);",
               {folder, icon, color});
    const int objectId = static_cast<int>(db.LastInsertId());
    std::vector<int> fieldIds;
    for (CppSQLite3Query q =
             db.Query("SELECT FIELD.* FROM FIELD INNER JOIN TEMPLATE_FIELDS ON FIELD.field_id = "
                      "TEMPLATE_FIELDS.field_id WHERE (((TEMPLATE_FIELDS.template_id)=?));",
                      {templateId});
         !q.AtEnd(); q.Next())
        fieldIds.push_back(q.GetInt("field_id"));
    for (int fieldId : fieldIds)
        db.Execute("INSERT INTO object_data (field_id, object_id) VALUES ( ?,? );",
                   {fieldId, objectId});
    return objectId;
}

int DeleteRecordRow(CppSQLite3DB& db, int objectId) {
    return db.Execute("DELETE FROM object WHERE  object_id = ?;", {objectId});
}

void VisitRecordLooks(CppSQLite3DB& db, const std::function<void(const RecordLook&)>& onRow) {
    for (auto q = db.Query("SELECT object_id, folder_id, icon, color, custom_1 FROM object "
                           "ORDER BY object_id");
         !q.AtEnd(); q.Next())
        onRow({q.GetInt(0), q.GetInt(1, 0), q.GetInt(2, -1),
               static_cast<uint32_t>(q.GetInt(3, 16777215)),
               static_cast<uint32_t>(q.GetInt(4, 0))});
}

void VisitFieldValues(CppSQLite3DB& db, const std::vector<int>& fieldIds,
                      const std::function<void(const RecordFieldRow&)>& onRow) {
    if (fieldIds.empty()) return;
    // One placeholder per id: the statement's text depends on the count only.
    std::string sql =
        "SELECT object_data.object_id, object_data.field_id, object_data.value, "
        "field.is_encrypted FROM object_data INNER JOIN field ON field.field_id = "
        "object_data.field_id WHERE object_data.field_id IN (";
    SqlParams params;
    for (size_t i = 0; i < fieldIds.size(); ++i) {
        sql += i == 0 ? "?" : ", ?";
        params.emplace_back(fieldIds[i]);
    }
    RecordFieldRow row;
    for (auto q = db.Query(sql + ")", params); !q.AtEnd(); q.Next()) {
        row.objectId = q.GetInt(0);
        row.fieldId = q.GetInt(1);
        row.stored = q.GetText(2, "");
        row.isEncrypted = q.GetInt(3, 0);
        onRow(row);
    }
}

std::optional<int> FirstWebFieldOfType(CppSQLite3DB& db, int objectId, const std::string& type) {
    auto q = db.Query(
        "SELECT object_data.field_id FROM object_data INNER JOIN field ON "
        "field.field_id = object_data.field_id WHERE object_data.object_id = ? AND "
        "field.is_web = 1 AND field.type = ? ORDER BY object_data.field_id LIMIT 1",
        {objectId, type});
    if (q.AtEnd()) return std::nullopt;
    return q.GetInt(0);
}

std::vector<std::string> ListMenuFieldNames(CppSQLite3DB& db, int objectId, bool custom) {
    static constexpr char kGeneralFields[] =
        "SELECT name FROM FIELD, OBJECT_DATA WHERE FIELD.field_id = OBJECT_DATA.field_id AND "
        "FIELD.is_custom = 0 AND length(OBJECT_DATA.value)>0 AND OBJECT_DATA.value <> '\n' AND "
        "is_popupmenu = 1 AND FIELD.type<>'date' AND OBJECT_DATA.object_id=? ORDER BY "
        "OBJECT_DATA.field_id;";
    static constexpr char kCustomFields[] =
        "SELECT name FROM FIELD, OBJECT_DATA WHERE FIELD.field_id = OBJECT_DATA.field_id AND "
        "length(OBJECT_DATA.value)>0 AND OBJECT_DATA.value <> '\n' AND (is_popupmenu = 1 OR "
        "is_web = 1) AND FIELD.is_custom = 1 AND FIELD.type<>'date' AND OBJECT_DATA.object_id=? "
        "ORDER BY OBJECT_DATA.field_id;";
    std::vector<std::string> names;
    CEncryption builtIn;
    builtIn.SetKey(BuiltInKey());
    for (CppSQLite3Query q = db.Query(custom ? kCustomFields : kGeneralFields, {objectId});
         !q.AtEnd(); q.Next())
        names.push_back(builtIn.DecryptString(q.GetText(0)));
    return names;
}

void SetFieldName(CppSQLite3DB& db, int fieldId, const std::string& storedName) {
    db.Execute("UPDATE field SET name = ? WHERE  field_id = ?;", {storedName, fieldId});
}

std::vector<std::pair<int, int>> ListRecordsOfTemplate(CppSQLite3DB& db,
                                                       const std::string& storedTemplate) {
    std::vector<std::pair<int, int>> records;
    for (auto q = db.Query("SELECT object.object_id, object.icon FROM object INNER JOIN "
                           "object_data ON object.object_id = object_data.object_id "
                           "WHERE object_data.field_id = ? AND value = ?",
                           {kFieldTemplateId, storedTemplate});
         !q.AtEnd(); q.Next())
        records.emplace_back(q.GetInt(0), q.GetInt(1));
    return records;
}

std::optional<TemplateEntry> ReadTemplateEntry(CppSQLite3DB& db, int templateId) {
    auto q = db.Query("SELECT name, icon FROM template WHERE template_id = ?", {templateId});
    if (q.AtEnd()) return std::nullopt;
    return TemplateEntry{DecryptPlain(q.GetText(0, "")), q.GetInt(1, -1)};
}

std::vector<std::pair<int, std::string>> ListTemplateNames(CppSQLite3DB& db) {
    std::vector<std::pair<int, std::string>> templates;
    CEncryption builtIn;
    builtIn.SetKey(BuiltInKey());
    for (auto q = db.Query("SELECT template_id, name FROM template"); !q.AtEnd(); q.Next())
        templates.emplace_back(q.GetInt(0), builtIn.DecryptString(q.GetText(1, "")));
    return templates;
}

std::vector<std::pair<int, std::string>> ListEnabledTemplates(CppSQLite3DB& db) {
    std::vector<std::pair<int, std::string>> templates;
    CEncryption builtIn;
    builtIn.SetKey(BuiltInKey());
    for (auto q = db.Query("SELECT template_id, name FROM template WHERE "
                           "is_enable = 1 ORDER BY template_id");
         !q.AtEnd(); q.Next())
        templates.emplace_back(q.GetInt(0), builtIn.DecryptString(q.GetText(1, "")));
    return templates;
}

std::vector<TemplateFieldRow> ListTemplateFields(CppSQLite3DB& db, int templateId) {
    std::vector<TemplateFieldRow> fields;
    for (auto q = db.Query(
             "SELECT field.field_id, field.name, field.type, field.is_encrypted FROM "
             "template_fields INNER JOIN field ON field.field_id = template_fields.field_id "
             "WHERE template_fields.template_id = ? ORDER BY "
             "template_fields.exphtmlsorte IS NULL, template_fields.exphtmlsorte, "
             "template_fields.field_id",
             {templateId});
         !q.AtEnd(); q.Next())
        fields.push_back({q.GetInt(0), q.GetText(1, ""), q.GetText(2, ""), q.GetInt(3, 0) != 0});
    return fields;
}

}  // namespace vc
