#pragma once
// host/main_window/ is the window part of the host program (libVaultCoreWindows.so); it may use
// everything below it.
//
// CMainWnd: the host program's main window. A folder tree from the `folder` table beside the
// record list of the selected folder (name, template, modified; with each record's icon and
// colours); a search box lists, as the user types, every record whose name, user name or address
// holds the typed text, across folders and without regard to case. These are deciphered once per
// logon and kept in memory only, until the window is locked. While a user is logged on the window
// holds the host program's session objects, so that the browser toolbar uses this logon; locking
// (menu, Ctrl+L) wipes the key, the names and the objects, hides the list and shows a logon button
// in its place. "VaultCore lock", which ends the held session, locks the window as well. With the
// edit right the user makes, renames, moves and deletes folders and moves records between them
// (menu, or dragging records onto a folder).
#include "core/storage/session.h"
#include "core/storage/schema.h"
#include "host/main_window/record_list.h"
#include "platform/win/host_session_objects.h"
#include "session_client/shared_session.h"
#include "platform/os/program_clock.h"
#include "session_client/shared_session.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class wxTextCtrl;
class wxPanel;
class wxStaticText;
class wxMenu;
class wxMenuBar;

namespace host {

class CFolderTree;
class CRecordPreview;
class CGlobalHotkeys;
class CTrayIcon;
class DesktopLockWatch;

class CMainWnd : public wxFrame {
public:
    // Menu commands, for tests and the accelerators.
    enum {
        ID_OPEN_RECORD = wxID_HIGHEST + 1,
        ID_COPY_USER,
        ID_COPY_PASSWORD,
        ID_COPY_ADDRESS,
        ID_LOCK,
        ID_LOGON,
        ID_NEW_FOLDER,
        ID_RENAME_FOLDER,
        ID_DELETE_FOLDER,
        ID_MOVE_FOLDER,
        ID_MOVE_RECORDS,
        ID_NEW_RECORD,
        ID_DELETE_RECORD,
        ID_BACK_UP_NOW,
        ID_RESTORE_BACKUP,
        ID_AUTO_TYPE,
        ID_USERS,
        ID_CHANGE_PASSWORD,
        ID_OPEN_ADDRESS,
        ID_GO_LOGIN,
        ID_DELETE_FOR_GOOD,
        ID_RESTORE_FROM_TRASH,
        ID_EMPTY_TRASH,
        ID_NEW_DATABASE,
        ID_OPEN_DATABASE,
        ID_PROPERTIES,
        ID_PASSWORD_GENERATOR,
        ID_WEB_FORMS,
        ID_IMPORT,
        ID_EXPORT,
        // Edit > Columns: ID_SHOW_COLUMN + the column (CRecordList::Column); keep it last.
        ID_SHOW_COLUMN,
    };

    // Deleted records wait in this system folder of every database until it is emptied.
    static constexpr int kTrashFolder = vc::schema::kTrashFolder;

    // One record as the list shows it, with what the search looks at; never a password.
    using Row = RecordRow;

    // Opens on `path`, logged on as `userId` with `key` and `rights`.
    CMainWnd(const std::string& path, const std::string& key, int32_t userId,
             const vc::Rights& rights);
    ~CMainWnd() override;

    bool Locked() const { return locked_; }
    // The rows cached for this logon (empty while locked).
    const RecordRows& Cached() const { return rows_; }
    // Whether the session objects for the toolbar are held (another program may hold them).
    bool HoldsSession() const { return held_ != nullptr; }
    // The window's session values: the logged-on user's (the master key is wiped while locked).
    const vc::SessionValues& session() const { return session_; }

    // Wipes the key, the cached names and the session objects; shows the logon panel. `why`
    // is what the browsers tell the user.
    void Lock(formband::SessionEnd why = formband::SessionEnd::ByHand);
    // Logs on again through the logon dialog; false after Cancel.
    bool Unlock();

    // Moves records into `folder` (what dropping them on the folder does); needs the edit right.
    void MoveRecordsTo(const std::vector<int>& records, int folder);

