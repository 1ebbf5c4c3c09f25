// The main window's backups and Auto-Type: File > Back Up Now and Restore from Backup..., the
// backup taken when the window closes (when backups are on), Tools > Auto-Type (its menu item is
// the Tools menu's), which types the selected record into the window that was active before this
// one, and the global hotkeys,
// which type the record named by the active window's title.
#include "core/settings/settings_file.h"
#include "core/session/open_database.h"
#include "core/backup/backup.h"
#include "core/dialogs/session/open_db.h"
#include "core/storage/database_error.h"
#include "host/desktop/auto_type.h"
#include "host/desktop/global_hotkey.h"
#include "host/desktop/key_typer.h"
#include "host/desktop/x_windows.h"
#include "host/main_window/main_wnd.h"
#include "platform/os/secret_string.h"
#include "platform/win/message_box.h"
#include "platform/ui/wx_text.h"

#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/textdlg.h>
#include <wx/filename.h>
#include <wx/menu.h>

#include <algorithm>
#include <cstdlib>

namespace host {

namespace {

constexpr char kAutoType[] = "Auto-Type";

using platform::Wx;

// The last part of a path, for messages: "/data/home.spm" gives "home.spm".
std::string FileName(const std::string& path) {
    return wxFileName(Wx(path)).GetFullName().utf8_string();
}

// The hotkeys that type a record: the Auto-Type setting, and the rows of the options' hotkey
// page whose action is "Paste: DaduzUdara" while that page's hotkeys are on.
std::vector<Hotkey> TypingHotkeys() {
    std::vector<Hotkey> hotkeys;
    // A keysym of 0 stands for no hotkey, as with an unset or unusable setting, and is not passed
    // on for grabbing.
    const Hotkey own =
        ParseHotkey(vc::ReadSettingText(vc::SettingNamed("Global Hotkey", "autotype")));
    if (own.keysym != 0) hotkeys.push_back(own);
    // The page has ten rows, numbered from 1. A row counts only when its action is 2; the others
    // are passed over here.
    if (vc::ReadSettingInt(vc::SettingNamed("Global Hotkey", "enabled")) == 1)
        for (int slot = 1; slot <= 10; ++slot) {
            if (vc::ReadSettingInt(vc::SettingNamed("Global Hotkey", "hotkey"), slot) != 2)
                continue;
            const Hotkey hotkey = HotkeyOfVirtualKey(
                vc::ReadSettingInt(vc::SettingNamed("Global Hotkey", "wparam"), slot),
                vc::ReadSettingInt(vc::SettingNamed("Global Hotkey", "lparam"), slot));
            // Two rows may hold the same combination, or a row may repeat the Auto-Type setting.
            // Such a combination is listed once, so it is grabbed once.
            if (hotkey.keysym != 0 &&
                std::find(hotkeys.begin(), hotkeys.end(), hotkey) == hotkeys.end())
                hotkeys.push_back(hotkey);
        }
    return hotkeys;
}

// Makes the window active and types the record into it. Returns the status text.
std::string TypeRecordInto(const vc::SessionValues& session, CKeyTyper& typer, int objectId,
                           XWindowId target) {
    // Read before the window is activated, because the message about a failed activation needs the
    // title too.
    const std::string title = WindowTitle(typer.Connection(), target);
    // Typing goes to the window that has the focus. If this one could not be activated, the
    // record's password would land in some other window, so nothing is typed.
    if (!ActivateWindow(typer.Connection(), target))
        return "The window \"" + title + "\" could not be made active; nothing was typed.";
    int delay = 0;
    std::vector<Keystroke> strokes =
        RecordKeystrokes(objectId, session.databasePath, session.masterKey, delay);
    if (strokes.empty()) return "The record has nothing to type.";
    typer.Type(strokes, delay);
    // The strokes spell out the record's values, password included, so they are wiped as soon as
    // they have been typed.
    WipeKeystrokes(strokes);
    return "Typed into \"" + title + "\".";
}

}  // namespace

// Puts its items at the top of the File menu, moving those already there down by three, and binds
// the commands, the backup on closing and the global hotkeys. The Auto-Type item itself is not
// added here; its handler is bound by id.
void CMainWnd::SetUpBackupsAndTyping(wxMenu* file) {
    file->Insert(0, ID_BACK_UP_NOW, "&Back Up Now");
    file->Insert(1, ID_RESTORE_BACKUP, "&Restore from Backup...");
    file->InsertSeparator(2);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { BackUpNow(); }, ID_BACK_UP_NOW);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { RestoreFromBackup(); }, ID_RESTORE_BACKUP);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { AutoTypeSelected(); }, ID_AUTO_TYPE);
    // Restoring ends by logging on again with the session's user and key, so it needs an unlocked
    // window. A backup needs only the path of the database and has no such rule.
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(!locked_); }, ID_RESTORE_BACKUP);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(SelectedRow() != nullptr); },
        ID_AUTO_TYPE);

    // Closing the database keeps a copy of it; a copy that fails lets the user stay.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        // The question appears only when the close can be refused. A forced close, where CanVeto()
        // is false, goes ahead even if the backup failed.
        if (vc::ReadSettingInt(vc::SettingNamed("BackUp", "backup")) == 1) {
            const BackupResult result = BackUpDatabase(path_);
            if (!result.ok && event.CanVeto() &&
                platform::ShowMessageBox(result.error + "\n\nClose the database anyway?", "Back Up",
                                         platform::MB_YESNO | platform::MB_ICONWARNING) !=
                    platform::IDYES) {
                // Returning without Skip() keeps the default handler from running, and the veto
                // tells whoever asked that the window stays.
                event.Veto();
                return;
            }
        }
        // Passes the event on to the default handler, which destroys the window; without this it
        // would never close.
        event.Skip();
    });

    // The hotkey's callback only queues the work. AutoTypeForActiveWindow may open dialogs, and it
    // does so later from the window's own event loop, not inside the callback.
    hotkeys_ =
        std::make_unique<CGlobalHotkeys>([this] { CallAfter(&CMainWnd::AutoTypeForActiveWindow); });
    // Grab answers with a text naming what went wrong, or an empty one. The text is captured by
    // value because the status bar is set later, when this local variable is gone.
    const std::string problems = hotkeys_->Grab(TypingHotkeys());
    if (!problems.empty()) CallAfter([this, problems] { SetStatusText(Wx(problems)); });
}

