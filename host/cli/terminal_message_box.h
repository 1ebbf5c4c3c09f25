#pragma once
// The message boxes of the host program itself, which links no window toolkit: the core code's
// boxes (database errors, logon messages) become lines on standard error, answered with the
// default button, unless a command captures them (platform::SetMessageBoxBackend). main() makes
// this the program's display of boxes (platform::SetMessageBoxDisplay); the window part, loaded
// for the window commands, shows its boxes on the screen.
#include <string>

namespace host {

// "CAPTION: TEXT" on standard error; the box's default button.
int ShowMessageOnTerminal(const std::string& text, const std::string& caption, long style);

}  // namespace host
