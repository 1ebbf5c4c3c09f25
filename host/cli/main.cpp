// host/cli/ is VaultCore, the command line of the host program; it uses host/commands and the
// domain, and loads the window part (host/main_window/) for the commands that show windows.
//
// VaultCore: the command-line host program. It creates databases and users and holds a
// logged-on session, writing what the core library expects of its host.
#include "session_client/shared_session.h"
#include "host/cli/terminal_message_box.h"
#include "host/commands/commands.h"
#include "host/commands/logon.h"
#include "host/commands/window_part.h"
#include "platform/os/version_note.h"
#include "platform/win/message_box.h"

#include <sys/prctl.h>

#include <cstdio>
#include <string>

namespace host {
// Each command's entry point, defined in its own file.
int RunNew(const Args& args);
int RunInfo(const Args& args);
int RunUser(const Args& args);
int RunForms(const Args& args);
int RunSession(const Args& args);
int RunLock(const Args& args);
int RunLogon(const Args& args);
}  // namespace host

// The program's file version, shown by the about box.
VC_EMBED_BUILD_VERSION();

namespace {

// Every command, in the order --help lists them. A command that shows windows has no entry
// point here (nullptr): it runs in the window part (host/commands/window_part.h), whose table in
// host/main_window/window_commands.cpp names its entry point.
const host::Command kCommands[] = {
    {"open",
     "  VaultCore [open [DB] [--user ID] [--key KEY]]   the main window after logging on to DB\n"
     "                                                  (without DB: the startup database of the\n"
     "                                                  options, else one chosen in a file\n"
     "                                                  dialog)",
     nullptr},
    {"new", "  VaultCore new DB        create a database file from the template", host::RunNew},
    {"info", "  VaultCore info DB       schema version and numbers of users, records, web forms",
     host::RunInfo},
    {"user",
     "  VaultCore user add DB NAME [--scheme 1|2]   add a user, asking for the password\n"
     "                                              (not shown; scheme: the file's own)\n"
     "  VaultCore user add DB NAME -                the password from standard input\n"
     "  VaultCore user add ... --admin ADMIN        on a file with a file key: ADMIN's password\n"
     "                                              unwraps it (asked first; with \"-\" the\n"
     "                                              first line of standard input)\n"
     "  VaultCore user add DB NAME PASSWORD         the password on the command line\n"
     "  VaultCore user list DB                      one \"id<TAB>name\" line per user",
     host::RunUser},
    {"logon",
     "  VaultCore logon DB [--user ID] [--key KEY]   log on (dialog unless the key opens it);\n"
     "                                               exit status 0 logged on, 2 not\n"
     "                                               (KEY \"-\": read from VAULTCORE_KEY_FD)",
     host::RunLogon},
    {"edit",
     "  VaultCore edit DB ID [--user ID] [--key KEY]   open record ID in the record dialog\n"
     "                                                 after logging on",
     nullptr},
    {"new-contact",
     "  VaultCore new-contact DB [FOLDER] [--user ID] [--key KEY]   a new contact in FOLDER\n"
     "  VaultCore new-webform DB [FOLDER] [--user ID] [--key KEY]   a new web form in FOLDER\n"
     "      (the root folder without one); these and edit print the names of the fields\n"
     "      changed and exit with status 0 after OK, 1 after Cancel",
     nullptr},
    {"new-webform", nullptr, nullptr},
    {"webforms",
     "  VaultCore webforms DB [--user ID] [--key KEY]   the web forms manager after logging on;\n"
     "                                                  prints the action picked in it",
     nullptr},
    {"properties",
     "  VaultCore properties DB [--user ID] [--key KEY]   the database's properties (summary,\n"
     "                                                    event log, compacting); read-only\n"
     "                                                    without a logon",
     nullptr},
    {"options",
     "  VaultCore options [DB] [--user ID] [--key KEY]   the options dialog (with DB, after\n"
     "                                                   logging on, also its user management)",
     nullptr},
    {"lock", "  VaultCore lock          end the session held by \"VaultCore DB\"", host::RunLock},
    {"forms",
     "  VaultCore forms DB [URL]   the web forms offered for the page at URL (all without one),\n"
     "                             one \"id<TAB>name\" line each; for a page a third column:\n"
     "                             \"fills\" (its saved origin) or \"asks\" (another origin of\n"
     "                             the site); forms the page gets nothing from are left out",
     host::RunForms},
    {"import",
     "  VaultCore import DB FILE [--format F] [--folder NAME] [--map MAPPING] [--skip-matches]\n"
     "      entries from KeePass XML, KeePassXC CSV, Bitwarden JSON, Chromium or Firefox CSV\n"
     "      (F: keepass-xml, keepassxc-csv, bitwarden, chromium, firefox; found from the file\n"
     "      without one), or any CSV with a header row and MAPPING such as\n"
     "      title=1,user=2,password=3,url=4,notes=5,folder=6 (F: csv); into folder NAME;\n"
     "      entries already stored (same address and user name) are updated, or skipped",
     nullptr},
    {"export",
     "  VaultCore export DB FILE --format xml|csv   every record to a KeePass 2 XML file or\n"
     "      the browsers' password CSV (not enciphered; readable by you alone); import and\n"
     "      export take [--user ID] [--key -] (the key from VAULTCORE_KEY_FD) or ask",
     nullptr},
    {"toolbar",
     "  VaultCore toolbar register|unregister   register the browser toolbar (libFormBand.so\n"
     "                                          next to this program) with the browsers;\n"
     "                                          PageBrowser [ADDRESS], next to this program,\n"
     "                                          is the browser that shows it",
     nullptr},
    {"browser-integration",
     "  VaultCore browser-integration install|uninstall   write or remove this user's manifests\n"
     "                                                    that let Chromium and Firefox start\n"
     "                                                    the VaultCore extension's native host",
     nullptr},
    {"demo",
     "  VaultCore demo          fill and log in to a local demo site from the browser toolbar,\n"
     "                          step by step (runs under xvfb-run when there is no display)",
     nullptr},
    {nullptr, nullptr, nullptr},
};

void PrintUsage(FILE* out) {
    std::fputs("Usage:\n", out);
    for (const auto& c : kCommands)
        if (c.name && c.usage) std::fprintf(out, "%s\n", c.usage);
    std::fputs(
        "  VaultCore DB [KEY|NULL ID]   log on to DB and hold the session for the toolbar\n"
        "                               (KEY \"-\": read from the descriptor in "
        "VAULTCORE_KEY_FD)\n",
        out);
    std::fputs("  VaultCore --help\n", out);
    std::fputs("  VaultCore --version\n", out);
}

}  // namespace

