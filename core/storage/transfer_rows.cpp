/*
 * Reads folders, records, field values and attached file names in bulk for import and export. Two
 * functions return a finished list; the others run one query and call `onRow` for each row while
 * that query is still open. Nothing is deciphered here: values leave as stored, with the flag that
 * tells the caller which cipher applies.
 */
#include "core/storage/transfer_rows.h"

namespace vc {

// The query has no ORDER BY, so a folder may come before its parent; a caller building the tree
// must not count on parents first.
std::vector<StoredFolder> ListAllFolders(CppSQLite3DB& db) {
    std::vector<StoredFolder> folders;
    for (CppSQLite3Query q = db.Query("SELECT folder_id, parent_id, name FROM folder"); !q.AtEnd();
         q.Next())
        folders.push_back({q.GetInt(0, 0), q.GetInt(1, 0), q.GetText(2, "")});
    return folders;
}

// In SQL a NULL compared with <> is not true, so a record without a folder_id is not listed.
std::vector<std::pair<int, int>> ListRecordsOutside(CppSQLite3DB& db, int folder) {
    std::vector<std::pair<int, int>> records;
    for (CppSQLite3Query q =
             db.Query("SELECT object_id, folder_id FROM object WHERE folder_id <> ?", {folder});
         !q.AtEnd(); q.Next())
        records.emplace_back(q.GetInt(0, 0), q.GetInt(1, 0));
    return records;
}

// One `row` object is refilled for each call, so the callback must copy what it wants to keep. The
// join drops values whose field id has no row in the field table. `mark` is not read here and
// stays empty.
void VisitAllRecordValues(CppSQLite3DB& db,
                          const std::function<void(const StoredRecordValue&)>& onRow) {
    StoredRecordValue row;
    for (CppSQLite3Query q =
             db.Query("SELECT object_data.object_id, field.field_id, field.name, field.type, "
                      "object_data.value, field.is_encrypted, field.is_custom, field.is_web FROM "
                      "object_data, field ON field.field_id = object_data.field_id ORDER BY "
                      "object_data.object_id, object_data.rowid");
         !q.AtEnd(); q.Next()) {
        row.objectId = q.GetInt(0, 0);
        row.fieldId = q.GetInt(1, 0);
        row.name = q.GetText(2, "");
        row.type = q.GetText(3, "");
        row.value = q.GetText(4, "");
        // A field without a flag counts as enciphered, the same default the struct has.
        row.isEncrypted = q.GetInt(5, 1);
        row.custom = q.GetInt(6, 0) != 0;
        row.web = q.GetInt(7, 0) != 0;
        onRow(row);
    }
}

// An empty id list returns before any SQL is built, as there is nothing to look up.
void VisitRecordValuesOutside(CppSQLite3DB& db, const std::vector<int>& fieldIds, int folder,
                              const std::function<void(const StoredRecordValue&)>& onRow) {
    if (fieldIds.empty()) return;
    // One placeholder per id: the statement's text depends on the count only.
    std::string sql =
        "SELECT object_data.object_id, object_data.field_id, object_data.value, "
        "field.is_encrypted FROM object_data, field ON field.field_id = object_data.field_id "
        "WHERE object_data.field_id IN (";
    // The parameters are bound by position, so they must be added in the order of the
    // placeholders. Field ids 3 and 5 give "IN (?, ?)" with 3 and 5 bound, and the folder id must
    // follow as the last one.
    SqlParams params;
    for (size_t i = 0; i < fieldIds.size(); ++i) {
        sql += i == 0 ? "?" : ", ?";
        params.emplace_back(fieldIds[i]);
    }
    // Excludes by membership in the folder, so values of a record with a NULL folder_id are still
    // visited, unlike in ListRecordsOutside.
    sql += ") AND object_data.object_id NOT IN (SELECT object_id FROM object WHERE folder_id = ?)";
    params.emplace_back(folder);
    StoredRecordValue row;
    for (CppSQLite3Query q = db.Query(sql, params); !q.AtEnd(); q.Next()) {
        row.objectId = q.GetInt(0, 0);
        row.fieldId = q.GetInt(1, 0);
        row.value = q.GetText(2, "");
        row.isEncrypted = q.GetInt(3, 0);
        onRow(row);
    }
}

// The WHERE clause already limits the rows to custom web fields, which is why those two flags are
// not filled in. Without an ORDER BY the values of one record need not arrive together, so a
// caller has to group them by objectId.
void VisitWebFieldValues(CppSQLite3DB& db,
                         const std::function<void(const StoredRecordValue&)>& onRow) {
    StoredRecordValue row;
    for (CppSQLite3Query q = db.Query(
             "SELECT object_data.object_id, field.name, field.type, object_data.value, "
             "field.is_encrypted, object_data.custom_1 FROM object_data, field ON field.field_id = "
             "object_data.field_id WHERE field.is_custom = 1 AND field.is_web = 1");
         !q.AtEnd(); q.Next()) {
        row.objectId = q.GetInt(0, 0);
        row.name = q.GetText(1, "");
        row.type = q.GetText(2, "");
        row.value = q.GetText(3, "");
        row.isEncrypted = q.GetInt(4, 1);
        row.mark = q.GetText(5, "");
        onRow(row);
    }
}

// Each row is a temporary that lives only during the call, so the callback must copy it to keep
// it. The files' contents are not read, which keeps the pass cheap with large attachments.
void VisitAttachedFiles(CppSQLite3DB& db, const std::function<void(const StoredFileRow&)>& onRow) {
    for (CppSQLite3Query q = db.Query("SELECT file_id, object_id, name FROM files"); !q.AtEnd();
         q.Next())
        onRow({q.GetInt64(0, 0), q.GetInt(1, 0), q.GetText(2, "")});
}

}  // namespace vc
