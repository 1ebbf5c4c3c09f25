#include "core/webforms/web_form_capture.h"

#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/event_log.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "core/webforms/form_matching.h"
#include "core/webforms/page_forms.h"
#include "page_browser/url.h"
#include "platform/ui/message_box.h"

#include <map>
#include <optional>
#include <set>

namespace vc {
namespace {

constexpr int kWebFormTemplate = 7;
constexpr int kWebFormIcon = 187;
constexpr int kWhite = 16777215;

enum RecordField : int {
    kFieldName = 1,
    kFieldTemplate = 2,
    kFieldCreated = 3,
    kFieldCreator = 4,
    kFieldModified = 5,
    kFieldModifier = 6,
    kFieldAddress = 100,
};

struct FolderRow {
    FolderEntry entry;
    std::optional<int> parentId;
};

// Appends `parent`'s children (already in the order of the tree) and, after each, its own.
void AddChildren(const std::multimap<std::optional<int>, FolderRow>& byParent,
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
    if (systemFolder && name == "Recycle Bin") return "Trash";
    return name;
}

}  // namespace

std::vector<FolderEntry> LoadUserFolders() {
    std::vector<FolderEntry> folders;
    RunOnDatabase(
        Session().databasePath, "", kDbErrorPrefix, " in proc. FillFolders", [&](DbOperation& op) {
            // Rows come ordered by parent and position, so each parent's children keep
            // their order.
            std::multimap<std::optional<int>, FolderRow> byParent;
            for (CppSQLite3Query q =
                     op.db.Query("SELECT FOLDER.folder_id, FOLDER.name, FOLDER.parent_id, "
                                 "FOLDER.type, FOLDER.no_move, FOLDER_PARAM.icon_open, "
                                 "FOLDER_PARAM.icon_close, FOLDER.sorte, FOLDER_PARAM.expand, "
                                 "FOLDER_PARAM.sort_column, FOLDER_PARAM.sort_asc, "
                                 "FOLDER_PARAM.font_name, FOLDER_PARAM.font_size, "
                                 "FOLDER_PARAM.font_color, FOLDER_PARAM.font_bold, "
                                 "FOLDER_PARAM.is_selected FROM FOLDER INNER JOIN FOLDER_PARAM ON "
                                 "FOLDER.folder_id = FOLDER_PARAM.folder_id WHERE "
                                 "(((FOLDER_PARAM.user_id)=?) AND FOLDER.visible = 1 ) ORDER BY "
                                 "FOLDER.parent_id, FOLDER.sorte;",
                                 {Session().userId});
                 !q.AtEnd(); q.Next()) {
                FolderRow row;
                row.entry.folderId = q.GetInt("folder_id");
                row.entry.name = DisplayedFolderName(op.BuiltIn().DecryptString(q.GetText("name")),
                                                     q.GetInt("no_move") != 0);
                row.entry.iconOpen = q.GetInt("icon_open");
                row.entry.iconClose = q.GetInt("icon_close");
                if (!q.IsNull("parent_id")) row.parentId = q.GetInt("parent_id");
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
    RunOnDatabase(
        Session().databasePath, Session().masterKey, kDbErrorPrefix, " in proc. FillWebFormsList",
        [&](DbOperation& op) {
            CppSQLite3DB& db = op.db;
            std::vector<int> kept;
            for (CppSQLite3Query q = db.Query(
                     "SELECT object_data.object_id, object_data.value FROM object_data WHERE "
                     "object_data.object_id IN (SELECT object_data.object_id FROM object_data "
                     "WHERE object_data.value=? And object_data.field_id=2) And "
                     "object_data.field_id=100 AND object_data.object_id NOT IN (SELECT "
                     "object_id FROM object WHERE folder_id = ?) ORDER BY object_data.field_id;",
                     {op.BuiltIn().EncryptString(std::to_string(kWebFormTemplate)),
                      schema::kTrashFolder});
                 !q.AtEnd(); q.Next()) {
                if (StoredAddressMatches(op.BuiltIn().DecryptString(q.GetText(1)), host))
                    kept.push_back(q.GetInt(0));
            }
            for (int id : kept) {
                StoredWebForm form;
                form.formId = id;
                CppSQLite3Query q = db.Query(
                    "SELECT field_id, value FROM object_data WHERE object_id = ? AND field_id IN "
                    "(?, ?);",
                    {id, kFieldName, kFieldModified});
                for (; !q.AtEnd(); q.Next()) {
                    if (q.GetInt(0) == kFieldName)
                        form.name = op.BuiltIn().DecryptString(q.GetText(1));
                    else
                        form.modified = op.Master().DecryptString(q.GetText(1));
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
    db.Execute("INSERT INTO object (folder_id,icon,color,custom_1) VALUES ( ?,?,?,0);",
               {folderId, kWebFormIcon, kWhite});
    const int formId = static_cast<int>(db.LastInsertId());
    std::vector<int> fieldIds;
    for (CppSQLite3Query q =
             db.Query("SELECT FIELD.* FROM FIELD INNER JOIN TEMPLATE_FIELDS ON FIELD.field_id = "
                      "TEMPLATE_FIELDS.field_id WHERE (((TEMPLATE_FIELDS.template_id)=?));",
                      {kWebFormTemplate});
         !q.AtEnd(); q.Next())
        fieldIds.push_back(q.GetInt("field_id"));
    for (int fieldId : fieldIds)
        db.Execute("INSERT INTO object_data (field_id, object_id) VALUES ( ?,? );",
                   {fieldId, formId});

    const std::string now = CurrentStoredTime();
    const std::string user = std::to_string(session.userId);
    const std::pair<int, std::string> values[] = {
        {kFieldCreator, op.Master().EncryptString(user)},
        {kFieldCreated, op.Master().EncryptString(now)},
        {kFieldTemplate, op.BuiltIn().EncryptString(std::to_string(kWebFormTemplate))},
        {kFieldName, op.BuiltIn().EncryptString(name)},
        {kFieldModifier, op.Master().EncryptString(user)},
        {kFieldModified, op.Master().EncryptString(now)},
        {kFieldAddress, op.BuiltIn().EncryptString(pageUrl)},
    };
    for (const auto& [fieldId, stored] : values)
        db.Execute("UPDATE object_data SET value = ? WHERE field_id = ? and object_id = ?;",
                   {stored, fieldId, formId});

    std::vector<int> users;
    for (CppSQLite3Query q = db.Query("SELECT user_id FROM user"); !q.AtEnd(); q.Next())
        users.push_back(q.GetInt(0));
    for (int userId : users)
        db.Execute("INSERT INTO webform_param (object_id, user_id) VALUES ( ?,? )",
                   {formId, userId});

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
        platform::ShowMessageBox(e.Message(), "", platform::MB_OK | platform::MB_ICONERROR);
        return -1;
    }
}

void RestampWebFormRecord(DbOperation& op, int formId, const std::string& pageUrl,
                          const std::vector<WebFormField>& fields) {
    const SessionValues& session = Session();
    CppSQLite3DB& db = op.db;
    // Each stamp under its field's key, as SetObjectFieldValue stores it.
    const std::pair<int, std::string> stamps[] = {
        {kFieldAddress, pageUrl},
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
    if (platform::FAILED(browser.get_Document(document.ReleaseAndGetAddressOf())) || !document ||
        platform::FAILED(document.As(&html)) || !html)
        return {};
    return ReadPageFields(*html.Get());
}

std::string WebFormUserName(const std::vector<WebFormField>& fields) {
    std::string first;
    for (const WebFormField& field : fields) {
        if (field.type == "password") return first;
        if (first.empty() && (field.type == "text" || field.type == "email")) first = field.value;
    }
    return first;
}

bool DeleteWebFormRecord(int formId) {
    return RunOnDatabase(Session().databasePath, "", kErrorNoPrefix,
                         " in function CWebFormsDlg::OnBnClickedWfmsBtn2.", false,
                         [&](DbOperation& op) {
                             op.db.Execute("DELETE FROM object WHERE  object_id = ?;", {formId});
                             return true;
                         });
}

}  // namespace vc
