#include "host/main_window/change_password_dlg.h"

#include "core/storage/password_change.h"
#include "core/storage/users.h"
#include "core/dialogs/tools/strength_meter.h"
#include "host/commands/messages.h"
#include "platform/os/secret_string.h"
#include "platform/win/message_box.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace host {

namespace {

constexpr char kTitle[] = "Change Password";

std::string Counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What the change will do, in words.
std::string PlanText(const vc::PasswordChangePlan& plan) {
    if (plan.scheme == 2)
        return "Your private key will be enciphered under the new password. Nothing else "
               "changes: your records stay as they are and other users are not affected.";
    std::string text =
        "Your password is also the key of what you store. Every value enciphered under it "
        "will be enciphered anew under the new password, in one step: " +
        Counted(plan.records, "record", "records") + ", " +
        Counted(plan.attachments, "attached file", "attached files") +
        ", your settings and the details of your events in the log.";
    if (!plan.sharingUsers.empty()) {
        std::string names;
        for (size_t i = 0; i < plan.sharingUsers.size(); ++i)
            names += (i == 0                              ? ""
                      : i + 1 == plan.sharingUsers.size() ? " and "
                                                          : ", ") +
                     ("\"" + plan.sharingUsers[i] + "\"");
        text += "\n\n" + names + (plan.sharingUsers.size() == 1 ? " logs" : " log") +
                " on with the same password and will log on with the new one.";
    }
    if (plan.otherRecords > 0)
        text += "\n\n" + Counted(plan.otherRecords, "record", "records") +
                " stored under other passwords stay as they are.";
    return text;
}

}  // namespace

CChangePasswordDlg::CChangePasswordDlg(wxWindow* parent, const std::string& path, int userId,
                                       const std::string& masterKey)
    : wxDialog(parent, wxID_ANY, kTitle), path_(path), userId_(userId), masterKey_(masterKey) {
    std::string planText;
    try {
        vc::CppSQLite3DB db;
        db.Open(path_);
        planText = PlanText(vc::PlanPasswordChange(db, userId_, masterKey_));
    } catch (const vc::CppSQLite3Exception& e) {
        planText = "What the change concerns cannot be read: " + DatabaseErrorText(path_, e) + ".";
    } catch (const std::exception& e) {
        planText = e.what();
    }
    plan_ = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(planText), wxDefaultPosition,
                             wxDefaultSize, 0, "plan");
    plan_->Wrap(FromDIP(380));

    auto* grid = new wxFlexGridSizer(2, wxSize(FromDIP(8), FromDIP(6)));
    grid->AddGrowableCol(1);
    const auto entry = [&](const char* label, const char* name) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), wxSizerFlags().CenterVertical());
        auto* text = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(FromDIP(220), -1),
                                    wxTE_PASSWORD, wxDefaultValidator, name);
        grid->Add(text, wxSizerFlags().Expand());
        return text;
    };
    old_ = entry("&Old password:", "old");
    new_ = entry("&New password:", "new");
    grid->AddSpacer(0);
    grid->Add(new vc::CStrengthMeter(this, new_), wxSizerFlags().Expand());
    again_ = entry("&Confirm new password:", "again");

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(plan_, wxSizerFlags().Border(wxALL, FromDIP(10)));
    top->Add(grid, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT, FromDIP(10)));
    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL),
             wxSizerFlags().Expand().Border(wxALL, FromDIP(10)));
    SetSizerAndFit(top);
    CentreOnParent();
    old_->SetFocus();

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Change(); }, wxID_OK);
}

CChangePasswordDlg::~CChangePasswordDlg() {
    old_->Clear();
    new_->Clear();
    again_->Clear();
}

void CChangePasswordDlg::Change() {
    const auto refuse = [](const std::string& text, wxTextCtrl* focus,
                           long icon = platform::MB_ICONWARNING) {
        platform::ShowMessageBox(text, kTitle, platform::MB_OK | icon);
        focus->SetFocus();
        focus->SelectAll();
    };
    if (new_->GetValue().empty())
        return refuse("Type the new password: every user needs one.", new_);
    if (new_->GetValue() != again_->GetValue())
        return refuse("The two new passwords differ. Type the new password again in both boxes.",
                      again_);
    if (new_->GetValue() == old_->GetValue())
        return refuse("The new password is the same as the old one.", new_);
    if (new_->GetValue().length() < 8 &&
        platform::ShowMessageBox("The new password has fewer than 8 characters: whoever gets a "
                                 "copy of the file can find it by guessing. Use it anyway?",
                                 kTitle, platform::MB_YESNO | platform::MB_ICONWARNING) !=
            platform::IDYES) {
        new_->SetFocus();
        new_->SelectAll();
        return;
    }
    const platform::SecretString oldPassword = old_->GetValue().utf8_string();
    const platform::SecretString newPassword = new_->GetValue().utf8_string();
    platform::SecretString key;
    try {
        wxBusyCursor busy;
        vc::CppSQLite3DB db;
        db.Open(path_);
        key = vc::ChangePassword(db, userId_, oldPassword, newPassword);
    } catch (const vc::UserRefused& e) {
        refuse(e.what(), old_);
    } catch (const vc::CppSQLite3Exception& e) {
        refuse("The password was not changed: " + DatabaseErrorText(path_, e) +
                   ". The old password still holds.",
               old_, platform::MB_ICONERROR);
    } catch (const std::exception& e) {
        refuse(std::string("The password was not changed: ") + e.what() +
                   " The old password still holds.",
               old_, platform::MB_ICONERROR);
    }
    if (key.empty()) return;
    masterKey_ = std::move(key);
    EndModal(wxID_OK);
}

}  // namespace host
