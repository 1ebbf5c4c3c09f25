#include "core/dialogs/records/template_dlg.h"

#include "core/dialogs/records/placement.h"
#include "core/dialogs/records/template_pages.h"
#include "core/dialogs/records/template_pg_general.h"
#include "core/dialogs/records/template_pg_custom.h"
#include "core/dialogs/records/template_pg_details.h"
#include "core/dialogs/records/template_pg_files.h"
#include "core/dialogs/art/tree_icons.h"
#include "core/storage/db_operation.h"
#include "core/storage/record_fields.h"
#include "core/storage/records.h"
#include "core/storage/session.h"
#include "core/dialogs/tools/dialog_parent.h"
#include "exports/vault_core.h"
#include "platform/win/message_box.h"
#include "platform/ui/wx_init.h"

#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/icon.h>
#include <wx/sizer.h>

#include <algorithm>
#include <optional>

namespace vc {
namespace {

// Appearance per template: minimum size, icon and the name its placement is kept under.
struct TemplateLook {
    int templateId;
    wxSize minSize;
    int icon;
    std::string placement;
};
constexpr int kContactIcon = 27;  // the person
const TemplateLook kLooks[] = {
    {kContactTemplate, wxSize(492, 595), kContactIcon, "CTemplateContactDlg"},
    {kWebFormTemplate, wxSize(380, 380), kWebFormIcon, "CTemplateWebFormDlg"},
};

// What the dialog shows of its template: the name (the title) and the icon (-1: none).
struct TemplateRow {
    std::string name;
    int icon = -1;
};

// The template's row; nullopt when the database refused (the error box has said why).
std::optional<TemplateRow> ReadTemplateRow(const std::string& dbPath, int templateId) {
    return RunOnDatabase(
        dbPath, "", kErrorNoPrefix, " in function CTemplateDlg::ShowModal",
        std::optional<TemplateRow>(), [&](DbOperation& op) -> std::optional<TemplateRow> {
            const std::optional<vc::TemplateEntry> row = ReadTemplateEntry(op.db, templateId);
            if (!row) return TemplateRow{};
            return TemplateRow{row->name, row->icon};
        });
}

TemplateLook LookOf(int templateId, int storedIcon) {
    for (const TemplateLook& look : kLooks)
        if (look.templateId == templateId) return look;
    return {templateId, wxSize(540, 420), storedIcon, "CTemplateDlg" + std::to_string(templateId)};
}

bool InDatePicker(wxWindow* window, const wxWindow* dialog) {
    for (; window != nullptr && window != dialog; window = window->GetParent())
        if (dynamic_cast<wxDatePickerCtrl*>(window) != nullptr) return true;
    return false;
}

}  // namespace

// --- CTemplateTab ---------------------------------------------------------------------------

CTemplateTab::CTemplateTab(wxWindow* parent) : wxNotebook(parent, IDC) {
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CTemplateTab::OnPageChanged, this);
}

void CTemplateTab::CreatePages(const SessionValues& session, int templateId, int objectId) {
    if (templateId == kContactTemplate) {
        pages_ = {new CTemplateContactPg1(this, session, objectId),
                  new CTemplateContactPg2(this, session, objectId),
                  new CTemplateContactPg3(this, session, objectId),
                  new CTemplatePgDetails(this, session, objectId),
                  new CTemplatePgFiles(this, session, objectId),
                  new CTemplatePgCustom(this, session, objectId)};
    } else {
        CTemplatePage* general = templateId == kWebFormTemplate
                                     ? static_cast<CTemplatePage*>(
                                           new CTemplateWebFormPgGeneral(this, session, objectId))
                                     : new CTemplatePgGeneral(this, session, objectId, templateId);
        pages_ = {general, new CTemplatePgDetails(this, session, objectId),
                  new CTemplatePgFiles(this, session, objectId),
                  new CTemplatePgCustom(this, session, objectId)};
    }
    for (CTemplatePage* page : pages_) AddPage(page, wxString::FromUTF8(page->Caption()));
}

