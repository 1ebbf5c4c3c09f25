// VaultCore open [DB] [--user ID] [--key KEY] (and VaultCore with no arguments): logs on to DB
// (without one: the database the startup options name, the one opened last or a custom file,
// else one the user creates, picks, or creates to fill from another program's export in the
// first-run window) as OpenDB does, then shows the main window (host/main_window/main_wnd.h) until
// it is closed. Exit status 0 after the window closed, 1 when nobody logged on or no database was
// given.
#include "core/settings/settings_file.h"
#include "core/storage/key_move.h"
#include "host/commands/command_line.h"
#include "host/commands/commands.h"
#include "host/commands/logon.h"
#include "host/main_window/start.h"
#include "platform/os/canonical_path.h"
#include "platform/os/secret_string.h"
#include "platform/ui/wx_init.h"
#include "platform/win/session_objects.h"

#include <sys/stat.h>

#include <wx/app.h>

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
    CommandLineRules rules;
    rules.maxWords = 1;
    rules.tooMany = [](const std::string& word) {
        return "unexpected \"" + word + "\" (see VaultCore --help)";
    };
    CommandLine line;
    line.userId = -1;
    if (std::optional<std::string> fault = ReadCommandLine(args, rules, line)) return Fail(*fault);
    std::string path = line.words.empty() ? "" : line.words.front();
    std::string& key = line.key;
    int32_t& userId = line.userId;
    bool& userKnown = line.userKnown;
    if (!path.empty() && !IsFile(path)) return Fail("there is no such database file: " + path);

    if (!platform::EnsureWxInitialized()) return Fail("there is no display to show windows on");
    if (path.empty()) path = StartupDatabase();
    bool import = false;
    // Nothing to open: the user creates a database or picks one, or quits.
    if (path.empty()) {
        std::optional<FirstRunChoice> choice = ChooseFirstDatabase();
        if (!choice) {
            platform::ShutdownWx();
            return Fail("no database chosen");
        }
        path = choice->path;
        key = choice->key;
        platform::WipeString(choice->key);
        userId = choice->userId;
        userKnown = choice->userKnown;
        import = choice->import;
    }

    if (OpenMainWindow(path, key, userId, userKnown, import) == nullptr) {
        platform::ShutdownWx();
        std::puts("Not logged on.");
        return 1;
    }
    wxTheApp->SetExitOnFrameDelete(true);
    wxTheApp->OnRun();
    platform::ShutdownWx();
    return 0;
}

}  // namespace host
