#include "core/dialogs/webforms/save_web_form_dlg.h"

#include "core/dialogs/records/template_dlg.h"
#include "core/res/strings.h"
#include "core/dialogs/art/tree_icons.h"
#include "core/storage/event_log.h"
#include "core/storage/records.h"
#include "core/storage/session.h"
#include "core/dialogs/webforms/folder_combo_box.h"
#include "core/webforms/web_form_capture.h"
#include "page_browser/url.h"
#include "platform/win/message_box.h"
#include "platform/ui/wx_text.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/icon.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/persist/toplevel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <tuple>

namespace vc {
namespace {

// Where a new form goes when the user has no folder to pick: the database's root folder.
constexpr int kRootFolder = 1;
constexpr int kSubjectWidth = 240;
constexpr int kDateWidth = 115;

using platform::Wx;

}  // namespace

CSaveWebFormDlg::CSaveWebFormDlg(wxWindow* parent, const SessionValues& session, Page page)
    : wxDialog(parent, IDD, "Save Web Form", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      session_(session),
      page_(std::move(page)) {
    name_ = new wxComboBox(this, IDC_NAME, "", wxDefaultPosition, wxDefaultSize, 0, nullptr,
                           wxCB_DROPDOWN);
    for (const std::string& suggestion : {page_.title, platform::UrlHost(page_.url)})
        if (!suggestion.empty()) name_->Append(Wx(suggestion));
    if (name_->GetCount() > 0) name_->SetSelection(0);

    folders_ = new CFolderComboBox(this, IDC_FOLDER, TreeIconBundles());
    FillFolders();

    forms_ = new wxListCtrl(this, IDC_FORMS, wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    forms_->AppendColumn(Wx(LoadString(IDS_COLUMN_SUBJECT)), wxLIST_FORMAT_LEFT, kSubjectWidth);
    forms_->AppendColumn(Wx(LoadString(IDS_COLUMN_DATE)), wxLIST_FORMAT_LEFT, kDateWidth);
    FillFormsList();
    sameLogin_ = FindStoredLogin(session_, page_.url, page_.fields);

    // What Save keeps: the address, and the user name of the login (the password never shows).
    auto* stored = new wxFlexGridSizer(2, wxSize(8, 4));
    stored->AddGrowableCol(1);
    const std::string userName = WebFormUserName(page_.fields);
    for (const auto& [id, caption, value] :
         {std::tuple{int(IDC_ADDRESS), "Address:", page_.url},
          std::tuple{int(IDC_USER_NAME), "User name:", userName.empty() ? "(none)" : userName}}) {
        stored->Add(new wxStaticText(this, wxID_ANY, caption));
        auto* text = new wxStaticText(this, id, "", wxDefaultPosition, wxDefaultSize,
                                      wxST_ELLIPSIZE_MIDDLE | wxST_NO_AUTORESIZE);
        // Every character as it is: an "&" in an address is no mnemonic.
        text->SetLabelText(Wx(value));
        text->SetToolTip(Wx(value));
        stored->Add(text, wxSizerFlags().Expand());
    }

    auto* top = new wxBoxSizer(wxVERTICAL);
    const wxSizerFlags label = wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, 8);
    const wxSizerFlags box = wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT, 8);
    top->Add(stored, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, 8));
    // Saving a login that is stored already updates it, unless the user asks for a new one.
    for (long row = 0; row < forms_->GetItemCount(); ++row) {
        if (static_cast<int>(forms_->GetItemData(row)) != sameLogin_) continue;
        auto* note = new wxStaticText(this, IDC_UPDATE_NOTE,
                                      Wx("This login is stored already as \"" + formNames_[row] +
                                         "\": Save updates it with what the page holds now."));
        note->SetLabelText(note->GetLabel());  // a name's "&" is no mnemonic
        note->SetFont(note->GetFont().Bold());
        note->Wrap(ConvertDialogToPixels(wxSize(252, 0)).x);
        saveAsNew_ = new wxCheckBox(this, IDC_SAVE_AS_NEW, "Save as a &new web form");
        top->Add(note, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, 8));
        top->Add(saveAsNew_, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, 8));
        SelectRow(row);
        break;
    }
    top->Add(new wxStaticText(this, 2005, "&Name"), label);
    top->Add(name_, box);
    top->Add(new wxStaticText(this, 2006, "&Folder"), label);
    top->Add(folders_, box);
    top->Add(new wxStaticText(this, 2007, "Existing &Web Form"), label);
    top->Add(forms_, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT, 8));
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), wxSizerFlags().Right().Border(wxALL, 8));
    SetSizerAndFit(top);
    wxSize size = ConvertDialogToPixels(wxSize(268, 176));
    size.IncTo(GetSize());
    SetSize(size);

    SetIcons(TreeWindowIcons(kWebFormIcon));

    Bind(wxEVT_BUTTON, &CSaveWebFormDlg::OnOK, this, wxID_OK);
    forms_->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CSaveWebFormDlg::OnRowActivated, this);
    forms_->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &CSaveWebFormDlg::OnRowRightClick, this);
    Bind(wxEVT_MENU, &CSaveWebFormDlg::OnOpen, this, ID_FORM_OPEN);
    Bind(wxEVT_MENU, &CSaveWebFormDlg::OnDelete, this, ID_FORM_DELETE);

    if (saveAsNew_) {
        saveAsNew_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ShowSaveAsNew(); });
        forms_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
            event.Skip();
            if (saveAsNew_->IsChecked()) {
                saveAsNew_->SetValue(false);
                ShowSaveAsNew();
            }
        });
        ShowSaveAsNew();
    }

    wxPersistentRegisterAndRestore(this, "CSaveWebFormDlg");
    CentreOnParent();
}

