// The message box of the host program itself, which links no window toolkit: the core code's
// boxes (database errors, logon messages) become lines on standard error, answered with the
// default button, unless a command captures them (platform::SetMessageBoxBackend). It stands in
// for platform/message_box.cpp, which shows them with wx: the program links this file in its
// place (cmake/components.cmake). The window part shows real boxes.
#include "platform/message_box.h"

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
    if (backend) return backend(text, title, style);
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    if ((style & 0xF) == MB_YESNO || (style & 0xF) == MB_YESNOCANCEL)
        return (style & MB_DEFBUTTON2) ? IDNO : IDYES;
    return IDOK;
}

MessageBoxBackend SetMessageBoxBackend(MessageBoxBackend backend) {
    std::lock_guard<std::mutex> lock(g_mutex);
    MessageBoxBackend previous = std::move(g_backend);
    g_backend = std::move(backend);
    return previous;
}

}  // namespace platform
