#include "core/dialogs/records/custom_field_dlg.h"

#include "core/dialogs/records/template_page.h"
#include "core/res/strings.h"
#include "core/dialogs/session/menu_edit.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/custom_fields.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/record_fields.h"
#include "core/storage/session.h"
#include "core/dialogs/tools/password_generator_dlg.h"
#include "platform/win/message_box.h"
#include "platform/ui/wx_text.h"

#include <sqlite3.h>
#include <optional>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace vc {
namespace {

using platform::Wx;

// A value shown as dots while it is edited.
bool IsSecretType(const std::string& type) {
    return type == "password";
}

}  // namespace

CCustomFieldDlg::CCustomFieldDlg(wxWindow* parent, const SessionValues& session, int objectId,
                                 int fieldId)
    : wxDialog(parent, IDD, "", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      session_(session),
      objectId_(objectId),
      fieldId_(fieldId),
      newField_(fieldId < 0) {
    SetTitle(Wx(LoadString(newField_ ? IDS_NEW_FIELD : IDS_EDIT_FIELD)));
    nameBox_ = new wxComboBox(this, IDC_NAME, "", wxDefaultPosition, wxSize(FromDIP(260), -1), 0,
                              nullptr, wxCB_DROPDOWN | wxCB_SORT);
    nameBox_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnNameChosen(); });
    url_ = new wxCheckBox(this, IDC_URL, "&URL");
    Bind(wxEVT_BUTTON, &CCustomFieldDlg::OnOK, this, wxID_OK);
    // Tab from the name goes on to the value, not to the arrow of the name's drop-down list,
    // where the next keys would be taken as a choice from the list in place of the typed name.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_TAB && !event.HasAnyModifiers() &&
            event.GetEventObject() == nameBox_) {
            valueEdit_->SetFocus();
            valueEdit_->SelectAll();
            return;
        }
        event.Skip();
    });
    Load();
    if (valueEdit_ == nullptr) valueEdit_ = new CMenuEdit(this, IDC_VALUE, Wx(value_));
    if (unreadable_) CTemplateFieldsPage::MarkUnreadable(valueEdit_);

    auto* grid = new wxFlexGridSizer(2, wxSize(FromDIP(8), FromDIP(6)));
    grid->AddGrowableCol(1, 1);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Name"), wxSizerFlags().CentreVertical());
    grid->Add(nameBox_, wxSizerFlags().Expand());
    grid->Add(new wxStaticText(this, wxID_ANY, "&Value"), wxSizerFlags().CentreVertical());
    if (IsSecretType(type_)) {
        // A password may be made by the generator.
        generate_ = new wxButton(this, wxID_ANY, "&Generate...", wxDefaultPosition, wxDefaultSize,
                                 wxBU_EXACTFIT, wxDefaultValidator, "generate");
        generate_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            CPasswordGeneratorDlg generator(this, "", false);
            if (generator.ShowModal() == wxID_OK && !generator.password().empty())
                valueEdit_->SetValue(Wx(generator.password()));
        });
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(valueEdit_, wxSizerFlags(1).CentreVertical());
        row->Add(generate_, wxSizerFlags().CentreVertical().Border(wxLEFT, FromDIP(6)));
        grid->Add(row, wxSizerFlags().Expand());
    } else {
        grid->Add(valueEdit_, wxSizerFlags().Expand());
    }
    grid->AddSpacer(0);
    grid->Add(url_);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, wxSizerFlags(1).Expand().Border(wxALL, FromDIP(10)));
    top->Add(CreateButtonSizer(wxOK | wxCANCEL),
             wxSizerFlags().Right().Border(wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10)));
    SetSizerAndFit(top);
    SetMinSize(GetSize());
    CentreOnParent();
    (newField_ ? static_cast<wxWindow*>(nameBox_) : valueEdit_)->SetFocus();

    if (session_.rights[kRightEdit] == 0) {
        nameBox_->Disable();
        url_->Disable();
        valueEdit_->SetEditable(false);
        if (generate_ != nullptr) generate_->Disable();
    }
}

