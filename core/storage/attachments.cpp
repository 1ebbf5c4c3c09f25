#include "core/storage/attachments.h"

namespace vc {

std::vector<AttachedFileRow> ListAttachedFiles(CppSQLite3DB& db, int objectId) {
    std::vector<AttachedFileRow> files;
    for (CppSQLite3Query q =
             db.Query("SELECT file_id, name, custom_1, custom_2, custom_4 FROM files WHERE "
                      "object_id = ?;",
                      {objectId});
         !q.AtEnd(); q.Next())
        files.push_back({q.GetInt(0), q.GetText(1), q.GetText(2), q.GetText(3)});
    return files;
}

int64_t InsertFileRow(CppSQLite3DB& db, const NewFileRow& row) {
    db.Execute(
        "INSERT INTO files (object_id, name, path, value, custom_1, custom_2, custom_3, "
        "custom_4) VALUES (?, ?, ?, CAST(zeroblob(?) AS TEXT), ?, ?, ?, '');",
        {row.objectId, row.name, row.path, row.length, row.size, row.time, row.kind});
    return db.LastInsertId();
}

std::optional<FileHeader> ReadFileHeader(CppSQLite3DB& db, int64_t fileId) {
    CppSQLite3Query q = db.Query("SELECT name, custom_3 FROM files WHERE file_id = ?;", {fileId});
    if (q.AtEnd()) return std::nullopt;
    return FileHeader{q.GetText(0), q.GetText(1)};
}

void DeleteAttachedFile(CppSQLite3DB& db, int64_t fileId) {
    db.Execute("DELETE FROM files WHERE file_id = ?;", {fileId});
}

}  // namespace vc
