#include "platform/ui/message_box_screen.h"

#include "platform/win/message_box.h"
#include "platform/ui/wx_init.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace platform {

int ShowMessageBoxOnScreen(const std::string& text, const std::string& caption, long style) {
    if (!EnsureWxInitialized()) return WriteMessageBoxLine(text, caption, style);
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

bool ShowMessageBoxesOnScreen() {
    SetMessageBoxDisplay(ShowMessageBoxOnScreen);
    return true;
}

}  // namespace platform
