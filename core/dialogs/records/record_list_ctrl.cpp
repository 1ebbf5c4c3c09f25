#include "core/dialogs/records/record_list_ctrl.h"

#include "core/res/strings.h"
#include "core/storage/params.h"
#include "core/storage/session.h"
#include "platform/ui/list_columns.h"
#include "platform/ui/wx_text.h"

#include <algorithm>

namespace vc {
namespace {

constexpr char kMask[] = "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2";

using platform::Wx;

}  // namespace

CRecordListCtrl::CRecordListCtrl(wxWindow* parent, int id, std::vector<Column> columns,
                                 const char* sortColumnParam, const char* sortAscendingParam)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES),
      columns_(std::move(columns)),
      sortColumnParam_(sortColumnParam),
      sortAscendingParam_(sortAscendingParam) {
    for (size_t i = 0; i < columns_.size(); ++i)
        AppendColumn(Wx(LoadString(columns_[i].captionId)), wxLIST_FORMAT_LEFT,
                     FromDIP(columns_[i].defaultWidth));
    Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) { SortByColumn(event.GetColumn()); });
    Bind(wxEVT_LIST_COL_END_DRAG, [this](wxListEvent& event) {
        const int column = event.GetColumn();
        CallAfter([this, column] {
            if (column < 0 || column >= static_cast<int>(columns_.size())) return;
            const SessionValues& session = Session();
            SetUserParam(columns_[column].widthParam, std::to_string(GetColumnWidth(column)),
                         session.userId, session.databasePath);
        });
        event.Skip();
    });
    Bind(wxEVT_MOTION, &CRecordListCtrl::OnMotion, this);
}

void CRecordListCtrl::LoadLayout() {
    const SessionValues& session = Session();
    for (size_t i = 0; i < columns_.size(); ++i) {
        const int width = GetUserParamInt(columns_[i].widthParam, session.userId,
                                          columns_[i].defaultWidth, session.databasePath);
        SetColumnWidth(i, width > 0 ? width : columns_[i].defaultWidth);
    }
    sortColumn_ = GetUserParamInt(sortColumnParam_, session.userId, 0, session.databasePath);
    if (sortColumn_ < 0 || sortColumn_ >= static_cast<int>(columns_.size())) sortColumn_ = 0;
    ascending_ = GetUserParamInt(sortAscendingParam_, session.userId, 1, session.databasePath) != 0;
}

void CRecordListCtrl::SetRows(std::vector<Row> rows) {
    rows_ = std::move(rows);
    Refill(-1);
}

void CRecordListCtrl::AddRow(Row row) {
    const long id = row.id;
    rows_.push_back(std::move(row));
    Refill(id);
}

void CRecordListCtrl::UpdateRow(long id, const std::vector<std::string>& texts) {
    for (Row& row : rows_)
        if (row.id == id) row.texts = texts;
    const Row* selected = Selected();
    Refill(selected ? selected->id : -1);
}

void CRecordListCtrl::RemoveSelected() {
    const long item = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0 || item >= static_cast<long>(rows_.size())) return;
    rows_.erase(rows_.begin() + item);
    DeleteItem(item);
    const long next = std::min<long>(item, static_cast<long>(rows_.size()) - 1);
    if (next >= 0) {
        SetItemState(next, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        EnsureVisible(next);
    }
}

const CRecordListCtrl::Row* CRecordListCtrl::Selected() const {
    const long item = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0 || item >= static_cast<long>(rows_.size())) return nullptr;
    return &rows_[item];
}

void CRecordListCtrl::SortByColumn(int column) {
    if (column < 0 || column >= static_cast<int>(columns_.size())) return;
    ascending_ = column == sortColumn_ ? !ascending_ : true;
    sortColumn_ = column;
    const Row* selected = Selected();
    Refill(selected ? selected->id : -1);
    const SessionValues& session = Session();
    SetUserParam(sortColumnParam_, std::to_string(sortColumn_), session.userId,
                 session.databasePath);
    SetUserParam(sortAscendingParam_, ascending_ ? "1" : "0", session.userId, session.databasePath);
}

std::string CRecordListCtrl::Shown(const Row& row, int column) const {
    if (row.masked && column == static_cast<int>(columns_.size()) - 1)
        return row.texts[column].empty() ? "" : kMask;
    return column < static_cast<int>(row.texts.size()) ? row.texts[column] : "";
}

void CRecordListCtrl::Refill(long selectId) {
    const int column = sortColumn_;
    const bool ascending = ascending_;
    std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
        const wxString left = Wx(Shown(a, column)), right = Wx(Shown(b, column));
        const int order = left.CmpNoCase(right);
        return ascending ? order < 0 : order > 0;
    });
    Freeze();
    DeleteAllItems();
    for (size_t i = 0; i < rows_.size(); ++i) {
        const long item = InsertItem(i, "");
        SetItemData(item, rows_[i].id);
        for (size_t c = 0; c < columns_.size(); ++c) {
            wxString text = Wx(Shown(rows_[i], c));
            text.Replace("\r\n", " ");
            text.Replace("\n", " ");
            SetItem(item, c, text);
        }
        if (rows_[i].id == selectId) {
            SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            EnsureVisible(item);
        }
    }
    platform::WidenColumnsToContent(this);
    Thaw();
}

std::string CRecordListCtrl::CellTip(long item, int column) const {
    if (item < 0 || item >= static_cast<long>(rows_.size()) || column < 0 ||
        column >= static_cast<int>(columns_.size()))
        return "";
    const Row& row = rows_[item];
    if (row.masked && column == static_cast<int>(columns_.size()) - 1) return "";
    wxString text = Wx(Shown(row, column));
    text.Replace("\r\n", " ");
    text.Replace("\n", " ");
    if (GetTextExtent(text).x + FromDIP(5) <= GetColumnWidth(column)) return "";
    return text.utf8_string();
}

void CRecordListCtrl::OnMotion(wxMouseEvent& event) {
    event.Skip();
    int flags = 0;
    long column = -1;
    const long item = HitTest(event.GetPosition(), flags, &column);
    const std::string tip = CellTip(item, static_cast<int>(column));
    if (tip.empty())
        UnsetToolTip();
    else if (GetToolTipText() != Wx(tip))
        SetToolTip(Wx(tip));
}

}  // namespace vc
