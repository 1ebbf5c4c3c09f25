#pragma once
// The template pages of the record dialog: the three pages of a contact record (template 5) and
// the "General" page of a web-form record (template 7). Each is a CTemplateFieldsPage with its
// own table of fields; see template_page.h for how they load and save.
#include "core/dialogs/records/template_page.h"

class wxTextCtrl;

namespace vc {

// "General" of a contact: subject, full name (through "Check Full Name"), personal details,
// addresses, home page and comments. The full name is one text here and three fields in the
// database (first 15, middle 16, last 14).
class CTemplateContactPg1 : public CTemplateFieldsPage {
public:
    enum ControlId : int { IDC_FULL_NAME_BUTTON = 2054, IDC_FULL_NAME = 2041 };
    CTemplateContactPg1(wxWindow* parent, int objectId);
    void SetReadOnly() override;

private:
    void LoadExtra(int fieldId, const std::string& name, const std::string& value,
                   bool readable) override;
    void AfterLoad() override;
    void AddExtraWrites(std::vector<Write>& writes) override;
    void TakeExtraAsLoaded() override;
    bool ExtraChanged() const override;
    void OnFullNameButton(wxCommandEvent& event);

    wxTextCtrl* fullName_ = nullptr;
    std::string nameParts_[3];  // first, middle, last as loaded
    bool namesReadable_ = true;
    std::string fullNameLoaded_;
};

// "Communication" of a contact: phones on the left, e-mail and messenger names on the right.
class CTemplateContactPg2 : public CTemplateFieldsPage {
public:
    CTemplateContactPg2(wxWindow* parent, int objectId);
};

// "Contact's Details": the contact's default user id, password and password question.
class CTemplateContactPg3 : public CTemplateFieldsPage {
public:
    CTemplateContactPg3(wxWindow* parent, int objectId);
};

// "General" of a web form: subject, address (a link that opens it) and comments, each with a
// copy button; the comments also open in the comments editor.
class CTemplateWebFormPgGeneral : public CTemplateFieldsPage {
public:
    enum ControlId : int {
        IDC_SUBJECT = 1125,
        IDC_URL = 1058,
        IDC_COMMENTS = 1071,
        IDC_COPY_SUBJECT = 1127,
        IDC_COPY_URL = 1106,
        IDC_COPY_COMMENTS = 1113,
        IDC_EDIT_COMMENTS = 1114,
    };
    CTemplateWebFormPgGeneral(wxWindow* parent, int objectId);
    void SetReadOnly() override;

private:
    wxWindow* editComments_ = nullptr;
};

}  // namespace vc