void CMainWnd::BackUpNow() {
    const BackupResult result = BackUpDatabase(path_);
    if (result.ok)
        SetStatusText(Wx("Backed up to \"" + result.path + "\"."));
    else
        platform::ShowMessageBox(result.error, "Back Up", platform::MB_ICONERROR);
}

// Does nothing, and says nothing, when there is no backup folder or no backup in the old form, so
// the question comes up only when there is something to replace.
void CMainWnd::OfferFreshBackup() {
    const std::string folder = ExistingBackupFolder();
    if (folder.empty()) return;
    const std::vector<std::string> old = BackupsInOldForm(path_, folder);
    if (old.empty()) return;
    // The count is worded to fit the "them" that follows: one file gives "One backup of it still
    // holds them", three give "3 backups of it still hold them".
    const std::string count = old.size() == 1
                                  ? "One backup of it still holds"
                                  : std::to_string(old.size()) + " backups of it still hold";
    if (platform::ShowMessageBox(
            "Your passwords in \"" + FileName(path_) +
                "\" are now protected by a stronger key and cipher. " + count + " them (in \"" +
                folder +
                "\") in the old form, which a stolen copy gives away "
                "without a guess.\n\nReplace them with a fresh backup? The old ones are "
                "wiped.",
            "Back Up", platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    // There are three outcomes: a clean success goes to the status bar, a fresh backup with
    // something left to report (ok and an error text) is a warning, and a failure is an error.
    const BackupResult result = ReplaceBackups(path_, folder, old);
    if (!result.ok || !result.error.empty())
        platform::ShowMessageBox(result.error, "Back Up",
                                 result.ok ? platform::MB_ICONWARNING : platform::MB_ICONERROR);
    else
        SetStatusText(Wx("Backed up to \"" + result.path + "\"; the old backups are wiped."));
}

// Goes through choosing a file, proving a logon to it and confirming. The database is untouched
// until RestoreBackup, so leaving at any earlier step changes nothing.
void CMainWnd::RestoreFromBackup() {
    const std::string folder = BackupFolder();
    wxFileDialog dialog(this, "Restore from Backup", Wx(folder), "",
                        "Backups (*.buspm)|*.buspm|All files|*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    const std::string chosen = dialog.GetPath().utf8_string();
    // Only a file somebody can log on to replaces the database: the user proves one logon.
    wxPasswordEntryDialog ask(
        this, "The password of a user of the backup \"" + Wx(FileName(chosen)) + "\":",
        "Restore from Backup");
    if (ask.ShowModal() != wxID_OK) return;
    const platform::SecretString password = ask.GetValue().utf8_string();
    // The password now lives in the SecretString; the dialog's text is emptied so that it does not
    // keep a copy while the later questions are open.
    ask.SetValue("");
    // An empty answer means the backup can be used; otherwise it is the reason, shown to the user
    // as it stands.
    const std::string why = CheckBackup(chosen, password);
    if (!why.empty()) {
        platform::ShowMessageBox("\"" + FileName(chosen) + "\" cannot be restored: " + why,
                                 "Restore from Backup", platform::MB_ICONERROR);
        return;
    }
    // The second button, No, is the default, so pressing Enter by habit does not replace the
    // database.
    if (platform::ShowMessageBox(
            "Replace the content of \"" + FileName(path_) + "\" with the backup \"" +
                FileName(chosen) + "\"?\n\nThe current content is kept as a backup first.",
            "Restore from Backup",
            platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) !=
        platform::IDYES) {
        return;
    }
    // On success, result.path names the backup made of the content that was replaced, which the
    // closing message tells the user.
    const BackupResult result =
        RestoreBackup(chosen, path_, folder,
                      vc::ReadSettingInt(vc::SettingNamed("BackUp", "backupnumber")), password);
    if (!result.ok) {
        platform::ShowMessageBox(result.error, "Restore from Backup", platform::MB_ICONERROR);
        return;
    }
    // Open the restored content again: silently while this user and key still log on to it,
    // else through the logon dialog (its users and passwords may be older ones).
    std::string key = session_.masterKey;
    // OpenDatabase works on copies, since another user may log on through the dialog. The session
    // takes the new values over only through LogOnDone, after a successful logon.
    int32_t userId = session_.userId;
    int32_t loggedOn = 0;
    vc::Rights rights{};
    try {
        vc::OpenDatabase(session_, path_, key, userId, loggedOn, true, rights, vc::RunLogOnDialog,
                         vc::ShowStorageError);
    } catch (...) {
        // Whatever went wrong, the content has already been replaced. Counting it as not logged on
        // locks the window below, so the session does not go on with a key that may no longer fit.
        loggedOn = 0;
    }
    if (loggedOn == 1) {
        LogOnDone(key, userId, rights);
    } else {
        Lock();
    }
    // Wiped after both branches, since LogOnDone still needs it.
    platform::WipeString(key);
    SetStatusText(Wx("Restored from \"" + FileName(chosen) +
                     "\"; the content before is kept in \"" + FileName(result.path) + "\"."));
}

// For the menu command this window is the active one, so the target is the window that was active
// before it.
void CMainWnd::AutoTypeSelected() {
    const Row* row = SelectedRow();
    if (row == nullptr) return;
    const int objectId = row->objectId;
    // The constructor reports failure through Error(), so this is tested before the connection is
    // used for anything.
    CKeyTyper typer;
    if (!typer.Error().empty()) {
        platform::ShowMessageBox(typer.Error(), kAutoType, platform::MB_ICONWARNING);
        return;
    }
    const XWindowId target = PreviousWindow(typer.Connection());
    if (target == 0) {
        // getenv returns null for an unset variable, and a std::string must not be made from null;
        // the test comes first for that reason.
        const char* session = std::getenv("XDG_SESSION_TYPE");
        const bool wayland = session != nullptr && std::string(session) == "wayland";
        platform::ShowMessageBox(
            std::string("There is no other window to type into.") +
                (wayland ? " In a Wayland session only the windows of X programs can receive "
                           "typed keys."
                         : ""),
            kAutoType, platform::MB_ICONINFORMATION);
        return;
    }
    SetStatusText(Wx(TypeRecordInto(session_, typer, objectId, target)));
}

// For the hotkey another window is active, and its title picks the record. While locked there is
// no key to read records with, so this window comes forward and asks for a logon instead of
// typing.
void CMainWnd::AutoTypeForActiveWindow() {
    if (locked_) {
        Show();
        Raise();
        SetStatusText("Log on to type a record into another window.");
        return;
    }
    CKeyTyper typer;
    if (!typer.Error().empty()) {
        platform::ShowMessageBox(typer.Error(), kAutoType, platform::MB_ICONWARNING);
        return;
    }
    const XWindowId target = ActiveWindow(typer.Connection());
    // Our own windows are turned away too: pressing the hotkey there would type a password into
    // this program.
    if (target == 0 || IsOurWindow(typer.Connection(), target)) {
        SetStatusText("Auto-Type: activate the window to type into, then press the hotkey.");
        return;
    }
    // Title and target are settled before any dialog opens. The choice below takes the focus away
    // from the target, and TypeRecordInto activates it again before typing.
    const std::string title = WindowTitle(typer.Connection(), target);
    const std::vector<TitleMatch> matches = RecordsForTitle(title, path_, session_.masterKey);
    // -1 stands for nothing to type and remains when no record matches or the choice is cancelled.
    // A single match is typed without asking.
    int chosen = -1;
    if (matches.size() == 1) {
        chosen = 0;
    } else if (matches.empty()) {
        platform::ShowMessageBox("No record matches the window \"" + title + "\".", kAutoType,
                                 platform::MB_ICONINFORMATION);
    } else {
        wxArrayString names;
        for (const TitleMatch& match : matches) names.Add(Wx(match.name));
        wxSingleChoiceDialog dialog(
            this, Wx("Several records match the window \"" + title + "\". Type which one?"),
            kAutoType, names);
        if (dialog.ShowModal() == wxID_OK) chosen = dialog.GetSelection();
    }
    if (chosen < 0) return;
    SetStatusText(Wx(TypeRecordInto(session_, typer, matches[chosen].objectId, target)));
}

}  // namespace host
