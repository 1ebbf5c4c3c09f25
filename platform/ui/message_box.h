#pragma once
// The one way the system shows a message box. In a GUI process the backend is wxMessageBox;
// tests replace it with a recorder (tests/support/message_recorder.h). Without a display the
// default backend writes the text to standard error and answers with the default button.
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

}  // namespace platform
