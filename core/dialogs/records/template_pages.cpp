#include "core/dialogs/records/template_pages.h"

#include "core/dialogs/records/check_full_name_dlg.h"
#include "core/dialogs/records/edit_comments_dlg.h"
#include "core/records/full_name.h"
#include "core/res/strings.h"
#include "core/dialogs/session/menu_edit.h"
#include "core/storage/field_ids.h"
#include "core/storage/schema.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/sizer.h>

namespace vc {
namespace {

using Kind = CTemplateFieldsPage::Kind;
using Key = CTemplateFieldsPage::Key;

// The page's control ids as the record dialog's pages are numbered.
enum PageId : int {
    IDD_CONTACT_1 = 2046,
    IDD_CONTACT_2 = 2106,
    IDD_CONTACT_3 = 2107,
    IDD_WEB_FORM = 2008
};

std::vector<CTemplateFieldsPage::Field> ContactPg1Fields() {
    return {
        {kFieldName, 1119, "Subject", 2055, Kind::Edit, Key::BuiltIn},
        {kFieldNickname, 2068, "Nickname", 2067},
        {kFieldJobTitle, 2065, "Job Title", 2063},
        {kFieldCompany, 2066, "Company", 2064},
        {kFieldGender, 2073, "Gender", 2096, Kind::Gender},
        {kFieldSpouse, 2074, "Spouse", 2101},
        {kFieldChildren, 2077, "Children", 2072},
        {kFieldHomeAddress, 2081, "Home Address", 2078, Kind::Edit, Key::Master, 1},
        {kFieldBusinessAddress, 2082, "Business Address", 2079, Kind::Edit, Key::Master, 1},
        {kFieldOtherAddress, 2083, "Other Address", 2080, Kind::Edit, Key::Master, 1},
        {kFieldCountry, 2086, "Country/Region", 2088, Kind::Edit, Key::Master, 1},
        {kFieldZipCode, 2087, "ZIP/Postal Code", 2090, Kind::Edit, Key::Master, 1},
        {kFieldCity, 2084, "City", 2089, Kind::Edit, Key::Master, 1},
        {kFieldState, 2085, "State", 2091, Kind::Edit, Key::Master, 1},
        {kFieldHomePage, 2092, "Personal Home Page", 2094, Kind::Edit, Key::Master, 1, true},
        {kFieldComments, 1124, "Comments", 1071, Kind::MultiLine, Key::Master, 1},
        {kFieldBirthday, 2075, "Birthday", 2069, Kind::Date},
        {kFieldAnniversary, 2076, "Anniversary", 2071, Kind::Date},
    };
}

std::vector<CTemplateFieldsPage::Field> LabelledPairs(
    std::initializer_list<std::tuple<int, int, const char*, int>> rows) {
    std::vector<CTemplateFieldsPage::Field> fields;
    for (const auto& [fieldId, label, caption, column] : rows)
        fields.push_back({fieldId, label, caption, label + 1,
                          schema::IsSecretField(fieldId, "") ? Kind::Secret : Kind::Edit,
                          Key::Master, column, false, schema::IsPasswordField(fieldId, "")});
    return fields;
}

wxBitmapButton* CopyButton(wxWindow* parent, int id, wxTextCtrl* edit) {
    auto* button =
        new wxBitmapButton(parent, id, wxArtProvider::GetBitmapBundle(wxART_COPY, wxART_BUTTON));
    button->SetToolTip(wxString::FromUTF8(LoadString(IDS_COPY_TO_CLIPBOARD)));
    button->Bind(wxEVT_BUTTON, [edit](wxCommandEvent&) {
        edit->SelectAll();
        edit->ShowPosition(edit->GetLastPosition());
        edit->Copy();
    });
    return button;
}

}  // namespace

// --- CTemplateContactPg1 --------------------------------------------------------------------

CTemplateContactPg1::CTemplateContactPg1(wxWindow* parent, int objectId)
    : CTemplateFieldsPage(
          parent, IDD_CONTACT_1, objectId, LoadString(IDS_GENERAL_TAB), "CTemplateContactPg1",
          ContactPg1Fields(),
          std::vector<int>{kFieldFirstName,    kFieldMiddleName,      kFieldLastName,
                           kFieldName,         kFieldNickname,        kFieldJobTitle,
                           kFieldCompany,      kFieldGender,          kFieldSpouse,
                           kFieldChildren,     kFieldBusinessAddress, kFieldHomeAddress,
                           kFieldOtherAddress, kFieldCountry,         kFieldCity,
                           kFieldZipCode,      kFieldState,           kFieldHomePage,
                           kFieldComments,     kFieldBirthday,        kFieldAnniversary}) {
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    auto* button = new wxButton(this, IDC_FULL_NAME_BUTTON, "Full &Name...");
    fullName_ = new CMenuEdit(this, IDC_FULL_NAME);
    nameRow->Add(button, wxSizerFlags().CentreVertical().Border(wxRIGHT, FromDIP(8)));
    nameRow->Add(fullName_, wxSizerFlags(1).CentreVertical());
    BuildLayout({}, nameRow);
    button->Bind(wxEVT_BUTTON, &CTemplateContactPg1::OnFullNameButton, this);
    EnsureLoaded();
}

void CTemplateContactPg1::LoadExtra(int fieldId, const std::string&, const std::string& value,
                                    bool readable) {
    const int part = fieldId == kFieldFirstName    ? 0
                     : fieldId == kFieldMiddleName ? 1
                     : fieldId == kFieldLastName   ? 2
                                                   : -1;
    if (part < 0) return;
    nameParts_[part] = value;
    if (!readable) namesReadable_ = false;
}

void CTemplateContactPg1::AfterLoad() {
    fullNameLoaded_ =
        namesReadable_ ? JoinFullName({nameParts_[0], nameParts_[1], nameParts_[2]}) : "";
    fullName_->ChangeValue(wxString::FromUTF8(fullNameLoaded_));
    if (!namesReadable_) MarkUnreadable(fullName_);
}

void CTemplateContactPg1::AddExtraWrites(std::vector<Write>& writes) {
    const std::string text = fullName_->GetValue().utf8_string();
    if (text == fullNameLoaded_) return;
    const NameParts parts = SplitFullName(text);
    writes.push_back({kFieldFirstName, Key::Master, parts.first, nameParts_[0], false});
    writes.push_back({kFieldMiddleName, Key::Master, parts.middle, nameParts_[1], false});
    writes.push_back({kFieldLastName, Key::Master, parts.last, nameParts_[2], false});
}

void CTemplateContactPg1::TakeExtraAsLoaded() {
    fullNameLoaded_ = fullName_->GetValue().utf8_string();
    const NameParts parts = SplitFullName(fullNameLoaded_);
    nameParts_[0] = parts.first;
    nameParts_[1] = parts.middle;
    nameParts_[2] = parts.last;
}

bool CTemplateContactPg1::ExtraChanged() const {
    return fullName_->GetValue().utf8_string() != fullNameLoaded_;
}

void CTemplateContactPg1::SetReadOnly() {
    CTemplateFieldsPage::SetReadOnly();
    fullName_->SetEditable(false);
    FindWindow(IDC_FULL_NAME_BUTTON)->Disable();
}

void CTemplateContactPg1::OnFullNameButton(wxCommandEvent&) {
    CCheckFullNameDlg dlg(this, objectId_, fullName_->GetValue().utf8_string());
    if (dlg.ShowModal() == wxID_OK) fullName_->SetValue(wxString::FromUTF8(dlg.FullName()));
}

// --- CTemplateContactPg2, CTemplateContactPg3 ------------------------------------------------

CTemplateContactPg2::CTemplateContactPg2(wxWindow* parent, int objectId)
    : CTemplateFieldsPage(
          parent, IDD_CONTACT_2, objectId, LoadString(IDS_COMMUNICATION_TAB), "CTemplateContactPg2",
          LabelledPairs({{kFieldPhone, 2097, "Phone", 0},
                         {kFieldHomePhone, 2099, "Home Phone", 0},
                         {kFieldBusinessPhone, 2101, "Business Phone", 0},
                         {kFieldMobilePhone, 2103, "Mobile Phone", 0},
                         {kFieldMobilePhone2, 2105, "Mobile Phone 2", 0},
                         {kFieldHomeFax, 2107, "Home Fax", 0},
                         {kFieldBusinessFax, 2109, "Business Fax", 0},
                         {kFieldCarPhone, 2111, "Car Phone", 0},
                         {kFieldEmail, 2113, "E-mail", 1},
                         {kFieldEmail2, 2115, "E-mail 2", 1},
                         {kFieldEmail3, 2117, "E-mail 3", 1},
                         {kFieldAolName, 2119, "AOL Name", 1},
                         {kFieldAolIm, 2121, "AOL IM", 1},
                         {kFieldYahooId, 2123, "Yahoo ID", 1},
                         {kFieldMsnId, 2125, "MSN ID", 1},
                         {kFieldGoogleIm, 2127, "Google IM", 1},
                         {kFieldIcq, 2129, "ICQ", 1}}),
          std::vector<int>{kFieldPhone, kFieldHomePhone, kFieldBusinessPhone, kFieldMobilePhone,
                           kFieldMobilePhone2, kFieldHomeFax, kFieldBusinessFax, kFieldCarPhone,
                           kFieldEmail, kFieldEmail2, kFieldEmail3, kFieldAolName, kFieldAolIm,
                           kFieldYahooId, kFieldMsnId, kFieldGoogleIm, kFieldIcq}) {
    BuildLayout();
}

CTemplateContactPg3::CTemplateContactPg3(wxWindow* parent, int objectId)
    : CTemplateFieldsPage(parent, IDD_CONTACT_3, objectId, LoadString(IDS_CONTACT_DETAILS_TAB),
                          "CTemplateContactPg3",
                          LabelledPairs({{kFieldDefaultUserId, 2099, "User ID (default)", 0},
                                         {kFieldDefaultPassword, 2101, "Password (default)", 0},
                                         {kFieldPasswordQuestion, 2103, "Password Question ", 0},
                                         {kFieldPasswordAnswer, 2105, "Password Answer", 0}}),
                          std::vector<int>{kFieldDefaultUserId, kFieldDefaultPassword,
                                           kFieldPasswordQuestion, kFieldPasswordAnswer}) {
    BuildLayout();
}

// --- CTemplateWebFormPgGeneral --------------------------------------------------------------

CTemplateWebFormPgGeneral::CTemplateWebFormPgGeneral(wxWindow* parent, int objectId)
    : CTemplateFieldsPage(
          parent, IDD_WEB_FORM, objectId, LoadString(IDS_GENERAL_TAB), "CTemplateWebFormPgGeneral",
          {{kFieldName, 1119, "Subject", IDC_SUBJECT, Kind::Edit, Key::BuiltIn},
           {kFieldComments, 1124, "Comments", IDC_COMMENTS, Kind::MultiLine, Key::Master},
           {kFieldWebFormAddress, 1122, "URL", IDC_URL, Kind::Edit, Key::BuiltIn, 0, true}},
          std::vector<int>{kFieldName, kFieldWebFormAddress, kFieldComments}) {
    const std::pair<int, int> copies[] = {{kFieldName, IDC_COPY_SUBJECT},
                                          {kFieldWebFormAddress, IDC_COPY_URL},
                                          {kFieldComments, IDC_COPY_COMMENTS}};
    for (const auto& [fieldId, buttonId] : copies)
        trailing_.emplace_back(
            fieldId, CopyButton(this, buttonId, static_cast<wxTextCtrl*>(ControlOf(fieldId))));

    auto* comments = static_cast<wxTextCtrl*>(ControlOf(kFieldComments));
    editComments_ = new wxBitmapButton(this, IDC_EDIT_COMMENTS,
                                       wxArtProvider::GetBitmapBundle(wxART_EDIT, wxART_BUTTON));
    editComments_->SetToolTip(wxString::FromUTF8(LoadString(IDS_EDIT_COMMENTS)));
    editComments_->Bind(wxEVT_BUTTON, [this, comments](wxCommandEvent&) {
        CEditCommentsDlg dlg(this, comments->GetValue().utf8_string());
        if (dlg.ShowModal() == wxID_OK) comments->SetValue(wxString::FromUTF8(dlg.Comment()));
    });
    auto* below = new wxBoxSizer(wxHORIZONTAL);
    below->AddStretchSpacer();
    below->Add(editComments_);
    BuildLayout({kFieldName, kFieldWebFormAddress, kFieldComments}, nullptr, below);
    EnsureLoaded();
}

void CTemplateWebFormPgGeneral::SetReadOnly() {
    CTemplateFieldsPage::SetReadOnly();
    editComments_->Disable();
}

}  // namespace vc
