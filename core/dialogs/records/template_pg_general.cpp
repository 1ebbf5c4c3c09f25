#include "core/dialogs/records/template_pg_general.h"

#include "core/res/strings.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"

#include <wx/control.h>

#include <algorithm>

namespace vc {
namespace {

constexpr int kNameField = 1;
constexpr int kModifierField = 6;
constexpr int kCommentsField = 7;
constexpr int kExpirationField = 8;
constexpr int kMacroField = 101;

// Fields kept by the program or edited on the Details page: the template id, the creation and
// change stamps, the expiration and the keystroke template.
bool LeftToDetails(int fieldId) {
    return (fieldId >= 2 && fieldId <= kModifierField) || fieldId == kExpirationField ||
           fieldId == kMacroField;
}

bool IsMultiLine(int fieldId, const std::string& type) {
    return fieldId == kCommentsField || type == "text";
}

// Every value of the record; rows of fields the page does not show are passed over.
constexpr const char* kRecordQuery =
    "SELECT field.name, object_data.object_id, object_data.value, field.is_encrypted, "
    "field.field_id FROM field INNER JOIN object_data ON object_data.field_id = field.field_id "
    "WHERE object_data.object_id = ?;";

}  // namespace

CTemplatePgGeneral::CTemplatePgGeneral(wxWindow* parent, int objectId, int templateId)
    : CTemplatePgGeneral(parent, objectId, ReadTemplateFields(templateId)) {}

CTemplatePgGeneral::CTemplatePgGeneral(wxWindow* parent, int objectId,
                                       const std::optional<std::vector<TemplateField>>& fields)
    : CTemplateFieldsPage(parent, wxID_ANY, objectId, LoadString(IDS_GENERAL_TAB),
                          "CTemplatePgGeneral",
                          FieldsOf(fields.value_or(std::vector<TemplateField>{})), kRecordQuery) {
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
            for (auto q = op.db.Query(
                     "SELECT field.field_id, field.name, field.type, field.is_encrypted FROM "
                     "template_fields INNER JOIN field ON field.field_id = "
                     "template_fields.field_id "
                     "WHERE template_fields.template_id = ? ORDER BY "
                     "template_fields.exphtmlsorte IS NULL, template_fields.exphtmlsorte, "
                     "template_fields.field_id",
                     {templateId});
                 !q.AtEnd(); q.Next()) {
                TemplateField field{q.GetInt(0), "", q.GetText(2, ""), q.GetInt(3, 0) != 0};
                if (LeftToDetails(field.fieldId)) continue;
                DecipherValue(op.BuiltIn(), q.Text(1), field.name);
                fields.push_back(std::move(field));
            }
            return true;
        });
    if (!read) return std::nullopt;
    // The name first, the notes last; the controls are made in this order, which is also the
    // order Tab goes through them.
    std::stable_partition(fields.begin(), fields.end(),
                          [](const TemplateField& f) { return f.fieldId == kNameField; });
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
