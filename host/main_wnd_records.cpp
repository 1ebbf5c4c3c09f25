// The main window's record commands: New (the template asked for), the record dialogs and
// Delete.
#include "core/records/template_dlg.h"
#include "core/res/strings.h"
#include "core/storage/db_operation.h"
#include "core/storage/event_log.h"
#include "core/storage/records.h"
#include "host/folder_tree.h"
#include "host/main_wnd.h"
#include "host/record_list.h"
#include "host/record_dlg.h"
#include "platform/message_box.h"

#include <wx/choicdlg.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <utility>
#include <vector>

namespace host {
namespace {

// Deleting records is guarded by the same position of the rights as deleting web forms (which
// are records too), so one right says whether a user may remove what is stored.
constexpr int kRightDeleteRecords = vc::kRightDeleteWebForms;
constexpr int kRootFolder = 1;

// Read from the session at each call, so rights changed by ShowUsers count from the next menu
// update or command on. Any nonzero value grants the right.
bool MayDelete() {
    return vc::Session().rights[kRightDeleteRecords] != 0;
}

// Returns nothing, so that a command can refuse and leave in one statement, as NewRecord and
// DeleteRecord do.
void RefuseForLackOfRights() {
    platform::ShowMessageBox(vc::LoadString(vc::IDS_NO_PRIVILEGES), "",
                             platform::MB_OK | platform::MB_ICONWARNING);
}

// The enabled templates by id, with their names.
std::vector<std::pair<int, std::string>> ReadTemplates(const std::string& path) {
    std::vector<std::pair<int, std::string>> templates;
    // The rows come out through the captured vector. If it is still empty afterwards, NewRecord
    // ends without showing its chooser.
    vc::RunOnDatabase(
        path, "", vc::kErrorNoPrefix, " in function CMainWnd::NewRecord", [&](vc::DbOperation& op) {
            // Names are stored encrypted and are decrypted here. The order by id is also the order
            // of the chooser in NewRecord.
            for (auto q = op.db.Query("SELECT template_id, name FROM template WHERE "
                                      "is_enable = 1 ORDER BY template_id");
                 !q.AtEnd(); q.Next())
                templates.emplace_back(q.GetInt(0), op.BuiltIn().DecryptString(q.GetText(1, "")));
        });
    return templates;
}

}  // namespace

void CMainWnd::AddRecordCommands(wxMenu* record) {
    size_t open = 0;
    record->FindChildItem(ID_OPEN_RECORD, &open);
    record->Insert(open, ID_NEW_RECORD, "&New...\tCtrl+N");
    record->Insert(open + 2, ID_DELETE_RECORD, "&Delete");
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { NewRecord(); }, ID_NEW_RECORD);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { DeleteRecord(); }, ID_DELETE_RECORD);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(!locked_ && MayEdit()); },
        ID_NEW_RECORD);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& e) { e.Enable(SelectedRow() != nullptr && MayDelete()); },
        ID_DELETE_RECORD);
    // The Delete key on the list; in the search box it stays the text's.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        auto* from = dynamic_cast<wxWindow*>(event.GetEventObject());
        const bool onList = from != nullptr && (from == records_ || from->GetParent() == records_);
        if (onList && event.GetKeyCode() == WXK_DELETE && event.GetModifiers() == wxMOD_NONE)
            DeleteRecord();
        else
            event.Skip();
    });
}

// Asks for a template, then leaves the rest to EditRecord. Nothing is stored before that, so
// cancelling the chooser has no effect on the database.
void CMainWnd::NewRecord() {
    if (locked_) return;
    if (!MayEdit()) return RefuseForLackOfRights();
    const auto templates = ReadTemplates(path_);
    if (templates.empty()) return;
    int templateId = 0;
    {
        // The block ends the chooser's life before EditRecord opens the next dialog.
        wxArrayString names;
        for (const auto& [id, name] : templates) names.Add(wxString::FromUTF8(name));
        wxSingleChoiceDialog choose(this, "Template of the new record:", "New Record", names);
        // Tall enough for the templates of a new database without scrolling.
        choose.SetSize(choose.FromDIP(wxSize(300, 400)));
        choose.CentreOnParent();
        if (choose.ShowModal() != wxID_OK) return;
        // The names were added in the order of the templates, so the selected index finds the id:
        // choosing the third line takes templates.at(2).
        templateId = templates.at(choose.GetSelection()).first;
    }
    // A selection that is not a positive folder id falls back to the top folder: 7 stays 7, while
    // 0 or -1 becomes 1. The -1 passed as object id stands for a record that does not exist yet.
    const int folder = folders_->SelectedFolder();
    EditRecord(-1, templateId, folder > 0 ? folder : kRootFolder, true);
}

