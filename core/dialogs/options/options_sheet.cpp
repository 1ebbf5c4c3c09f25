#include "core/dialogs/options/options_sheet.h"

#include "core/dialogs/options/browsers_page.h"
#include "core/settings/profile_manager.h"
#include "core/dialogs/options/theme.h"
#include "core/res/strings.h"
#include "core/dialogs/art/tree_icons.h"
#include "core/storage/session.h"
#include "exports/vault_core.h"
#include "platform/ui/dialog_parent.h"
#include "platform/ui/wx_init.h"
#include "platform/ui/wx_text.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

namespace vc {
namespace {

constexpr int kTreeWidth = 160;
// The tree's images: a folder for a node, a sheet for a page.
enum TreeImage : int { kNodeImage, kPageImage };

wxImageList* MakeTreeImages() {
    const wxSize size(16, 16);
    auto* images = new wxImageList(size.x, size.y, true, 2);
    images->Add(wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, size));
    images->Add(wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_OTHER, size));
    return images;
}

using platform::Wx;

// What a tree node without a page of its own shows.
class CNodePage : public wxPanel {
public:
    CNodePage(wxWindow* parent, const std::string& node) : wxPanel(parent) {
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(new wxStaticText(this, wxID_ANY, Wx(FormatString(IDS_SELECT_CHILD_ITEM, node))),
                 wxSizerFlags().Border(wxALL, 12));
        SetSizer(top);
    }
};

}  // namespace

COptionsSheet::COptionsSheet(wxWindow* parent, Pages pages)
    : wxDialog(parent, wxID_ANY, Wx(LoadString(IDS_OPTIONS)), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    StartApplicationProfile();
    tree_ = new wxTreebook(this, wxID_ANY);
    tree_->AssignImageList(MakeTreeImages());
    if (pages == Pages::All) {
        AddOptionPage(new CPropertyOptionGeneral(tree_));
        AddOptionPage(new CPropertyOptionStartup(tree_));
        AddOptionPage(new CPropertyOptionBackUp(tree_));
        AddOptionPage(new CPropertyKeyboardGeneral(tree_));
        AddOptionPage(new CPropertyHotkey(tree_));
        AddOptionPage(new CPropertyOptionSecurity1(tree_));
        AddOptionPage(new CPropertyOptionUserManagement(tree_));
        AddOptionPage(new CPropertyOptionBrowsers(tree_));
    } else if (pages == Pages::BackUpOnly) {
        AddOptionPage(new CPropertyOptionBackUp(tree_));
    } else {
        AddOptionPage(new CPropertyOptionStartup(tree_));
    }
    for (size_t i = 0; i < tree_->GetPageCount(); ++i) tree_->ExpandNode(i);
    tree_->GetTreeCtrl()->SetMinSize(wxSize(kTreeWidth, -1));
    ShowPage(pages_.front());

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(tree_, wxSizerFlags(1).Expand().Border(wxALL, 8));
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), wxSizerFlags().Right().Border(wxALL, 8));
    SetSizerAndFit(top);
    ApplyTheme(this);
    Bind(wxEVT_BUTTON, &COptionsSheet::OnOK, this, wxID_OK);
    CentreOnParent();
}

void COptionsSheet::AddOptionPage(COptionPage* page) {
    pages_.push_back(page);
    const std::string& caption = page->Caption();
    const size_t split = caption.find("::");
    if (split == std::string::npos) {
        tree_->AddPage(page, Wx(caption), false, kPageImage);
        return;
    }
    const std::string node = caption.substr(0, split);
    // The node's position: the last top-level page named `node`, made when missing.
    int nodePos = wxNOT_FOUND;
    for (size_t i = 0; i < tree_->GetPageCount(); ++i)
        if (tree_->GetPageParent(i) == wxNOT_FOUND && tree_->GetPageText(i) == Wx(node))
            nodePos = static_cast<int>(i);
    if (nodePos == wxNOT_FOUND) {
        tree_->AddPage(new CNodePage(tree_, node), Wx(node), false, kNodeImage);
        nodePos = static_cast<int>(tree_->GetPageCount()) - 1;
    }
    // The node's last child.
    tree_->InsertSubPage(nodePos, page, Wx(caption.substr(split + 2)), false, kPageImage);
}

void COptionsSheet::ShowPage(const COptionPage* page) {
    for (size_t i = 0; i < tree_->GetPageCount(); ++i)
        if (tree_->GetPage(i) == page) tree_->SetSelection(i);
}

void COptionsSheet::OnOK(wxCommandEvent&) {
    if (!Validate() || !TransferDataFromWindow()) return;
    for (COptionPage* page : pages_) page->Apply();
    EndModal(wxID_OK);
}

void RunStartupOptions(wxWindow* parent) {
    COptionsSheet sheet(parent, COptionsSheet::Pages::StartupOnly);
    sheet.ShowModal();
}

}  // namespace vc

extern "C" void RunOptions(std::string dbPath, std::string masterKey, int32_t userId) {
    vc::exports::GuardExport([&] {
        if (!platform::EnsureWxInitialized()) return;
        vc::SessionValues& session = vc::Session();
        session.databasePath = dbPath;
        session.masterKey = masterKey;
        session.userId = userId;
        vc::COptionsSheet sheet(platform::DialogParent(), vc::COptionsSheet::Pages::All);
        sheet.ShowModal();
    });
}

extern "C" void RunOptionsBackUp() {
    vc::exports::GuardExport([&] {
        if (!platform::EnsureWxInitialized()) return;
        vc::COptionsSheet sheet(platform::DialogParent(), vc::COptionsSheet::Pages::BackUpOnly);
        sheet.ShowModal();
    });
}

// The exports above have the types the contract gives them.
VC_EXPORT_MATCHES(RunOptions);
VC_EXPORT_MATCHES(RunOptionsBackUp);
