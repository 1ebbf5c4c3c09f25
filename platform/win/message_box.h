#pragma once
// The one way the system shows a message box. A backend may intercept every box (tests record
// them, tests/support/message_recorder.h; a command turns them into its error line); the others
// go to the process's display of boxes, which each program sets once as it starts: the window
// programs and libraries the box on the screen (platform/ui/message_box_screen.h), the command line
// a line on its terminal. Until a display is set, a box is a line on standard error answered with
// its default button. This file uses no window toolkit.
#include <functional>
#include <string>

namespace platform {

// Buttons and icons, combined with |.
enum MessageBoxStyle : long {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
};

// The button that closed the box.
enum MessageBoxResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Shows `text` (UTF-8) modally and returns the button pressed. An empty caption means the
// product name.
int ShowMessageBox(const std::string& text, const std::string& caption = "", long style = MB_OK);

using MessageBoxBackend =
    std::function<int(const std::string& text, const std::string& caption, long style)>;

// Replaces the backend; an empty function restores the default. Returns the previous one.
MessageBoxBackend SetMessageBoxBackend(MessageBoxBackend backend);

// Sets how this process shows the boxes no backend intercepts (`caption` is final by then); an
// empty function restores the line on standard error.
void SetMessageBoxDisplay(MessageBoxBackend display);

// The box as a line on standard error ("caption: text"), answered with its default button.
int WriteMessageBoxLine(const std::string& text, const std::string& caption, long style);

}  // namespace platform
