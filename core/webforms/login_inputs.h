#pragma once
// Which of a page's inputs take a login's user name and password, found the way browsers find
// them, for a stored login that knows its values but not the names of the page's inputs (an
// imported one). Matching only: the caller describes the page's inputs and sets what is chosen.
//
// The password input: the first input of type password, in page order, that is not for a new
// password (autocomplete "new-password", or, without "current-password", a name or id that says
// new, confirm, repeat, retype or again). Its form is the login form; a form whose password
// inputs are all new ones (a sign-up form) is never chosen, and a page with none but new ones
// gets nothing.
//
// The user-name input, in the login form: the input whose autocomplete says "username", else
// the one whose autocomplete says "email", else the text, e-mail or telephone input nearest
// before the password input that is an e-mail input or whose name or id hints at a user (user,
// login, mail, account, member, nick, uid), else the nearest such input before it at all.
// Search boxes, one-time codes and captchas (by type, autocomplete, name or id) and disabled
// inputs are never chosen.
//
// A page without a password input (a first step that asks for the user name alone) gets its
// first input whose autocomplete says "username" as the user-name input, and no password input.
#include <string>
#include <vector>

namespace vc {

// One input element of the page, in page order.
struct PageInput {
    int form = 0;              // the position of its form on the page
    std::string type;          // lower case, as the browser reports it
    std::string name;          // its name attribute
    std::string id;            // its id attribute
    std::string autocomplete;  // its autocomplete attribute as written
    bool disabled = false;
};

// Positions in the list given; -1 for none.
struct LoginInputs {
    int user = -1;
    int password = -1;
};

LoginInputs FindLoginInputs(const std::vector<PageInput>& inputs);

}  // namespace vc
