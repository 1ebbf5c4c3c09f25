#include "core/dialogs/records/template_pg_general.h"

#include "core/storage/field_ids.h"
#include "core/storage/record_fields.h"
#include "core/res/strings.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"

#include <wx/control.h>

#include <algorithm>

namespace vc {
namespace {

// Fields kept by the program or edited on the Details page: the template id, the creation and
// change stamps, the expiration and the keystroke template.
bool LeftToDetails(int fieldId) {
    return (fieldId >= kFieldTemplateId && fieldId <= kFieldModifier) || fieldId == kFieldExpires ||
           fieldId == kFieldDaduzUdara;
}

bool IsMultiLine(int fieldId, const std::string& type) {
    return fieldId == kFieldComments || type == "text";
}

// Every value of the record; rows of fields the page does not show are passed over.
}  // namespace

CTemplatePgGeneral::CTemplatePgGeneral(wxWindow* parent, int objectId, int templateId)
    : CTemplatePgGeneral(parent, objectId, ReadTemplateFields(templateId)) {}

CTemplatePgGeneral::CTemplatePgGeneral(wxWindow* parent, int objectId,
                                       const std::optional<std::vector<TemplateField>>& fields)
    : CTemplateFieldsPage(parent, wxID_ANY, objectId, LoadString(IDS_GENERAL_TAB),
                          "CTemplatePgGeneral",
                          FieldsOf(fields.value_or(std::vector<TemplateField>{})), std::nullopt) {
    // The database's names until the record's rows are read (a field may have none yet).
    for (const TemplateField& field : fields.value_or(std::vector<TemplateField>{}))
        if (Slot* slot = Find(field.fieldId))
            slot->label->SetLabel(wxControl::EscapeMnemonics(
                wxString::FromUTF8(field.name.empty() ? field.type : field.name)));
    BuildLayout();
    // Without the template's fields there is nothing to read the record into.
    if (fields)
        EnsureLoaded();
    else
        loadFailed_ = true;
}

std::vector<int> CTemplatePgGeneral::ShownFields() const {
    std::vector<int> ids;
    for (const Slot& slot : slots_) ids.push_back(slot.field.fieldId);
    return ids;
}

std::optional<std::vector<CTemplatePgGeneral::TemplateField>>
CTemplatePgGeneral::ReadTemplateFields(int templateId) {
    std::vector<TemplateField> fields;
    const bool read = ReportingDbErrors(
        kErrorNoPrefix, " in function CTemplatePgGeneral::ReadTemplateFields", false, [&] {
            const SessionValues& session = Session();
            if (session.databasePath.empty()) return true;
            DbOperation op(session.databasePath, session.masterKey);
            for (const TemplateFieldRow& row : ListTemplateFields(op.db, templateId)) {
                TemplateField field{row.fieldId, "", row.type, row.encrypted};
                if (LeftToDetails(field.fieldId)) continue;
                DecipherValue(op.BuiltIn(), row.name.c_str(), field.name);
                fields.push_back(std::move(field));
            }
            return true;
        });
    if (!read) return std::nullopt;
    // The name first, the notes last; the controls are made in this order, which is also the
    // order Tab goes through them.
    std::stable_partition(fields.begin(), fields.end(),
                          [](const TemplateField& f) { return f.fieldId == kFieldName; });
    std::stable_partition(fields.begin(), fields.end(),
                          [](const TemplateField& f) { return !IsMultiLine(f.fieldId, f.type); });
    return fields;
}

std::vector<CTemplateFieldsPage::Field> CTemplatePgGeneral::FieldsOf(
    const std::vector<TemplateField>& fields) {
    std::vector<Field> shown;
    for (const TemplateField& f : fields) {
        const Kind kind = IsMultiLine(f.fieldId, f.type)             ? Kind::MultiLine
                          : schema::IsSecretField(f.fieldId, f.type) ? Kind::Secret
                          : f.type == "date"                         ? Kind::Date
                                                                     : Kind::Edit;
        shown.push_back({f.fieldId, wxID_ANY, "", wxID_ANY, kind,
                         f.encrypted ? Key::Master : Key::BuiltIn, 0, false,
                         kind == Kind::Secret && schema::IsPasswordField(f.fieldId, f.type)});
    }
    return shown;
}

}  // namespace vc
