#pragma once
// core/webforms/ is domain code: web forms, their matching and their site index. It uses
// core/storage and page_browser/.
//
// Stored web forms as the toolbar and the browser ask for them: a page's forms, a form's
// address, web fields and default action (the rows: core/storage/web_forms.h, where
// WebFormField and WebFieldWriter live).
//
// Each operation opens its own connection, catches its database errors, shows them in the
// database error box and leaves its outputs as far as they were set.
#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/web_forms.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vc {

// The default action of a form for a user who has none stored: open the address and fill.
constexpr int32_t kDefaultWebFormAction = 3;

// Appends the web forms that belong to the page (see form_matching.h; an empty address lists
// every form), in the order of the database: to `names` tab, line feed, carriage return and the
// form's name, to `ids` "," and its id. With the user's `masterKey` the page's forms are found
// through the index of the forms' sites (site_index.h); without one, or when the index cannot
// be brought up to date (a file that cannot be written), every stored address is read.
void ListPageWebForms(const std::string& pageUrl, const std::string& dbPath, std::string* names,
                      std::string* ids, const std::string* masterKey = nullptr);

// The form's stored address; "" when it has none.
void GetWebFormAddress(int32_t formId, const std::string& dbPath, std::string* address);

// The number of web fields of the form: 0 first, then the count.
void CountWebFormFields(int32_t formId, const std::string& dbPath, int32_t* count);

// Writes the form's web fields into `fields` from entry 0 on, growing the list when it is
// shorter than the number of fields; entries after the last field are left as they are.
void ReadWebFormFields(int32_t formId, const std::string& dbPath, const std::string& masterKey,
                       std::vector<WebFormField>* fields);

// The user's default action for the form (kDefaultWebFormAction without a stored one). Left
// unchanged on a database error.
void GetWebFormDefaultAction(int32_t formId, int32_t userId, const std::string& dbPath,
                             int32_t* action);
// Stores the user's default action for the form. A user without a row for the form (rows are
// made when the form is captured) keeps having none.
void SetWebFormDefaultAction(int32_t action, int32_t formId, int32_t userId,
                             const std::string& dbPath);

}  // namespace vc
