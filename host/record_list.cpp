/*
 * Shows records in a virtual list: the control stores no lines and asks for text, icon and colours
 * as it draws them. The data has two levels, with rows_ pointing at the caller's vector and shown_
 * holding positions in it in display order. Filtering and sorting therefore touch only shown_, and
 * the caller must keep the vector alive and unchanged until Clear or the next ShowRows. Column
 * widths and the sort order are kept as parameters of the session's user, read by LoadLayout and
 * written when the user changes them.
 */
#include "host/record_list.h"

#include "core/res/tree_icons.h"
#include "core/storage/params.h"
#include "core/storage/session.h"

#include <algorithm>

namespace host {
namespace {

struct ColumnInfo {
    const char* caption;
    const char* widthParam;
    // In device-independent pixels, scaled with FromDIP on use. A stored width is already in real
    // pixels and is applied as it is.
    int defaultWidth;
};
// An entry's position is its column number, so the order here must agree with the column constants
// used in SortKey and OnGetItemText.
constexpr ColumnInfo kColumns[CRecordList::kColumnCount] = {
    {"Name", "listcol1w", 260},
    {"Template", "listcol2w", 140},
    {"Modified", "listcol3w", 160},
};
constexpr char kSortColumnParam[] = "listcols";
constexpr char kSortAscendingParam[] = "listasc";

// This is 0xFFFFFF, white. A row storing it counts as having no colour of its own and keeps the
// list's normal background.
constexpr long kDefaultRowColor = 16777215;

// Red is in the lowest byte: 255 gives pure red, and 16711680 (0xFF0000) gives pure blue.
wxColour FromStored(long color) {
    return wxColour(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Returns the text to compare, which differs from the text shown for the name and the modification
// time. The reference points into the row, so it lasts only as long as the row does.
const std::string& SortKey(const RecordRow& row, int column) {
    switch (column) {
        case CRecordList::kTemplate:
            return row.templateName;
        case CRecordList::kModified:
            return row.modifiedSorted;
        default:
            return row.sortName;
    }
}

}  // namespace

CRecordList::CRecordList(wxWindow* parent)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL,
                 wxDefaultValidator, "records") {
    for (const ColumnInfo& column : kColumns)
        AppendColumn(column.caption, wxLIST_FORMAT_LEFT, FromDIP(column.defaultWidth));
    // Icons are added in table order, so a record's icon number serves directly as its image
    // index. AssignImageList hands the list to the control, which deletes it.
    auto* icons = new wxImageList(vc::kTreeIconSize, vc::kTreeIconSize, true, vc::kTreeIconCount);
    for (const wxBitmap& icon : vc::TreeIcons()) icons->Add(icon);
    AssignImageList(icons, wxIMAGE_LIST_SMALL);

    Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) { SortByColumn(event.GetColumn()); });
    Bind(wxEVT_LIST_COL_END_DRAG, [this](wxListEvent& event) {
        const int column = event.GetColumn();
        // The new width is set once the event has been handled.
        CallAfter([this, column] {
            // The column may be -1 when the event names none, and an empty master key means there
            // is no logon whose user could own the setting.
            if (column < 0 || column >= kColumnCount) return;
            const vc::SessionValues& session = vc::Session();
            if (session.masterKey.empty()) return;
            vc::SetUserParam(kColumns[column].widthParam, std::to_string(GetColumnWidth(column)),
                             session.userId, session.databasePath);
        });
        event.Skip();
    });
}

// The way from a list line to its record for drawing and selection. It returns null for a line
// outside the list or a position outside the vector, so a late request after Clear is harmless.
const RecordRow* CRecordList::At(long item) const {
    if (rows_ == nullptr || item < 0 || item >= static_cast<long>(shown_.size()) ||
        shown_[item] >= rows_->size())
        return nullptr;
    return &(*rows_)[shown_[item]];
}

// Reads the settings of the logged-on user, so the session must be set first. It does not sort
// rows already shown; the order takes effect with the next ShowRows.
void CRecordList::LoadLayout() {
    const vc::SessionValues& session = vc::Session();
    for (int i = 0; i < kColumnCount; ++i) {
        const int width = vc::GetUserParamInt(kColumns[i].widthParam, session.userId,
                                              kColumns[i].defaultWidth, session.databasePath);
        // Zero or less cannot be a usable width and falls back to the scaled default.
        SetColumnWidth(i, width > 0 ? width : FromDIP(kColumns[i].defaultWidth));
    }
    sortColumn_ =
        vc::GetUserParamInt(kSortColumnParam, session.userId, kName, session.databasePath);
    // The stored number is used as an index later, so one outside the columns falls back to the
    // name.
    if (sortColumn_ < 0 || sortColumn_ >= kColumnCount) sortColumn_ = kName;
    ascending_ =
        vc::GetUserParamInt(kSortAscendingParam, session.userId, 1, session.databasePath) != 0;
    ShowSortIndicator(sortColumn_, ascending_);
}

