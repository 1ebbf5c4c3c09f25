#pragma once
// CTemplatePgGeneral, "General": the fields of a record of any template without pages of its
// own (logins, cards, accounts and the templates users make). The fields are the template's
// `template_fields`: the record's name first, then the template's own fields in their export
// order, then the multi-line ones (the comments) last, each labelled with the field's name in
// the database. Secrets are shown as dots (see CTemplateFieldsPage), a date field has a date
// picker. The program's own fields (template, stamps, expiration, keystroke template) are left
// to the Details page. When the template's fields cannot be read the page is LoadFailed and
// reads nothing more.
#include "core/dialogs/records/template_page.h"

#include <optional>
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
    CTemplatePgGeneral(wxWindow* parent, int objectId,
                       const std::optional<std::vector<TemplateField>>& fields);
    // The template's fields the page shows, in the order it shows them; nullopt when the
    // database refused (the error box has said why).
    static std::optional<std::vector<TemplateField>> ReadTemplateFields(int templateId);
    static std::vector<Field> FieldsOf(const std::vector<TemplateField>& fields);
};

}  // namespace vc
