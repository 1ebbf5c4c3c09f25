// The window part of the host program (libVaultCoreWindows.so, see host/commands/window_part.h):
// the table of the commands that show windows, and its entry points.
#include "core/dialogs/session/open_db.h"
#include "host/commands/commands.h"
#include "host/commands/logon.h"
#include "host/commands/window_part.h"
#include "platform/ui/wx_init.h"
#include "platform/ui/message_box_screen.h"

#include <cstdio>

namespace host {
// Each window command's entry point, defined in its own file.
int RunEdit(const Args& args);
int RunNewContact(const Args& args);
int RunNewWebForm(const Args& args);
int RunToolbar(const Args& args);
int RunDemo(const Args& args);
int RunBrowserIntegration(const Args& args);
int RunWebForms(const Args& args);
int RunProperties(const Args& args);
int RunOptionsCommand(const Args& args);
int RunOpen(const Args& args);
int RunImport(const Args& args);
int RunExport(const Args& args);

namespace {

// The window part's message boxes are shown on the screen.
[[maybe_unused]] const bool kBoxesOnScreen = platform::ShowMessageBoxesOnScreen();

struct WindowCommand {
    const char* name;
    int (*run)(const Args& args);
};

// Every window command by the name the program's table gives it (host/cli/main.cpp, where its usage
// is); the program hands it over here.
const WindowCommand kWindowCommands[] = {
    {"edit", RunEdit},
    {"new-contact", RunNewContact},
    {"new-webform", RunNewWebForm},
    {"toolbar", RunToolbar},
    {"demo", RunDemo},
    {"browser-integration", RunBrowserIntegration},
    {"webforms", RunWebForms},
    {"properties", RunProperties},
    {"options", RunOptionsCommand},
    {"open", RunOpen},
    {"import", RunImport},
    {"export", RunExport},
};

}  // namespace

std::optional<std::string> ShowLogOnDialog(const std::string& path, int32_t& userId) {
    std::optional<std::string> key = vc::RunLogOnDialog(path, userId);
    platform::ShutdownWx();
    return key;
}

}  // namespace host

extern "C" int VaultCoreWindowCommand(const std::string* name, const host::Args* args) {
    for (const auto& command : host::kWindowCommands)
        if (*name == command.name) return command.run(*args);
    std::fprintf(stderr, "VaultCore: %s: the window part has no such command\n", name->c_str());
    return 127;
}

extern "C" int VaultCoreLogOnDialog(const std::string* path, int32_t* userId, std::string* key) {
    if (!platform::EnsureWxInitialized()) return -1;
    std::optional<std::string> master = host::ShowLogOnDialog(*path, *userId);
    if (!master) return 0;
    *key = *master;
    return 1;
}
