/*
 * Takes the user from no database to an open main window in two steps: ChooseFirstDatabase returns
 * a path and perhaps a key, and OpenMainWindow logs on with what it is given. Either can end with
 * nothing, when the user quits or the logon fails.
 */
#include "host/main_window/start.h"

#include "core/session/open_database.h"
#include "core/dialogs/session/open_db.h"
#include "core/storage/database_error.h"
#include "core/storage/key_move.h"
#include "core/storage/schema.h"
#include "host/main_window/first_run_dlg.h"
#include "host/main_window/main_wnd.h"
#include "host/main_window/new_database_dlg.h"
#include "host/main_window/recent_databases.h"
#include "platform/os/secret_string.h"

#include <wx/filedlg.h>

namespace host {

std::optional<FirstRunChoice> ChooseFirstDatabase() {
    for (;;) {
        const int choice = CFirstRunDlg(nullptr).ShowModal();
        if (choice == CFirstRunDlg::ID_CREATE || choice == CFirstRunDlg::ID_IMPORT) {
            CNewDatabaseDlg create(nullptr);
            if (create.ShowModal() != wxID_OK) continue;
            FirstRunChoice made;
            made.path = create.Path();
            made.key = create.TakePassword();
            made.userId = vc::schema::AdminUser().id;
            made.userKnown = true;
            made.import = choice == CFirstRunDlg::ID_IMPORT;
            return made;
        }
        if (choice == CFirstRunDlg::ID_OPEN) {
            wxFileDialog pick(nullptr, "Open Database", "", "",
                              "Databases (*.spm)|*.spm|All files|*",
                              wxFD_OPEN | wxFD_FILE_MUST_EXIST);
            if (pick.ShowModal() != wxID_OK) continue;
            // The key stays empty, `userId` -1 and `userKnown` false, as picking a file says
            // nothing about who will log on.
            FirstRunChoice picked;
            picked.path = pick.GetPath().utf8_string();
            return picked;
        }
        return std::nullopt;
    }
}

CMainWnd* OpenMainWindow(const std::string& path, std::string& key, int32_t userId, bool userKnown,
                         bool import) {
    int32_t loggedOn = 0;
    vc::Rights rights{};
    try {
        vc::OpenDatabase(path, key, userId, loggedOn, userKnown, rights, vc::RunLogOnDialog,
                         vc::ShowStorageError);
    } catch (...) {
        // Whatever was thrown counts as no logon, even if `loggedOn` had been set before it, and
        // the key is still wiped below.
        loggedOn = 0;
    }
    if (loggedOn != 1) {
        platform::WipeString(key);
        return nullptr;
    }
    // Absolute, so that a start from any folder finds it again.
    RememberDatabase(path);

    auto* window = new CMainWnd(path, key, userId, rights);
    // Only after the constructor, which is handed the key; wiping the caller's string sooner would
    // pass on a spoiled one.
    platform::WipeString(key);
    if (import)
        window->ShowImporting();
    else
        window->ShowAtStart();
    return window;
}

}  // namespace host
