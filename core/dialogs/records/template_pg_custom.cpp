#include "core/dialogs/records/template_pg_custom.h"

#include "core/dialogs/records/custom_field_dlg.h"
#include "core/dialogs/records/custom_fields_list_ctrl.h"
#include "core/settings/settings_file.h"
#include "exports/settings_keys.h"
#include "core/res/strings.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/custom_fields.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/record_fields.h"
#include "core/storage/session.h"
#include "core/dialogs/tools/secret_clipboard.h"
#include "platform/win/message_box.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace vc {
namespace {

bool CanEdit(const SessionValues& session) {
    if (session.rights[kRightEdit] != 0) return true;
    platform::ShowMessageBox(LoadString(IDS_NO_PRIVILEGES), "",
                             platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

}  // namespace

CTemplatePgCustom::CTemplatePgCustom(wxWindow* parent, const SessionValues& session, int objectId)
    : CTemplatePage(parent, session, IDD, objectId, LoadString(IDS_CUSTOM_FIELD_TAB)) {
    list_ = new CCustomFieldsListCtrl(this, session_);
    new_ = new wxButton(this, IDC_NEW, "&New...");
    delete_ = new wxButton(this, IDC_DELETE, "&Delete");
    auto* edit = new wxButton(this, IDC_EDIT, "&Edit...");
    new_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNew(); });
    delete_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
    edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEdit(); });
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnEdit(); });
    list_->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [this](wxListEvent&) {
        if (list_->Selected() == nullptr) return;
        const auto menu = CreateListMenu();
        PopupMenu(menu.get());
    });
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnEdit(); }, ID_OPEN);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnNew(); }, ID_NEW);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnDelete(); }, ID_DELETE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnCopyValue(); }, ID_COPY_VALUE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnOpenUrl(); }, ID_OPEN_URL);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (wxButton* button : {new_, delete_, edit})
        buttons->Add(button, wxSizerFlags().Border(wxRIGHT, FromDIP(6)));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(list_, wxSizerFlags(1).Expand().Border(wxALL, FromDIP(8)));
    top->Add(buttons, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8)));
    SetSizer(top);
}

void CTemplatePgCustom::SetReadOnly() {
    new_->Disable();
    delete_->Disable();
}

bool CTemplatePgCustom::SaveObject(bool, bool& wrote) {
    wrote = false;  // every change was written when it was made
    return true;
}

void CTemplatePgCustom::SetControlsTextAndLoadObject() {
    const SessionValues& session = session_;
    if (session.databasePath.empty()) return;
    list_->LoadLayout();
    std::vector<CRecordListCtrl::Row> rows;
    try {
        DbOperation op(session.databasePath, session.masterKey);
        for (const RecordCustomField& field : ListRecordCustomFields(op.db, objectId_)) {
            types_[field.fieldId] = field.type;
            // A value this key cannot read is listed empty (the edit dialog keeps it).
            std::string value;
            DecipherValue(op.Master(), field.storedValue.c_str(), value);
            rows.push_back({field.fieldId, {field.name, value}, field.type == "password"});
        }
    } catch (const CppSQLite3Exception& e) {
        platform::ShowMessageBox(e.Message(), "", platform::MB_OK | platform::MB_ICONERROR);
    }
    list_->SetRows(std::move(rows));
    if (list_->GetItemCount() > 0)
        list_->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

std::unique_ptr<wxMenu> CTemplatePgCustom::CreateListMenu() const {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(ID_OPEN, "Open");
    menu->Append(ID_NEW, "New Field...");
    menu->Append(ID_DELETE, "Delete");
    menu->Append(ID_COPY_VALUE, "Copy ''Value''");
    menu->Append(ID_OPEN_URL, "Open URL");
    menu->Enable(ID_OPEN_URL, SelectedIsUrl());
    return menu;
}

bool CTemplatePgCustom::SelectedIsUrl() const {
    const CRecordListCtrl::Row* row = list_->Selected();
    if (row == nullptr) return false;
    const auto found = types_.find(row->id);
    return found != types_.end() && found->second == "url";
}

void CTemplatePgCustom::OnNew() {
    if (!CanEdit(session_)) return;
    CCustomFieldDlg dlg(this, session_, objectId_, -1);
    if (dlg.ShowModal() != wxID_OK) return;
    types_[dlg.FieldId()] = dlg.Type();
    list_->AddRow({dlg.FieldId(), {dlg.Name(), dlg.Value()}, dlg.Type() == "password"});
}

void CTemplatePgCustom::OnEdit() {
    const CRecordListCtrl::Row* row = list_->Selected();
    if (row == nullptr) return;
    const long id = row->id;
    CCustomFieldDlg dlg(this, session_, objectId_, id);
    if (dlg.ShowModal() != wxID_OK) return;
    list_->UpdateRow(id, {row->texts[0], dlg.Value()});
}

void CTemplatePgCustom::OnDelete() {
    if (!CanEdit(session_)) return;
    const CRecordListCtrl::Row* row = list_->Selected();
    if (row == nullptr) return;
    if (platform::ShowMessageBox(LoadString(IDS_DELETE_CUSTOM_FIELD), "",
                                 platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    try {
        DbOperation op(session_.databasePath, "");
        DeleteRecordFieldValue(op.db, objectId_, static_cast<int>(row->id));
    } catch (const CppSQLite3Exception& e) {
        platform::ShowMessageBox(e.Message(), "", platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    list_->RemoveSelected();
}

void CTemplatePgCustom::OnCopyValue() {
    const CRecordListCtrl::Row* row = list_->Selected();
    if (row == nullptr || row->texts[1].empty()) return;
    const wxString value = wxString::FromUTF8(row->texts[1]);
    // A password leaves the clipboard again after the delay the generator's setting gives.
    if (row->masked) {
        CopySecretToClipboard(value, ReadSettingInt(SettingNamed("PwdGen", "clearclipboard")));
        return;
    }
    wxClipboardLocker locker;
    if (!locker) return;
    wxTheClipboard->SetData(new wxTextDataObject(value));
}

void CTemplatePgCustom::OnOpenUrl() {
    const CRecordListCtrl::Row* row = list_->Selected();
    if (row == nullptr || !SelectedIsUrl() || row->texts[1].empty()) return;
    wxLaunchDefaultBrowser(wxString::FromUTF8(row->texts[1]));
}

}  // namespace vc
