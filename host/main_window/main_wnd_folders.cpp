// The main window's folder commands: new, rename, delete and move folders, and moving records
// between folders (menu, or dragging them from the list onto a folder). All of them need the
// edit right, the right that lets a user change records.
#include "core/res/strings.h"
#include "core/storage/db_operation.h"
#include "core/records/folder_store.h"
#include "host/main_window/folder_tree.h"
#include "host/main_window/main_wnd.h"
#include "platform/win/message_box.h"
#include "platform/ui/wx_text.h"

#include <wx/choicdlg.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include <algorithm>

namespace host {
namespace {

using platform::Wx;

// The typed name without blanks around it; "" after Cancel.
std::string AskFolderName(wxWindow* parent, const wxString& title, const std::string& name) {
    wxTextEntryDialog dialog(parent, "Folder name:", title, Wx(name));
    if (dialog.ShowModal() != wxID_OK) return "";
    wxString typed = dialog.GetValue();
    typed.Trim(true).Trim(false);
    return typed.utf8_string();
}

}  // namespace

void CMainWnd::BuildFolderMenu(wxMenuBar* bar, wxMenu* recordMenu) {
    recordMenu->AppendSeparator();
    recordMenu->Append(ID_MOVE_RECORDS, "&Move to Folder...");
    auto* folder = new wxMenu;
    folder->Append(ID_NEW_FOLDER, "&New Folder...");
    folder->Append(ID_RENAME_FOLDER, "&Rename...");
    folder->Append(ID_MOVE_FOLDER, "&Move to Folder...");
    folder->AppendSeparator();
    folder->Append(ID_DELETE_FOLDER, "&Delete");
    folder->AppendSeparator();
    folder->Append(ID_EMPTY_TRASH, "Empty &Trash...");
    bar->Append(folder, "Fol&der");

    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { NewFolder(); }, ID_NEW_FOLDER);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { RenameFolder(); }, ID_RENAME_FOLDER);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { DeleteFolder(); }, ID_DELETE_FOLDER);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { MoveFolder(); }, ID_MOVE_FOLDER);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { MoveSelectedRecords(); }, ID_MOVE_RECORDS);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& e) { e.Enable(MayEdit() && folders_->SelectedFolder() != 0); },
        ID_NEW_FOLDER, ID_RENAME_FOLDER);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& e) {
            const FolderRow* f = folders_->Find(folders_->SelectedFolder());
            e.Enable(MayEdit() && f != nullptr && !f->noMove && f->parent != 0);
        },
        ID_DELETE_FOLDER, ID_MOVE_FOLDER);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(MayEdit() && SelectedRow()); },
        ID_MOVE_RECORDS);
}

void CMainWnd::BindFolderEvents() {
    // F2 renames the folder, Delete deletes it.
    folders_->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.HasAnyModifiers())
            event.Skip();
        else if (event.GetKeyCode() == WXK_F2)
            RenameFolder();
        else if (event.GetKeyCode() == WXK_DELETE)
            DeleteFolder();
        else
            event.Skip();
    });
    folders_->Bind(wxEVT_TREE_ITEM_MENU, [this](wxTreeEvent& event) {
        if (locked_) return;
        if (event.GetItem().IsOk()) folders_->SelectItem(event.GetItem());
        wxMenu menu;
        menu.Append(ID_NEW_FOLDER, "&New Folder...");
        menu.Append(ID_RENAME_FOLDER, "&Rename...\tF2");
        menu.Append(ID_MOVE_FOLDER, "&Move to Folder...");
        menu.AppendSeparator();
        menu.Append(ID_DELETE_FOLDER, "&Delete\tDel");
        PopupMenu(&menu);
    });
    // Records dragged from the list: their ids, for the tree's drop target.
    records_->Bind(wxEVT_LIST_BEGIN_DRAG, [this](wxListEvent&) {
        if (!MayEdit()) return;
        std::string ids;
        for (const Row* row : records_->SelectedRows())
            ids += (ids.empty() ? "" : " ") + std::to_string(row->objectId);
        if (ids.empty()) return;
        wxCustomDataObject data(CFolderTree::RecordsFormat());
        data.SetData(ids.size(), ids.data());
        wxDropSource source(data, records_);
        source.DoDragDrop(wxDrag_DefaultMove);
    });
}

bool CMainWnd::MayEdit() const {
    return !locked_ && session_.rights[vc::kRightEdit] != 0;
}

