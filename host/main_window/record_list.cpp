/*
 * Turns positions in a virtual list into records and their texts, images and colours. ShowRows
 * takes borrowed rows and the indexes to list, sorts the indexes and sets the item count; the
 * OnGetItem callbacks then go through At, from list position to index to row. The chosen columns
 * in their shown order likewise map a list column to what it holds. Header events end in
 * ShowColumn and SortByColumn, which list the same rows again and store the choice while the
 * session has a master key. The rows are not copied, so they must outlive their use here or be
 * dropped with Clear.
 */
#include "host/main_window/record_list.h"

#include "core/dialogs/art/tree_icons.h"
#include "core/storage/params.h"
#include "core/storage/session.h"
#include "platform/ui/wx_text.h"

#include <wx/dcclient.h>
#include <wx/menu.h>

#include <algorithm>

namespace host {
namespace {

struct ColumnInfo {
    const char* caption;
    const char* widthParam;
};
// Indexed by the Column value, so the entries must stay in the order of that enum. The captions
// must also differ from one another, as RebuildColumns recognises a column by its caption.
constexpr ColumnInfo kColumns[CRecordList::kColumnCount] = {
    {"Name", "listcol1w"},      {"Template", "listcol2w"}, {"Modified", "listcol3w"},
    {"User Name", "listcol4w"}, {"Address", "listcol5w"},
};
// The order columns show in, whichever of them are chosen.
constexpr CRecordList::Column kOrder[] = {CRecordList::kName, CRecordList::kUserName,
                                          CRecordList::kAddress, CRecordList::kTemplate,
                                          CRecordList::kModified};
// Which columns show: one bit per column; the name's bit is ignored.
constexpr char kShownParam[] = "listcolshown";
// Bits 1 and 2, that is 2 + 4 = 6.
constexpr int kShownByDefault = 1 << CRecordList::kTemplate | 1 << CRecordList::kModified;
constexpr char kSortColumnParam[] = "listcols";
constexpr char kSortAscendingParam[] = "listasc";
// Fitting a column to its content looks at the rows on screen, or this many before the list
// has a size, so that it stays quick.
constexpr int kRowsFitted = 40;
// In device-independent pixels, header included; it limits fitting only, and a width the user
// dragged may be larger.
constexpr int kFittedMaxWidth = 480;

constexpr uint32_t kDefaultRowColor = 16777215;

// The lowest byte is red, then green, then blue: 255 gives pure red and 16711680 (0xFF0000) pure
// blue.
wxColour FromStored(uint32_t color) {
    return wxColour(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

}  // namespace

CRecordList::CRecordList(wxWindow* parent, wxImageList* icons)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL,
                 wxDefaultValidator, "records") {
    SetImageList(icons, wxIMAGE_LIST_SMALL);
    RebuildColumns();

    Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) {
        const int index = event.GetColumn();
        if (index >= 0 && index < static_cast<int>(columns_.size())) SortByColumn(columns_[index]);
    });
    Bind(wxEVT_LIST_COL_RIGHT_CLICK, [this](wxListEvent&) { ShowColumnMenu(); });
    Bind(wxEVT_LIST_COL_END_DRAG, [this](wxListEvent& event) {
        const int index = event.GetColumn();
        // The new width is set once the event has been handled.
        CallAfter([this, index] {
            // Checked again here, since the columns may have changed between the event and this
            // deferred call.
            if (index < 0 || index >= static_cast<int>(columns_.size())) return;
            const Column column = columns_[index];
            // Set even without a logon: the width then holds against fitting until LoadLayout
            // reads the stored ones, but is not saved.
            userSized_[column] = true;
            const vc::SessionValues& session = vc::Session();
            if (session.masterKey.empty()) return;
            vc::SetUserParam(kColumns[column].widthParam, std::to_string(GetColumnWidth(index)),
                             session.userId, session.databasePath);
        });
        event.Skip();
    });
}

wxString CRecordList::Caption(Column column) {
    return kColumns[column].caption;
}

bool CRecordList::Shows(Column column) const {
    return IndexOf(column) >= 0;
}

int CRecordList::IndexOf(Column column) const {
    const auto at = std::find(columns_.begin(), columns_.end(), column);
    return at == columns_.end() ? -1 : static_cast<int>(at - columns_.begin());
}

