#include "core/dialogs/webforms/web_forms_dlg.h"

#include "core/dialogs/records/template_dlg.h"
#include "core/res/strings.h"
#include "core/dialogs/art/tree_icons.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/event_log.h"
#include "core/storage/field_ids.h"
#include "core/storage/params.h"
#include "core/storage/record_fields.h"
#include "core/storage/records.h"
#include "core/storage/session.h"
#include "core/dialogs/tools/dialog_parent.h"
#include "core/webforms/web_form_capture.h"
#include "exports/vault_core.h"
#include "platform/ui/list_columns.h"
#include "platform/win/message_box.h"
#include "platform/ui/wx_init.h"
#include "platform/ui/wx_text.h"

#include <wx/button.h>
#include <wx/icon.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/persist/toplevel.h>
#include <wx/sizer.h>

#include <algorithm>
#include <map>
#include <vector>

namespace vc {
namespace {

constexpr char kNameWidthParam[] = "wbfscol1w";
constexpr char kAddressWidthParam[] = "wbfscol2w";
constexpr int kNameWidth = 150;
constexpr int kAddressWidth = 230;

// The menu's actions and the result codes they hand back.
const std::map<int, int>& ActionResults() {
    static const std::map<int, int> results = {
        {CWebFormsDlg::ID_GO_AND_LOGIN, CWebFormsDlg::kGoAndLogin},
        {CWebFormsDlg::ID_LOGIN_NEW_WINDOW, CWebFormsDlg::kLoginNewWindow},
        {CWebFormsDlg::ID_GO_AND_FILL, CWebFormsDlg::kGoAndFill},
        {CWebFormsDlg::ID_FILL_NEW_WINDOW, CWebFormsDlg::kFillNewWindow},
        {CWebFormsDlg::ID_LOGIN_CURRENT_FORM, CWebFormsDlg::kLoginCurrentForm},
        {CWebFormsDlg::ID_FILL_CURRENT_FORM, CWebFormsDlg::kFillCurrentForm},
        {CWebFormsDlg::ID_GO_TO, CWebFormsDlg::kGoTo},
    };
    return results;
}

using platform::Wx;

struct FormRow {
    int formId = 0;
    int icon = 0;
    std::string name;
    std::string address;
};

// Every web form of the database, in the order the query gives them. Stops at a database error
// (shown in the box) with the rows read so far.
std::vector<FormRow> LoadWebForms(const SessionValues& session) {
    std::vector<FormRow> rows;
    RunOnDatabase(session.databasePath, "", kErrorNoPrefix,
                  " in function CWebFormsDlg::FillWebFormsList", [&](DbOperation& op) {
                      for (const auto& [id, icon] : ListRecordsOfTemplate(
                               op.db, EncryptPlain(std::to_string(kWebFormTemplate))))
                          rows.push_back({id, icon, "", ""});
                  });
    for (FormRow& row : rows) {
        row.name =
            GetObjectFieldValue(row.formId, kFieldName, session.databasePath, session.masterKey);
        row.address = GetObjectFieldValue(row.formId, kFieldWebFormAddress, session.databasePath,
                                          session.masterKey);
    }
    return rows;
}

}  // namespace

CWebFormsListCtrl::CWebFormsListCtrl(wxWindow* parent)
    : wxListCtrl(parent, IDC, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES) {
    // The rows keep the order they were filled in.
    Bind(wxEVT_LIST_COL_CLICK, [](wxListEvent&) {});
    // A click beside the rows (which clears the selection) selects the last chosen row again.
    Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        mark_ = event.GetIndex();
        event.Skip();
    });
    Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& event) {
        event.Skip();
        CallAfter([this] {
            if (GetSelectedItemCount() == 0 && mark_ >= 0 && mark_ < GetItemCount())
                SetItemState(mark_, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        });
    });
}