CSaveWebFormDlg::~CSaveWebFormDlg() = default;

void CSaveWebFormDlg::FillFolders() {
    for (const FolderEntry& folder : LoadUserFolders(session_))
        folders_->AddFolder(folder.name, folder.iconOpen, folder.iconClose, folder.level - 1,
                            folder.folderId);
    if (folders_->GetCount() > 0) folders_->SetSelection(0);
}

void CSaveWebFormDlg::FillFormsList() {
    forms_->DeleteAllItems();
    formNames_.clear();
    for (const StoredWebForm& form : ListHostWebForms(session_, page_.url)) {
        const long row = forms_->InsertItem(forms_->GetItemCount(), Wx(form.name));
        forms_->SetItem(row, 1, Wx(FormatStoredTime(form.modified, true)));
        forms_->SetItemData(row, form.formId);
        formNames_.insert(formNames_.begin() + row, form.name);
    }
    // The date column is widened when the user's date format does not fit in it.
    if (forms_->GetItemCount() > 0) {
        forms_->SetColumnWidth(1, wxLIST_AUTOSIZE);
        if (forms_->GetColumnWidth(1) < kDateWidth) forms_->SetColumnWidth(1, kDateWidth);
    }
}

long CSaveWebFormDlg::SelectedRow() const {
    return forms_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void CSaveWebFormDlg::SelectRow(long row) {
    if (row < 0 || row >= forms_->GetItemCount()) return;
    forms_->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    forms_->EnsureVisible(row);
}

bool CSaveWebFormDlg::IsSameLogin(long row) const {
    return row >= 0 && sameLogin_ >= 0 && static_cast<int>(forms_->GetItemData(row)) == sameLogin_;
}

void CSaveWebFormDlg::ShowSaveAsNew() {
    const bool asNew = saveAsNew_->IsChecked();
    if (asNew) {
        const long row = SelectedRow();
        if (row >= 0) forms_->SetItemState(row, 0, wxLIST_STATE_SELECTED);
    } else {
        for (long row = 0; row < forms_->GetItemCount(); ++row)
            if (IsSameLogin(row)) SelectRow(row);
    }
    // An update keeps the stored form's name and folder.
    name_->Enable(asNew);
    folders_->Enable(asNew);
}

bool CSaveWebFormDlg::AskOverwrite(long row) const {
    const std::string question = FormatString(IDS_WEB_FORM_EXISTS, formNames_[row]);
    return platform::ShowMessageBox(question, "", platform::MB_YESNO | platform::MB_ICONQUESTION) ==
           platform::IDYES;
}

bool CSaveWebFormDlg::SaveNew() {
    int folderId = folders_->SelectedFolder();
    if (folderId < 0) folderId = kRootFolder;
    return CreateWebFormRecord(session_, name_->GetValue().utf8_string(), page_.url, folderId,
                               page_.fields) >= 0;
}

bool CSaveWebFormDlg::Overwrite(long row) {
    const int formId = static_cast<int>(forms_->GetItemData(row));
    return OverwriteWebFormRecord(session_, formId, page_.url, page_.fields);
}

void CSaveWebFormDlg::OnOK(wxCommandEvent&) {
    const long row = SelectedRow();
    if (row < 0 || (saveAsNew_ && saveAsNew_->IsChecked())) {
        if (SaveNew()) EndModal(wxID_OK);
        return;
    }
    // The dialog said that this login is updated: no question.
    if ((!IsSameLogin(row) && !AskOverwrite(row)) || !Overwrite(row)) return;
    EndModal(wxID_CANCEL);
}

void CSaveWebFormDlg::OnRowActivated(wxListEvent&) {
    const long row = SelectedRow();
    if (row < 0) {
        SelectRow(forms_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED));
        return;
    }
    if (!AskOverwrite(row) || !Overwrite(row)) return;
    EndModal(wxID_CANCEL);
}

