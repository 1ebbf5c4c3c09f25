#pragma once
// CCheckFullNameDlg, "Check Full Name": shows a contact's full name split into title, first,
// middle and last name. OK stores the title (field 13) at once and hands back the full name
// joined from the three parts; the name fields themselves are stored by the contact page when
// the record dialog is confirmed. Cancel stores nothing. Read-only without the edit right. A
// stored title this key cannot read is shown empty and kept unless a title is chosen.
#include <wx/dialog.h>

#include <string>

class wxChoice;
class wxStaticText;
class wxTextCtrl;

namespace vc {

class CCheckFullNameDlg : public wxDialog {
public:
    inline static constexpr int IDD = 2105;
    enum ControlId : int {
        IDC_TITLE = 2062,
        IDC_FIRST = 2041,
        IDC_MIDDLE = 2056,
        IDC_LAST = 2057,
        IDC_TITLE_LABEL = 2058,
        IDC_FIRST_LABEL = 2059,
        IDC_MIDDLE_LABEL = 2060,
        IDC_LAST_LABEL = 2061,
    };

    CCheckFullNameDlg(wxWindow* parent, int objectId, const std::string& fullName);

    // The full name after OK.
    const std::string& FullName() const { return fullName_; }

private:
    void Load();
    void OnOK(wxCommandEvent& event);

    int objectId_;
    std::string fullName_;
    wxChoice* title_ = nullptr;
    bool titleUnreadable_ = false;  // the stored title did not decipher under this key
    wxTextCtrl* first_ = nullptr;
    wxTextCtrl* middle_ = nullptr;
    wxTextCtrl* last_ = nullptr;
};

}  // namespace vc
