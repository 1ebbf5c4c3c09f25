#pragma once
// CEditCommentsDlg, "Edit Comments": edits a long comment in a large, resizable window. OK
// takes the edited text (line breaks as typed); Cancel leaves the comment as it was. The
// dialog remembers its placement under "CEditCommentsDlg" and never touches the database.
#include <wx/dialog.h>

#include <cstdint>
#include <string>

class wxTextCtrl;

namespace vc {

class CEditCommentsDlg : public wxDialog {
public:
    inline static constexpr int IDD = 370;
    enum ControlId : int { IDC_COMMENTS = 1103 };

    CEditCommentsDlg(wxWindow* parent, const std::string& comment);

    // The comment: the text passed in, or the edited text after OK.
    const std::string& Comment() const { return comment_; }

private:
    wxTextCtrl* edit_ = nullptr;
    std::string comment_;
    wxString shown_;  // the comment as the edit first showed it
};

}  // namespace vc

// Export: *result receives 1 (OK) or 2 (Cancel); *comment is the text shown and receives the
// edited text after OK only.
extern "C" void RunEditCommentsDlg(int32_t* result, std::string* comment);
