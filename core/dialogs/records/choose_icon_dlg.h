#pragma once
// CChooseIconDlg, "Icons": picks a record icon from a strip of 16 x 16 icons, given as bundles
// so that they are drawn sharp at any scale. The last three icons of a strip are never offered. OK
// (or a double click) returns the selected image's index, 0 when nothing is selected; "No Icon"
// returns -1 and ends as OK. The dialog remembers its placement under "CChooseIconDlg" and never
// touches the database.
#include <wx/bmpbndl.h>
#include <wx/dialog.h>
#include <wx/vector.h>

#include <cstdint>

class wxImageList;
class wxListCtrl;

namespace vc {

class CChooseIconDlg : public wxDialog {
public:
    inline static constexpr int IDD = 2011;
    enum ControlId : int { IDC_ICONS = 1021, IDC_NO_ICON = 1142 };

    // `iconIndex` is selected at opening.
    CChooseIconDlg(wxWindow* parent, const wxVector<wxBitmapBundle>& images, int iconIndex,
                   bool disableNoIcon);

    // The chosen index after OK: an image index, or -1 for no icon.
    int IconIndex() const { return iconIndex_; }

private:
    void Choose();

    wxListCtrl* icons_ = nullptr;
    int iconIndex_ = -1;
};

}  // namespace vc

// Export: the icon chooser over the caller's image list (a wxImageList of 16 x 16 images).
// *iconIndex is the icon selected at opening and receives the chosen one (-1: no icon), only
// on OK; *ok receives 1 after OK, else 0. A nonzero disableNoIcon disables "No Icon".
extern "C" void RunChooseIconDlg(int32_t* iconIndex, wxImageList* images, int32_t disableNoIcon,
                                 int32_t* ok);
