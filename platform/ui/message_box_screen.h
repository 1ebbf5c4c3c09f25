#pragma once
// The box on the screen, with wx: the display of boxes (platform/ui/message_box.h) of the programs
// and libraries that have windows. Each sets it once as it starts (ShowMessageBoxesOnScreen);
// the command line, which links no window toolkit, sets its own.
#include <string>

namespace platform {

// The box on the screen with wx, or as a line when there is no display. `caption` is final.
int ShowMessageBoxOnScreen(const std::string& text, const std::string& caption, long style);

// Makes ShowMessageBoxOnScreen this process's display of boxes. Returns true, so that a library
// can call it from the initialiser of a constant as it loads.
bool ShowMessageBoxesOnScreen();

}  // namespace platform
