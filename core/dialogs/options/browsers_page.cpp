/*
 * Shows the stored browser pairings in a list and collects the extension keys of those the user
 * removes, changing the pairings file only when Apply runs. Fill rebuilds the list from the file
 * minus the collected keys, and it keeps one key per row so that OnRemove can get from a selected
 * row to its pairing. Until Apply, the collected keys are the only record of a removal.
 */
#include "core/dialogs/options/browsers_page.h"

#include "platform/os/browser_pairings.h"
#include "platform/os/secret_string.h"

#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace vc {

CPropertyOptionBrowsers::CPropertyOptionBrowsers(wxWindow* parent, const std::string& pairingsPath)
    : COptionPage(parent, wxID_ANY, "Browsers"),
      path_(pairingsPath.empty() ? platform::BrowserPairingsPath() : pairingsPath) {
    auto* note = new wxStaticText(
        this, wxID_ANY,
        "The browsers whose VaultCore extension is paired with VaultCore. A browser removed "
        "here must be paired again (from the extension's popup) before it fills or saves "
        "anything.");
    note->Wrap(FromDIP(380));
    list_ = new wxListCtrl(this, IDC_BROWSERS, wxDefaultPosition, FromDIP(wxSize(380, 160)),
                           wxLC_REPORT);
    list_->SetName("browsers");
    list_->AppendColumn("Browser", wxLIST_FORMAT_LEFT, FromDIP(200));
    list_->AppendColumn("Paired", wxLIST_FORMAT_LEFT, FromDIP(170));
    remove_ = new wxButton(this, IDC_REMOVE, "&Remove");
    remove_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); });
    // Without wxLC_SINGLE_SEL several rows can be selected, so a deselection may leave others: the
    // count decides, not the kind of event.
    for (const auto type : {wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_DESELECTED})
        list_->Bind(type, [this](wxListEvent& event) {
            event.Skip();
            remove_->Enable(list_->GetSelectedItemCount() > 0);
        });

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(note, wxSizerFlags().Border(wxALL, FromDIP(8)));
    top->Add(list_, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT, FromDIP(8)));
    top->Add(remove_, wxSizerFlags().Right().Border(wxALL, FromDIP(8)));
    SetSizer(top);
    Fill();
}

void CPropertyOptionBrowsers::Fill() {
    list_->DeleteAllItems();
    keys_.clear();
    for (platform::BrowserPairing& pairing : platform::LoadBrowserPairings(path_)) {
        // Wiped before the check below, so that the secret of a skipped pairing is cleared as
        // well.
        platform::WipeString(pairing.hostSecret);
        if (std::find(removed_.begin(), removed_.end(), pairing.extensionKey) != removed_.end())
            continue;
        const long row = list_->InsertItem(list_->GetItemCount(), "");
        // Set as text: a name is never read as a mnemonic.
        list_->SetItem(row, 0, wxString::FromUTF8(pairing.name));
        const wxString when =
            pairing.pairedAt > 0
                ? wxDateTime(static_cast<time_t>(pairing.pairedAt)).Format("%Y-%m-%d %H:%M")
                : wxString("before this version");
        list_->SetItem(row, 1, when);
        // Added only for rows that were inserted: a key for a skipped pairing would shift all
        // later keys against their rows.
        keys_.push_back(pairing.extensionKey);
    }
    remove_->Enable(false);
}

void CPropertyOptionBrowsers::OnRemove() {
    for (long row = list_->GetItemCount() - 1; row >= 0; --row)
        if (list_->GetItemState(row, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED)
            removed_.push_back(keys_[row]);
    Fill();
}

void CPropertyOptionBrowsers::Apply() {
    for (const std::string& key : removed_) platform::RemoveBrowserPairing(path_, key);
    // Emptied so that a second Apply does not remove the same keys again, which would undo a
    // pairing made anew in between.
    removed_.clear();
}

}  // namespace vc
