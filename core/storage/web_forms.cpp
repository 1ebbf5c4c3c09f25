#include "core/storage/web_forms.h"

#include "core/storage/field_ids.h"

namespace vc {

WebFieldWriter::WebFieldWriter(CppSQLite3DB& db, const std::string& masterKey)
    : db_(db),
      ciphers_(masterKey),
      recordField_(db,
                   "SELECT FIELD.field_id FROM FIELD, OBJECT_DATA ON FIELD.field_id = "
                   "OBJECT_DATA.field_id WHERE FIELD.field_id = OBJECT_DATA.field_id AND "
                   "FIELD.name =? AND FIELD.is_custom=1 AND FIELD.type =? AND "
                   "OBJECT_DATA.object_id=?;"),
      updateValue_(db, "UPDATE object_data SET value =? WHERE object_id =? AND field_id = ?"),
      catalogueField_(db,
                      "SELECT field_id FROM FIELD WHERE name=? AND is_custom=1 AND type=? AND "
                      "is_web=?;"),
      addField_(db,
                "INSERT INTO field (name, type, is_custom,is_web,is_popupmenu)  VALUES ( ?,? , "
                "1,?,?) ;"),
      addValue_(db, "INSERT INTO object_data (field_id, object_id, value) VALUES ( ?,? ,? );") {}

int WebFieldWriter::Store(int objectId, const WebFormField& field) {
    constexpr int kIsWeb = 1;
    constexpr int kIsPopupMenu = 0;
    const std::string name = ciphers_.BuiltIn().EncryptString(field.name);
    const std::string stored = ciphers_.Master().EncryptString(field.value);
    int fieldId = 0;
    {
        CppSQLite3Query q = recordField_.Query({name, field.type, objectId});
        if (!q.AtEnd()) fieldId = q.GetInt(0, 0);
    }
    if (fieldId != 0) {
        updateValue_.Execute({stored, objectId, fieldId});
        return fieldId;
    }
    {
        CppSQLite3Query q = catalogueField_.Query({name, field.type, kIsWeb});
        if (!q.AtEnd()) fieldId = q.GetInt(0, 0);
    }
    if (fieldId == 0) {
        addField_.Execute({name, field.type, kIsWeb, kIsPopupMenu});
        fieldId = static_cast<int>(db_.LastInsertId());
    }
    addValue_.Execute({fieldId, objectId, stored});
    return fieldId;
}

void StartReadTransaction(CppSQLite3DB& db) {
    db.Execute("BEGIN;");
}

std::vector<std::pair<int, std::string>> ListWebFormAddresses(CppSQLite3DB& db, int folder) {
    std::vector<std::pair<int, std::string>> addresses;
    for (CppSQLite3Query q =
             db.Query("SELECT object_data.object_id, object_data.value FROM object_data WHERE "
                      "object_data.field_id=? AND object_data.object_id NOT IN (SELECT "
                      "object_id FROM object WHERE folder_id = ?) ORDER BY object_data.field_id;",
                      {kFieldWebFormAddress, folder});
         !q.AtEnd(); q.Next())
        addresses.emplace_back(q.GetInt(0), q.GetText(1));
    return addresses;
}

std::vector<std::pair<int, std::string>> ListTemplateAddresses(CppSQLite3DB& db,
                                                               const std::string& storedTemplate,
                                                               int folder) {
    std::vector<std::pair<int, std::string>> addresses;
    for (CppSQLite3Query q =
             db.Query("SELECT object_data.object_id, object_data.value FROM object_data WHERE "
                      "object_data.object_id IN (SELECT object_data.object_id FROM object_data "
                      "WHERE object_data.value=? And object_data.field_id=?) And "
                      "object_data.field_id=? AND object_data.object_id NOT IN (SELECT "
                      "object_id FROM object WHERE folder_id = ?) ORDER BY object_data.field_id;",
                      {storedTemplate, kFieldTemplateId, kFieldWebFormAddress, folder});
         !q.AtEnd(); q.Next())
        addresses.emplace_back(q.GetInt(0), q.GetText(1));
    return addresses;
}

WebFormAddressReader::WebFormAddressReader(CppSQLite3DB& db)
    : address_(db,
               "SELECT object_data.value FROM object_data JOIN object ON object.object_id = "
               "object_data.object_id WHERE object_data.field_id = ? AND "
               "object_data.object_id = ? AND object.folder_id <> ?;") {}

std::optional<std::string> WebFormAddressReader::AddressOutside(int formId, int folder) {
    CppSQLite3Query q = address_.Query({kFieldWebFormAddress, formId, folder});
    if (q.AtEnd()) return std::nullopt;
    return q.GetText(0);
}

WebFormNameReader::WebFormNameReader(CppSQLite3DB& db)
    : hasTemplate_(db,
                   "SELECT Count(*) FROM object_data WHERE object_data.object_id=? And "
                   "object_data.field_id=? And object_data.value=?"),
      name_(db,
            "SELECT object_data.value, field.is_encrypted FROM object_data, field WHERE "
            "object_data.object_id = ? and object_data.field_id = field.field_id and "
            "object_data.field_id = ?;") {}

bool WebFormNameReader::HasTemplate(int formId, const std::string& storedTemplate) {
    return hasTemplate_.Query({formId, kFieldTemplateId, storedTemplate}).GetInt(0, 0) != 0;
}

std::pair<std::string, int> WebFormNameReader::Name(int formId) {
    CppSQLite3Query q = name_.Query({formId, kFieldName});
    return {q.GetText(0), q.GetInt(1, 0)};
}

void MarkWebFields(CppSQLite3DB& db, int formId, const std::string& mark) {
    db.Execute(
        "UPDATE object_data SET custom_1 = ? WHERE object_id = ? AND field_id IN (SELECT "
        "field_id FROM field WHERE is_custom = 1 AND is_web = 1);",
        {mark, formId});
}

std::vector<WebFormField> ListMarkedWebFields(CppSQLite3DB& db, int formId,
                                              const std::vector<std::string>& storedNames,
                                              const std::string& mark) {
    std::vector<WebFormField> fields;
    if (storedNames.empty()) return fields;
    // One placeholder per name: the statement's text depends on the count only.
    std::string sql =
        "SELECT FIELD.name, FIELD.type, OBJECT_DATA.value FROM FIELD, OBJECT_DATA ON "
        "FIELD.field_id = OBJECT_DATA.field_id WHERE FIELD.name IN (";
    SqlParams params;
    for (size_t i = 0; i < storedNames.size(); ++i) {
        sql += i == 0 ? "?" : ", ?";
        params.emplace_back(storedNames[i]);
    }
    sql +=
        ") AND FIELD.is_custom = 1 AND FIELD.is_web = 1 AND OBJECT_DATA.object_id = ? AND "
        "OBJECT_DATA.custom_1 = ?;";
    params.emplace_back(formId);
    params.emplace_back(mark);
    for (CppSQLite3Query q = db.Query(sql, params); !q.AtEnd(); q.Next())
        fields.push_back({q.GetText(0, ""), q.GetText(2, ""), q.GetText(1, "")});
    return fields;
}

void DeleteMarkedWebFields(CppSQLite3DB& db, int formId, const std::string& mark) {
    db.Execute("DELETE FROM object_data WHERE object_id = ? AND custom_1 = ?;", {formId, mark});
}

std::string ReadWebFormAddress(CppSQLite3DB& db, int formId) {
    CppSQLite3Query q =
        db.Query("SELECT value FROM object_data WHERE field_id = ? AND object_id = ?",
                 {kFieldWebFormAddress, formId});
    return q.GetText(0);
}

std::vector<WebFormField> ListWebFields(CppSQLite3DB& db, int formId) {
    std::vector<WebFormField> fields;
    for (CppSQLite3Query q =
             db.Query("SELECT FIELD.name,FIELD.type, OBJECT_DATA.value FROM FIELD, OBJECT_DATA ON "
                      "FIELD.field_id = OBJECT_DATA.field_id WHERE FIELD.is_custom=1 AND "
                      "FIELD.is_web=1 AND OBJECT_DATA.object_id=?;",
                      {formId});
         !q.AtEnd(); q.Next())
        fields.push_back({q.GetText(0), q.GetText(2), q.GetText(1)});
    return fields;
}

int CountWebFields(CppSQLite3DB& db, int formId) {
    return db.QueryInt(
        "SELECT Count(*) FROM FIELD, OBJECT_DATA ON FIELD.field_id = OBJECT_DATA.field_id "
        "WHERE FIELD.is_custom=1 AND FIELD.is_web=1 AND OBJECT_DATA.object_id=?;",
        {formId});
}

std::optional<int> ReadWebFormAction(CppSQLite3DB& db, int formId, int userId) {
    CppSQLite3Query q = db.Query(
        "SELECT action FROM webform_param  WHERE  user_id = ? and object_id =?", {userId, formId});
    if (q.AtEnd()) return std::nullopt;
    return q.GetInt(0);
}

void WriteWebFormAction(CppSQLite3DB& db, int action, int formId, int userId) {
    db.Execute("UPDATE webform_param SET action = ?  WHERE  user_id = ? and object_id =?",
               {action, userId, formId});
}

void AddWebFormParamsForAllUsers(CppSQLite3DB& db, int formId) {
    std::vector<int> users;
    for (CppSQLite3Query q = db.Query("SELECT user_id FROM user"); !q.AtEnd(); q.Next())
        users.push_back(q.GetInt(0));
    for (int userId : users)
        db.Execute("INSERT INTO webform_param (object_id, user_id) VALUES ( ?,? )",
                   {formId, userId});
}

}  // namespace vc
