#pragma once
// CRecordList: the main window's list of records, a virtual report list (it draws only the rows
// on screen, so ten thousand records list at once). It shows rows of a vector the window owns,
// chosen and handed over as indexes; each row with the record's icon, row colour and font
// colour. Beside the name the user chooses which columns show (template, user name, address,
// modified; the header's context menu or ShowColumn). A click on a column header sorts by that
// column (again: the other way round); the columns shown, the sort column, its direction and
// the widths the user dragged are kept in the current user's parameters. A column whose width
// the user never set is made as wide as its header and the texts of the first rows listed.
#include <wx/listctrl.h>

#include <string>
#include <vector>

namespace host {

// One record as the list shows it, with what the search looks at; never a password.
struct RecordRow {
    int objectId = 0;
    int folderId = 0;
    int templateId = 0;
    int icon = -1;          // index into the tree icons; -1: none
    long color = 16777215;  // row colour, 0x00BBGGRR; white is the list's own
    long fontColor = 0;     // 0x00BBGGRR; black is the list's own
    std::string name;
    std::string sortName;  // the name folded to lower case, for sorting
    std::string templateName;
    std::string userName;
    std::string address;         // the address field, else a web form's address
    std::string modified;        // local date and time
    std::string modifiedSorted;  // the same time as "YYYYMMDDhhmmss" (UTC)
    std::string searched;        // user name and addresses, in lower case, one a line
};

class CRecordList : public wxListCtrl {
public:
    // What a column shows. The values are kept in the user's parameters: new ones go last.
    enum Column { kName, kTemplate, kModified, kUserName, kAddress, kColumnCount };

    explicit CRecordList(wxWindow* parent);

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
    // Shows rows[i] for each i of `shown`, sorted; the record that was selected stays selected.
    void ShowRows(const std::vector<RecordRow>* rows, std::vector<size_t> shown);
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

    const std::vector<RecordRow>* rows_ = nullptr;
    std::vector<size_t> shown_;
    std::vector<Column> columns_{kName, kTemplate, kModified};  // in the order shown
    std::vector<bool> userSized_ = std::vector<bool>(kColumnCount, false);
    bool fitPending_ = true;  // the columns changed: fit them anew, narrower too
    int sortColumn_ = kName;
    bool ascending_ = true;
    mutable wxItemAttr attr_;
};

}  // namespace host
