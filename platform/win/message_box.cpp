#include "platform/win/message_box.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

const char kProductName[] = "Zorvane Vidazave Dodazid";

std::mutex g_mutex;
MessageBoxBackend g_backend;

// The process's display of boxes. A function's own static, so that a library that sets it while
// it loads finds it constructed.
MessageBoxBackend& Display() {
    static MessageBoxBackend display;
    return display;
}

}  // namespace

int ShowMessageBox(const std::string& text, const std::string& caption, long style) {
    MessageBoxBackend backend;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        backend = g_backend ? g_backend : Display();
    }
    const std::string& title = caption.empty() ? std::string(kProductName) : caption;
    return backend ? backend(text, title, style) : WriteMessageBoxLine(text, title, style);
}

MessageBoxBackend SetMessageBoxBackend(MessageBoxBackend backend) {
    std::lock_guard<std::mutex> lock(g_mutex);
    MessageBoxBackend previous = std::move(g_backend);
    g_backend = std::move(backend);
    return previous;
}

void SetMessageBoxDisplay(MessageBoxBackend display) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Display() = std::move(display);
}

int WriteMessageBoxLine(const std::string& text, const std::string& caption, long style) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    if ((style & 0xF) == MB_YESNO || (style & 0xF) == MB_YESNOCANCEL)
        return (style & MB_DEFBUTTON2) ? IDNO : IDYES;
    return IDOK;
}

}  // namespace platform