bool CMainWnd::CheckMayEdit() const {
    if (locked_) return false;
    if (MayEdit()) return true;
    platform::ShowMessageBox(vc::LoadString(vc::IDS_NO_PRIVILEGES), "",
                             platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

void CMainWnd::Reload(int folder) {
    LoadRows();
    LoadFolders();
    if (folder != 0) {
        loadingFolders_ = true;
        folders_->SelectFolder(folder);
        loadingFolders_ = false;
    }
    FillList();
}

void CMainWnd::NewFolder() {
    if (!CheckMayEdit()) return;
    const int parent = folders_->SelectedFolder();
    if (parent == 0) return;
    const std::string name = AskFolderName(this, "New Folder", "New Folder");
    if (name.empty()) return;
    vc::ReportingDbErrors(vc::kErrorNoPrefix, " in function CMainWnd::NewFolder",
                          [&] { Reload(CreateFolder(path_, parent, name, session_.userId)); });
}

void CMainWnd::RenameFolder() {
    if (!CheckMayEdit()) return;
    const FolderRow* folder = folders_->Find(folders_->SelectedFolder());
    if (folder == nullptr) return;
    const int id = folder->id;
    const std::string name = AskFolderName(this, "Rename Folder", folder->name);
    if (name.empty() || name == folder->name) return;
    vc::ReportingDbErrors(vc::kErrorNoPrefix, " in function CMainWnd::RenameFolder", [&] {
        host::RenameFolder(path_, id, name);
        Reload(id);
    });
}

void CMainWnd::DeleteFolder() {
    if (!CheckMayEdit()) return;
    const FolderRow* folder = folders_->Find(folders_->SelectedFolder());
    if (folder == nullptr) return;
    if (folder->noMove || folder->parent == 0) {
        platform::ShowMessageBox("The folder \"" + folder->name + "\" cannot be deleted.", "",
                                 platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    const int id = folder->id;
    const int parent = folder->parent;
    const size_t records = std::count_if(rows_.begin(), rows_.end(),
                                         [&](const Row& row) { return rows_.FolderId(row) == id; });
    const size_t children = std::count_if(folders_->Folders().begin(), folders_->Folders().end(),
                                          [id](const FolderRow& f) { return f.parent == id; });
    std::string question = "Delete the folder \"" + folder->name + "\"?";
    if (records + children > 0) {
        const FolderRow* up = folders_->Find(parent);
        const std::string upName = up ? up->name : "the folder above";
        question = "The folder \"" + folder->name + "\" holds " + std::to_string(records) +
                   (records == 1 ? " record" : " records") + " and " + std::to_string(children) +
                   (children == 1 ? " folder" : " folders") + ". They will be moved to \"" +
                   upName + "\".\n\nDelete the folder \"" + folder->name + "\"?";
    }
    if (platform::ShowMessageBox(question, "",
                                 platform::MB_YESNO | platform::MB_ICONQUESTION |
                                     platform::MB_DEFBUTTON2) != platform::IDYES)
        return;
    vc::ReportingDbErrors(vc::kErrorNoPrefix, " in function CMainWnd::DeleteFolder", [&] {
        host::DeleteFolder(path_, id);
        Reload(parent);
    });
}

void CMainWnd::MoveFolder() {
    if (!CheckMayEdit()) return;
    const FolderRow* folder = folders_->Find(folders_->SelectedFolder());
    if (folder == nullptr) return;
    if (folder->noMove || folder->parent == 0) {
        platform::ShowMessageBox("The folder \"" + folder->name + "\" cannot be moved.", "",
                                 platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    const int id = folder->id;
    const int target = ChooseFolder("Move Folder", id);
    if (target == 0) return;
    vc::ReportingDbErrors(vc::kErrorNoPrefix, " in function CMainWnd::MoveFolder", [&] {
        if (!host::MoveFolder(path_, id, target))
            platform::ShowMessageBox(
                "A folder cannot be moved into itself or into a folder of its own.", "",
                platform::MB_OK | platform::MB_ICONWARNING);
        Reload(id);
    });
}

void CMainWnd::MoveSelectedRecords() {
    if (!CheckMayEdit()) return;
    std::vector<int> records;
    for (const Row* row : records_->SelectedRows()) records.push_back(row->objectId);
    if (records.empty()) return;
    const int target = ChooseFolder("Move to Folder", 0);
    if (target != 0) MoveRecordsTo(records, target);
}

int CMainWnd::ChooseFolder(const wxString& title, int except) {
    const std::vector<FolderRow>& all = folders_->Folders();
    std::vector<int> offered;
    wxArrayString paths;
    for (int id : folders_->InTreeOrder()) {
        if (except != 0 && IsWithin(all, id, except)) continue;
        offered.push_back(id);
        paths.Add(Wx(folders_->PathOf(id)));
    }
    if (offered.empty()) return 0;
    wxSingleChoiceDialog dialog(this, "Folder:", title, paths);
    dialog.SetName("choose folder");
    if (dialog.ShowModal() != wxID_OK) return 0;
    const int chosen = dialog.GetSelection();
    return chosen >= 0 && chosen < static_cast<int>(offered.size()) ? offered[chosen] : 0;
}

void CMainWnd::MoveRecordsTo(const std::vector<int>& records, int folder) {
    if (!CheckMayEdit()) return;
    const int moved =
        vc::ReportingDbErrors(vc::kErrorNoPrefix, " in function CMainWnd::MoveRecordsTo", 0,
                              [&] { return MoveRecords(session_, records, folder); });
    if (moved == 0) return;
    Reload(0);
    SetStatusText(
        wxString::Format(moved == 1 ? "%d record moved to \"%s\"." : "%d records moved to \"%s\".",
                         moved, Wx(folders_->PathOf(folder))));
}

}  // namespace host
