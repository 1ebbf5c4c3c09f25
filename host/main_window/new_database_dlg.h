#pragma once
// CNewDatabaseDlg, "New Database": makes a new database file where the user chooses (a file
// dialog offers ~/Documents/Passwords.spm first) and gives its Administrator the password the
// user types twice, in place of the template's initial one. Nothing is left behind when it
// fails: no file, or the whole file with the new password.
#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

namespace host {

class CNewDatabaseDlg : public wxDialog {
public:
    explicit CNewDatabaseDlg(wxWindow* parent);
    ~CNewDatabaseDlg() override;

    // After OK: the new file (absolute, with its extension) and the Administrator's password.
    const std::string& Path() const { return path_; }
    std::string TakePassword();

private:
    void Browse();
    void Create();

    std::string path_;
    std::string password_;
    wxTextCtrl* file_ = nullptr;
    wxTextCtrl* new_ = nullptr;
    wxTextCtrl* again_ = nullptr;
};

// The file a new database is offered under: "Passwords.spm" in ~/Documents (or the home
// folder when there is none), numbered when that name is taken.
std::string DefaultNewDatabasePath();

}  // namespace host
