#pragma once
// CRecordList: the main window's list of records, a virtual report list (it draws only the rows
// on screen, so ten thousand records list at once). It shows rows of a vector the window owns,
// chosen and handed over as indexes (RecordRows); each row with the record's icon, row colour and
// font colour. Beside the name the user chooses which columns show (template, user name, address,
// modified; the header's context menu or ShowColumn). A click on a column header sorts by that
// column (again: the other way round); the columns shown, the sort column, its direction and
// the widths the user dragged are kept in the current user's parameters. A column whose width
// the user never set is made as wide as its header and the texts of the first rows listed.
#include "host/main_window/record_list_rows.h"

#include <wx/listctrl.h>

#include <string>
#include <vector>

namespace host {

class CRecordList : public wxListCtrl {
public:
    // What a column shows. The values are kept in the user's parameters: new ones go last.
    enum Column { kName, kTemplate, kModified, kUserName, kAddress, kColumnCount };

    // `icons` are the tree icons (vc::TreeIconList), kept by the caller for the list's life.
    CRecordList(wxWindow* parent, wxImageList* icons);

    // Reads the current user's columns, their widths and the sort order.
    void LoadLayout();
    // Whether `column` is shown; the name always is.
    bool Shows(Column column) const;
    // Shows or hides `column` (not the name) and keeps the choice for the user.
    void ShowColumn(Column column, bool show);
    // The caption of `column` as its header reads.
    static wxString Caption(Column column);
    // The list column at which `column` shows; -1 when hidden.
    int IndexOf(Column column) const;
    // Shows rows[i] for each i of `shown`, sorted (the rows are in the order of their names); the
    // record that was selected stays selected.
    void ShowRows(const RecordRows* rows, std::vector<uint32_t> shown);
    // Shows nothing.
    void Clear();

    // The selected rows (the focused one first); empty when none.
    std::vector<const RecordRow*> SelectedRows() const;
    // Selects only the row of `objectId`; false when it is not listed.
    bool SelectRecord(int objectId);

    // Sorts by `column` as a click on its header does, and keeps the order for the user.
    void SortByColumn(Column column);

protected:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    // The row shown at `item`; null when there is none.
    const RecordRow* At(long item) const;
    void Sort();
    // Sets up the list's columns for `shown_columns_`, at the widths kept or fitted.
    void RebuildColumns();
    // Widens each column the user never sized to its header and the texts of the rows on
    // screen (and sets it, narrower too, after the columns changed).
    void FitUnsizedColumns();
    wxString TextOf(const RecordRow& row, Column column) const;
    void ShowColumnMenu();

    const RecordRows* rows_ = nullptr;
    std::vector<uint32_t> shown_;
    std::vector<Column> columns_{kName, kTemplate, kModified};  // in the order shown
    std::vector<bool> userSized_ = std::vector<bool>(kColumnCount, false);
    bool fitPending_ = true;  // the columns changed: fit them anew, narrower too
    int sortColumn_ = kName;
    bool ascending_ = true;
    mutable wxItemAttr attr_;
};

}  // namespace host