void CSaveWebFormDlg::OnRowRightClick(wxListEvent&) {
    if (SelectedRow() < 0) {
        SelectRow(forms_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED));
        return;
    }
    std::unique_ptr<wxMenu> menu = CreateListMenu();
    forms_->PopupMenu(menu.get());
}

std::unique_ptr<wxMenu> CSaveWebFormDlg::CreateListMenu() const {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(ID_FORM_OPEN, "&Open");
    wxMenuItem* item = new wxMenuItem(menu.get(), ID_FORM_DELETE, "&Delete");
    item->SetBitmap(wxArtProvider::GetBitmapBundle(wxART_DELETE, wxART_MENU));
    menu->Append(item);
    menu->Enable(ID_FORM_DELETE, session_.rights[kRightDeleteWebForms] != 0);
    return menu;
}

void CSaveWebFormDlg::OnOpen(wxCommandEvent&) {
    const long row = SelectedRow();
    if (row < 0) return;
    const int formId = static_cast<int>(forms_->GetItemData(row));
    const std::string name = formNames_[row];
    CTemplateDlg record(this, session_, formId, kWebFormTemplate, false, 0);
    if (record.ShowModal() != wxID_OK) return;
    WriteLogFileEvent(session_, session_.databasePath,
                      record.DataChanged() ? kEventEditObject : kEventOpenObject, session_.userId,
                      name, formId, "", "", 0);
    FillFormsList();
    for (long i = 0; i < forms_->GetItemCount(); ++i)
        if (static_cast<int>(forms_->GetItemData(i)) == formId) SelectRow(i);
}

void CSaveWebFormDlg::OnDelete(wxCommandEvent&) {
    if (session_.rights[kRightDeleteWebForms] == 0) return;
    const long row = SelectedRow();
    if (row < 0) return;
    const std::string name = formNames_[row];
    const std::string question = FormatString(IDS_DELETE_OBJECT, name);
    if (platform::ShowMessageBox(question, "", platform::MB_YESNO | platform::MB_ICONWARNING) !=
        platform::IDYES)
        return;
    const int formId = static_cast<int>(forms_->GetItemData(row));
    if (!DeleteWebFormRecord(session_, formId)) return;
    WriteLogFileEvent(session_, session_.databasePath, kEventDeleteObject, session_.userId, name,
                      formId, "", "", 0);
    forms_->DeleteItem(row);
    formNames_.erase(formNames_.begin() + row);
    SelectRow(row < forms_->GetItemCount() ? row : forms_->GetItemCount() - 1);
}

}  // namespace vc
