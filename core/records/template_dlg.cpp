#include "core/records/template_dlg.h"

#include "core/records/placement.h"
#include "core/records/template_pages.h"
#include "core/records/template_pg_custom.h"
#include "core/records/template_pg_details.h"
#include "core/records/template_pg_files.h"
#include "core/res/tree_icons.h"
#include "core/storage/records.h"
#include "core/storage/session.h"
#include "core/tools/dialog_parent.h"
#include "exports/vault_core.h"
#include "platform/wx_init.h"

#include <wx/button.h>
#include <wx/icon.h>
#include <wx/sizer.h>

#include <algorithm>

namespace vc {
namespace {

// Appearance per template: minimum size, icon and the name its placement is kept under.
struct TemplateLook {
    int templateId;
    wxSize minSize;
    int icon;
    const char* placement;
};
constexpr int kContactIcon = 27;  // the person
// A template needs an entry here as well as a branch in CreatePages: when LookOf finds none,
// ShowModal makes no pages.
const TemplateLook kLooks[] = {
    {kContactTemplate, wxSize(492, 595), kContactIcon, "CTemplateContactDlg"},
    {kWebFormTemplate, wxSize(380, 380), kWebFormIcon, "CTemplateWebFormDlg"},
};

const TemplateLook* LookOf(int templateId) {
    for (const TemplateLook& look : kLooks)
        if (look.templateId == templateId) return &look;
    return nullptr;
}

}  // namespace

// --- CTemplateTab ---------------------------------------------------------------------------

CTemplateTab::CTemplateTab(wxWindow* parent) : wxNotebook(parent, IDC) {
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CTemplateTab::OnPageChanged, this);
}

void CTemplateTab::CreatePages(int templateId, int objectId) {
    if (templateId == kContactTemplate) {
        // The notebook is the parent of the pages and so destroys them; pages_ holds plain
        // pointers. Its order must match the tabs, since OnPageChanged and OnOK use one index for
        // both.
        pages_ = {new CTemplateContactPg1(this, objectId), new CTemplateContactPg2(this, objectId),
                  new CTemplateContactPg3(this, objectId), new CTemplatePgDetails(this, objectId),
                  new CTemplatePgFiles(this, objectId),    new CTemplatePgCustom(this, objectId)};
    } else if (templateId == kWebFormTemplate) {
        pages_ = {new CTemplateWebFormPgGeneral(this, objectId),
                  new CTemplatePgDetails(this, objectId), new CTemplatePgFiles(this, objectId),
                  new CTemplatePgCustom(this, objectId)};
    }
    // pages_ is complete before the first page is added, so a page-changed event raised by adding
    // finds its page.
    for (CTemplatePage* page : pages_) AddPage(page, wxString::FromUTF8(page->Caption()));
}

void CTemplateTab::SelectNextPage() {
    if (GetPageCount() == 0) return;
    // With six pages, index 5 gives (5 + 1) % 6 = 0, the first page; the check above keeps the
    // modulo from dividing by zero.
    SetSelection((GetSelection() + 1) % GetPageCount());
}

void CTemplateTab::OnPageChanged(wxBookCtrlEvent& event) {
    const int shown = event.GetSelection();
    if (shown >= 0 && shown < static_cast<int>(pages_.size())) {
        pages_[shown]->EnsureLoaded();
        pages_[shown]->SetFocus();
    }
    event.Skip();
}

// --- CTemplateDlg ---------------------------------------------------------------------------

CTemplateDlg::CTemplateDlg(wxWindow* parent, int objectId, int templateId, bool newObject,
                           int folderId)
    : wxDialog(parent, IDD, "", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      objectId_(objectId),
      templateId_(templateId),
      newObject_(newObject),
      folderId_(folderId) {
    tab_ = new CTemplateTab(this);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(tab_, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT | wxTOP, FromDIP(8)));
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), wxSizerFlags().Right().Border(wxALL, FromDIP(8)));
    SetSizer(top);

    Bind(wxEVT_BUTTON, &CTemplateDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CTemplateDlg::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CHAR_HOOK, &CTemplateDlg::OnCharHook, this);
}