    // The desktop side (main_wnd_desktop.cpp): the tray icon, the start mode, the Escape key,
    // locking with the desktop, and the browser.
    // Shows the window as the start mode says: normally, or only as the tray icon (minimised
    // where the desktop has no tray).
    void ShowAtStart();
    // Shows the window with File > Import... open over it, for a new database filled from
    // another program's export; after Cancel there the window stays as it is.
    void ShowImporting();
    // Minimises the window: into the tray with "Minimize to System Tray" (and a tray to go
    // to), else as the desktop minimises windows.
    void Minimize();
    // Brings the window back from the tray or the task bar, in front.
    void ShowFromTray();
    // The tray icon while there is one.
    CTrayIcon* Tray() const { return tray_.get(); }
    // Opens the selected record's address in the browser.
    void OpenAddress();
    // Go && Login on the selected web form: the browser opens its page and logs in.
    void GoAndLogin();

private:
    void BuildMenus();
    // New Database, Open Database and Database Properties in the File menu; the Edit, Tools
    // and Help menus; the toolbar (main_wnd_menus.cpp).
    void AddDatabaseCommands(wxMenu* file);
    void BuildEditMenu(wxMenuBar* bar);
    // File > Recent Databases: the other databases opened last; one opens after the logon.
    wxMenu* RecentMenu();
    // Edit > Columns: the list's columns the user chooses.
    wxMenu* ColumnsMenu();
    void BuildToolsMenu(wxMenuBar* bar);
    void BuildHelpMenu(wxMenuBar* bar);
    void BuildToolBar();
    // File > Import... and File > Export... (main_wnd_transfer.cpp).
    void AddTransferCommands(wxMenu* file);
    // The import dialog, then its summary; the list shows what was imported.
    void Import();
    // Locks this window, logs on to `path` (the logon dialog asks unless `key` opens it for
    // `userId`) and replaces this window with one on that database; stays locked when nobody
    // logged on. `key` is wiped.
    void SwitchTo(const std::string& path, std::string& key, int32_t userId, bool userKnown);
    // Users... and Change Password... (main_wnd_users.cpp).
    void AddUserCommands(wxMenu* file);
    void ShowUsers();
    void ChangePassword();
    // After a logon with the template's initial password: says so and offers Change Password.
    void AskForOwnPassword();
    // The Record menu's browser items, and the same in the list's context menu.
    void AddBrowserItems(wxMenu* menu);
    void SetUpDesktop();
    void OnEscape();
    // The window was minimised or hidden: "Lock file at minimizing" and "Clear clipboard when
    // minimize or hide" apply.
    void LeftTheScreen();
    bool PlaceTrayIcon();
    void RemoveTrayIcon();
    void LogOnDone(const std::string& key, int32_t userId, const vc::Rights& rights);
    void LoadFolders();
    void LoadRows();
    void FillList();
    const Row* SelectedRow() const;
    void OpenRecord();
    // Copies the user name (0), password (1) or address (2) of the selected record.
    void CopyField(int which);
    void ShowLocked(bool locked);
    // Forgets the key, the cached names and the session objects.
    void WipeSession(formband::SessionEnd why);

    // Folders and moving records (main_wnd_folders.cpp).
    void BuildFolderMenu(wxMenuBar* bar, wxMenu* recordMenu);
    bool MayEdit() const;
    // Shows the privileges message when the user may not edit.
    bool CheckMayEdit() const;
    // Reloads rows and folders after a change, selecting `folder`.
    void Reload(int folder);
    void NewFolder();
    void RenameFolder();
    void DeleteFolder();
    void MoveFolder();
    void MoveSelectedRecords();
    // Lets the user pick a folder other than `except` and those below it (0: none excepted);
    // 0 after Cancel.
    int ChooseFolder(const wxString& title, int except);
    void BindFolderEvents();

    // Records: New, Delete and the dialogs (main_wnd_records.cpp).
    void AddRecordCommands(wxMenu* record);
    // Asks for a template and makes a record of it in the selected folder.
    void NewRecord();
    // Opens the record in its dialog; reloads the list when something was written.
    void EditRecord(int objectId, int templateId, int folderId, bool newObject);
    // Checks the right and moves the selected record to the Trash; `forGood` (and for a record
    // in the Trash) asks, deletes it and logs it.
    void DeleteRecord(bool forGood);
    // Puts the selected record in the Trash back where it came from.
    void RestoreFromTrash();
    // Asks, then deletes every record in the Trash for good.
    void EmptyTrash();
    // Reads the records again (list, search and folder counts), selecting the record.
    void ReloadShowing(int objectId);
    // Backups and Auto-Type (main_wnd_tools.cpp): the backup menu entries, the backup taken when
    // the window closes and the global hotkeys.
    void SetUpBackupsAndTyping(wxMenu* file);
    void BackUpNow();
    void RestoreFromBackup();
    // After a logon that moved the user's values to the file key: offers to replace the backups
    // that still hold them in the old form with a fresh one.
    void OfferFreshBackup();
    void AutoTypeSelected();
    void AutoTypeForActiveWindow();
    std::unique_ptr<CGlobalHotkeys> hotkeys_;

    std::string path_;
    // The window's own session, handed to its controls and dialogs.
    vc::SessionValues session_;
    bool locked_ = true;
    RecordRows rows_;
    std::unique_ptr<platform::HostSessionHolder> held_;
    wxTimer sessionWatch_;
    // Ends the status bar's "cleared in" text when the clipboard is cleared (on the program
    // clock, looked at a few times a second).
    wxTimer clipboardStatus_;
    platform::ProgramClock::time_point clipboardClearedAt_;
    wxString copiedStatus_, clearedStatus_;
    class ActivityFilter;
    std::unique_ptr<ActivityFilter> activity_;
    bool loadingFolders_ = false;  // the tree's selection changes while it is rebuilt
    int keepSelected_ = 0;         // the record to select again once the rows are reloaded

    // The icons of folders and records, drawn once for the tree and the list; drawn again
    // when the window moves to a screen of another scale.
    std::unique_ptr<wxImageList> icons_;
    CFolderTree* folders_ = nullptr;
    wxTextCtrl* search_ = nullptr;
    CRecordList* records_ = nullptr;
    CRecordPreview* preview_ = nullptr;
    wxPanel* lockPanel_ = nullptr;
    wxPanel* listPanel_ = nullptr;

    std::unique_ptr<CTrayIcon, void (*)(CTrayIcon*)> tray_{nullptr, nullptr};
    std::unique_ptr<DesktopLockWatch> desktopLock_;
};

}  // namespace host
