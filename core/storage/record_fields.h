#pragma once
// A record's field values as its pages and dialogs read and write them (tables object_data and
// field). Values come and go as stored (enciphered) texts: the caller holds the ciphers. Every
// function works on the caller's connection, inside its transaction if it has one, and throws
// CppSQLite3Exception on a database error.
#include "core/storage/cppsqlite3.h"

#include <string>
#include <vector>

namespace vc {

// One field of a record as stored: the field's name (built-in key), its value (under the key
// is_encrypted names; "" for NULL) and the field's is_encrypted flag.
struct StoredFieldValue {
    int fieldId = 0;
    std::string name;
    std::string value;
    int isEncrypted = 0;
};

// All the record's rows, in one query.
std::vector<StoredFieldValue> ReadRecordFields(CppSQLite3DB& db, int objectId);
// The record's rows for those fields in `fieldIds` that it has, in one query.
std::vector<StoredFieldValue> ReadRecordFields(CppSQLite3DB& db, int objectId,
                                               const std::vector<int>& fieldIds);

// Stores an already enciphered value in the record's row for the field; returns the rows
// changed (0 when the record has no such row).
int WriteStoredFieldValue(CppSQLite3DB& db, int objectId, int fieldId, const std::string& stored);

// Removes the record's row for the field.
void DeleteRecordFieldValue(CppSQLite3DB& db, int objectId, int fieldId);

// Adds a record (table object) in `folder` with one empty value row for each field of the
// template; returns its id.
int InsertRecordRows(CppSQLite3DB& db, int folder, int icon, int color, int templateId);
// Deletes the record's row; the database's trigger removes its values, history, bookmarks,
// web-form settings and files.
void DeleteRecordRow(CppSQLite3DB& db, int objectId);

// One field of a template's catalogue: its name as stored (built-in key), type and key.
struct TemplateFieldRow {
    int fieldId = 0;
    std::string name;
    std::string type;
    bool encrypted = false;
};
// The template's fields in its export order (fields without a position last, by id).
std::vector<TemplateFieldRow> ListTemplateFields(CppSQLite3DB& db, int templateId);

}  // namespace vc
