#include "core/webforms/role_fields.h"

namespace vc {

void MarkRoleFields(CppSQLite3DB& db, int formId) {
    MarkWebFields(db, formId, kRoleMark);
}

std::vector<WebFormField> ReadRoleFields(DbOperation& op, int formId) {
    // Looked up by the roles' names, through the field name index: every fill asks, and most
    // forms have no role fields.
    std::vector<WebFormField> fields;
    for (const WebFormField& stored :
         ListMarkedWebFields(op.db, formId,
                             {op.BuiltIn().EncryptString(kRoleUserName),
                              op.BuiltIn().EncryptString(kRolePasswordName)},
                             kRoleMark))
        fields.push_back({op.BuiltIn().DecryptString(stored.name),
                          stored.value.empty() ? "" : op.Master().DecryptString(stored.value),
                          stored.type});
    return fields;
}

void ReplaceRoleFields(DbOperation& op, const std::string& masterKey, int formId,
                       const std::vector<WebFormField>& captured) {
    DeleteMarkedWebFields(op.db, formId, kRoleMark);
    WebFieldWriter writer(op.db, masterKey);
    for (const WebFormField& field : captured) writer.Store(formId, field);
}

}  // namespace vc