void CRecordList::ShowColumn(Column column, bool show) {
    if (column == kName || column < 0 || column >= kColumnCount || Shows(column) == show) return;
    std::vector<Column> columns;
    // Built from kOrder rather than by appending, so a column shown again returns to its fixed
    // place. Shows still reads the old `columns_` here, which is why the new set is collected
    // apart and moved in afterwards.
    for (Column c : kOrder)
        if (c == column ? show : Shows(c)) columns.push_back(c);
    columns_ = std::move(columns);
    // The sort column must be a visible one, or the header would have nowhere to show the arrow;
    // the direction is kept.
    if (!show && sortColumn_ == column) sortColumn_ = kName;
    RebuildColumns();
    fitPending_ = true;
    // `shown_` is passed by value, so ShowRows gets its own copy and can safely replace the
    // member.
    if (rows_ != nullptr) ShowRows(rows_, shown_);
    const vc::SessionValues& session = vc::Session();
    if (session.masterKey.empty()) return;
    int bits = 0;
    // With name, template, modified and user name shown this is 1 + 2 + 4 + 8 = 15.
    for (Column c : columns_) bits |= 1 << c;
    vc::SetUserParam(kShownParam, std::to_string(bits), session.userId, session.databasePath);
}

void CRecordList::ShowColumnMenu() {
    wxMenu menu;
    for (Column column : kOrder) {
        if (column == kName) continue;
        // Handled by the menu itself: its ids matter nowhere else.
        const int id = wxID_HIGHEST + 2000 + column;
        menu.AppendCheckItem(id, Caption(column))->Check(Shows(column));
        menu.Bind(
            wxEVT_MENU, [this, column](wxCommandEvent&) { ShowColumn(column, !Shows(column)); },
            id);
    }
    PopupMenu(&menu);
}

// Expects `columns_` to hold the new choice already, while the control still has the old columns.
// Positions therefore do not match, and the old widths are found by caption. A column that was not
// there before starts at 120 device-independent pixels until it is fitted.
void CRecordList::RebuildColumns() {
    // The widths of the columns that stay, as they are now.
    std::vector<int> widths(kColumnCount, -1);
    for (int i = 0; i < GetColumnCount(); ++i) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        GetColumn(i, item);
        for (int c = 0; c < kColumnCount; ++c)
            if (item.GetText() == kColumns[c].caption) widths[c] = GetColumnWidth(i);
    }
    DeleteAllColumns();
    for (Column column : columns_)
        AppendColumn(Caption(column), wxLIST_FORMAT_LEFT,
                     widths[column] > 0 ? widths[column] : FromDIP(120));
    ShowSortIndicator(IndexOf(static_cast<Column>(sortColumn_)), ascending_);
}

void CRecordList::FitUnsizedColumns() {
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    const int padding = FromDIP(16);
    // The rows on screen (a page from the top before the list has a size).
    const long first = std::max(0L, GetTopItem());
    // One past the last row measured: with row 100 on top and 25 rows to a page, rows 100 to 140
    // are measured, or fewer when the list ends earlier.
    const long last = std::min<long>(static_cast<long>(shown_.size()),
                                     first + std::max(GetCountPerPage(), kRowsFitted) + 1);
    for (size_t index = 0; index < columns_.size(); ++index) {
        const Column column = columns_[index];
        if (userSized_[column]) continue;
        // The header also holds the sort arrow.
        int width = dc.GetTextExtent(Caption(column)).x + padding + FromDIP(16);
        // The name is the first column and shares its cell with the record's icon, so it needs
        // that much more room.
        const int lead = column == kName ? FromDIP(vc::kTreeIconSize) + FromDIP(8) : 0;
        for (long i = first; i < last; ++i)
            if (const RecordRow* row = At(i))
                width = std::max(width, dc.GetTextExtent(TextOf(*row, column)).x + padding + lead);
        width = std::min(width, FromDIP(kFittedMaxWidth));
        // Only wider: the columns do not jump about while the user types a search.
        if (fitPending_ || width > GetColumnWidth(static_cast<int>(index)))
            SetColumnWidth(static_cast<int>(index), width);
    }
}

// The single way from a list position to a record. Both steps are checked, so a position past the
// list or an index past the rows gives null, which the callers treat as nothing to show.
const RecordRow* CRecordList::At(long item) const {
    if (rows_ == nullptr || item < 0 || item >= static_cast<long>(shown_.size()) ||
        shown_[item] >= rows_->size())
        return nullptr;
    return &(*rows_)[shown_[item]];
}