int CTemplateDlg::ShowModal() {
    // The id has to exist before CreatePages, which hands it to each page; a negative id leaves
    // the dialog without pages.
    if (newObject_) objectId_ = CreateNewObject(templateId_, folderId_);
    const TemplateLook* look = LookOf(templateId_);
    if (look != nullptr && objectId_ >= 0) {
        tab_->CreatePages(templateId_, objectId_);
        if (Session().rights[kRightEdit] == 0)
            for (CTemplatePage* page : tab_->Pages()) page->SetReadOnly();
        SetTitle(wxString::FromUTF8(GetTemplateName(templateId_, Session().databasePath)));
        wxIcon icon;
        icon.CopyFromBitmap(TreeIcon(look->icon));
        SetIcon(icon);
        // Never smaller than the template's minimum, nor than its pages need.
        const wxSize fit = GetBestSize();
        // A contact with a best size of 510 x 560 gets max(492, 510) x max(595, 560) = 510 x 595.
        const wxSize minSize(std::max(look->minSize.x, fit.x), std::max(look->minSize.y, fit.y));
        SetSize(minSize);
        if (!RememberPlacement(this, look->placement, minSize)) CentreOnParent();
    }
    if (!tab_->Pages().empty()) tab_->Pages().front()->SetFocus();
    return wxDialog::ShowModal();
}

void CTemplateDlg::OnOK(wxCommandEvent&) {
    // Read-only pages hold nothing new; a new record still gets its modification stamps.
    const auto& pages = tab_->Pages();
    for (size_t i = 0; i < pages.size(); ++i) {
        bool wrote = false;
        if (!pages[i]->SaveObject(newObject_, wrote)) {
            tab_->SetSelection(i);
            return;
        }
        if (wrote) dataChanged_ = true;
    }
    EndModal(wxID_OK);
}

void CTemplateDlg::OnCancel(wxCommandEvent&) {
    // Escape and the close box come here too, as wxWidgets turns them into a click on Cancel. A
    // negative id means there is no new record to delete.
    if (newObject_ && objectId_ >= 0) DeleteObject(objectId_);
    EndModal(wxID_CANCEL);
}

void CTemplateDlg::OnCharHook(wxKeyEvent& event) {
    // The modifiers must be exactly Ctrl, so Ctrl+Shift+Tab passes on. Returning without Skip
    // keeps the key from the focused control.
    if (event.GetKeyCode() == WXK_TAB && event.GetModifiers() == wxMOD_CONTROL) {
        tab_->SelectNextPage();
        return;
    }
    event.Skip();
}

}  // namespace vc

extern "C" void RunObjectWebForm(int32_t* result, std::string dbPath, std::string settingsPath,
                                 std::string masterKey, int32_t userId, int32_t folderId,
                                 int32_t* objectId, const int32_t* rights, int32_t newObject,
                                 int32_t templateId, int32_t* dataChanged,
                                 const int32_t* logSettings) {
    vc::exports::GuardExport([&] {
        // Set first, so that a return before the dialog opens reads as Cancel with no change.
        if (result != nullptr) *result = 2;
        if (dataChanged != nullptr) *dataChanged = 0;
        if (objectId == nullptr) return;
        vc::SessionValues& session = vc::Session();
        session.userId = userId;
        session.databasePath = std::move(dbPath);
        session.masterKey = std::move(masterKey);
        // Cleared first, so a null array leaves each right at 0 and the pages read-only, instead
        // of keeping the rights of an earlier call.
        session.rights = {};
        if (rights != nullptr) std::copy(rights, rights + vc::kRightsCount, session.rights.begin());
        session.settingsPath = std::move(settingsPath);
        session.logSettings = {};
        if (logSettings != nullptr)
            std::copy(logSettings, logSettings + vc::kLogSettingsCount,
                      session.logSettings.begin());
        if (!platform::EnsureWxInitialized()) return;

        vc::CTemplateDlg dlg(vc::DialogParent(), *objectId, templateId, newObject != 0, folderId);
        const int ended = dlg.ShowModal();
        *objectId = dlg.ObjectId();
        if (dataChanged != nullptr) *dataChanged = dlg.DataChanged() ? 1 : 0;
        if (result != nullptr) *result = ended == wxID_OK ? 1 : 2;
    });
}

// The export above has the type the contract gives it.
VC_EXPORT_MATCHES(RunObjectWebForm);