int main(int argc, char** argv) {
    // The program holds master keys and sessions: no core dump may carry them.
    prctl(PR_SET_DUMPABLE, 0);
    platform::SetMessageBoxDisplay(host::ShowMessageOnTerminal);
    formband::SweepAbandonedSessions();
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        PrintUsage(stdout);
        return 0;
    }
    if (first == "--version") {
        // The same words as the About box, then the whole file version.
        std::printf("VaultCore Version %d.%d  Build: %d (%d.%d.%d.%d)\n", VC_VERSION_MAJOR,
                    VC_VERSION_MINOR, VC_VERSION_BUILD, VC_VERSION_MAJOR, VC_VERSION_MINOR,
                    VC_VERSION_BUILD, VC_VERSION_FOURTH);
        return 0;
    }
    for (const auto& c : kCommands) {
        if (c.name && first == c.name) {
            const host::Args args(argv + 2, argv + argc);
            host::HideKeyArguments(argc, argv, false);
            return c.run ? c.run(args) : host::RunInWindowPart(c.name, args);
        }
    }
    if (first.empty()) return host::RunInWindowPart("open", {});
    // Any other first word is a database to hold a session on.
    const host::Args args(argv + 1, argv + argc);
    host::HideKeyArguments(argc, argv, true);
    return host::RunSession(args);
}
