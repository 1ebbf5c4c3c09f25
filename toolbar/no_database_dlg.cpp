#include "toolbar/no_database_dlg.h"

#include "toolbar/identifiers.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace formband {

std::string NoDatabaseText(const std::string& remembered) {
    if (remembered.empty())
        return "No passwords file is chosen yet. Open the file your logins are kept in, or "
               "create a new passwords file to keep them in.";
    return "The passwords file \"" + remembered +
           "\" cannot be found: it may have been moved, renamed or deleted, or be on a disk "
           "that is not connected. Open it where it is now, or create a new passwords file.";
}

CNoDatabaseDlg::CNoDatabaseDlg(wxWindow* parent, const std::string& remembered)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(kProgramTitle)) {
    auto* text = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, "why");
    // A path's "&" is shown as it is.
    text->SetLabelText(wxString::FromUTF8(NoDatabaseText(remembered)));
    text->Wrap(FromDIP(380));
    auto* message = new wxBoxSizer(wxHORIZONTAL);
    message->Add(
        new wxStaticBitmap(this, wxID_ANY,
                           wxArtProvider::GetBitmapBundle(wxART_QUESTION, wxART_MESSAGE_BOX)),
        wxSizerFlags().Border(wxRIGHT, 12));
    message->Add(text, wxSizerFlags(1));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* open = new wxButton(this, wxID_OPEN, "&" + wxString::FromUTF8(kOpenDatabaseText));
    auto* create = new wxButton(this, wxID_NEW, "&" + wxString::FromUTF8(kNewDatabaseText));
    buttons->Add(open);
    buttons->Add(create, wxSizerFlags().Border(wxLEFT, 6));
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_CANCEL), wxSizerFlags().Border(wxLEFT, 18));
    open->SetDefault();
    open->SetFocus();
    for (const int id : {wxID_OPEN, wxID_NEW})
        Bind(
            wxEVT_BUTTON, [this, id](wxCommandEvent&) { EndModal(id); }, id);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(message, wxSizerFlags().Expand().Border(wxALL, 12));
    top->Add(buttons, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 12));
    SetSizerAndFit(top);
    CentreOnParent();
}

}  // namespace formband