CWebFormsDlg::CWebFormsDlg(wxWindow* parent, const SessionValues& session)
    : wxDialog(parent, IDD, "WebForms", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      session_(session) {
    list_ = new CWebFormsListCtrl(this);
    const int nameWidth = GetUserParamInt(kNameWidthParam, session.userId, kNameWidth,
                                          session.databasePath, session.masterKey);
    const int addressWidth = GetUserParamInt(kAddressWidthParam, session.userId, kAddressWidth,
                                             session.databasePath, session.masterKey);
    list_->AppendColumn(Wx(GetFieldName(kFieldName, session.databasePath)), wxLIST_FORMAT_LEFT,
                        nameWidth > 0 ? nameWidth : kNameWidth);
    list_->AppendColumn(Wx(GetFieldName(kFieldUrl, session.databasePath)), wxLIST_FORMAT_LEFT,
                        addressWidth > 0 ? addressWidth : kAddressWidth);
    list_->SetSmallImages(TreeIconBundles());
    FillWebFormsList();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_EDIT, "&Edit..."), wxSizerFlags().Border(wxRIGHT, 6));
    buttons->Add(new wxButton(this, IDC_DELETE, "&Delete"));
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(list_, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT | wxTOP, 8));
    top->Add(buttons, wxSizerFlags().Expand().Border(wxALL, 8));
    SetSizer(top);
    SetMinSize(ConvertDialogToPixels(wxSize(200, 80)));
    wxSize size = ConvertDialogToPixels(wxSize(282, 104));
    size.IncTo(GetBestSize());
    SetSize(size);

    SetIcons(TreeWindowIcons(kWebFormIcon));

    Bind(wxEVT_BUTTON, &CWebFormsDlg::OnEdit, this, IDC_EDIT);
    Bind(wxEVT_BUTTON, &CWebFormsDlg::OnDelete, this, IDC_DELETE);
    Bind(wxEVT_MENU, &CWebFormsDlg::OnEdit, this, ID_OPEN);
    Bind(wxEVT_MENU, &CWebFormsDlg::OnDelete, this, ID_DELETE);
    Bind(wxEVT_MENU, &CWebFormsDlg::OnAction, this, ID_GO_AND_LOGIN, ID_GO_TO);
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CWebFormsDlg::OnRowActivated, this);
    list_->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &CWebFormsDlg::OnRowRightClick, this);
    list_->Bind(wxEVT_CONTEXT_MENU, &CWebFormsDlg::OnContextMenu, this);
    list_->Bind(wxEVT_LIST_COL_END_DRAG, &CWebFormsDlg::OnColumnEndDrag, this);

    wxPersistentRegisterAndRestore(this, "CWebFormsDlg");
    CentreOnParent();
}

CWebFormsDlg::~CWebFormsDlg() = default;

void CWebFormsDlg::FillWebFormsList() {
    list_->DeleteAllItems();
    for (const FormRow& form : LoadWebForms(session_)) {
        const long row = list_->InsertItem(
            list_->GetItemCount(), Wx(form.name),
            form.icon >= 0 && form.icon < kTreeIconCount ? form.icon : kWebFormIcon);
        list_->SetItem(row, 1, Wx(form.address));
        list_->SetItemData(row, form.formId);
    }
    platform::WidenColumnsToContent(list_, kTreeIconSize);
}

