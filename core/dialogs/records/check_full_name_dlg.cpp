#include "core/dialogs/records/check_full_name_dlg.h"

#include "core/records/full_name.h"
#include "core/dialogs/records/template_page.h"
#include "core/res/strings.h"
#include "core/dialogs/session/menu_edit.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/field_ids.h"
#include "core/storage/record_fields.h"
#include "core/storage/session.h"
#include "platform/ui/wx_text.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace vc {
namespace {

using platform::Wx;

}  // namespace

CCheckFullNameDlg::CCheckFullNameDlg(wxWindow* parent, int objectId, const std::string& fullName)
    : wxDialog(parent, IDD, "Check Full Name"), objectId_(objectId), fullName_(fullName) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Name Details");
    wxWindow* inside = box->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, wxSize(FromDIP(8), FromDIP(4)));
    grid->AddGrowableCol(1, 1);
    title_ = new wxChoice(inside, IDC_TITLE);
    for (int id = IDS_TITLE_DR; id <= IDS_TITLE_PROF; ++id) title_->Append(Wx(LoadString(id)));
    const NameParts parts = SplitFullName(fullName);
    first_ = new CMenuEdit(inside, IDC_FIRST, Wx(parts.first));
    middle_ = new CMenuEdit(inside, IDC_MIDDLE, Wx(parts.middle));
    last_ = new CMenuEdit(inside, IDC_LAST, Wx(parts.last));
    const std::pair<int, const char*> labels[] = {{IDC_TITLE_LABEL, "Title"},
                                                  {IDC_FIRST_LABEL, "First"},
                                                  {IDC_MIDDLE_LABEL, "Middle"},
                                                  {IDC_LAST_LABEL, "Last"}};
    wxWindow* controls[] = {title_, first_, middle_, last_};
    for (size_t i = 0; i < 4; ++i) {
        grid->Add(new wxStaticText(inside, labels[i].first, labels[i].second),
                  wxSizerFlags().CentreVertical());
        grid->Add(controls[i], wxSizerFlags().Expand());
    }
    box->Add(grid, wxSizerFlags(1).Expand().Border(wxALL, FromDIP(6)));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(box, wxSizerFlags(1).Expand().Border(wxALL, FromDIP(8)));
    top->Add(CreateButtonSizer(wxOK | wxCANCEL),
             wxSizerFlags().Right().Border(wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8)));
    SetSizer(top);
    Load();
    top->SetMinSize(FromDIP(wxSize(300, -1)));
    Fit();

    if (Session().rights[kRightEdit] == 0)
        for (wxWindow* control : controls) control->Disable();
    Bind(wxEVT_BUTTON, &CCheckFullNameDlg::OnOK, this, wxID_OK);
    CentreOnParent();
}

void CCheckFullNameDlg::Load() {
    ReportingDbErrors(kErrorNoPrefix, "CTemplateContactPg1::SetControlsTextAndLoadObject", [&] {
        ReadFieldValues(
            objectId_,
            std::vector<int>{kFieldTitle, kFieldLastName, kFieldFirstName, kFieldMiddleName},
            [this](const FieldValue& row) {
                const int label = row.fieldId == kFieldTitle        ? IDC_TITLE_LABEL
                                  : row.fieldId == kFieldFirstName  ? IDC_FIRST_LABEL
                                  : row.fieldId == kFieldMiddleName ? IDC_MIDDLE_LABEL
                                                                    : IDC_LAST_LABEL;
                if (wxWindow* control = FindWindow(label); control && !row.name.empty())
                    control->SetLabel(Wx(row.name));
                if (row.fieldId != kFieldTitle) return;
                if (!row.readable) {
                    titleUnreadable_ = true;
                    CTemplateFieldsPage::MarkUnreadable(title_);
                }
                if (row.value.empty()) return;
                if (title_->FindString(Wx(row.value), true) == wxNOT_FOUND)
                    title_->Append(Wx(row.value));
                title_->SetStringSelection(Wx(row.value));
            });
    });
}

void CCheckFullNameDlg::OnOK(wxCommandEvent&) {
    if (Session().rights[kRightEdit] == 0) {
        EndModal(wxID_CANCEL);
        return;
    }
    // A title this key cannot read stays as it is unless one is chosen.
    const std::string title = title_->GetStringSelection().utf8_string();
    const bool keepTitle = titleUnreadable_ && title.empty();
    const bool saved =
        keepTitle ||
        RunOnDatabase(Session().databasePath, Session().masterKey, kErrorNoPrefix,
                      " in function CCheckFullNameDlg::SaveObject", false, [&](DbOperation& op) {
                          WriteStoredFieldValue(op.db, objectId_, kFieldTitle,
                                                op.Master().EncryptString(title));
                          return true;
                      });
    if (!saved) return;
    fullName_ = JoinFullName({first_->GetValue().utf8_string(), middle_->GetValue().utf8_string(),
                              last_->GetValue().utf8_string()});
    EndModal(wxID_OK);
}

}  // namespace vc
