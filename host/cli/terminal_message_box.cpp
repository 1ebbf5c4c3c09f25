/*
 * Hands a message box to the platform's line writer and returns its answer unchanged.
 */
#include "host/cli/terminal_message_box.h"

#include "platform/win/message_box.h"

namespace host {

int ShowMessageOnTerminal(const std::string& text, const std::string& caption, long style) {
    return platform::WriteMessageBoxLine(text, caption, style);
}

}  // namespace host
