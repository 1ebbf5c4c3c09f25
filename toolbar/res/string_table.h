#pragma once
// The toolbar's own string table: every caption, menu text and tooltip the toolbar shows, by
// its resource id. In menu texts "&&" shows as one ampersand and "&" marks the mnemonic.
#include <string>

namespace formband {

// Resource ids of the toolbar's strings.
enum StringId : int {
    IDS_SAVE = 103,
    IDS_WEB_FORMS = 104,
    IDS_FILL = 106,
    IDS_ZORVANE = 108,
    IDS_GENERATE = 125,
    IDS_OPEN = 128,
    IDS_HELP_MENU = 130,
    IDS_ABOUT = 133,
    IDS_HIDE_TOOLBAR = 134,
    IDS_PASSWORD_GENERATOR = 135,
    IDS_NEW = 136,
    IDS_PROPERTIES = 137,
    IDS_TIP_SAVE = 138,
    IDS_TIP_WEB_FORMS = 139,
    IDS_TOOLBAR_HELP = 140,
    IDS_HELP = 141,
    IDS_INFORMATION_REQUEST = 202,
    IDS_BUG_REPORT = 204,
    IDS_MAIL_INFORMATION_REQUEST_SUBJECT = 214,
    IDS_MAIL_BODY_START = 215,  // "%s" is the program title
    IDS_MAIL_INFORMATION_REQUEST_END = 216,
    IDS_MAIL_BUG_REPORT_END = 218,  // followed by the operating system's text
    IDS_EDIT_FORMS = 219,
    IDS_LOCK = 220,
    IDS_MAIL_BUG_REPORT_SUBJECT = 32989,
    IDS_GO_AND_LOGIN = 32992,
    IDS_LOGIN_NEW_WINDOW = 32994,
    IDS_GO_AND_FILL = 32996,
    IDS_FILL_NEW_WINDOW = 32998,
    IDS_LOGIN_CURRENT_FORM = 33000,
    IDS_FILL_CURRENT_FORM = 33002,
    IDS_GO_TO = 33004,
    IDS_SET_DEFAULT_ACTION = 33006,
    // "%s" is a form's name. (What the user is told about the origins a saved login may go
    // to is in session_client/form_lists.h: the native host tells it too.)
    IDS_ASKS_MARK = 33008,  // a form whose fill into the page shown asks first
};

// The text of string `id`; "" for an id the table does not hold.
std::string LoadToolbarString(int id);

// The text of string `id` with every "%s" replaced by `arg`.
std::string FormatToolbarString(int id, const std::string& arg);

}  // namespace formband
