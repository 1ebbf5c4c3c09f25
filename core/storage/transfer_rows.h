#pragma once
// The rows import and export read in bulk, each kind in one query and handed over row by row
// as stored (enciphered texts with the is_encrypted flag of their field): the caller holds the
// ciphers. Every function works on the caller's connection and throws CppSQLite3Exception on a
// database error.
#include "core/storage/cppsqlite3.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vc {

// Every folder: id, parent (0 for none) and name as stored.
struct StoredFolder {
    int id = 0;
    int parent = 0;
    std::string name;
};
std::vector<StoredFolder> ListAllFolders(CppSQLite3DB& db);

// (record id, folder id) of every record outside `folder`.
std::vector<std::pair<int, int>> ListRecordsOutside(CppSQLite3DB& db, int folder);

// One value of a record with its field's catalogue entry.
struct StoredRecordValue {
    int objectId = 0;
    int fieldId = 0;
    std::string name;  // the field's name, built-in key
    std::string type;
    std::string value;
    int isEncrypted = 1;  // the field's, 1 when it has none
    bool custom = false;
    bool web = false;
    std::string mark;  // object_data.custom_1
};
// Every value of every record, by record and then in the order the values were stored.
void VisitAllRecordValues(CppSQLite3DB& db,
                          const std::function<void(const StoredRecordValue&)>& onRow);
// The values of the fields in `fieldIds` of every record outside `folder` (name, type, custom,
// web and mark left empty).
void VisitRecordValuesOutside(CppSQLite3DB& db, const std::vector<int>& fieldIds, int folder,
                              const std::function<void(const StoredRecordValue&)>& onRow);
// The web fields' values of every record (fieldId, custom and web left empty).
void VisitWebFieldValues(CppSQLite3DB& db,
                         const std::function<void(const StoredRecordValue&)>& onRow);

// (file id, record id, file name as stored) of every attached file.
struct StoredFileRow {
    int64_t fileId = 0;
    int objectId = 0;
    std::string name;
};
void VisitAttachedFiles(CppSQLite3DB& db, const std::function<void(const StoredFileRow&)>& onRow);

}  // namespace vc
