#pragma once
// The host program's window part, libVaultCoreWindows.so next to the program: every command
// that shows windows (their table is in host/main_window/window_commands.cpp) and the logon dialog.
// The program itself links no window toolkit, so that its commands without windows start fast; it
// loads the window part only when a window is to show.
#include "host/commands/commands.h"

#include <string>

namespace host {

// Runs the window command `name` with `args` in the window part; its exit status (1, after a
// line on stderr, when the window part cannot be loaded).
int RunInWindowPart(const std::string& name, const Args& args);

}  // namespace host

// The window part's entry points, looked up by name.
// Runs the window command `name`; 127, after a line on stderr, for a name it does not know.
extern "C" int VaultCoreWindowCommand(const std::string* name, const host::Args* args);
// Shows the logon dialog (vc::RunLogOnDialog): 1 after OK (`key` and `userId` set), 0 after
// Cancel (`userId` the user selected then), -1 when there is no display to show it on.
extern "C" int VaultCoreLogOnDialog(const std::string* path, int32_t* userId, std::string* key);
