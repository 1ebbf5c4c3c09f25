#pragma once
// The custom fields a user adds to a record (field.is_custom = 1, not web fields): the
// catalogue holds one field per name, whose values the records share by field id. Names come
// and go plain (stored under the built-in key), values as stored (master key). Every function
// works on the caller's connection, inside its transaction if it has one, and throws
// CppSQLite3Exception on a database error.
#include "core/storage/cppsqlite3.h"

#include <optional>
#include <string>
#include <vector>

namespace vc {

// The names of the catalogue's custom fields the record has no value for, in the order of the
// database (a name may repeat).
std::vector<std::string> ListUnusedCustomFieldNames(CppSQLite3DB& db, int objectId);

// One custom field of a record: its name, type and stored value.
struct CustomFieldValue {
    std::string name;
    std::string type;
    std::string storedValue;
};
// Every custom field the record has a value of, by field id.
struct RecordCustomField {
    int fieldId = 0;
    std::string name;
    std::string type;
    std::string storedValue;
};
std::vector<RecordCustomField> ListRecordCustomFields(CppSQLite3DB& db, int objectId);

// The record's value of the field; nullopt when it has none.
std::optional<CustomFieldValue> ReadCustomFieldValue(CppSQLite3DB& db, int objectId, int fieldId);

// The type of the catalogue's custom field named `name`; nullopt when there is none.
std::optional<std::string> ReadCustomFieldType(CppSQLite3DB& db, const std::string& name);
// Whether the record already has a value of a custom field named `name`.
bool RecordHasCustomField(CppSQLite3DB& db, int objectId, const std::string& name);

// Gives the record a value of the custom field `name`: the catalogue's field of that name takes
// `type`, or a new one is made. Returns the field id. A record that already has the field
// fails with a constraint error.
int AddCustomFieldValue(CppSQLite3DB& db, int objectId, const std::string& name,
                        const std::string& type, const std::string& storedValue);

}  // namespace vc
