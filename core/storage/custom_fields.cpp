/*
 * Reads and writes the custom fields of records through joins of FIELD and OBJECT_DATA. Names pass
 * through the built-in key on the way in and out, while values go through untouched, so callers
 * decipher them. The lookups by name compare enciphered text, so they rely on the built-in key
 * giving the same stored text for the same name each time.
 */
#include "core/storage/custom_fields.h"

#include "core/storage/encryption.h"

namespace vc {

std::vector<std::string> ListUnusedCustomFieldNames(CppSQLite3DB& db, int objectId) {
    std::vector<std::string> names;
    // One cipher is keyed before the loop and serves every row; DecryptPlain would derive its keys
    // again for each name.
    CEncryption builtIn;
    builtIn.SetKey(BuiltInKey());
    for (CppSQLite3Query q =
             db.Query("SELECT field_id, name FROM FIELD WHERE (field_id NOT IN(SELECT field_id "
                      "FROM object_data WHERE object_id = ?)) AND is_custom=1 AND is_web=0;",
                      {objectId});
         !q.AtEnd(); q.Next())
        names.push_back(builtIn.DecryptString(q.GetText(1)));
    return names;
}

std::vector<RecordCustomField> ListRecordCustomFields(CppSQLite3DB& db, int objectId) {
    std::vector<RecordCustomField> fields;
    CEncryption builtIn;
    builtIn.SetKey(BuiltInKey());
    // The columns come as id, value, name, type, but the struct takes id, name, type, value, hence
    // the order 0, 2, 3, 1 below.
    for (CppSQLite3Query q = db.Query(
             "SELECT OBJECT_DATA.field_id, OBJECT_DATA.value, FIELD.name, FIELD.type FROM "
             "FIELD, OBJECT_DATA WHERE FIELD.field_id = OBJECT_DATA.field_id AND "
             "OBJECT_DATA.object_id=? AND FIELD.is_custom=1 ORDER BY OBJECT_DATA.field_id;",
             {objectId});
         !q.AtEnd(); q.Next())
        fields.push_back(
            {q.GetInt(0), builtIn.DecryptString(q.GetText(2)), q.GetText(3), q.GetText(1)});
    return fields;
}

std::optional<CustomFieldValue> ReadCustomFieldValue(CppSQLite3DB& db, int objectId, int fieldId) {
    // The pair of ids alone selects the row; is_custom is not tested here, unlike in the other
    // queries.
    CppSQLite3Query q = db.Query(
        "SELECT name, value, type FROM FIELD, OBJECT_DATA WHERE FIELD.field_id = "
        "OBJECT_DATA.field_id AND OBJECT_DATA.object_id=? AND OBJECT_DATA.field_id=?;",
        {objectId, fieldId});
    if (q.AtEnd()) return std::nullopt;
    return CustomFieldValue{DecryptPlain(q.GetText(0)), q.GetText(2), q.GetText(1)};
}

std::optional<std::string> ReadCustomFieldType(CppSQLite3DB& db, const std::string& name) {
    // The name is matched in its stored form, since SQL cannot decipher the column.
    CppSQLite3Query q =
        db.Query("SELECT type FROM field WHERE name = ? AND is_custom = 1", {EncryptPlain(name)});
    if (q.AtEnd()) return std::nullopt;
    return q.GetText(0);
}

bool RecordHasCustomField(CppSQLite3DB& db, int objectId, const std::string& name) {
    // Count(*) yields a row even when nothing matches, so QueryInt gets 0 here rather than raising
    // its no-row error.
    return db.QueryInt(
               "SELECT Count(*) FROM FIELD, OBJECT_DATA ON FIELD.field_id = "
               "OBJECT_DATA.field_id WHERE FIELD.name = ? AND FIELD.is_custom=1 AND "
               "OBJECT_DATA.object_id=?;",
               {EncryptPlain(name), objectId}) > 0;
}

// Makes up to two writes and opens no transaction itself. If the last insert fails on a record
// that already has the field, the new type or new field stays unless the caller rolls back.
int AddCustomFieldValue(CppSQLite3DB& db, int objectId, const std::string& name,
                        const std::string& type, const std::string& storedValue) {
    const std::string storedName = EncryptPlain(name);
    int fieldId = 0;
    CppSQLite3Query found =
        db.Query("SELECT field_id FROM FIELD WHERE name=? AND is_custom=1;", {storedName});
    if (found.AtEnd()) {
        found.Finish();
        db.Execute("INSERT INTO field (name, type, is_custom) VALUES (?, ?, 1);",
                   {storedName, type});
        // Must be read before the object_data insert below, which would replace the connection's
        // last id.
        fieldId = static_cast<int>(db.LastInsertId());
    } else {
        // The id is taken while the cursor still stands on the row; Finish ends the read before
        // the table is written.
        fieldId = found.GetInt(0);
        found.Finish();
        // The field row is shared, so the new type shows in every record that has a value of this
        // field.
        db.Execute("UPDATE field SET type = ? WHERE field_id = ?;", {type, fieldId});
    }
    db.Execute("INSERT INTO object_data (field_id, object_id, value) VALUES (?, ?, ?);",
               {fieldId, objectId, storedValue});
    return fieldId;
}

}  // namespace vc
