#pragma once
// Filling a page from a stored web form, and capturing a page into one.
//
// The page's forms are walked in document order, each form's elements in the form's order.
// Input elements of every type but "submit", "button" and "hidden", and list boxes, take part;
// everything else is left out. Each is known by its name, numbered when an earlier element of
// the page had the same name and type: three text inputs named email are email, email[1] and
// email[2]. Filling and capturing number alike, so a captured page is filled back element for
// element. A radio button stands for its group: its stored value is the 1-based position of the
// checked input among the form's inputs of the same name, "-1" when none is checked. A checkbox
// is stored as "1" or "0".
#include "core/webforms/web_form_store.h"
#include "page_browser/browser_interfaces.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vc {

// Fills the page from web form `formId`: each element with a stored web field of the same
// (numbered) name and type gets its value, deciphered with `masterKey`; the others are left
// alone. With `submit`, the form that got the most stored values (not empty, the first of
// equals) is submitted once every form is filled; the page's other forms are not.
// Web fields marked as roles (role_fields.h) go instead into the inputs login_inputs.h finds for
// them, never into inputs named like them; when every role found its input and the login is
// submitted, the inputs used are stored in their place first. A database error is shown in the
// error box and ends the filling before anything more is set or submitted; the result is then
// false.
bool FillPage(platform::IHTMLDocument2& document, int32_t formId, const std::string& dbPath,
              const std::string& masterKey, bool submit);

// The page's elements that take part, as the web fields they are stored as: numbered name,
// value and type, in the order of the page. A radio button without a value is left out; an
// element whose name or type cannot be read is skipped.
std::vector<WebFormField> ReadPageFields(platform::IHTMLDocument2& document);

// Stores every element that takes part as a web field of record `formId` (as InsertCustomField
// does, with the session's database path and master key), all in one transaction: after a
// database error (shown once in the error box) none is stored. A radio button without a value
// is left out; an element whose name or type cannot be read is skipped.
void CapturePage(platform::IHTMLDocument2& document, int32_t formId);

}  // namespace vc
