// The main window's user commands: administering users, changing one's own password.
#include "host/main_window/change_password_dlg.h"
#include "host/main_window/main_wnd.h"
#include "host/main_window/users_dlg.h"

#include "core/storage/params.h"
#include "core/storage/schema.h"
#include "platform/os/secret_string.h"
#include "platform/win/message_box.h"

#include <wx/menu.h>

#include <algorithm>

namespace host {

// Appends at the end of the menu, so the place of these items depends on when this is called;
// items appended later come below the separator.
void CMainWnd::AddUserCommands(wxMenu* file) {
    file->Append(ID_USERS, "&Users...");
    file->Append(ID_CHANGE_PASSWORD, "Change &Password...");
    file->AppendSeparator();
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ShowUsers(); }, ID_USERS);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ChangePassword(); }, ID_CHANGE_PASSWORD);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& e) {
            // Administering users takes a right of its own, while changing one's own password only
            // needs an unlocked window.
            e.Enable(!locked_ && session_.rights[vc::kRightAdministerUsers] != 0);
        },
        ID_USERS);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(!locked_); }, ID_CHANGE_PASSWORD);
}

// A reminder, not a barrier: cancelling the password dialog that follows leaves the initial
// password in use.
void CMainWnd::AskForOwnPassword() {
    if (locked_) return;
    platform::ShowMessageBox(
        std::string("You logged on with the initial password \"") +
            vc::schema::kInitialAdminPassword +
            "\", which anybody can look up. Choose a password of your own now.",
        "Change Password", platform::MB_OK | platform::MB_ICONWARNING);
    ChangePassword();
}

void CMainWnd::ShowUsers() {
    vc::SessionValues& session = session_;
    if (locked_ || session.rights[vc::kRightAdministerUsers] == 0) return;
    CUsersDlg dlg(this, path_, session.userId, session.masterKey);
    // The result is not looked at. However the dialog was closed, its list of users is read back,
    // so a change to one's own rights takes effect without a new logon.
    dlg.ShowModal();
    // The logged-on user's own rights may have changed.
    for (const vc::UserRow& user : dlg.Users())
        if (user.id == session.userId) session.rights = user.rights;
}

void CMainWnd::ChangePassword() {
    vc::SessionValues& session = session_;
    if (locked_) return;
    CChangePasswordDlg dlg(this, path_, session.userId, session.masterKey);
    if (dlg.ShowModal() != wxID_OK) return;
    // When the key is still the same, the session remains valid as it is and only the status text
    // is set.
    if (dlg.MasterKey() != session.masterKey) {
        // The key changed: this window and the toolbar's session go on with the new one.
        std::string key = dlg.MasterKey();
        // Copied first, because LogOnDone sets up the session these values come from.
        const int32_t userId = session.userId;
        const vc::Rights rights = session.rights;
        // What is held for the old session is released before the old key is wiped and the new
        // session is set up.
        held_.reset();
        platform::WipeString(session.masterKey);
        LogOnDone(key, userId, rights);
        platform::WipeString(key);
    }
    SetStatusText("Your password was changed.");
}

}  // namespace host
