#pragma once
// CRecordList: the main window's list of records, a virtual report list (it draws only the rows
// on screen, so ten thousand records list at once). It shows rows of a vector the window owns,
// chosen and handed over as indexes; each row with the record's icon, row colour and font
// colour. A click on a column header sorts by that column (again: the other way round); the
// sort column, its direction and the column widths are kept in the current user's parameters.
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
    std::string modified;        // local date and time
    std::string modifiedSorted;  // the same time as "YYYYMMDDhhmmss" (UTC)
    std::string searched;        // user name and addresses, in lower case, one a line
};

class CRecordList : public wxListCtrl {
public:
    enum Column { kName, kTemplate, kModified, kColumnCount };

    explicit CRecordList(wxWindow* parent);

    // Reads the current user's column widths and sort order.
    void LoadLayout();
    // Shows rows[i] for each i of `shown`, sorted; the record that was selected stays selected.
    void ShowRows(const std::vector<RecordRow>* rows, std::vector<size_t> shown);
    // Shows nothing.
    void Clear();

    // The selected rows (the focused one first); empty when none.
    std::vector<const RecordRow*> SelectedRows() const;
    // Selects only the row of `objectId`; false when it is not listed.
    bool SelectRecord(int objectId);

    // Sorts by `column` as a click on its header does, and keeps the order for the user.
    void SortByColumn(int column);

protected:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    // The row shown at `item`; null when there is none.
    const RecordRow* At(long item) const;
    void Sort();

    const std::vector<RecordRow>* rows_ = nullptr;
    std::vector<size_t> shown_;
    int sortColumn_ = kName;
    bool ascending_ = true;
    mutable wxItemAttr attr_;
};

}  // namespace host
