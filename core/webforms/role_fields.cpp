#include "core/webforms/role_fields.h"

namespace vc {

void MarkRoleFields(CppSQLite3DB& db, int formId) {
    db.Execute(
        "UPDATE object_data SET custom_1 = ? WHERE object_id = ? AND field_id IN (SELECT "
        "field_id FROM field WHERE is_custom = 1 AND is_web = 1);",
        {kRoleMark, formId});
}

std::vector<WebFormField> ReadRoleFields(DbOperation& op, int formId) {
    std::vector<WebFormField> fields;
    for (CppSQLite3Query q = op.db.Query(
             "SELECT FIELD.name, FIELD.type, OBJECT_DATA.value FROM FIELD, OBJECT_DATA ON "
             "FIELD.field_id = OBJECT_DATA.field_id WHERE FIELD.is_custom = 1 AND FIELD.is_web = 1 "
             "AND OBJECT_DATA.object_id = ? AND OBJECT_DATA.custom_1 = ?;",
             {formId, kRoleMark});
         !q.AtEnd(); q.Next()) {
        const std::string stored = q.GetText(2, "");
        fields.push_back({op.BuiltIn().DecryptString(q.GetText(0, "")),
                          stored.empty() ? "" : op.Master().DecryptString(stored),
                          q.GetText(1, "")});
    }
    return fields;
}

void ReplaceRoleFields(DbOperation& op, const std::string& masterKey, int formId,
                       const std::vector<WebFormField>& captured) {
    op.db.Execute("DELETE FROM object_data WHERE object_id = ? AND custom_1 = ?;",
                  {formId, kRoleMark});
    WebFieldWriter writer(op.db, masterKey);
    for (const WebFormField& field : captured) writer.Store(formId, field);
}

}  // namespace vc
