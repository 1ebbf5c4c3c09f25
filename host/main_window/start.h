#pragma once
// How the window program starts on a database: the first-run window's choices when there is
// none to open, then the logon and the main window on it.
#include <cstdint>
#include <optional>
#include <string>

namespace host {

class CMainWnd;

// The database the user chose in the first-run window.
struct FirstRunChoice {
    std::string path;
    // The new database's Administrator and the password just given to it; for a picked file
    // the logon dialog asks (no user known).
    std::string key;
    int32_t userId = -1;
    bool userKnown = false;
    // The user asked to fill the new database from another program's export.
    bool import = false;
};

// Shows the first-run window (CFirstRunDlg) until the user has a database: one made in the New
// Database dialog (Create, or Import from Another Program) or picked in a file dialog. Cancel
// in either comes back to the first-run window; nothing after Quit.
std::optional<FirstRunChoice> ChooseFirstDatabase();

// Logs on to `path` as OpenDB does (silently when `key` opens it for the known `userId`, else
// through the logon dialog), keeps it among the recent databases and opens the main window on
// it: shown as the start mode says, or with `import` shown with File > Import... open over it.
// nullptr when nobody logged on. `key` is wiped.
CMainWnd* OpenMainWindow(const std::string& path, std::string& key, int32_t userId, bool userKnown,
                         bool import = false);

}  // namespace host
