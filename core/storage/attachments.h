#pragma once
// The rows of the files attached to records (table files): every column is text, the name,
// path, size and time enciphered with the master key; the value is the file's stored stream,
// written and read in place through SQLite's blob handles by core/records/attachment_store.h.
// Every function works on the caller's connection, inside its transaction if it has one, and
// throws CppSQLite3Exception on a database error.
#include "core/storage/cppsqlite3.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vc {

// A record's attached file as its list shows it, texts as stored.
struct AttachedFileRow {
    int64_t fileId = 0;
    std::string name;
    std::string size;  // custom_1
    std::string time;  // custom_2
};
std::vector<AttachedFileRow> ListAttachedFiles(CppSQLite3DB& db, int objectId);

// Adds a file row whose value is `length` zero bytes (as text), to be filled in place; returns
// its row id.
struct NewFileRow {
    int objectId = 0;
    std::string name;
    std::string path;
    int64_t length = 0;
    std::string size;
    std::string time;
    std::string kind;  // custom_3: "0" for a file stored as it is
};
int64_t InsertFileRow(CppSQLite3DB& db, const NewFileRow& row);

// A file's stored name and kind (custom_3); nullopt when the row is gone.
struct FileHeader {
    std::string name;
    std::string kind;
};
std::optional<FileHeader> ReadFileHeader(CppSQLite3DB& db, int64_t fileId);

void DeleteAttachedFile(CppSQLite3DB& db, int64_t fileId);

}  // namespace vc