// `shown` is taken by value, which lets SortByColumn pass shown_ itself: the copy is made before
// the member is replaced. Every position in it must lie inside `rows`, as Sort does not check.
void CRecordList::ShowRows(const std::vector<RecordRow>* rows, std::vector<size_t> shown) {
    const auto selected = SelectedRows();
    // The id is noted before the rows change, because positions and row pointers mean nothing
    // afterwards. Only the first selected record, the focused one if it is selected, is selected
    // again; 0 stands for none.
    const int keep = selected.empty() ? 0 : selected.front()->objectId;
    // Selection is by position: forget it before the rows change under it.
    SetItemState(-1, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    rows_ = rows;
    shown_ = std::move(shown);
    Sort();
    SetItemCount(static_cast<long>(shown_.size()));
    if (keep != 0) SelectRecord(keep);
    Refresh();
}

void CRecordList::Clear() {
    SetItemState(-1, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    shown_.clear();
    // With no rows, At returns null for every line, so nothing reaches into a vector the caller
    // may now release.
    rows_ = nullptr;
    SetItemCount(0);
    Refresh();
}

// The focused record comes first if it is selected, and the others follow in display order. The
// pointers refer to the caller's rows and last only as long as those do.
std::vector<const RecordRow*> CRecordList::SelectedRows() const {
    std::vector<const RecordRow*> selected;
    if (rows_ == nullptr) return selected;
    const long focused = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    for (long i = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
         i = GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        const RecordRow* row = At(i);
        if (row == nullptr) break;
        if (i == focused)
            selected.insert(selected.begin(), row);
        else
            selected.push_back(row);
    }
    return selected;
}

// Returns false and leaves the selection alone when the record is not among the shown rows, for
// example because it was filtered out.
bool CRecordList::SelectRecord(int objectId) {
    if (rows_ == nullptr) return false;
    for (size_t i = 0; i < shown_.size(); ++i) {
        const RecordRow* row = At(static_cast<long>(i));
        if (row == nullptr || row->objectId != objectId) continue;
        // Item -1 addresses all lines, so exactly one record is selected afterwards.
        SetItemState(-1, 0, wxLIST_STATE_SELECTED);
        SetItemState(static_cast<long>(i), wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        EnsureVisible(static_cast<long>(i));
        return true;
    }
    return false;
}

void CRecordList::SortByColumn(int column) {
    if (column < 0 || column >= kColumnCount) return;
    // Clicking the current column turns the order round; clicking another starts ascending. From
    // Name ascending, a click on Name gives descending, and one on Modified then gives Modified
    // ascending.
    ascending_ = column == sortColumn_ ? !ascending_ : true;
    sortColumn_ = column;
    ShowSortIndicator(sortColumn_, ascending_);
    // Going through ShowRows instead of calling Sort alone keeps the selected record selected at
    // its new position.
    if (rows_ != nullptr) ShowRows(rows_, shown_);
    const vc::SessionValues& session = vc::Session();
    if (session.masterKey.empty()) return;
    vc::SetUserParam(kSortColumnParam, std::to_string(sortColumn_), session.userId,
                     session.databasePath);
    vc::SetUserParam(kSortAscendingParam, ascending_ ? "1" : "0", session.userId,
                     session.databasePath);
}

// Reorders the positions in shown_ and never the caller's rows.
void CRecordList::Sort() {
    if (rows_ == nullptr) return;
    const std::vector<RecordRow>& rows = *rows_;
    const int column = sortColumn_;
    const bool ascending = ascending_;
    std::stable_sort(shown_.begin(), shown_.end(), [&](size_t a, size_t b) {
        int order = SortKey(rows[a], column).compare(SortKey(rows[b], column));
        // Equal templates or times are ordered by name, in the chosen direction. Records that
        // still tie go by ascending id in both directions, so their order is fixed and does not
        // depend on how the list was ordered before.
        if (order == 0 && column != kName) order = rows[a].sortName.compare(rows[b].sortName);
        if (order == 0) return rows[a].objectId < rows[b].objectId;
        return ascending ? order < 0 : order > 0;
    });
}

wxString CRecordList::OnGetItemText(long item, long column) const {
    const RecordRow* shown = At(item);
    if (shown == nullptr) return "";
    const RecordRow& row = *shown;
    switch (column) {
        case kName: {
            wxString name = wxString::FromUTF8(row.name);
            // A list line has room for one row of text, so a line break in a name is shown as a
            // space.
            name.Replace("\n", " ");
            return name;
        }
        case kTemplate:
            return wxString::FromUTF8(row.templateName);
        case kModified:
            return wxString::FromUTF8(row.modified);
        default:
            return "";
    }
}

// -1 tells the control to draw no image, which covers a missing line as well as an icon number
// outside the table.
int CRecordList::OnGetItemImage(long item) const {
    const RecordRow* row = At(item);
    if (row == nullptr) return -1;
    const int icon = row->icon;
    return icon >= 0 && icon < vc::kTreeIconCount ? icon : -1;
}

// Null means the normal look. Otherwise the result points to attr_, which the next call
// overwrites, so it must be used at once and not deleted. A font colour of 0 counts as not set.
wxItemAttr* CRecordList::OnGetItemAttr(long item) const {
    const RecordRow* shown = At(item);
    if (shown == nullptr) return nullptr;
    const RecordRow& row = *shown;
    const bool ownRow = row.color != kDefaultRowColor;
    const bool ownFont = row.fontColor != 0;
    if (!ownRow && !ownFont) return nullptr;
    // Starting afresh keeps a colour set for the previously drawn row from showing on this one.
    attr_ = wxItemAttr();
    if (ownRow) attr_.SetBackgroundColour(FromStored(row.color));
    if (ownFont) attr_.SetTextColour(FromStored(row.fontColor));
    return &attr_;
}

}  // namespace host
