// The main window's record commands: New (the template asked for), the record dialogs and
// Delete.
#include "core/dialogs/records/template_dlg.h"
#include "core/res/strings.h"
#include "core/storage/db_operation.h"
#include "core/storage/event_log.h"
#include "core/storage/field_ids.h"
#include "core/storage/folders.h"
#include "core/storage/record_fields.h"
#include "core/storage/records.h"
#include "host/main_window/folder_tree.h"
#include "host/main_window/main_wnd.h"
#include "host/main_window/record_list.h"
#include "platform/win/message_box.h"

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
// Doubles as the fallback folder: a new record goes here when the tree's selection gives no
// positive id, and RestoreFromTrash hands it over for records whose own folder is gone.
constexpr int kRootFolder = 1;
// A record in the Trash keeps the folder it came from in its otherwise unused custom_2, so
// that Restore puts it back there.
constexpr int kTrashFolder = CMainWnd::kTrashFolder;

// A nonzero entry grants the right. The menu's update handlers ask this to grey their items, and
// the commands ask again themselves, because the Delete key reaches DeleteRecord without going
// through the menu.
bool MayDelete(const vc::SessionValues& session) {
    return session.rights[kRightDeleteRecords] != 0;
}

// Returns void so that a command can refuse and leave in one statement, as in "return
// RefuseForLackOfRights();".
void RefuseForLackOfRights() {
    platform::ShowMessageBox(vc::LoadString(vc::IDS_NO_PRIVILEGES), "",
                             platform::MB_OK | platform::MB_ICONWARNING);
}

// The enabled templates by id, with their names.
std::vector<std::pair<int, std::string>> ReadTemplates(const std::string& path) {
    // Stays empty when the database operation fails before the assignment, so NewRecord's single
    // test for an empty list covers both a failure and a database without enabled templates.
    std::vector<std::pair<int, std::string>> templates;
    vc::RunOnDatabase(path, "", vc::kErrorNoPrefix, " in function CMainWnd::NewRecord",
                      [&](vc::DbOperation& op) { templates = vc::ListEnabledTemplates(op.db); });
    return templates;
}

}  // namespace

// Arranges its items around the Open item, which must be in the menu before this runs. With Open
// at position 2, New takes 2 and pushes Open to 3; Delete, Delete for Good and Restore then follow
// at 4, 5 and 6. The order of the insertions matters, since each position counts the items already
// put in.
void CMainWnd::AddRecordCommands(wxMenu* record) {
    size_t open = 0;
    record->FindChildItem(ID_OPEN_RECORD, &open);
    record->Insert(open, ID_NEW_RECORD, "&New...\tCtrl+N");
    record->Insert(open + 2, ID_DELETE_RECORD, "&Delete\tDel");
    record->Insert(open + 3, ID_DELETE_FOR_GOOD, "Delete for &Good...\tShift+Del");
    record->Insert(open + 4, ID_RESTORE_FROM_TRASH, "Restore from &Trash");
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { NewRecord(); }, ID_NEW_RECORD);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { DeleteRecord(false); }, ID_DELETE_RECORD);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { DeleteRecord(true); }, ID_DELETE_FOR_GOOD);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { RestoreFromTrash(); }, ID_RESTORE_FROM_TRASH);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { EmptyTrash(); }, ID_EMPTY_TRASH);
    // wxWidgets asks these handlers for the state again and again, so locking the window or a
    // change of rights shows in the menu without any code that refreshes the items.
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(!locked_ && MayEdit()); },
        ID_NEW_RECORD);
    for (int id : {static_cast<int>(ID_DELETE_RECORD), static_cast<int>(ID_DELETE_FOR_GOOD)})
        Bind(
            wxEVT_UPDATE_UI,
            [this](wxUpdateUIEvent& e) {
                e.Enable(SelectedRow() != nullptr && MayDelete(session_));
            },
            id);
    // Restoring takes the same right as deleting, and the item is live only on a record that lies
    // in the Trash.
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& e) {
            const Row* row = SelectedRow();
            e.Enable(row != nullptr && rows_.FolderId(*row) == kTrashFolder && MayDelete(session_));
        },
        ID_RESTORE_FROM_TRASH);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(!locked_ && MayDelete(session_)); },
        ID_EMPTY_TRASH);
    // The Delete key on the list (with Shift: for good); in the search box it stays the text's.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // The hook sees the key before the focused control does. The focus may be on a child
        // window inside the list control rather than on the control itself, so the parent is
        // compared as well.
        auto* from = dynamic_cast<wxWindow*>(event.GetEventObject());
        const bool onList = from != nullptr && (from == records_ || from->GetParent() == records_);
        // Compared as a whole, not bit by bit: Ctrl+Del or Ctrl+Shift+Del equals neither accepted
        // value and goes to Skip(). Without Skip() for the keys not handled here, the controls
        // would never receive them.
        const int modifiers = event.GetModifiers();
        if (onList && event.GetKeyCode() == WXK_DELETE &&
            (modifiers == wxMOD_NONE || modifiers == wxMOD_SHIFT))
            DeleteRecord(modifiers == wxMOD_SHIFT);
        else
            event.Skip();
    });
}

