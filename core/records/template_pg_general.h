#pragma once
// CTemplatePgGeneral, "General": the fields of a record of any template without pages of its
// own (logins, cards, accounts and the templates users make). The fields are the template's
// `template_fields`: the record's name first, then the template's own fields in their export
// order, then the multi-line ones (the comments) last, each labelled with the field's name in
// the database. Secrets are shown as dots (see CTemplateFieldsPage), a date field has a date
// picker. The program's own fields (template, stamps, expiration, keystroke template) are left
// to the Details page.
#include "core/records/template_page.h"

#include <string>
#include <vector>

namespace vc {

class CTemplatePgGeneral : public CTemplateFieldsPage {
public:
    CTemplatePgGeneral(wxWindow* parent, int objectId, int templateId);

    // The field ids shown, top to bottom.
    std::vector<int> ShownFields() const;

private:
    struct TemplateField {
        int fieldId;
        std::string name;
        std::string type;
        bool encrypted;
    };
    CTemplatePgGeneral(wxWindow* parent, int objectId, std::vector<TemplateField> fields);
    // The template's fields the page shows, in the order it shows them.
    static std::vector<TemplateField> ReadTemplateFields(int templateId);
    static std::vector<Field> FieldsOf(const std::vector<TemplateField>& fields);
};

}  // namespace vc