void CCustomFieldDlg::Load() {
    const SessionValues& session = session_;
    RunOnDatabase(
        session.databasePath, session.masterKey, kDbErrorPrefix,
        " in proc. CCustomFieldDlg::OnInitDialog.", [&](DbOperation& op) {
            CppSQLite3DB& db = op.db;
            if (newField_) {
                for (const std::string& unused : ListUnusedCustomFieldNames(db, objectId_)) {
                    const wxString name = Wx(unused);
                    if (nameBox_->FindString(name, true) == wxNOT_FOUND) nameBox_->Append(name);
                }
                return;
            }
            nameBox_->Disable();
            const std::optional<CustomFieldValue> field =
                ReadCustomFieldValue(db, objectId_, fieldId_);
            if (!field) return;
            name_ = field->name;
            unreadable_ = !DecipherValue(op.Master(), field->storedValue.c_str(), value_);
            type_ = field->type;
            nameBox_->SetValue(Wx(name_));
            url_->SetValue(type_ == "url");
            if (IsSecretType(type_))
                valueEdit_ = new wxTextCtrl(this, IDC_VALUE, Wx(value_), wxDefaultPosition,
                                            wxDefaultSize, wxTE_PASSWORD);
        });
}

void CCustomFieldDlg::OnNameChosen() {
    RunOnDatabase(
        session_.databasePath, "", kDbErrorPrefix,
        " in function CCustomFieldDlg::OnCbnSelchangeCfNameTxt.", [&](DbOperation& op) {
            url_->SetValue(ReadCustomFieldType(op.db, nameBox_->GetValue().utf8_string()) == "url");
        });
}

void CCustomFieldDlg::OnOK(wxCommandEvent&) {
    if (session_.rights[kRightEdit] == 0) {
        EndModal(wxID_CANCEL);
        return;
    }
    value_ = valueEdit_->GetValue().utf8_string();
    // A value this key cannot read stays as it is unless a new one was typed.
    if (!newField_ && unreadable_ && value_.empty()) {
        EndModal(wxID_OK);
        return;
    }
    if (newField_ ? StoreNew() : StoreEdit()) EndModal(wxID_OK);
}

bool CCustomFieldDlg::StoreNew() {
    name_ = nameBox_->GetValue().utf8_string();
    type_ = url_->GetValue() ? "url" : "string";
    if (name_.empty()) {
        platform::ShowMessageBox("Please type a name for the field.", "",
                                 platform::MB_OK | platform::MB_ICONINFORMATION);
        return false;
    }
    const SessionValues& session = session_;
    try {
        DbOperation op(session.databasePath, session.masterKey);
        CppSQLite3DB& db = op.db;
        if (RecordHasCustomField(db, objectId_, name_)) {
            platform::ShowMessageBox("This record already has a field named \"" + name_ + "\".", "",
                                     platform::MB_OK | platform::MB_ICONINFORMATION);
            return false;
        }
        InTransaction(db, [&] {
            fieldId_ =
                AddCustomFieldValue(db, objectId_, name_, type_, op.Master().EncryptString(value_));
        });
    } catch (const CppSQLite3Exception& e) {
        fieldId_ = -1;
        if (e.Code() != SQLITE_CONSTRAINT)
            ShowDatabaseError(kDbErrorPrefix, e, " in proc. CCustomFieldDlg::OnOK.");
        return false;
    }
    return true;
}

bool CCustomFieldDlg::StoreEdit() {
    const SessionValues& session = session_;
    try {
        DbOperation op(session.databasePath, session.masterKey);
        WriteStoredFieldValue(op.db, objectId_, fieldId_, op.Master().EncryptString(value_));
    } catch (const CppSQLite3Exception& e) {
        if (e.Code() != SQLITE_CONSTRAINT)
            ShowDatabaseError(kDbErrorPrefix, e, " in proc. CCustomFieldDlg::OnOK.");
        return false;
    }
    return true;
}

}  // namespace vc
