#include "core/webforms/web_form_store.h"

#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/web_forms.h"
#include "core/webforms/form_matching.h"
#include "core/webforms/site_index.h"

#include <optional>

namespace vc {
namespace {

// The template a web form record names in its field 2.
constexpr char kWebFormTemplate[] = "7";

}  // namespace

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
            StartReadTransaction(op.db);
            std::vector<int> matching;
            if (candidates) {
                WebFormAddressReader addresses(op.db);
                for (int id : *candidates) {
                    const auto stored = addresses.AddressOutside(id, schema::kTrashFolder);
                    if (stored && StoredAddressMatches(op.BuiltIn().DecryptString(*stored), site))
                        matching.push_back(id);
                }
            } else {
                for (const auto& [id, stored] : ListWebFormAddresses(op.db, schema::kTrashFolder)) {
                    // Every address belongs to an empty site: none is deciphered for it.
                    if (site.empty() ||
                        StoredAddressMatches(op.BuiltIn().DecryptString(stored), site))
                        matching.push_back(id);
                }
            }
            WebFormNameReader forms(op.db);
            for (int id : matching) {
                if (!forms.HasTemplate(id, webFormTemplate)) continue;
                const auto [name, encrypted] = forms.Name(id);
                kept.emplace_back(id, op.For(encrypted).DecryptString(name));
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
        *address = DecryptPlain(ReadWebFormAddress(op.db, formId));
    });
}

void CountWebFormFields(int32_t formId, const std::string& dbPath, int32_t* count) {
    *count = 0;
    RunOnDatabase(dbPath, "", kErrorNoPrefix, " in function GetWebFormFieldCount",
                  [&](DbOperation& op) { *count = CountWebFields(op.db, formId); });
}

void ReadWebFormFields(int32_t formId, const std::string& dbPath, const std::string& masterKey,
                       std::vector<WebFormField>* fields) {
    RunOnDatabase(dbPath, masterKey, kDbErrorPrefix, " in proc. GetWebFormDataFirefox",
                  [&](DbOperation& op) {
                      size_t row = 0;
                      for (const WebFormField& stored : ListWebFields(op.db, formId)) {
                          if (fields->size() <= row) fields->resize(row + 1);
                          WebFormField& field = (*fields)[row++];
                          field.name = op.BuiltIn().DecryptString(stored.name);
                          field.type = stored.type;
                          field.value = op.Master().DecryptString(stored.value);
                      }
                  });
}

void GetWebFormDefaultAction(int32_t formId, int32_t userId, const std::string& dbPath,
                             int32_t* action) {
    RunOnDatabase(
        dbPath, "", kErrorNoPrefix, " in function GetWebFormAction", [&](DbOperation& op) {
            *action = ReadWebFormAction(op.db, formId, userId).value_or(kDefaultWebFormAction);
        });
}

void SetWebFormDefaultAction(int32_t action, int32_t formId, int32_t userId,
                             const std::string& dbPath) {
    RunOnDatabase(dbPath, "", kErrorNoPrefix, " in function SetWebFormAction",
                  [&](DbOperation& op) { WriteWebFormAction(op.db, action, formId, userId); });
}

}  // namespace vc
