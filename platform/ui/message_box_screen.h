#pragma once
// How ShowMessageBox shows a box when no backend replaces it. A program that links no window
// toolkit (the host program's window-less part) defines ShowMessageBoxOnScreen itself, and
// message_box_screen.cpp, which uses wx, is then left out of it.
#include <string>

namespace platform {

// The box on the screen with wx, or as a line when there is no display. `caption` is final.
int ShowMessageBoxOnScreen(const std::string& text, const std::string& caption, long style);

// The box as a line on standard error, answered with its default button.
int WriteMessageBoxLine(const std::string& text, const std::string& caption, long style);

}  // namespace platform
