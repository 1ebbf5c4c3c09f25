#include "core/webforms/web_form_capture.h"

#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/event_log.h"
#include "core/storage/field_ids.h"
#include "core/storage/folders.h"
#include "core/storage/record_fields.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "core/storage/web_forms.h"
#include "core/webforms/form_matching.h"
#include "core/webforms/page_forms.h"
#include "page_browser/url.h"

#include <map>
#include <optional>
#include <set>

namespace vc {
namespace {

constexpr int kWebFormTemplate = 7;
constexpr int kWebFormIcon = 187;
constexpr int kWhite = 16777215;

struct PlacedFolder {
    FolderEntry entry;
    std::optional<int> parentId;
};

// Appends `parent`'s children (already in the order of the tree) and, after each, its own.
void AddChildren(const std::multimap<std::optional<int>, PlacedFolder>& byParent,
                 std::optional<int> parent, int level, std::set<int>& added,
                 std::vector<FolderEntry>& out) {
    auto [first, last] = byParent.equal_range(parent);
    for (auto it = first; it != last; ++it) {
        const FolderEntry& folder = it->second.entry;
        if (!added.insert(folder.folderId).second) continue;  // a folder appears once
        out.push_back(folder);
        out.back().level = level;
        AddChildren(byParent, folder.folderId, level + 1, added, out);
    }
}

// The deleted-records folder of databases made on Windows is stored as "Recycle Bin"; here
// it is the Trash. A folder of the user's own keeps whatever name it was given.
std::string DisplayedFolderName(std::string name, bool systemFolder) {
    // The flag passed in is the row's no_move value, so a movable folder called "Recycle Bin"
    // keeps that name.
    if (systemFolder && name == "Recycle Bin") return "Trash";
    return name;
}

}  // namespace

std::vector<FolderEntry> LoadUserFolders() {
    std::vector<FolderEntry> folders;
    RunOnDatabase(Session().databasePath, "", kDbErrorPrefix, " in proc. FillFolders",
                  [&](DbOperation& op) {
                      // Rows come ordered by parent and position, so each parent's children keep
                      // their order.
                      std::multimap<std::optional<int>, PlacedFolder> byParent;
                      for (const UserFolderRow& stored : ListUserFolders(op.db, Session().userId)) {
                          PlacedFolder row;
                          row.entry.folderId = stored.id;
                          row.entry.name = DisplayedFolderName(stored.name, stored.noMove);
                          row.entry.iconOpen = stored.iconOpen;
                          row.entry.iconClose = stored.iconClose;
                          row.parentId = stored.parent;
                          byParent.emplace(row.parentId, row);
                      }
                      std::set<int> added;
                      AddChildren(byParent, std::nullopt, 1, added, folders);
                  });
    return folders;
}

std::vector<StoredWebForm> ListHostWebForms(const std::string& pageUrl) {
    std::vector<StoredWebForm> forms;
    if (pageUrl.empty()) return forms;
    const std::string host = platform::UrlHost(pageUrl);
    RunOnDatabase(Session().databasePath, Session().masterKey, kDbErrorPrefix,
                  " in proc. FillWebFormsList", [&](DbOperation& op) {
                      CppSQLite3DB& db = op.db;
                      std::vector<int> kept;
                      for (const auto& [id, stored] : ListTemplateAddresses(
                               db, op.BuiltIn().EncryptString(std::to_string(kWebFormTemplate)),
                               schema::kTrashFolder))
                          if (StoredAddressMatches(op.BuiltIn().DecryptString(stored), host))
                              kept.push_back(id);
                      for (int id : kept) {
                          StoredWebForm form;
                          form.formId = id;
                          for (const StoredFieldValue& field :
                               ReadRecordFields(db, id, {kFieldName, kFieldModified})) {
                              if (field.fieldId == kFieldName)
                                  form.name = op.BuiltIn().DecryptString(field.value);
                              else
                                  form.modified = op.Master().DecryptString(field.value);
                          }
                          forms.push_back(std::move(form));
                      }
                  });
    return forms;
}

int BuildWebFormRecord(DbOperation& op, const std::string& name, const std::string& pageUrl,
                       int folderId, const std::vector<WebFormField>& fields) {
    const SessionValues& session = Session();
    CppSQLite3DB& db = op.db;
    const int formId = InsertRecordRows(db, folderId, kWebFormIcon, kWhite, kWebFormTemplate);

    const std::string now = CurrentStoredTime();
    const std::string user = std::to_string(session.userId);
    const std::pair<int, std::string> values[] = {
        {kFieldCreator, op.Master().EncryptString(user)},
        {kFieldCreated, op.Master().EncryptString(now)},
        {kFieldTemplateId, op.BuiltIn().EncryptString(std::to_string(kWebFormTemplate))},
        {kFieldName, op.BuiltIn().EncryptString(name)},
        {kFieldModifier, op.Master().EncryptString(user)},
        {kFieldModified, op.Master().EncryptString(now)},
        {kFieldWebFormAddress, op.BuiltIn().EncryptString(pageUrl)},
    };
    for (const auto& [fieldId, stored] : values) WriteStoredFieldValue(db, formId, fieldId, stored);
    AddWebFormParamsForAllUsers(db, formId);

    WebFieldWriter writer(db, session.masterKey);
    for (const WebFormField& field : fields) writer.Store(formId, field);
    return formId;
}

int FindStoredLogin(const std::string& pageUrl, const std::vector<WebFormField>& fields) {
    const std::string address = platform::StripFragment(pageUrl);
    const std::string userName = WebFormUserName(fields);
    const SessionValues& session = Session();
    for (const StoredWebForm& form : ListHostWebForms(pageUrl)) {
        std::string stored;
        GetWebFormAddress(form.formId, session.databasePath, &stored);
        if (platform::StripFragment(stored) != address) continue;
        std::vector<WebFormField> storedFields;
        ReadWebFormFields(form.formId, session.databasePath, session.masterKey, &storedFields);
        if (WebFormUserName(storedFields) == userName) return form.formId;
    }
    return -1;
}

int CreateWebFormRecord(const std::string& name, const std::string& pageUrl, int folderId,
                        const std::vector<WebFormField>& fields) {
    const SessionValues& session = Session();
    try {
        DbOperation op(session.databasePath, session.masterKey);
        return InTransaction(
            op.db, [&] { return BuildWebFormRecord(op, name, pageUrl, folderId, fields); });
    } catch (const CppSQLite3Exception& e) {
        ShowDatabaseError(nullptr, e, "");
        return -1;
    }
}

void RestampWebFormRecord(DbOperation& op, int formId, const std::string& pageUrl,
                          const std::vector<WebFormField>& fields) {
    const SessionValues& session = Session();
    CppSQLite3DB& db = op.db;
    // Each stamp under its field's key, as SetObjectFieldValue stores it.
    const std::pair<int, std::string> stamps[] = {
        {kFieldWebFormAddress, pageUrl},
        {kFieldModified, CurrentStoredTime()},
        {kFieldModifier, std::to_string(session.userId)},
    };
    for (const auto& [fieldId, value] : stamps) SetObjectFieldValue(db, op, value, formId, fieldId);
    WebFieldWriter writer(db, session.masterKey);
    for (const WebFormField& field : fields) writer.Store(formId, field);
}

bool OverwriteWebFormRecord(int formId, const std::string& pageUrl,
                            const std::vector<WebFormField>& fields) {
    const SessionValues& session = Session();
    return RunOnDatabase(session.databasePath, session.masterKey, kErrorNoPrefix,
                         " in function SetObjectFieldValue", false, [&](DbOperation& op) {
                             return InTransaction(op.db, [&] {
                                 RestampWebFormRecord(op, formId, pageUrl, fields);
                                 return true;
                             });
                         });
}

std::vector<WebFormField> ReadBrowserFields(platform::IWebBrowser2& browser) {
    platform::ComPtr<platform::IUnknown> document;
    platform::ComPtr<platform::IHTMLDocument2> html;
    // The conditions run in order: the document must be obtained before it can be asked for its
    // HTML interface. A failed call or a null pointer at either step, such as a browser showing
    // something other than HTML, gives an empty list.
    if (platform::FAILED(browser.get_Document(document.ReleaseAndGetAddressOf())) || !document ||
        platform::FAILED(document.As(&html)) || !html)
        return {};
    return ReadPageFields(*html.Get());
}

std::string WebFormUserName(const std::vector<WebFormField>& fields) {
    std::string first;
    for (const WebFormField& field : fields) {
        // Reaching a password input ends the search even if nothing was found. Text "", email
        // "ann@x", password, text "bob" gives "ann@x"; with the password input first the result is
        // "".
        if (field.type == "password") return first;
        if (first.empty() && (field.type == "text" || field.type == "email")) first = field.value;
    }
    return first;
}

bool DeleteWebFormRecord(int formId) {
    return RunOnDatabase(Session().databasePath, "", kErrorNoPrefix,
                         " in function CWebFormsDlg::OnBnClickedWfmsBtn2.", false,
                         [&](DbOperation& op) {
                             DeleteRecordRow(op.db, formId);
                             return true;
                         });
}

}  // namespace vc
