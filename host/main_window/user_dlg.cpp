/*
 * Serves two dialogs from one layout: Build makes the controls for both and adds the password
 * boxes only when adding, so `password_` and `again_` stay null when changing. The rights start in
 * `rights_`, are shown as boxes, and are put together again by Rights. OK runs Check and closes
 * the dialog only if it agrees; the caller then reads Name, Password, Rights and Listed while the
 * dialog still exists.
 */
#include "host/main_window/user_dlg.h"

#include "core/storage/users.h"
#include "core/dialogs/tools/strength_meter.h"
#include "platform/win/message_box.h"
#include "platform/ui/wx_text.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace host {

namespace {

using platform::Wx;

}  // namespace

CUserDlg::CUserDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Add User") {
    // A new user may do everything but administer users until given that right.
    rights_ = vc::ParseRights(vc::kDefaultRights);
    // Has to be set before Build, which ticks the boxes from `rights_`.
    rights_[vc::kRightAdministerUsers] = 0;
    Build(true, "", true);
}

CUserDlg::CUserDlg(wxWindow* parent, const std::string& name, const vc::Rights& rights, bool listed)
    : wxDialog(parent, wxID_ANY, "User Rights"), rights_(rights) {
    Build(false, name, listed);
}

CUserDlg::~CUserDlg() {
    // What GTK keeps of the typed password is its own; ours goes now.
    if (password_) password_->Clear();
    if (again_) again_->Clear();
}

// Controls are created in the order the Tab key visits them, so moving a block here also changes
// how the keyboard goes through the dialog.
void CUserDlg::Build(bool adding, const std::string& name, bool listed) {
    adding_ = adding;
    auto* grid = new wxFlexGridSizer(2, wxSize(FromDIP(8), FromDIP(6)));
    grid->AddGrowableCol(1);
    const auto label = [&](const char* text) {
        grid->Add(new wxStaticText(this, wxID_ANY, text), wxSizerFlags().CenterVertical());
    };
    const wxSize entry(FromDIP(220), -1);
    label("User &name:");
    name_ = new wxTextCtrl(this, wxID_ANY, Wx(name), wxDefaultPosition, entry, 0,
                           wxDefaultValidator, "name");
    name_->SetEditable(adding);
    grid->Add(name_, wxSizerFlags().Expand());
    if (adding) {
        label("&Password:");
        password_ = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, entry, wxTE_PASSWORD,
                                   wxDefaultValidator, "password");
        grid->Add(password_, wxSizerFlags().Expand());
        // Fills the caption column, so that the meter lands under the password box in the
        // two-column grid.
        grid->AddSpacer(0);
        grid->Add(new vc::CStrengthMeter(this, password_), wxSizerFlags().Expand());
        label("&Confirm password:");
        again_ = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, entry, wxTE_PASSWORD,
                                wxDefaultValidator, "again");
        grid->Add(again_, wxSizerFlags().Expand());
    }

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Rights");
    // `position` is the right's place in `rights_`; a box added here also needs its line in
    // Rights, or its tick is lost.
    const auto check = [&](const char* text, const wxString& windowName, int position) {
        auto* c = new wxCheckBox(box->GetStaticBox(), wxID_ANY, wxString(text), wxDefaultPosition,
                                 wxDefaultSize, 0, wxDefaultValidator, windowName);
        c->SetValue(rights_[position] != 0);
        box->Add(c, wxSizerFlags().Border(wxALL, FromDIP(3)));
        return c;
    };
    administer_ = check("&Administer users", "administer", vc::kRightAdministerUsers);
    edit_ = check("&Edit records", "edit", vc::kRightEdit);
    deleteForms_ = check("&Delete web forms", "delete forms", vc::kRightDeleteWebForms);

    listed_ = new wxCheckBox(this, wxID_ANY, "&Listed at logon", wxDefaultPosition, wxDefaultSize,
                             0, wxDefaultValidator, "listed");
    listed_->SetValue(listed);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, wxSizerFlags().Expand().Border(wxALL, FromDIP(10)));
    top->Add(box, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT, FromDIP(10)));
    top->Add(listed_, wxSizerFlags().Border(wxALL, FromDIP(10)));
    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL),
             wxSizerFlags().Expand().Border(wxALL, FromDIP(10)));
    SetSizerAndFit(top);
    CentreOnParent();
    (adding ? name_ : static_cast<wxWindow*>(administer_))->SetFocus();

    // The handler does not skip the event, so the dialog's own OK handling does not run and a
    // refusal leaves the dialog open.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            if (Check()) EndModal(wxID_OK);
        },
        wxID_OK);
}

// Stops at the first problem, so the user gets one message at a time, and puts the focus on the
// box to correct. Changing a user has nothing typed to check.
bool CUserDlg::Check() {
    if (!adding_) return true;
    const auto refuse = [this](const char* text, wxTextCtrl* focus) {
        platform::ShowMessageBox(text, GetTitle().utf8_string(),
                                 platform::MB_OK | platform::MB_ICONWARNING);
        focus->SetFocus();
        return false;
    };
    // GetValue returns a copy, so trimming it leaves the box alone. A name of spaces only is
    // refused; the password below is not trimmed, and spaces count in it.
    if (name_->GetValue().Trim().Trim(false).empty()) return refuse("Type the user's name.", name_);
    if (password_->GetValue().empty())
        return refuse("Type a password: every user needs one.", password_);
    if (password_->GetValue() != again_->GetValue())
        return refuse("The two passwords differ. Type the password again in both boxes.", again_);
    // Counts characters, not the UTF-8 bytes that Password returns: 7 bring the question, 8 pass.
    // Any answer but Yes goes back to the password.
    if (password_->GetValue().length() < 8 &&
        platform::ShowMessageBox("The password has fewer than 8 characters: whoever gets a copy of "
                                 "the file can find it by guessing. Use it anyway?",
                                 GetTitle().utf8_string(),
                                 platform::MB_YESNO | platform::MB_ICONWARNING) !=
            platform::IDYES) {
        password_->SetFocus();
        return false;
    }
    return true;
}

// Trimmed as in Check, so the name handed out is the one that was tested.
std::string CUserDlg::Name() const {
    wxString name = name_->GetValue();
    return name.Trim().Trim(false).utf8_string();
}

std::string CUserDlg::Password() const {
    return password_ ? password_->GetValue().utf8_string() : std::string();
}

vc::Rights CUserDlg::Rights() const {
    // A copy, so `rights_` stays as given. A ticked box yields 1 whatever nonzero value stood
    // there: a 2 comes back as 1.
    vc::Rights rights = rights_;
    rights[vc::kRightAdministerUsers] = administer_->GetValue() ? 1 : 0;
    rights[vc::kRightEdit] = edit_->GetValue() ? 1 : 0;
    rights[vc::kRightDeleteWebForms] = deleteForms_->GetValue() ? 1 : 0;
    return rights;
}

bool CUserDlg::Listed() const {
    return listed_->GetValue();
}

}  // namespace host
