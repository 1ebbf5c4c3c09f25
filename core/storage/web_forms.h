#pragma once
// The rows of stored web forms: records of the web-form template whose field 100 holds the
// page address (built-in key) and whose web fields (custom fields with is_web = 1) hold the
// page's inputs: field name = the element's name (built-in key), field type = the element's
// type (plain), value = master key. Plus each user's default action for a form (webform_param).
//
// Values come and go as stored (enciphered) texts unless a function says otherwise. Every
// function works on the caller's connection, inside its transaction if it has one, and throws
// CppSQLite3Exception on a database error. The readers prepare their statements once for all
// the forms they are asked about.
#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vc {

// One web field of a stored form, plain, as handed to callers without a browser.
struct WebFormField {
    std::string name;
    std::string value;
    std::string type;
};

// Stores web fields of records, as InsertCustomField does each one (is_web 1): a field the
// record already has gets the new value; otherwise the catalogue's field of that name and type
// is used (made on first use) and the record gets a row for it. Its statements are prepared
// once and its keys derived once for all the fields it stores.
class WebFieldWriter {
public:
    WebFieldWriter(CppSQLite3DB& db, const std::string& masterKey);

    // Stores `field` as a web field of record `objectId`; returns the field id.
    int Store(int objectId, const WebFormField& field);

private:
    CppSQLite3DB& db_;
    RowCiphers ciphers_;
    CppSQLite3Statement recordField_;
    CppSQLite3Statement updateValue_;
    CppSQLite3Statement catalogueField_;
    CppSQLite3Statement addField_;
    CppSQLite3Statement addValue_;
};

// Opens a read transaction: one lock of the file for all the statements that follow, ended by
// the connection's close.
void StartReadTransaction(CppSQLite3DB& db);

// (record id, stored address) of every record with an address (field 100) outside `folder`.
std::vector<std::pair<int, std::string>> ListWebFormAddresses(CppSQLite3DB& db, int folder);
// The same for the records whose template field holds `storedTemplate`.
std::vector<std::pair<int, std::string>> ListTemplateAddresses(CppSQLite3DB& db,
                                                               const std::string& storedTemplate,
                                                               int folder);

// The stored address of one form at a time, for forms outside one folder.
class WebFormAddressReader {
public:
    explicit WebFormAddressReader(CppSQLite3DB& db);
    // The form's stored address; nullopt when it has none or lies in `folder`.
    std::optional<std::string> AddressOutside(int formId, int folder);

private:
    CppSQLite3Statement address_;
};

// The template check and the name of one record at a time.
class WebFormNameReader {
public:
    explicit WebFormNameReader(CppSQLite3DB& db);
    // Whether the record's template field holds `storedTemplate`.
    bool HasTemplate(int formId, const std::string& storedTemplate);
    // The record's name as stored and the name field's is_encrypted flag ("" and 0 without).
    std::pair<std::string, int> Name(int formId);

private:
    CppSQLite3Statement hasTemplate_;
    CppSQLite3Statement name_;
};

// Marks every web field value of the form with `mark` (object_data.custom_1).
void MarkWebFields(CppSQLite3DB& db, int formId, const std::string& mark);
// The form's web fields named one of `storedNames` (built-in key) whose value carries `mark`,
// as stored, through the field name index.
std::vector<WebFormField> ListMarkedWebFields(CppSQLite3DB& db, int formId,
                                              const std::vector<std::string>& storedNames,
                                              const std::string& mark);
// Removes the form's values that carry `mark`.
void DeleteMarkedWebFields(CppSQLite3DB& db, int formId, const std::string& mark);

// The form's stored address; "" when it has none.
std::string ReadWebFormAddress(CppSQLite3DB& db, int formId);

// The form's web fields as stored, in the order of the database.
std::vector<WebFormField> ListWebFields(CppSQLite3DB& db, int formId);
// The number of the form's web fields.
int CountWebFields(CppSQLite3DB& db, int formId);

// The user's stored default action for the form; nullopt without one.
std::optional<int> ReadWebFormAction(CppSQLite3DB& db, int formId, int userId);
// Stores the user's default action in the row the user has for the form (none: no change).
void WriteWebFormAction(CppSQLite3DB& db, int action, int formId, int userId);
// Gives every user of the database a row (with the default action) for the form.
void AddWebFormParamsForAllUsers(CppSQLite3DB& db, int formId);

}  // namespace vc
