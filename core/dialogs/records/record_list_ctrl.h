#pragma once
// CRecordListCtrl: the report list of the custom-fields and files pages. Its columns keep their
// widths, and the list its sort column and direction, in the current user's parameters: a
// click on a column header sorts by that column (again: the other way round) and a column
// dragged to a new width is remembered. Items are rows of texts with an id; masked cells show
// dots in place of their text. A cell too narrow for its text shows the whole text as its tip.
#include <wx/listctrl.h>

#include <string>
#include <vector>

namespace vc {

class CRecordListCtrl : public wxListCtrl {
public:
    struct Column {
        int captionId;           // string table id
        const char* widthParam;  // user parameter of its width
        int defaultWidth;
    };
    struct Row {
        long id;
        std::vector<std::string> texts;
        bool masked = false;  // the last column is a secret: shown as dots
    };

    CRecordListCtrl(wxWindow* parent, int id, std::vector<Column> columns,
                    const char* sortColumnParam, const char* sortAscendingParam);

    // Reads the widths and the sort order of the current user.
    void LoadLayout();
    // Replaces every row, sorted.
    void SetRows(std::vector<Row> rows);
    // Adds a row, sorts, and selects and focuses it.
    void AddRow(Row row);
    // Changes the texts of the row with `id`.
    void UpdateRow(long id, const std::vector<std::string>& texts);
    // Removes the selected row and selects the row now at its place (the previous one when it
    // was the last).
    void RemoveSelected();
    // The selected row, or null.
    const Row* Selected() const;
    const std::vector<Row>& Rows() const { return rows_; }

    // Sorts by `column` as a click on its header does.
    void SortByColumn(int column);
    int SortColumn() const { return sortColumn_; }
    bool SortAscending() const { return ascending_; }
    // The tip shown over a cell: its whole text when the column is too narrow for it, else "".
    std::string CellTip(long item, int column) const;

private:
    void Refill(long selectId);
    std::string Shown(const Row& row, int column) const;
    void OnMotion(wxMouseEvent& event);

    std::vector<Column> columns_;
    const char* sortColumnParam_;
    const char* sortAscendingParam_;
    int sortColumn_ = 0;
    bool ascending_ = true;
    std::vector<Row> rows_;  // in the order shown
};

}  // namespace vc