void CTemplateTab::SelectNextPage() {
    if (GetPageCount() == 0) return;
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

CTemplateDlg::CTemplateDlg(wxWindow* parent, const SessionValues& session, int objectId,
                           int templateId, bool newObject, int folderId)
    : wxDialog(parent, IDD, "", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      session_(session),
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
    // A database that cannot be read opens no dialog: the first read that fails says why, once,
    // and nothing after it is tried.
    const std::optional<TemplateRow> row = ReadTemplateRow(session_.databasePath, templateId_);
    if (!row) return wxID_CANCEL;
    if (newObject_) objectId_ = CreateNewObject(session_, templateId_, folderId_);
    if (objectId_ < 0) return wxID_CANCEL;
    tab_->CreatePages(session_, templateId_, objectId_);
    if (tab_->Pages().front()->LoadFailed()) {
        if (newObject_) DeleteObject(objectId_, session_.databasePath);
        return wxID_CANCEL;
    }
    const TemplateLook look = LookOf(templateId_, row->icon);
    if (session_.rights[kRightEdit] == 0)
        for (CTemplatePage* page : tab_->Pages()) page->SetReadOnly();
    SetTitle(wxString::FromUTF8(row->name));
    if (look.icon >= 0 && look.icon < kTreeIconCount) SetIcons(TreeWindowIcons(look.icon));
    // Never smaller than the template's minimum, nor than its pages need.
    const wxSize fit = GetBestSize();
    const wxSize minSize(std::max(look.minSize.x, fit.x), std::max(look.minSize.y, fit.y));
    SetSize(minSize);
    if (!RememberPlacement(this, look.placement, minSize)) CentreOnParent();
    if (!tab_->Pages().empty()) tab_->Pages().front()->SetFocus();
    return wxDialog::ShowModal();
}

void CTemplateDlg::OnOK(wxCommandEvent&) {
    // Without the edit right the pages are read-only and an existing record is left exactly as
    // it was; a new record still gets its modification stamps.
    if (session_.rights[kRightEdit] == 0 && !newObject_) {
        EndModal(wxID_OK);
        return;
    }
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

bool CTemplateDlg::HasUnsavedChanges() const {
    if (session_.rights[kRightEdit] == 0) return false;
    for (const CTemplatePage* page : tab_->Pages())
        if (page->HasChanges()) return true;
    return false;
}

void CTemplateDlg::OnCancel(wxCommandEvent&) {
    // Cancel, Escape and the close box all end here: typed text goes only when the user says so.
    if (HasUnsavedChanges() &&
        platform::ShowMessageBox("Discard the changes you made to this record?", "",
                                 platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    if (newObject_ && objectId_ >= 0) DeleteObject(objectId_, session_.databasePath);
    EndModal(wxID_CANCEL);
}

void CTemplateDlg::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_TAB && event.GetModifiers() == wxMOD_CONTROL) {
        tab_->SelectNextPage();
        return;
    }
    // Escape in a date picker is the picker's (it closes its calendar), not the dialog's.
    if (event.GetKeyCode() == WXK_ESCAPE &&
        InDatePicker(dynamic_cast<wxWindow*>(event.GetEventObject()), this)) {
        event.DoAllowNextEvent();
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
        if (result != nullptr) *result = 2;
        if (dataChanged != nullptr) *dataChanged = 0;
        if (objectId == nullptr) return;
        // The dialog's session: what this call was given.
        vc::SessionValues session;
        session.userId = userId;
        session.databasePath = std::move(dbPath);
        session.masterKey = std::move(masterKey);
        session.rights = {};
        if (rights != nullptr) std::copy(rights, rights + vc::kRightsCount, session.rights.begin());
        session.settingsPath = std::move(settingsPath);
        session.logSettings = {};
        if (logSettings != nullptr)
            std::copy(logSettings, logSettings + vc::kLogSettingsCount,
                      session.logSettings.begin());
        if (!platform::EnsureWxInitialized()) return;

        vc::CTemplateDlg dlg(vc::DialogParent(), session, *objectId, templateId, newObject != 0,
                             folderId);
        const int ended = dlg.ShowModal();
        *objectId = dlg.ObjectId();
        if (dataChanged != nullptr) *dataChanged = dlg.DataChanged() ? 1 : 0;
        if (result != nullptr) *result = ended == wxID_OK ? 1 : 2;
    });
}

// The export above has the type the contract gives it.
VC_EXPORT_MATCHES(RunObjectWebForm);
