/*
 * Shows a message described by MB_ style bits and returns the matching ID answer. ShowMessageBox
 * passes the call to the installed backend if there is one, otherwise to a wxWidgets dialog, or to
 * stderr when wx cannot be initialized. The backend is shared state, so it is read and replaced
 * under one mutex.
 */
#include "platform/message_box.h"

#include "platform/wx_init.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

const char kProductName[] = "Zorvane Vidazave Dodazid";

int ShowWithWx(const std::string& text, const std::string& caption, long style) {
    if (!EnsureWxInitialized()) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        // Nobody can answer here, so a yes/no question gets its default button: IDNO with
        // MB_DEFBUTTON2, else IDYES.
        if ((style & 0xF) == MB_YESNO || (style & 0xF) == MB_YESNOCANCEL)
            return (style & MB_DEFBUTTON2) ? IDNO : IDYES;
        return IDOK;
    }
    long wxStyle = 0;
    switch (style & 0xF) {
        case MB_OKCANCEL:
            wxStyle = wxOK | wxCANCEL;
            break;
        case MB_YESNO:
            wxStyle = wxYES_NO;
            break;
        case MB_YESNOCANCEL:
            wxStyle = wxYES_NO | wxCANCEL;
            break;
        default:
            wxStyle = wxOK;
            break;
    }
    switch (style & 0xF0) {
        case MB_ICONERROR:
            wxStyle |= wxICON_ERROR;
            break;
        case MB_ICONQUESTION:
            wxStyle |= wxICON_QUESTION;
            break;
        case MB_ICONWARNING:
            wxStyle |= wxICON_WARNING;
            break;
        case MB_ICONINFORMATION:
            wxStyle |= wxICON_INFORMATION;
            break;
        default:
            break;
    }
    if (style & MB_DEFBUTTON2) wxStyle |= wxNO_DEFAULT;
    int answer = wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), wxStyle,
                              wxGetActiveWindow());
    switch (answer) {
        case wxYES:
            return IDYES;
        case wxNO:
            return IDNO;
        case wxCANCEL:
            return IDCANCEL;
        default:
            return IDOK;
    }
}

std::mutex g_mutex;
MessageBoxBackend g_backend;

}  // namespace

int ShowMessageBox(const std::string& text, const std::string& caption, long style) {
    MessageBoxBackend backend;
    {
        // Copied under the lock and called after its release, so a backend may itself call
        // ShowMessageBox or SetMessageBoxBackend without deadlocking on this non-recursive mutex.
        std::lock_guard<std::mutex> lock(g_mutex);
        backend = g_backend;
    }
    const std::string& title = caption.empty() ? std::string(kProductName) : caption;
    return backend ? backend(text, title, style) : ShowWithWx(text, title, style);
}

// Hands back the replaced backend so a caller can restore it; installing an empty one brings back
// the wx dialog.
MessageBoxBackend SetMessageBoxBackend(MessageBoxBackend backend) {
    std::lock_guard<std::mutex> lock(g_mutex);
    MessageBoxBackend previous = std::move(g_backend);
    g_backend = std::move(backend);
    return previous;
}

}  // namespace platform
