#include "core/dialogs/records/edit_comments_dlg.h"

#include "core/dialogs/records/placement.h"
#include "core/res/strings.h"
#include "core/dialogs/tools/dialog_parent.h"
#include "exports/vault_core.h"
#include "platform/ui/wx_init.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace vc {

CEditCommentsDlg::CEditCommentsDlg(wxWindow* parent, const std::string& comment)
    : wxDialog(parent, IDD, wxString::FromUTF8(LoadString(IDS_EDIT_COMMENTS)), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      comment_(comment) {
    // The edit works with "\n"; a comment written with "\r\n" gets them back after OK.
    shown_ = wxString::FromUTF8(comment);
    shown_.Replace("\r\n", "\n");
    edit_ = new wxTextCtrl(this, IDC_COMMENTS, shown_, wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxVSCROLL);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(edit_, wxSizerFlags(1).Expand().Border(wxALL, 8));
    top->Add(CreateButtonSizer(wxOK | wxCANCEL),
             wxSizerFlags().Right().Border(wxLEFT | wxRIGHT | wxBOTTOM, 8));
    SetSizer(top);
    SetSize(FromDIP(wxSize(480, 360)));
    SetMinSize(FromDIP(wxSize(260, 160)));

    SetIcon(wxArtProvider::GetIcon(wxART_EDIT, wxART_FRAME_ICON));

    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // Unedited, the comment comes back exactly as it came, whatever its line breaks.
            wxString text = edit_->GetValue();
            if (text != shown_) {
                if (comment_.find("\r\n") != std::string::npos) text.Replace("\n", "\r\n");
                comment_ = text.utf8_string();
            }
            EndModal(wxID_OK);
        },
        wxID_OK);

    if (!RememberPlacement(this, "CEditCommentsDlg", GetMinSize())) CentreOnParent();
    edit_->SetFocus();
}

}  // namespace vc

extern "C" void RunEditCommentsDlg(int32_t* result, std::string* comment) {
    vc::exports::GuardExport([&] {
        if (result != nullptr) *result = 2;
        if (comment == nullptr || !platform::EnsureWxInitialized()) return;
        vc::CEditCommentsDlg dlg(vc::DialogParent(), *comment);
        const bool ok = dlg.ShowModal() == wxID_OK;
        if (ok) *comment = dlg.Comment();
        if (result != nullptr) *result = ok ? 1 : 2;
    });
}

// The export above has the type the contract gives it.
VC_EXPORT_MATCHES(RunEditCommentsDlg);
