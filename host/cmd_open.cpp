// VaultCore open [DB] [--user ID] [--key KEY] (and VaultCore with no arguments): logs on to DB
// (without one: the database the startup options name, the one opened last or a custom file,
// else one the user creates or picks in the first-run window) as OpenDB does,
// then shows the main window (host/main_wnd.h) until it is closed. Exit status 0 after the
// window closed, 1 when nobody logged on or no database was given.
#include "core/options/settings_file.h"
#include "core/session/open_database.h"
#include "core/session/open_db.h"
#include "core/storage/schema.h"
#include "host/commands.h"
#include "host/first_run_dlg.h"
#include "host/logon.h"
#include "host/main_wnd.h"
#include "host/new_database_dlg.h"
#include "host/recent_databases.h"
#include "platform/canonical_path.h"
#include "platform/session_objects.h"
#include "platform/wx_init.h"

#include <sys/stat.h>

#include <wx/app.h>
#include <wx/filedlg.h>

#include <cstdio>
#include <string>

namespace host {

namespace {

int Fail(const std::string& text) {
    std::fprintf(stderr, "VaultCore open: %s\n", text.c_str());
    return 1;
}

bool IsFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

constexpr const vc::Setting& kRecentDatabase = vc::SettingNamed("Options", "recentfile");

// The database to open at start as the startup options say: none (1), the one opened last (2)
// or the custom file (3); "" when that is no file.
std::string StartupDatabase() {
    std::string path;
    switch (vc::ReadSettingInt(vc::SettingNamed("Options", "loadfile"))) {
        case 2:
            path = vc::ReadSettingText(kRecentDatabase);
            break;
        case 3:
            path = vc::ReadSettingText(vc::SettingNamed("Options", "dbpath"));
            break;
        default:
            break;
    }
    return IsFile(path) ? path : "";
}

}  // namespace

int RunOpen(const Args& args) {
    std::string path;
    std::string key;
    int32_t userId = -1;
    bool userKnown = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--user" || word == "--key") {
            if (i + 1 == args.size()) return Fail(word + " needs a value (see VaultCore --help)");
            const std::string& value = args[++i];
            if (word == "--key" && !ReadKeyArgument(value, key))
                return Fail(std::string("no key to read: \"-\" needs ") + platform::kKeyFdVariable);
            if (word == "--user") {
                if (!ParseUserId(value, userId)) return Fail("--user takes a user id (a number)");
                userKnown = true;
            }
        } else if (word.rfind("--", 0) == 0) {
            return Fail("unknown option \"" + word + "\" (see VaultCore --help)");
        } else if (path.empty()) {
            path = word;
        } else {
            return Fail("unexpected \"" + word + "\" (see VaultCore --help)");
        }
    }
    if (!path.empty() && !IsFile(path)) return Fail("there is no such database file: " + path);

    if (!platform::EnsureWxInitialized()) return Fail("there is no display to show windows on");
    if (path.empty()) path = StartupDatabase();
    // Nothing to open: the user creates a database or picks one, until they quit.
    while (path.empty()) {
        const int choice = CFirstRunDlg(nullptr).ShowModal();
        if (choice == CFirstRunDlg::ID_CREATE) {
            CNewDatabaseDlg create(nullptr);
            if (create.ShowModal() != wxID_OK) continue;
            path = create.Path();
            key = create.TakePassword();
            userId = vc::schema::AdminUser().id;
            userKnown = true;
        } else if (choice == CFirstRunDlg::ID_OPEN) {
            wxFileDialog pick(nullptr, "Open Database", "", "",
                              "Databases (*.spm)|*.spm|All files|*",
                              wxFD_OPEN | wxFD_FILE_MUST_EXIST);
            if (pick.ShowModal() == wxID_OK) path = pick.GetPath().utf8_string();
        } else {
            platform::ShutdownWx();
            return Fail("no database chosen");
        }
    }

    int32_t loggedOn = 0;
    vc::Rights rights{};
    try {
        vc::OpenDatabase(path, key, userId, loggedOn, userKnown, rights, vc::RunLogOnDialog);
    } catch (...) {
        loggedOn = 0;
    }
    if (loggedOn != 1) {
        platform::ShutdownWx();
        std::puts("Not logged on.");
        return 1;
    }
    // Absolute, so that a start from any folder finds it again.
    RememberDatabase(path);

    auto* window = new CMainWnd(path, key, userId, rights);
    std::fill(key.begin(), key.end(), '\0');
    key.clear();
    window->ShowAtStart();
    wxTheApp->SetExitOnFrameDelete(true);
    wxTheApp->OnRun();
    platform::ShutdownWx();
    return 0;
}

}  // namespace host