// Contacts and web forms go through RunObjectWebForm, other templates through CRecordDlg. Both
// ways fill the same three values (confirmed, changed and the record's id), from which the common
// end writes the log and refreshes the list.
void CMainWnd::EditRecord(int objectId, int templateId, int folderId, bool newObject) {
    // A copy: RunObjectWebForm stores the rights and log settings it is given into the session
    // values, which must not be where it reads them from.
    const vc::SessionValues session = vc::Session();
    bool confirmed = false;
    bool changed = false;
    int edited = objectId;
    if (templateId == vc::kContactTemplate || templateId == vc::kWebFormTemplate) {
        // Starts at a value other than 1, so a form that leaves it untouched counts as not
        // confirmed.
        int32_t result = 2;
        // Passed by address: it goes in as the id asked for, -1 for a new record, and is read back
        // afterwards as the id of the record worked on.
        int32_t id = objectId;
        int32_t dataChanged = 0;
        RunObjectWebForm(&result, path_, session.settingsPath, session.masterKey, session.userId,
                         folderId, &id, session.rights.data(), newObject ? 1 : 0, templateId,
                         &dataChanged, session.logSettings.data());
        confirmed = result == 1;
        changed = dataChanged != 0;
        edited = id;
    } else {
        CRecordDlg dlg(this, objectId, templateId, newObject, folderId);
        confirmed = dlg.ShowModal() == wxID_OK;
        changed = dlg.DataChanged();
        edited = dlg.ObjectId();
    }
    // A new record that was never stored still has the id -1, and there is nothing to log or to
    // select.
    if (!confirmed || edited <= 0) return;
    // Read from the database after the dialog, so the log gets the name as it stands now, not the
    // one before an edit.
    const std::string name =
        vc::GetObjectFieldValue(edited, 1, session.databasePath, session.masterKey);
    // One event per confirmed dialog. New takes precedence over changed, and a dialog confirmed
    // without a change is logged as an opening.
    vc::WriteLogFileEvent(session.databasePath,
                          newObject ? vc::kEventNewObject
                          : changed ? vc::kEventEditObject
                                    : vc::kEventOpenObject,
                          session.userId, name, edited, "", "", 0);
    // A new record is shown in its folder, whatever was searched for.
    if (newObject) search_->ChangeValue("");
    // ChangeValue sends no text event, so emptying the search box does not refresh the list by
    // itself; this reload does. A record that was only looked at needs none.
    if (newObject || changed) ReloadShowing(edited);
}

void CMainWnd::DeleteRecord() {
    const Row* row = SelectedRow();
    if (row == nullptr) return;
    if (!MayDelete()) return RefuseForLackOfRights();
    const int objectId = row->objectId;
    const std::string name = row->name;
    const long index = records_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (platform::ShowMessageBox(vc::FormatString(vc::IDS_DELETE_OBJECT, name), "",
                                 platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES)
        return;
    // -1: the database error was shown.
    const int deleted = vc::RunOnDatabase(
        path_, "", vc::kErrorNoPrefix, " in function CMainWnd::DeleteRecord", -1,
        [&](vc::DbOperation& op) {
            // The database's trigger takes the record's values, history, bookmarks, web-form
            // settings and attached files with it, in the same transaction.
            return vc::InTransaction(op.db, [&] {
                return op.db.Execute("DELETE FROM object WHERE object_id = ?;", {objectId});
            });
        });
    if (deleted < 0) return;
    if (deleted > 0)
        vc::WriteLogFileEvent(path_, vc::kEventDeleteObject, vc::Session().userId, name, objectId,
                              "", "", 0);
    ReloadShowing(-1);
    if (index >= 0 && records_->GetItemCount() > 0) {
        const long next = std::min<long>(index, records_->GetItemCount() - 1);
        records_->SetItemState(next, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    SetStatusText(deleted > 0 ? "Record deleted." : "The record had already been deleted.");
}

// Loads the folder selected in the tree again. A positive id is then selected, and the list takes
// the focus only if it holds that record; -1 asks for the reload alone.
void CMainWnd::ReloadShowing(int objectId) {
    Reload(folders_->SelectedFolder());
    if (objectId > 0 && records_->SelectRecord(objectId)) records_->SetFocus();
}

}  // namespace host
