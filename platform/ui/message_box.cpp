#include "platform/ui/message_box.h"

#include "platform/ui/message_box_screen.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

const char kProductName[] = "Zorvane Vidazave Dodazid";

std::mutex g_mutex;
MessageBoxBackend g_backend;

}  // namespace

int ShowMessageBox(const std::string& text, const std::string& caption, long style) {
    MessageBoxBackend backend;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        backend = g_backend;
    }
    const std::string& title = caption.empty() ? std::string(kProductName) : caption;
    return backend ? backend(text, title, style) : ShowMessageBoxOnScreen(text, title, style);
}

MessageBoxBackend SetMessageBoxBackend(MessageBoxBackend backend) {
    std::lock_guard<std::mutex> lock(g_mutex);
    MessageBoxBackend previous = std::move(g_backend);
    g_backend = std::move(backend);
    return previous;
}

int WriteMessageBoxLine(const std::string& text, const std::string& caption, long style) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    if ((style & 0xF) == MB_YESNO || (style & 0xF) == MB_YESNOCANCEL)
        return (style & MB_DEFBUTTON2) ? IDNO : IDYES;
    return IDOK;
}

}  // namespace platform