void CRecordList::LoadLayout() {
    const vc::SessionValues& session = vc::Session();
    const int bits =
        vc::GetUserParamInt(kShownParam, session.userId, kShownByDefault, session.databasePath);
    // The columns come first, because the check of the sort column below asks Shows, and
    // RebuildColumns needs both to place the arrow.
    columns_.clear();
    for (Column column : kOrder)
        if (column == kName || (bits & 1 << column) != 0) columns_.push_back(column);
    sortColumn_ =
        vc::GetUserParamInt(kSortColumnParam, session.userId, kName, session.databasePath);
    if (sortColumn_ < 0 || sortColumn_ >= kColumnCount || !Shows(static_cast<Column>(sortColumn_)))
        sortColumn_ = kName;
    ascending_ =
        vc::GetUserParamInt(kSortAscendingParam, session.userId, 1, session.databasePath) != 0;
    // Emptied beforehand so that RebuildColumns finds no old widths to carry over from the layout
    // used until now.
    DeleteAllColumns();
    RebuildColumns();
    for (int c = 0; c < kColumnCount; ++c) {
        const int width =
            vc::GetUserParamInt(kColumns[c].widthParam, session.userId, 0, session.databasePath);
        // 0, the default for a width never stored, leaves the column to be fitted.
        userSized_[c] = width > 0;
        if (userSized_[c] && Shows(static_cast<Column>(c)))
            SetColumnWidth(IndexOf(static_cast<Column>(c)), width);
    }
    fitPending_ = true;
}

