/*
 * Builds the yes/no question from a PairingQuestion and turns the way it is closed into a bool.
 * The constructor stacks the wrapped text lines and the two buttons, whose handlers end the modal
 * loop with wxID_NO or wxID_YES. Ask runs that loop and takes wxID_YES alone as consent, so a
 * closed or cancelled dialog counts as a refusal.
 */
#include "browser/native_host/pairing_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace nativehost {

CPairingDialog::CPairingDialog(const std::string& browser, const PairingQuestion& question)
    : wxDialog(nullptr, wxID_ANY, kTitle, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Returns the label so that the caller can still name it or change its font; the width is in
    // DIPs, so lines break alike at different screen scales.
    const auto text = [&](const std::string& line, wxSizerFlags flags = wxSizerFlags()) {
        auto* label = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(line));
        label->Wrap(FromDIP(420));
        top->Add(label, flags.Border(wxLEFT | wxRIGHT | wxTOP, FromDIP(12)));
        return label;
    };
    text("The VaultCore extension of " + browser + " asks to be paired with VaultCore.");
    text(
        "Once paired it can list the web forms stored for the page you are looking at, fill "
        "and submit them, and save new ones. Pair only if you have just asked for it in the "
        "browser and its popup shows this code:");
    wxStaticText* code = text(question.code, wxSizerFlags().Center());
    code->SetName("code");
    // The font grows before SetSizerAndFit measures the labels; changed after it, the larger code
    // could be cut off.
    code->SetFont(code->GetFont().Scaled(2.0f).Bold());
    if (question.replaces) {
        text("This browser is paired already, as \"" + question.name +
             "\": the new pairing replaces that one.")
            ->SetName("replaces");
    } else {
        text("VaultCore keeps this browser as \"" + question.name +
             "\" (Options, Browsers lists it and removes it).")
            ->SetName("name");
        if (!question.others.empty())
            text("The browsers paired already stay paired: " + question.others + ".")
                ->SetName("others");
    }
    text("Pair the browser extension with VaultCore?");

    // No default button: Return presses only the button that has the focus, and only Yes.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    no_ = new wxButton(this, wxID_NO, "&No");
    yes_ = new wxButton(this, wxID_YES, "&Yes");
    buttons->Add(no_, wxSizerFlags().Border(wxRIGHT, FromDIP(8)));
    buttons->Add(yes_);
    top->Add(buttons, wxSizerFlags().Right().Border(wxALL, FromDIP(12)));
    SetSizerAndFit(top);
    // Escape and the window's close act as a click on the button with this id, so they run the No
    // handler below.
    SetEscapeId(wxID_NO);
    SetAffirmativeId(wxID_NONE);
    no_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_NO); });
    yes_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_YES); });
    // The hook sees a key before the focused control does. Returning without Skip swallows it, so
    // Return does nothing even while No has the focus.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && FindFocus() != yes_) return;
        event.Skip();
    });
    no_->SetFocus();
    Centre();
}

bool CPairingDialog::Ask() {
    return ShowModal() == wxID_YES;
}

}  // namespace nativehost
