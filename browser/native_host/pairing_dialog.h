#pragma once
// CPairingDialog: asks the user whether the browser's extension may be paired with VaultCore.
// It names the browser, shows the code the extension's popup shows (the user compares them),
// the name VaultCore keeps the browser under, and says whether the pairing replaces this
// browser's earlier one or leaves the other browsers paired. It stays until it is answered. It has
// no default button: Return does nothing until the focus is on Yes, so neither a stray keystroke
// nor a key sent by another program pairs a browser; Escape and the window's close answer No.
#include "browser/native_host/native_host.h"

#include <wx/dialog.h>

#include <string>

class wxButton;

namespace nativehost {

class CPairingDialog : public wxDialog {
public:
    static constexpr char kTitle[] = "VaultCore: pair the browser extension";

    CPairingDialog(const std::string& browser, const PairingQuestion& question);

    // Shows the dialog; true when the user clicked Yes.
    bool Ask();

    wxButton* YesButton() const { return yes_; }
    wxButton* NoButton() const { return no_; }

private:
    wxButton* yes_ = nullptr;
    wxButton* no_ = nullptr;
};

}  // namespace nativehost
