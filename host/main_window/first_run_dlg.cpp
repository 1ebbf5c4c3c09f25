#include "host/main_window/first_run_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace host {

CFirstRunDlg::CFirstRunDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Welcome to Zorvane") {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(
        this, wxID_ANY,
        "Zorvane keeps your logins, web forms and contacts in a database file, every value "
        "enciphered under your password.\n\nCreate a new database, open one you already have, or "
        "start a new one with the passwords another program or a browser exported.");
    text->Wrap(FromDIP(380));
    top->Add(text, wxSizerFlags().Border(wxALL, FromDIP(12)));

    auto* create = new wxButton(this, ID_CREATE, "&Create a New Database...");
    auto* open = new wxButton(this, ID_OPEN, "&Open an Existing Database...");
    auto* import = new wxButton(this, ID_IMPORT, "&Import from Another Program...");
    import->SetToolTip(
        "Creates a new database, then imports a file exported by another password manager "
        "or a browser into it");
    auto* quit = new wxButton(this, wxID_CANCEL, "&Quit");
    for (wxButton* button : {create, open, import})
        top->Add(button, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12)));
    top->Add(quit, wxSizerFlags().Right().Border(wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12)));
    SetSizerAndFit(top);
    CentreOnScreen();
    create->SetDefault();
    create->SetFocus();

    for (int id :
         {static_cast<int>(ID_CREATE), static_cast<int>(ID_OPEN), static_cast<int>(ID_IMPORT)})
        Bind(
            wxEVT_BUTTON, [this, id](wxCommandEvent&) { EndModal(id); }, id);
}

}  // namespace host
