#pragma once
// CChangePasswordDlg, "Change Password": the logged-on user changes their own password. The
// dialog says before anything is done what the change will do (re-wrapping the private key in
// logon scheme 2; enciphering the user's values anew in scheme 1, with who else it concerns),
// asks for the old password and the new one twice (a meter tells how strong the new one is;
// an empty one is refused, one under 8 characters needs a yes), and makes the change in one
// transaction on OK. A wrong old password or a failure leaves the dialog open and the file as it
// was.
#include "platform/os/secret_string.h"

#include <wx/dialog.h>

#include <string>

class wxStaticText;
class wxTextCtrl;

namespace host {

class CChangePasswordDlg : public wxDialog {
public:
    // `masterKey` is the logged-on user's key, used to tell which records the change concerns.
    CChangePasswordDlg(wxWindow* parent, const std::string& path, int userId,
                       const std::string& masterKey);
    ~CChangePasswordDlg() override;

    // After OK: the user's master key from now on (the new password in scheme 1).
    const std::string& MasterKey() const { return masterKey_; }

private:
    void Change();

    std::string path_;
    int userId_;
    platform::SecretString masterKey_;
    wxStaticText* plan_ = nullptr;
    wxTextCtrl* old_ = nullptr;
    wxTextCtrl* new_ = nullptr;
    wxTextCtrl* again_ = nullptr;
};

}  // namespace host
