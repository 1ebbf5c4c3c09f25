// CMainWnd's desktop side: the tray icon and what "systray", "startmode" and "escclick" ask of
// the window, locking with the desktop, and opening records' addresses in the browser.
#include "core/settings/settings_file.h"
#include "core/dialogs/records/template_dlg.h"
#include "core/storage/field_ids.h"
#include "core/storage/records.h"
#include "core/dialogs/tools/secret_clipboard.h"
#include "host/desktop/desktop_lock.h"
#include "host/desktop/tray_icon.h"
#include "host/main_window/main_wnd.h"
#include "host/main_window/open_address.h"
#include "platform/os/canonical_path.h"
#include "platform/os/secret_string.h"
#include "platform/win/message_box.h"

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

namespace host {
namespace {

constexpr int kStartInTray = 2;
enum EscapeAction { kEscapeExits = 1, kEscapeMinimizes = 2, kEscapeLocks = 3 };

bool MinimizeToTray() {
    return vc::ReadSettingInt(vc::SettingNamed("Options", "systray")) != 0;
}

bool SecurityOption(const vc::Setting& setting) {
    return vc::ReadSettingInt(setting) != 0;
}

void DestroyTrayIcon(CTrayIcon* tray) {
    tray->RemoveIcon();
    tray->Destroy();
}

// The record's address: its address field, else a web form's page address.
std::string RecordAddress(const vc::SessionValues& session, int objectId) {
    std::string address =
        vc::GetObjectFieldValue(objectId, vc::kFieldUrl, session.databasePath, session.masterKey);
    if (address.empty())
        address = vc::GetObjectFieldValue(objectId, vc::kFieldWebFormAddress, session.databasePath,
                                          session.masterKey);
    return address;
}

}  // namespace

void CMainWnd::AddBrowserItems(wxMenu* menu) {
    menu->AppendSeparator();
    menu->Append(ID_OPEN_ADDRESS, "Open Address in &Browser\tCtrl+Shift+O");
    menu->Append(ID_GO_LOGIN, "&Go && Login\tCtrl+G");
}

void CMainWnd::SetUpDesktop() {
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OpenAddress(); }, ID_OPEN_ADDRESS);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { GoAndLogin(); }, ID_GO_LOGIN);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(SelectedRow() != nullptr); },
        ID_OPEN_ADDRESS);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& e) {
            const Row* row = SelectedRow();
            e.Enable(row != nullptr && rows_.TemplateId(*row) == vc::kWebFormTemplate);
        },
        ID_GO_LOGIN);
    records_->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [this](wxListEvent&) {
        wxMenu menu;
        menu.Append(ID_COPY_USER, "Copy &User Name");
        menu.Append(ID_COPY_PASSWORD, "Copy &Password");
        menu.Append(ID_COPY_ADDRESS, "Copy &Address");
        AddBrowserItems(&menu);
        PopupMenu(&menu);
    });

    // Escape anywhere in the window does what the options say, except in a search box that
    // holds text, which it empties.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_ESCAPE || event.HasAnyModifiers() ||
            (FindFocus() == search_ && !search_->IsEmpty())) {
            event.Skip();
            return;
        }
        OnEscape();
    });
    // Whatever the way out of sight, the security options apply.
    Bind(wxEVT_ICONIZE, [this](wxIconizeEvent& event) {
        event.Skip();
        if (event.IsIconized()) LeftTheScreen();
        if (event.IsIconized() && MinimizeToTray() && CTrayIcon::IsAvailable())
            CallAfter([this] { Minimize(); });
    });

    if (MinimizeToTray()) PlaceTrayIcon();
    desktopLock_ = std::make_unique<DesktopLockWatch>(
        [this] {
            if (!locked_) Lock();
        },
        [this] {
            // The session ends: nothing of the logon may outlive it.
            Lock(formband::SessionEnd::ProgramEnded);
            Close(true);
        });
}

bool CMainWnd::PlaceTrayIcon() {
    if (!CTrayIcon::IsAvailable()) return false;
    if (!tray_) {
        tray_ = {new CTrayIcon({[this] { ShowFromTray(); }, [this] { Lock(); },
                                [this] { Close(true); }, [this] { return locked_; }}),
                 DestroyTrayIcon};
    }
    return tray_->Place(GetTitle());
}

void CMainWnd::RemoveTrayIcon() {
    tray_.reset();
}

void CMainWnd::ShowAtStart() {
    if (vc::ReadSettingInt(vc::SettingNamed("Options", "startmode")) != kStartInTray) {
        Show();
        return;
    }
    // Start in the tray; without one, minimised where the user can find it.
    if (PlaceTrayIcon()) return;
    Show();
    Iconize(true);
}

void CMainWnd::LeftTheScreen() {
    if (SecurityOption(vc::SettingNamed("Options", "clearcbwhenninimize")))
        vc::ClearSecretFromClipboard();
    if (SecurityOption(vc::SettingNamed("Options", "lockwhenminimize")) && !locked_) Lock();
}

void CMainWnd::Minimize() {
    LeftTheScreen();
    if (MinimizeToTray() && PlaceTrayIcon()) {
        if (IsIconized()) Iconize(false);
        Hide();
        return;
    }
    Iconize(true);
}

void CMainWnd::ShowFromTray() {
    if (IsIconized()) Iconize(false);
    Show();
    Raise();
    // The icon stays only while the options keep the window minimising into the tray.
    if (!MinimizeToTray()) RemoveTrayIcon();
}

void CMainWnd::OnEscape() {
    switch (vc::ReadSettingInt(vc::SettingNamed("Options", "escclick"))) {
        case kEscapeExits:
            Close();
            break;
        case kEscapeLocks:
            if (!locked_) Lock();
            break;
        default:
            Minimize();
            break;
    }
}

void CMainWnd::OpenAddress() {
    const Row* row = SelectedRow();
    if (row == nullptr) return;
    const std::string address = RecordAddress(session_, row->objectId);
    if (address.empty()) {
        SetStatusText("The record has no address.");
        return;
    }
    if (!IsWebAddress(address)) {
        platform::ShowMessageBox(RefusedWebAddressText(address), "VaultCore",
                                 platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    SetStatusText(StartBrowser(address) ? "The browser opens the address."
                                        : "The browser could not be started.");
}

void CMainWnd::GoAndLogin() {
    const Row* row = SelectedRow();
    if (row == nullptr || rows_.TemplateId(*row) != vc::kWebFormTemplate) return;
    const vc::SessionValues& session = session_;
    LoginHandOff handOff;
    handOff.address = vc::GetObjectFieldValue(row->objectId, vc::kFieldWebFormAddress,
                                              session.databasePath, session.masterKey);
    if (handOff.address.empty()) {
        SetStatusText("The web form has no address.");
        return;
    }
    if (!IsWebAddress(handOff.address)) {
        platform::ShowMessageBox(RefusedWebAddressText(handOff.address), "VaultCore",
                                 platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    handOff.databasePath = platform::CanonicalPath(path_);
    handOff.masterKey = session.masterKey;
    handOff.userId = session.userId;
    handOff.rights = session.rights;
    handOff.formId = row->objectId;
    const bool started = HandOffLogin(handOff);
    platform::WipeString(handOff.masterKey);
    SetStatusText(started ? "The browser opens the page and logs in."
                          : "The browser could not be started.");
}

}  // namespace host
