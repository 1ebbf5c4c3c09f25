#pragma once
// CUserDlg: one user's name, password and rights. Adding asks for all three (the password
// twice, with a meter of its strength); changing shows the name and asks for the rights only.
// OK checks what was typed (a name, a password, both copies the same, and a yes for one under 8
// characters) and closes; the caller writes the row.
#include "core/storage/session.h"

#include <wx/dialog.h>

#include <string>

class wxCheckBox;
class wxTextCtrl;

namespace host {

class CUserDlg : public wxDialog {
public:
    // Adding a user: empty name and password, the default rights without the right to
    // administer users, listed at logon.
    explicit CUserDlg(wxWindow* parent);
    // Changing `name`'s rights.
    CUserDlg(wxWindow* parent, const std::string& name, const vc::Rights& rights, bool listed);
    ~CUserDlg() override;

    std::string Name() const;
    // The password typed (adding only). The caller wipes its copy after use.
    std::string Password() const;
    // The rights as the boxes show them; positions without a box keep their value.
    vc::Rights Rights() const;
    bool Listed() const;

private:
    void Build(bool adding, const std::string& name, bool listed);
    bool Check();

    bool adding_ = false;
    vc::Rights rights_{};
    wxTextCtrl* name_ = nullptr;
    wxTextCtrl* password_ = nullptr;
    wxTextCtrl* again_ = nullptr;
    wxCheckBox* administer_ = nullptr;
    wxCheckBox* edit_ = nullptr;
    wxCheckBox* deleteForms_ = nullptr;
    wxCheckBox* listed_ = nullptr;
};

}  // namespace host
