#pragma once
// CFolderTree: the main window's folder tree, built from the folder table: each folder with its
// icons (the user's folder settings, a closed and an open one) and font, and the number of
// records it holds itself. Records dragged from the record list onto a folder are handed to the
// drop handler with that folder.
#include "core/records/folder_store.h"

#include <wx/dataobj.h>
#include <wx/treectrl.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace host {

class CFolderTree : public wxTreeCtrl {
public:
    // Called with the records dropped and the folder they were dropped on.
    using DropHandler = std::function<void(const std::vector<int>& records, int folder)>;
    // The drag-and-drop format of records, their ids separated by blanks.
    static const wxDataFormat& RecordsFormat();

    // `icons` are the tree icons (vc::TreeIconList), kept by the caller for the tree's life.
    CFolderTree(wxWindow* parent, wxImageList* icons, DropHandler onDrop);

    // Shows `folders` with the number of records of each; selects `select` when it is listed,
    // else the first folder.
    void ShowFolders(std::vector<FolderRow> folders, const std::map<int, int>& counts, int select);
    void Clear();

    const std::vector<FolderRow>& Folders() const { return folders_; }
    const FolderRow* Find(int folder) const;
    // The selected folder's id; 0 when none.
    int SelectedFolder() const;
    bool SelectFolder(int folder);
    // The folder's item; not IsOk() when it is not shown.
    wxTreeItemId ItemOf(int folder) const;
    // The folder under `point` (client coordinates); 0 when none.
    int FolderAt(const wxPoint& point) const;
    // The folders as the tree shows them, top to bottom (collapsed ones included).
    std::vector<int> InTreeOrder() const;
    // The folder's names from the top, joined with " / ".
    std::string PathOf(int folder) const;

    // What a drop of these records at `point` does; false when no folder is there.
    bool DropRecordsAt(const wxPoint& point, const std::vector<int>& records);

private:
    class RecordsDropTarget;

    std::vector<FolderRow> folders_;
    std::map<int, wxTreeItemId> items_;
    DropHandler onDrop_;
};

}  // namespace host
