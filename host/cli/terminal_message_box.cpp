// The message boxes of the host program itself, which links no window toolkit: the core code's
// boxes (database errors, logon messages) become lines on standard error, answered with the
// default button, unless a command captures them (platform::SetMessageBoxBackend). The program
// links this file in place of platform/ui/message_box_screen.cpp (cmake/components.cmake); the
// window part shows real boxes.
#include "platform/ui/message_box_screen.h"

namespace platform {

int ShowMessageBoxOnScreen(const std::string& text, const std::string& caption, long style) {
    return WriteMessageBoxLine(text, caption, style);
}

}  // namespace platform
