#include "core/webforms/web_form_store.h"

#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/webforms/form_matching.h"
#include "core/webforms/site_index.h"

#include <optional>

namespace vc {
namespace {

// The template a web form record names in its field 2.
constexpr char kWebFormTemplate[] = "7";

}  // namespace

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

// The web form records are those whose field 2 holds "7" under the built-in key. The addresses
// (field 100) are read first, of every form or of the index's candidates, and only the records
// whose address belongs to the page are checked for the template: the same forms, in the same
// order (by id), as asking for the template of every record up front.
void ListPageWebForms(const std::string& pageUrl, const std::string& dbPath, std::string* names,
                      std::string* ids, const std::string* masterKey) {
    const std::string site = PageSite(pageUrl);
    std::vector<std::pair<int, std::string>> kept;
    // The name is read as GetObjectFieldValue reads it with an empty master key.
    const bool listed = RunOnDatabase(
        dbPath, "", kDbErrorPrefix, " in proc. GetCurrentWebForms", false, [&](DbOperation& op) {
            const std::string webFormTemplate = op.BuiltIn().EncryptString(kWebFormTemplate);
            std::optional<std::vector<int>> candidates;
            if (masterKey && !site.empty()) {
                try {
                    candidates = FormsOfSite(op.db, *masterKey, site);
                } catch (const CppSQLite3Exception&) {
                    // Read-only or busy: the forms are found by reading every address.
                }
            }
            // One read transaction for all the statements: one lock of the file, not one per
            // statement (ended by the connection's close).
            op.db.Execute("BEGIN;");
            std::vector<int> matching;
            if (candidates) {
                CppSQLite3Statement address(
                    op.db,
                    "SELECT object_data.value FROM object_data JOIN object ON object.object_id = "
                    "object_data.object_id WHERE object_data.field_id = 100 AND "
                    "object_data.object_id = ? AND object.folder_id <> ?;");
                for (int id : *candidates) {
                    CppSQLite3Query q = address.Query({id, schema::kTrashFolder});
                    if (!q.AtEnd() &&
                        StoredAddressMatches(op.BuiltIn().DecryptString(q.GetText(0)), site))
                        matching.push_back(id);
                }
            } else {
                for (CppSQLite3Query q = op.db.Query(
                         "SELECT object_data.object_id, object_data.value FROM object_data WHERE "
                         "object_data.field_id=100 AND object_data.object_id NOT IN (SELECT "
                         "object_id FROM object WHERE folder_id = ?) ORDER BY "
                         "object_data.field_id;",
                         {schema::kTrashFolder});
                     !q.AtEnd(); q.Next()) {
                    // Every address belongs to an empty site: none is deciphered for it.
                    if (site.empty() ||
                        StoredAddressMatches(op.BuiltIn().DecryptString(q.GetText(1)), site))
                        matching.push_back(q.GetInt(0));
                }
            }
            CppSQLite3Statement isWebForm(
                op.db,
                "SELECT Count(*) FROM object_data WHERE object_data.object_id=? And "
                "object_data.field_id=2 And object_data.value=?");
            CppSQLite3Statement name(
                op.db,
                "SELECT object_data.value, field.is_encrypted FROM object_data, field WHERE "
                "object_data.object_id = ? and object_data.field_id = field.field_id and "
                "object_data.field_id = 1;");
            for (int id : matching) {
                if (isWebForm.Query({id, webFormTemplate}).GetInt(0, 0) == 0) continue;
                CppSQLite3Query q = name.Query({id});
                kept.emplace_back(id, op.For(q.GetInt(1, 0)).DecryptString(q.GetText(0)));
            }
            return true;
        });
    if (!listed) return;
    for (const auto& [id, name] : kept) {
        names->append("\t\n\r").append(name);
        ids->append(",").append(std::to_string(id));
    }
}

void GetWebFormAddress(int32_t formId, const std::string& dbPath, std::string* address) {
    RunOnDatabase(dbPath, "", kDbErrorPrefix, " in proc. GetObjectURL", [&](DbOperation& op) {
        CppSQLite3Query q = op.db.Query(
            "SELECT value FROM object_data WHERE field_id = 100 AND object_id = ?", {formId});
        *address = DecryptPlain(q.GetText(0));
    });
}

void CountWebFormFields(int32_t formId, const std::string& dbPath, int32_t* count) {
    *count = 0;
    RunOnDatabase(
        dbPath, "", kErrorNoPrefix, " in function GetWebFormFieldCount", [&](DbOperation& op) {
            *count = op.db.QueryInt(
                "SELECT Count(*) FROM FIELD, OBJECT_DATA ON FIELD.field_id = OBJECT_DATA.field_id "
                "WHERE FIELD.is_custom=1 AND FIELD.is_web=1 AND OBJECT_DATA.object_id=?;",
                {formId});
        });
}

void ReadWebFormFields(int32_t formId, const std::string& dbPath, const std::string& masterKey,
                       std::vector<WebFormField>* fields) {
    RunOnDatabase(
        dbPath, masterKey, kDbErrorPrefix, " in proc. GetWebFormDataFirefox", [&](DbOperation& op) {
            size_t row = 0;
            for (CppSQLite3Query q = op.db.Query(
                     "SELECT FIELD.name,FIELD.type, OBJECT_DATA.value FROM FIELD, OBJECT_DATA ON "
                     "FIELD.field_id = OBJECT_DATA.field_id WHERE FIELD.is_custom=1 AND "
                     "FIELD.is_web=1 AND OBJECT_DATA.object_id=?;",
                     {formId});
                 !q.AtEnd(); q.Next(), ++row) {
                if (fields->size() <= row) fields->resize(row + 1);
                WebFormField& field = (*fields)[row];
                field.name = op.BuiltIn().DecryptString(q.GetText(0));
                field.type = q.GetText(1);
                field.value = op.Master().DecryptString(q.GetText(2));
            }
        });
}

void GetWebFormDefaultAction(int32_t formId, int32_t userId, const std::string& dbPath,
                             int32_t* action) {
    RunOnDatabase(
        dbPath, "", kErrorNoPrefix, " in function GetWebFormAction", [&](DbOperation& op) {
            CppSQLite3Query q =
                op.db.Query("SELECT action FROM webform_param  WHERE  user_id = ? and object_id =?",
                            {userId, formId});
            *action = q.AtEnd() ? kDefaultWebFormAction : q.GetInt(0);
        });
}

void SetWebFormDefaultAction(int32_t action, int32_t formId, int32_t userId,
                             const std::string& dbPath) {
    RunOnDatabase(
        dbPath, "", kErrorNoPrefix, " in function SetWebFormAction", [&](DbOperation& op) {
            op.db.Execute(
                "UPDATE webform_param SET action = ?  WHERE  user_id = ? and object_id =?",
                {action, userId, formId});
        });
}

}  // namespace vc
