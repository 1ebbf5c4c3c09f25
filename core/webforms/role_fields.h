#pragma once
// Web fields that stand for a role (the user name, the password) rather than for an input of a
// page that was captured. An imported login is stored as a web form with a text field
// "username" and a password field "password"; their object_data rows carry kRoleMark in the
// reserved column custom_1. Older programs neither read nor write that column: they go on
// filling such a record by those two names, and a file they wrote stays readable here. The
// fill finds the page's inputs for marked fields by role (login_inputs.h) and, when it logs in,
// stores the inputs it used in their place, unmarked, so that the record becomes an ordinary
// captured form.
#include "core/storage/db_operation.h"
#include "core/webforms/web_form_store.h"

#include <vector>

namespace vc {

inline constexpr char kRoleMark[] = "role";

// Marks every web field of record `formId` as a role. Throws CppSQLite3Exception.
void MarkRoleFields(CppSQLite3DB& db, int formId);

// The record's web fields marked as roles (values deciphered), in the order of the database:
// a password field is the password, any other the user name. Throws CppSQLite3Exception.
std::vector<WebFormField> ReadRoleFields(DbOperation& op, int formId);

// Removes the record's role fields and stores `captured` (the page's inputs that took their
// values) as ordinary web fields under `masterKey`, within the caller's transaction. Throws
// CppSQLite3Exception.
void ReplaceRoleFields(DbOperation& op, const std::string& masterKey, int formId,
                       const std::vector<WebFormField>& captured);

}  // namespace vc