long CWebFormsDlg::SelectedRow() const {
    return list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void CWebFormsDlg::SelectRow(long row) {
    if (row < 0 || row >= list_->GetItemCount()) return;
    list_->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                        wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list_->EnsureVisible(row);
}

std::unique_ptr<wxMenu> CWebFormsDlg::CreateListMenu() const {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(ID_OPEN, "&Open");
    menu->AppendSeparator();
    menu->Append(ID_GO_AND_LOGIN, "Go && &Login");
    menu->Append(ID_LOGIN_NEW_WINDOW, "Login in &New Window");
    menu->Append(ID_GO_AND_FILL, "Go && F&ill");
    menu->Append(ID_FILL_NEW_WINDOW, "Fill in New &Window");
    menu->Append(ID_LOGIN_CURRENT_FORM, "Login C&urrent Form");
    menu->Append(ID_FILL_CURRENT_FORM, "Fill &Current Form");
    menu->Append(ID_GO_TO, "&Go to");
    menu->AppendSeparator();
    menu->Append(ID_DELETE, "&Delete");
    return menu;
}

void CWebFormsDlg::OnEdit(wxCommandEvent&) {
    const long row = SelectedRow();
    if (row < 0) return;
    const int formId = static_cast<int>(list_->GetItemData(row));
    const std::string name = list_->GetItemText(row, 0).utf8_string();
    CTemplateDlg record(this, session_, formId, kWebFormTemplate, false, 0);
    if (record.ShowModal() != wxID_OK) return;
    WriteLogFileEvent(session_, session_.databasePath,
                      record.DataChanged() ? kEventEditObject : kEventOpenObject, session_.userId,
                      name, formId, "", "", 0);
    FillWebFormsList();
    for (long i = 0; i < list_->GetItemCount(); ++i)
        if (static_cast<int>(list_->GetItemData(i)) == formId) SelectRow(i);
}

void CWebFormsDlg::OnDelete(wxCommandEvent&) {
    if (session_.rights[kRightDeleteWebForms] == 0) {
        platform::ShowMessageBox(LoadString(IDS_NO_PRIVILEGES), "",
                                 platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    const long row = SelectedRow();
    if (row < 0) return;
    const std::string name = list_->GetItemText(row, 0).utf8_string();
    if (platform::ShowMessageBox(FormatString(IDS_DELETE_OBJECT, name), "",
                                 platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES)
        return;
    if (!DeleteWebFormRecord(session_, static_cast<int>(list_->GetItemData(row)))) return;
    list_->DeleteItem(row);
    SelectRow(row < list_->GetItemCount() ? row : list_->GetItemCount() - 1);
}

void CWebFormsDlg::OnAction(wxCommandEvent& event) {
    const long row = SelectedRow();
    if (row >= 0) {
        result_ = ActionResults().at(event.GetId());
        formId_ = static_cast<int32_t>(list_->GetItemData(row));
        address_ = list_->GetItemText(row, 1).utf8_string();
    } else {
        result_ = kNoAction;
    }
    EndModal(wxID_OK);
}

void CWebFormsDlg::OnRowActivated(wxListEvent&) {
    wxCommandEvent edit;
    OnEdit(edit);
}

void CWebFormsDlg::OnRowRightClick(wxListEvent& event) {
    SelectRow(event.GetIndex());
    std::unique_ptr<wxMenu> menu = CreateListMenu();
    showMenu_(*menu, list_->ScreenToClient(wxGetMousePosition()));
}

void CWebFormsDlg::OnContextMenu(wxContextMenuEvent& event) {
    // A right click is the row's own (above); from the keyboard the menu opens just below the
    // selected row's top-left corner, when that point is still on the row.
    if (event.GetPosition() != wxDefaultPosition) return;
    const long row = SelectedRow();
    wxRect rect;
    if (row < 0 || !list_->GetItemRect(row, rect)) return;
    const wxPoint at = rect.GetTopLeft() + wxPoint(0, 16);
    if (!rect.Contains(at)) return;
    std::unique_ptr<wxMenu> menu = CreateListMenu();
    showMenu_(*menu, at);
}

void CWebFormsDlg::OnColumnEndDrag(wxListEvent& event) {
    const int column = event.GetColumn();
    // The new width is known once the header has let go of the divider.
    CallAfter([this, column] {
        if (column < 0 || column > 1) return;
        SetUserParam(column == 0 ? kNameWidthParam : kAddressWidthParam,
                     std::to_string(list_->GetColumnWidth(column)), session_.userId,
                     session_.databasePath, session_.masterKey);
        list_->Refresh();
    });
}

}  // namespace vc

extern "C" void RunWebFormsDlg(int32_t* result, int32_t* formId, std::string dbPath,
                               std::string settingsPath, std::string masterKey, int32_t userId,
                               const int32_t* rights, std::string* address) {
    if (result == nullptr || formId == nullptr || address == nullptr) return;
    *result = vc::CWebFormsDlg::kNoAction;
    *formId = -1;
    address->clear();
    vc::exports::GuardExport([&] {
        if (!platform::EnsureWxInitialized()) return;
        vc::SessionValues session;
        session.databasePath = dbPath;
        session.settingsPath = settingsPath;
        session.masterKey = masterKey;
        session.userId = userId;
        session.rights = {};
        if (rights != nullptr) std::copy(rights, rights + vc::kRightsCount, session.rights.begin());
        session.logSettings = vc::LoadLogSettings(dbPath, masterKey);
        vc::CWebFormsDlg dlg(vc::DialogParent(), session);
        dlg.ShowModal();
        *result = dlg.Result();
        *formId = dlg.FormId();
        *address = dlg.Address();
    });
}

// The export above has the type the contract gives it.
VC_EXPORT_MATCHES(RunWebFormsDlg);