// Tests the lock and the right itself, then asks for a template and leaves the rest to EditRecord,
// with -1 standing for a record that has no id yet. Cancelling the choice stores nothing.
void CMainWnd::NewRecord() {
    if (locked_) return;
    if (!MayEdit()) return RefuseForLackOfRights();
    const auto templates = ReadTemplates(path_);
    if (templates.empty()) return;
    int templateId = 0;
    {
        // The dialog answers with a position, not an id. The names go in unsorted and in the order
        // of templates, so position 2 is templates[2] and its id can be picked directly.
        wxArrayString names;
        for (const auto& [id, name] : templates) names.Add(wxString::FromUTF8(name));
        wxSingleChoiceDialog choose(this, "Template of the new record:", "New Record", names);
        // Tall enough for the templates of a new database without scrolling.
        choose.SetSize(choose.FromDIP(wxSize(300, 400)));
        choose.CentreOnParent();
        if (choose.ShowModal() != wxID_OK) return;
        templateId = templates.at(choose.GetSelection()).first;
    }
    // The tree may have something selected that is not a folder to store in: 7 stays 7, while 0 or
    // -1 becomes kRootFolder.
    const int folder = folders_->SelectedFolder();
    EditRecord(-1, templateId, folder > 0 ? folder : kRootFolder, true);
}

// Runs the web form for a new or an existing record, then logs what happened and refreshes the
// list where needed. The form reports through the pointers it is given: whether it was confirmed,
// the record's id and whether data changed.
void CMainWnd::EditRecord(int objectId, int templateId, int folderId, bool newObject) {
    const vc::SessionValues& session = session_;
    bool confirmed = false;
    bool changed = false;
    int edited = objectId;
    // Only 1 counts as confirmed, so a form that returns without setting this is treated as
    // cancelled.
    int32_t result = 2;
    int32_t id = objectId;
    int32_t dataChanged = 0;
    RunObjectWebForm(&result, path_, session.settingsPath, session.masterKey, session.userId,
                     folderId, &id, session.rights.data(), newObject ? 1 : 0, templateId,
                     &dataChanged, session.logSettings.data());
    confirmed = result == 1;
    changed = dataChanged != 0;
    edited = id;
    // A new record starts with id -1. Should the form be confirmed but leave no positive id, there
    // is no record to look up, log or show.
    if (!confirmed || edited <= 0) return;
    // Read after the form has closed, so the log gets the name the record has now and not the one
    // it had before editing.
    const std::string name =
        vc::GetObjectFieldValue(edited, vc::kFieldName, session.databasePath, session.masterKey);
    // New wins over changed: a new record is logged as new even with dataChanged set. An existing
    // one is logged as edited when data changed and as opened when it was confirmed without a
    // change.
    vc::WriteLogFileEvent(session, session.databasePath,
                          newObject ? vc::kEventNewObject
                          : changed ? vc::kEventEditObject
                                    : vc::kEventOpenObject,
                          session.userId, name, edited, "", "", 0);
    // A new record is shown in its folder, whatever was searched for.
    if (newObject) search_->ChangeValue("");
    // ChangeValue sends no text event, so clearing the search box does not refresh the list by
    // itself; this does. An existing record confirmed without a change needs no reload.
    if (newObject || changed) ReloadShowing(edited);
}

