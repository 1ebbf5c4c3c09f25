#pragma once
// A record's rows as its pages and dialogs read and write them: its field values (tables
// object_data and field), its own columns (object) and the users' bookmarks of it. Values come and
// go as stored (enciphered) texts: the caller holds the ciphers; names of fields and templates
// (built-in key) come plain where a function says so. Every function works on the
// caller's connection, inside its transaction if it has one, and throws CppSQLite3Exception on a
// database error.
#include "core/storage/cppsqlite3.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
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

// Stores an already enciphered value in the record's row for the field, adding the row when
// the record has none.
void WriteOrAddStoredFieldValue(CppSQLite3DB& db, int objectId, int fieldId,
                                const std::string& stored);
// How many records there are; how many hold `storedTemplate` in their template field.
int CountRecords(CppSQLite3DB& db);
int CountRecordsOfTemplate(CppSQLite3DB& db, const std::string& storedTemplate);
// The record's fields (id and plain name), by field id.
std::vector<std::pair<int, std::string>> ListRecordFieldNames(CppSQLite3DB& db, int objectId);
// Whether a field of the catalogue is named `name`.
bool FieldNamed(CppSQLite3DB& db, const std::string& name);

// Every value row of the record by field id, as stored; nullopt for a NULL value.
std::vector<std::pair<int, std::optional<std::string>>> ReadStoredValues(CppSQLite3DB& db,
                                                                         int objectId);

// Whether the record has a row for the field.
bool RecordHasField(CppSQLite3DB& db, int objectId, int fieldId);
// field.is_encrypted of the field; 0 for an unknown field.
int ReadFieldEncryption(CppSQLite3DB& db, int fieldId);

// The record's own columns a user may change.
enum class RecordColumn { Icon, RowColour, FontColour };
void SetRecordColumn(CppSQLite3DB& db, int objectId, RecordColumn column, int value);

// Bookmarks a record for the user with action 1 (open the record).
void AddBookmark(CppSQLite3DB& db, int userId, int objectId);
// Sets the action of the user's bookmark of the record (none: no change).
void SetBookmarkAction(CppSQLite3DB& db, int userId, int objectId, int action);

// Removes the record's row for the field.
void DeleteRecordFieldValue(CppSQLite3DB& db, int objectId, int fieldId);

// Adds a record (table object) in `folder` with one empty value row for each field of the
// template; returns its id.
int InsertRecordRows(CppSQLite3DB& db, int folder, int icon, int color, int templateId);
// Deletes the record's row; the database's trigger removes its values, history, bookmarks,
// web-form settings and files. Returns the rows deleted (0 or 1).
int DeleteRecordRow(CppSQLite3DB& db, int objectId);

// Every record's own columns, by id, handed over row by row.
struct RecordLook {
    int objectId = 0;
    int folderId = 0;
    int icon = -1;
    uint32_t color = 16777215;  // 0x00BBGGRR, white without one
    uint32_t fontColor = 0;
};
void VisitRecordLooks(CppSQLite3DB& db, const std::function<void(const RecordLook&)>& onRow);
// Every record's values of the fields in `fieldIds` (as stored, with the field's is_encrypted
// flag), in one query, handed over row by row.
struct RecordFieldRow {
    int objectId = 0;
    int fieldId = 0;
    std::string stored;
    int isEncrypted = 0;
};
void VisitFieldValues(CppSQLite3DB& db, const std::vector<int>& fieldIds,
                      const std::function<void(const RecordFieldRow&)>& onRow);
// The first of the record's web fields of `type`, by field id.
std::optional<int> FirstWebFieldOfType(CppSQLite3DB& db, int objectId, const std::string& type);

// The plain names of the record's non-empty fields that the field menus offer (not dates), in
// field order: the common ones (is_popupmenu), or with `custom` the custom and web ones. The
// empty text and a stored single line feed (the enciphered empty text) count as empty.
std::vector<std::string> ListMenuFieldNames(CppSQLite3DB& db, int objectId, bool custom);
// Renames a field of the catalogue (name as stored).
void SetFieldName(CppSQLite3DB& db, int fieldId, const std::string& storedName);
// (record id, icon) of the records whose template field holds `storedTemplate`.
std::vector<std::pair<int, int>> ListRecordsOfTemplate(CppSQLite3DB& db,
                                                       const std::string& storedTemplate);

// A template's plain name and icon (-1 without one); nullopt for no such template.
struct TemplateEntry {
    std::string name;
    int icon = -1;
};
std::optional<TemplateEntry> ReadTemplateEntry(CppSQLite3DB& db, int templateId);
// Template ids and plain names: all of them, or the enabled ones by id.
std::vector<std::pair<int, std::string>> ListTemplateNames(CppSQLite3DB& db);
std::vector<std::pair<int, std::string>> ListEnabledTemplates(CppSQLite3DB& db);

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