void CRecordList::ShowRows(const RecordRows* rows, std::vector<uint32_t> shown) {
    const auto selected = SelectedRows();
    // Remembered by object id, as the same record may land on another position; 0 stands for no
    // selection. This still reads the previous rows, so they must be alive when new ones are
    // handed over. Of several selected records only the first, the focused one if it is selected,
    // is selected again.
    const int keep = selected.empty() ? 0 : selected.front()->objectId;
    // Selection is by position: forget it before the rows change under it.
    SetItemState(-1, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    rows_ = rows;
    shown_ = std::move(shown);
    shown_.shrink_to_fit();
    Sort();
    SetItemCount(static_cast<long>(shown_.size()));
    if (!shown_.empty()) {
        FitUnsizedColumns();
        // Cleared only after a fit with rows: an empty list has no texts to measure, so the full
        // fit waits for the first rows.
        fitPending_ = false;
    }
    if (keep != 0) SelectRecord(keep);
    Refresh();
}

void CRecordList::Clear() {
    SetItemState(-1, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    shown_.clear();
    rows_ = nullptr;
    SetItemCount(0);
    Refresh();
}

// The pointers lead into the rows the caller owns and hold only as long as those rows stay
// unchanged.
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

bool CRecordList::SelectRecord(int objectId) {
    if (rows_ == nullptr) return false;
    for (size_t i = 0; i < shown_.size(); ++i) {
        const RecordRow* row = At(static_cast<long>(i));
        if (row == nullptr || row->objectId != objectId) continue;
        // Deselects all items first, since the list allows several to be selected at once.
        SetItemState(-1, 0, wxLIST_STATE_SELECTED);
        SetItemState(static_cast<long>(i), wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        EnsureVisible(static_cast<long>(i));
        return true;
    }
    return false;
}

void CRecordList::SortByColumn(Column column) {
    if (!Shows(column)) return;
    // The same column again turns the order round; another column starts ascending.
    ascending_ = column == sortColumn_ ? !ascending_ : true;
    sortColumn_ = column;
    ShowSortIndicator(IndexOf(column), ascending_);
    if (rows_ != nullptr) ShowRows(rows_, shown_);
    const vc::SessionValues& session = vc::Session();
    if (session.masterKey.empty()) return;
    vc::SetUserParam(kSortColumnParam, std::to_string(sortColumn_), session.userId,
                     session.databasePath);
    vc::SetUserParam(kSortAscendingParam, ascending_ ? "1" : "0", session.userId,
                     session.databasePath);
}

// Orders only the indexes in `shown_`; the rows themselves stay put. Equal records keep a fixed
// order by id in either direction, so the list does not shuffle when it is shown again.
void CRecordList::Sort() {
    if (rows_ == nullptr) return;
    const RecordRows& rows = *rows_;
    const int column = sortColumn_;
    const bool ascending = ascending_;
    const auto compare = [&](const RecordRow& a, const RecordRow& b) {
        switch (column) {
            case kTemplate:
                return rows.TemplateName(a).compare(rows.TemplateName(b));
            case kModified: {
                // Compared rather than subtracted: the values are unsigned, and 1 - 2 would wrap
                // to a large positive number.
                const uint32_t x = rows.Modified(a), y = rows.Modified(b);
                return x == y ? 0 : x < y ? -1 : 1;
            }
            case kUserName:
                return rows.UserName(a).compare(rows.UserName(b));
            case kAddress:
                return rows.Address(a).compare(rows.Address(b));
            default:
                return rows.CompareNames(a, b);
        }
    };
    if (column == kName) {
        // The rows are kept in the order of their names (equal ones by id): the shown indexes
        // sorted are in that order, and turned round but for the runs of equal names.
        std::sort(shown_.begin(), shown_.end());
        if (ascending) return;
        std::reverse(shown_.begin(), shown_.end());
        // Rows 0 A, 1 B, 2 B, 3 C reversed are 3, 2, 1, 0; turning the run of B back gives 3, 1,
        // 2, 0, with the equal names by id again.
        for (size_t run = 0; run < shown_.size();) {
            size_t end = run + 1;
            while (end < shown_.size() &&
                   rows.CompareNames(rows[shown_[run]], rows[shown_[end]]) == 0)
                ++end;
            std::reverse(shown_.begin() + static_cast<long>(run),
                         shown_.begin() + static_cast<long>(end));
            run = end;
        }
        return;
    }
    std::stable_sort(shown_.begin(), shown_.end(), [&](uint32_t ia, uint32_t ib) {
        const RecordRow& a = rows[ia];
        const RecordRow& b = rows[ib];
        int order = compare(a, b);
        // Records alike in the column go by name, and that order turns with the direction too;
        // only the id below stays ascending.
        if (order == 0 && column != kName) order = rows.CompareNames(a, b);
        if (order == 0) return a.objectId < b.objectId;
        return ascending ? order < 0 : order > 0;
    });
}

wxString CRecordList::TextOf(const RecordRow& row, Column column) const {
    switch (column) {
        case kName: {
            wxString name = platform::Wx(rows_->Name(row));
            // A name may hold line breaks, but a list cell has a single line.
            name.Replace("\n", " ");
            return name;
        }
        case kTemplate:
            return platform::Wx(rows_->TemplateName(row));
        case kModified:
            return platform::Wx(rows_->ModifiedText(row));
        case kUserName:
            return platform::Wx(rows_->UserName(row));
        case kAddress:
            return platform::Wx(rows_->Address(row));
        default:
            return "";
    }
}

// `column` counts the columns on screen, so it goes through `columns_` to find what to show.
wxString CRecordList::OnGetItemText(long item, long column) const {
    const RecordRow* row = At(item);
    if (row == nullptr || column < 0 || column >= static_cast<long>(columns_.size())) return "";
    return TextOf(*row, columns_[column]);
}

int CRecordList::OnGetItemImage(long item) const {
    const RecordRow* row = At(item);
    if (row == nullptr) return -1;
    const int icon = rows_->LooksOf(*row).icon;
    // An icon number outside the tree icons shows no image instead of indexing past the image
    // list.
    return icon >= 0 && icon < vc::kTreeIconCount ? icon : -1;
}

wxItemAttr* CRecordList::OnGetItemAttr(long item) const {
    const RecordRow* shown = At(item);
    if (shown == nullptr) return nullptr;
    const RecordRows::Looks row = rows_->LooksOf(*shown);
    // White rows and black text count as not coloured and keep the list's own colours, so they
    // follow the system's theme.
    const bool ownRow = row.color != kDefaultRowColor;
    const bool ownFont = row.fontColor != 0;
    if (!ownRow && !ownFont) return nullptr;
    // One attribute object serves all rows, as the list does not take ownership of the pointer. It
    // is reset first, or a row with only a font colour would keep the background of the row asked
    // for before it.
    attr_ = wxItemAttr();
    if (ownRow) attr_.SetBackgroundColour(FromStored(row.color));
    if (ownFont) attr_.SetTextColour(FromStored(row.fontColor));
    return &attr_;
}

}  // namespace host