// Moves the selected record to the Trash or removes it for good, then selects its neighbour, so
// that pressing Delete repeatedly works down the list.
void CMainWnd::DeleteRecord(bool forGood) {
    const Row* row = SelectedRow();
    if (row == nullptr) return;
    if (!MayDelete(session_)) return RefuseForLackOfRights();
    // The id and the name are copied before the message box and the reload, because the row
    // belongs to rows_ and need not outlive a reload. The name is also needed for the log once the
    // record is gone.
    const int objectId = row->objectId;
    const std::string name(rows_.Name(*row));
    // What is in the Trash already can only go for good.
    forGood = forGood || rows_.FolderId(*row) == kTrashFolder;
    // The position is remembered now, as the reload below loses the selection.
    const long index = records_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // A move to the Trash can be undone and is done without asking; only the final deletion needs
    // a Yes.
    if (forGood && platform::ShowMessageBox(
                       vc::FormatString(vc::IDS_DELETE_OBJECT, name) +
                           "\n\nIt is deleted for good: it cannot be restored.",
                       "", platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES)
        return;
    // -1: the database error was shown.
    const int changed =
        vc::RunOnDatabase(path_, "", vc::kErrorNoPrefix, " in function CMainWnd::DeleteRecord", -1,
                          [&](vc::DbOperation& op) {
                              // The number of affected rows comes back through both calls: above 0
                              // the record was moved or deleted, and 0 means it was no longer
                              // there, for instance because somebody else deleted it.
                              return vc::InTransaction(op.db, [&] {
                                  if (!forGood)
                                      return vc::MoveRecordToTrash(op.db, objectId, kTrashFolder);
                                  // The database's trigger takes the record's values, history,
                                  // bookmarks, web-form settings and attached files with it, in the
                                  // same transaction.
                                  return vc::DeleteRecordRow(op.db, objectId);
                              });
                          });
    if (changed < 0) return;
    // The delete event is written only when a row really went for good; a move to the Trash writes
    // none here.
    if (changed > 0 && forGood)
        vc::WriteLogFileEvent(session_, path_, vc::kEventDeleteObject, session_.userId, name,
                              objectId, "", "", 0);
    ReloadShowing(-1);
    // The same position now holds the record that followed the deleted one. Deleting position 4 of
    // five records leaves four, so min(4, 3) selects position 3, the new last one. An empty list
    // gets no selection.
    if (index >= 0 && records_->GetItemCount() > 0) {
        const long next = std::min<long>(index, records_->GetItemCount() - 1);
        records_->SetItemState(next, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    SetStatusText(changed == 0 ? "The record had already been deleted."
                  : forGood    ? "Record deleted for good."
                               : "Record moved to the Trash; Restore from Trash puts it back.");
}

// Repeats the conditions of the menu item, since the selection or the rights decide here and not
// the item's last drawn state.
void CMainWnd::RestoreFromTrash() {
    const Row* row = SelectedRow();
    if (row == nullptr || rows_.FolderId(*row) != kTrashFolder) return;
    if (!MayDelete(session_)) return RefuseForLackOfRights();
    const int objectId = row->objectId;
    // Back to the folder it came from while that is still there, else to the top folder.
    const int restored = vc::RunOnDatabase(
        path_, "", vc::kErrorNoPrefix, " in function CMainWnd::RestoreFromTrash", -1,
        [&](vc::DbOperation& op) {
            return vc::InTransaction(op.db, [&] {
                return vc::RestoreRecordFromTrash(op.db, objectId, kTrashFolder, kRootFolder);
            });
        });
    // Below 0 the operation failed, and the list stays as it was. With 0 nothing was restored, but
    // the list is still reloaded, as it was out of date.
    if (restored < 0) return;
    ReloadShowing(-1);
    SetStatusText(restored > 0 ? "Record restored." : "The record is no longer in the Trash.");
}

// Collects the trashed records from rows_ first, so the number the user confirms is the number of
// records the deletion then goes through. The names are kept for the log, which is written after
// the records are gone.
void CMainWnd::EmptyTrash() {
    if (locked_) return;
    if (!MayDelete(session_)) return RefuseForLackOfRights();
    std::vector<std::pair<int, std::string>> trashed;
    for (const Row& row : rows_)
        if (rows_.FolderId(row) == kTrashFolder)
            trashed.emplace_back(row.objectId, std::string(rows_.Name(row)));
    if (trashed.empty()) {
        SetStatusText("The Trash is empty.");
        return;
    }
    // One record reads "Delete the record in the Trash", three read "Delete 3 records in the
    // Trash".
    const std::string count =
        trashed.size() == 1 ? "the record" : std::to_string(trashed.size()) + " records";
    if (platform::ShowMessageBox(
            "Delete " + count + " in the Trash for good? They cannot be restored.", "Empty Trash",
            platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES)
        return;
    const int deleted =
        vc::RunOnDatabase(path_, "", vc::kErrorNoPrefix, " in function CMainWnd::EmptyTrash", -1,
                          [&](vc::DbOperation& op) {
                              // One transaction spans the whole loop, so a failure halfway does
                              // not leave the Trash half emptied.
                              return vc::InTransaction(op.db, [&] {
                                  int n = 0;
                                  for (const auto& [id, name] : trashed)
                                      n += vc::DeleteRecordInFolder(op.db, id, kTrashFolder);
                                  return n;
                              });
                          });
    // Only a failure stops here. A count of 0 goes on to the reload like any other, as the records
    // had then left the Trash already.
    if (deleted < 0) return;
    // The records are gone; an event log that cannot be written is said once, for all of them.
    for (const auto& [id, name] : trashed)
        if (!vc::WriteLogFileEvent(session_, path_, vc::kEventDeleteObject, session_.userId, name,
                                   id, "", "", 0))
            break;
    ReloadShowing(-1);
    SetStatusText("The Trash is empty.");
}

// Reads the selected folder again and, for a positive id, selects that record. Callers pass -1 to
// select nothing. The focus moves to the list only when the record is found in it, so a record
// that the current view does not contain leaves the focus alone.
void CMainWnd::ReloadShowing(int objectId) {
    Reload(folders_->SelectedFolder());
    if (objectId > 0 && records_->SelectRecord(objectId)) records_->SetFocus();
}

}  // namespace host
