#include "host/main_window/folder_tree.h"

#include "core/dialogs/art/tree_icons.h"

#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/imaglist.h>

#include <functional>
#include <sstream>

namespace host {
namespace {

class FolderData : public wxTreeItemData {
public:
    explicit FolderData(int id) : id_(id) {}
    int Id() const { return id_; }

private:
    int id_;
};

int IconOrDefault(int icon) {
    return icon >= 0 && icon < vc::kTreeIconCount ? icon : kDefaultFolderIcon;
}

}  // namespace

// Accepts records dragged from the list; the folder under the pointer lights up.
class CFolderTree::RecordsDropTarget : public wxDropTarget {
public:
    explicit RecordsDropTarget(CFolderTree* tree)
        : wxDropTarget(new wxCustomDataObject(RecordsFormat())), tree_(tree) {}

    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override {
        Highlight(tree_->FolderAt({x, y}));
        return highlighted_ != 0 ? (def == wxDragCopy ? wxDragMove : def) : wxDragNone;
    }
    void OnLeave() override { Highlight(0); }
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override {
        Highlight(0);
        if (!GetData()) return wxDragNone;
        auto* data = static_cast<wxCustomDataObject*>(GetDataObject());
        const std::string text(static_cast<const char*>(data->GetData()), data->GetSize());
        std::vector<int> records;
        std::istringstream in(text);
        for (int id = 0; in >> id;) records.push_back(id);
        return tree_->DropRecordsAt({x, y}, records) ? def : wxDragNone;
    }

private:
    void Highlight(int folder) {
        if (folder == highlighted_) return;
        if (const auto old = tree_->items_.find(highlighted_); old != tree_->items_.end())
            tree_->SetItemDropHighlight(old->second, false);
        highlighted_ = folder;
        if (const auto now = tree_->items_.find(folder); now != tree_->items_.end())
            tree_->SetItemDropHighlight(now->second, true);
    }

    CFolderTree* tree_;
    int highlighted_ = 0;
};

const wxDataFormat& CFolderTree::RecordsFormat() {
    static const wxDataFormat format("application/x-vaultcore-records");
    return format;
}

CFolderTree::CFolderTree(wxWindow* parent, wxImageList* icons, DropHandler onDrop)
    : wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxTR_DEFAULT_STYLE | wxTR_SINGLE | wxTR_HIDE_ROOT, wxDefaultValidator, "folders"),
      onDrop_(std::move(onDrop)) {
    SetImageList(icons);
    SetDropTarget(new RecordsDropTarget(this));
}

void CFolderTree::ShowFolders(std::vector<FolderRow> folders, const std::map<int, int>& counts,
                              int select) {
    Clear();
    folders_ = std::move(folders);
    const wxTreeItemId top = AddRoot("");
    const auto add = [&](const FolderRow& f, const wxTreeItemId& parent) {
        std::string label = f.name;
        if (const auto count = counts.find(f.id); count != counts.end() && count->second > 0)
            label += " (" + std::to_string(count->second) + ")";
        const wxTreeItemId item =
            AppendItem(parent, wxString::FromUTF8(label), IconOrDefault(f.iconClosed),
                       IconOrDefault(f.iconOpen), new FolderData(f.id));
        SetItemImage(item, IconOrDefault(f.iconOpen), wxTreeItemIcon_Expanded);
        SetItemImage(item, IconOrDefault(f.iconOpen), wxTreeItemIcon_SelectedExpanded);
        if (f.fontColor != 0)
            SetItemTextColour(item, wxColour(f.fontColor & 0xFF, (f.fontColor >> 8) & 0xFF,
                                             (f.fontColor >> 16) & 0xFF));
        if (f.bold) SetItemBold(item);
        items_[f.id] = item;
    };
    // Parents before children, whatever order the rows come in; a folder whose parent is
    // missing (or a circle) hangs below the top so that its records stay reachable.
    for (bool added = true; added;) {
        added = false;
        for (const FolderRow& f : folders_) {
            if (items_.count(f.id)) continue;
            const auto parent = items_.find(f.parent);
            if (f.parent != 0 && parent == items_.end()) continue;
            add(f, f.parent == 0 ? top : parent->second);
            added = true;
        }
    }
    for (const FolderRow& f : folders_)
        if (!items_.count(f.id)) add(f, top);
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(top, cookie); child.IsOk();
         child = GetNextChild(top, cookie))
        Expand(child);
    if (!SelectFolder(select) && !folders_.empty()) SelectFolder(folders_.front().id);
}

void CFolderTree::Clear() {
    DeleteAllItems();
    items_.clear();
    folders_.clear();
}

const FolderRow* CFolderTree::Find(int folder) const {
    for (const FolderRow& f : folders_)
        if (f.id == folder) return &f;
    return nullptr;
}

int CFolderTree::SelectedFolder() const {
    const wxTreeItemId item = GetSelection();
    if (!item.IsOk()) return 0;
    auto* data = dynamic_cast<FolderData*>(GetItemData(item));
    return data ? data->Id() : 0;
}

bool CFolderTree::SelectFolder(int folder) {
    const auto item = items_.find(folder);
    if (item == items_.end()) return false;
    EnsureVisible(item->second);
    SelectItem(item->second);
    return true;
}

wxTreeItemId CFolderTree::ItemOf(int folder) const {
    const auto item = items_.find(folder);
    return item == items_.end() ? wxTreeItemId() : item->second;
}

int CFolderTree::FolderAt(const wxPoint& point) const {
    int flags = 0;
    const wxTreeItemId item = HitTest(point, flags);
    if (!item.IsOk() || !(flags & (wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMICON)))
        return 0;
    auto* data = dynamic_cast<FolderData*>(GetItemData(item));
    return data ? data->Id() : 0;
}

std::vector<int> CFolderTree::InTreeOrder() const {
    std::vector<int> order;
    if (!GetRootItem().IsOk()) return order;
    const std::function<void(const wxTreeItemId&)> walk = [&](const wxTreeItemId& parent) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk();
             child = GetNextChild(parent, cookie)) {
            if (auto* data = dynamic_cast<FolderData*>(GetItemData(child)))
                order.push_back(data->Id());
            walk(child);
        }
    };
    walk(GetRootItem());
    return order;
}

std::string CFolderTree::PathOf(int folder) const {
    std::string path;
    for (size_t step = 0; step <= folders_.size(); ++step) {
        const FolderRow* f = Find(folder);
        if (f == nullptr) break;
        path = path.empty() ? f->name : f->name + " / " + path;
        folder = f->parent;
    }
    return path;
}

bool CFolderTree::DropRecordsAt(const wxPoint& point, const std::vector<int>& records) {
    const int folder = FolderAt(point);
    if (folder == 0 || records.empty()) return false;
    if (onDrop_) onDrop_(records, folder);
    return true;
}

}  // namespace host
