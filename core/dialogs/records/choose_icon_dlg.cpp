#include "core/dialogs/records/choose_icon_dlg.h"

#include "core/dialogs/records/placement.h"
#include "core/dialogs/tools/dialog_parent.h"
#include "exports/vault_core.h"
#include "platform/ui/wx_init.h"

#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

namespace vc {
namespace {

// The strip's last images are the list's own markers, never a record icon.
constexpr int kUnofferedImages = 3;

}  // namespace

CChooseIconDlg::CChooseIconDlg(wxWindow* parent, const wxVector<wxBitmapBundle>& images,
                               int iconIndex, bool disableNoIcon)
    : wxDialog(parent, IDD, "Icons", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      iconIndex_(iconIndex) {
    icons_ = new wxListCtrl(this, IDC_ICONS, wxDefaultPosition, wxDefaultSize,
                            wxLC_LIST | wxLC_SINGLE_SEL);
    icons_->SetSmallImages(images);
    const int count = static_cast<int>(images.size()) - kUnofferedImages;
    for (int i = 0; i < count; ++i) {
        const long item = icons_->InsertItem(i, wxString(), i);
        icons_->SetItemData(item, i);
    }
    if (iconIndex >= 0 && iconIndex < count) {
        icons_->SetItemState(iconIndex, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        icons_->EnsureVisible(iconIndex);
    }

    auto* noIcon = new wxButton(this, IDC_NO_ICON, "&No Icon");
    noIcon->Enable(!disableNoIcon);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(noIcon);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"), wxSizerFlags().Border(wxRIGHT, 6));
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(icons_, wxSizerFlags(1).Expand().Border(wxALL, 8));
    top->Add(buttons, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 8));
    SetSizer(top);
    SetSize(FromDIP(wxSize(300, 260)));
    SetMinSize(FromDIP(wxSize(220, 160)));

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Choose(); }, wxID_OK);
    icons_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { Choose(); });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            iconIndex_ = -1;
            EndModal(wxID_OK);
        },
        IDC_NO_ICON);

    if (!RememberPlacement(this, "CChooseIconDlg", GetMinSize())) CentreOnParent();
    icons_->SetFocus();
}

void CChooseIconDlg::Choose() {
    const long selected = icons_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    iconIndex_ = selected < 0 ? 0 : static_cast<int>(icons_->GetItemData(selected));
    EndModal(wxID_OK);
}

}  // namespace vc

extern "C" void RunChooseIconDlg(int32_t* iconIndex, wxImageList* images, int32_t disableNoIcon,
                                 int32_t* ok) {
    vc::exports::GuardExport([&] {
        if (ok != nullptr) *ok = 0;
        if (iconIndex == nullptr || !platform::EnsureWxInitialized()) return;
        // The caller's images are bitmaps of one size: each becomes a bundle of its own.
        wxVector<wxBitmapBundle> bundles;
        for (int i = 0; images != nullptr && i < images->GetImageCount(); ++i)
            bundles.push_back(wxBitmapBundle(images->GetBitmap(i)));
        vc::CChooseIconDlg dlg(vc::DialogParent(), bundles, *iconIndex, disableNoIcon != 0);
        if (dlg.ShowModal() != wxID_OK) return;
        *iconIndex = dlg.IconIndex();
        if (ok != nullptr) *ok = 1;
    });
}

// The export above has the type the contract gives it.
VC_EXPORT_MATCHES(RunChooseIconDlg);
