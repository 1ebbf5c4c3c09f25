#include "core/storage/record_fields.h"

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

void DeleteRecordRow(CppSQLite3DB& db, int objectId) {
    db.Execute("DELETE FROM object WHERE  object_id = ?;", {objectId});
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
