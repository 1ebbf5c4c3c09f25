#include "toolbar/res/string_table.h"

#include <map>

namespace formband {

std::string LoadToolbarString(int id) {
    static const std::map<int, const char*> table{
        {IDS_SAVE, "Save"},
        {IDS_WEB_FORMS, "Web Forms"},
        {IDS_FILL, "Fill"},
        {IDS_ZORVANE, "Zorvane"},
        {IDS_GENERATE, "Generate"},
        {IDS_OPEN, "Open..."},
        {IDS_HELP_MENU, "Help"},
        {IDS_ABOUT, "About..."},
        {IDS_HIDE_TOOLBAR, "Hide Toolbar"},
        {IDS_PASSWORD_GENERATOR, "Password Generator..."},
        {IDS_NEW, "New..."},
        {IDS_PROPERTIES, "Properties..."},
        {IDS_TIP_SAVE, "Save current Web Form"},
        {IDS_TIP_WEB_FORMS, "Open saved Web Forms"},
        {IDS_TOOLBAR_HELP, "&Toolbar Help"},
        {IDS_HELP, "&Help"},
        {IDS_INFORMATION_REQUEST, "&Information Request"},
        {IDS_BUG_REPORT, "&Bug Report"},
        {IDS_MAIL_INFORMATION_REQUEST_SUBJECT, "Vidazave Dodazid - Information Request"},
        {IDS_MAIL_BODY_START, "Hello Vidazave Dodazid developers,\n\rI'm using %s Version "},
        {IDS_MAIL_INFORMATION_REQUEST_END,
         "\n\rand would like to obtain some more information about your program. "},
        {IDS_MAIL_BUG_REPORT_END,
         "\n\rand would like to report a bug.\n\r\n\rThe bug description: \n\r\n\rSteps to "
         "reproduce the bug:\n\r\n\r\n\r\n\rMy operating system - "},
        {IDS_EDIT_FORMS, "Edit..."},
        {IDS_LOCK, "Lock"},
        {IDS_MAIL_BUG_REPORT_SUBJECT, "Vidazave Dodazid - Bug Report"},
        {IDS_GO_AND_LOGIN, "Go && Login"},
        {IDS_LOGIN_NEW_WINDOW, "Login in New Window"},
        {IDS_GO_AND_FILL, "Go && Fill"},
        {IDS_FILL_NEW_WINDOW, "Fill in New Window"},
        {IDS_LOGIN_CURRENT_FORM, "Login Current Form"},
        {IDS_FILL_CURRENT_FORM, "Fill Current Form"},
        {IDS_GO_TO, "Go to"},
        {IDS_SET_DEFAULT_ACTION, "Set Default Action"},
        {IDS_ASKS_MARK, "%s (asks first)"},
    };
    const auto found = table.find(id);
    return found == table.end() ? std::string() : std::string(found->second);
}

// Plain text replacement, not printf: other percent signs stay as they are. A text without "%s"
// comes back unchanged, and an empty `arg` just removes the marker.
std::string FormatToolbarString(int id, const std::string& arg) {
    std::string text = LoadToolbarString(id);
    // The search resumes behind the inserted text, so a "%s" within `arg` is kept and cannot loop
    // forever. In " Fill it into %s?" the marker is at 14; with "a%sb" the next search starts at
    // 18, on the "?".
    for (size_t at = text.find("%s"); at != std::string::npos;
         at = text.find("%s", at + arg.size()))
        text.replace(at, 2, arg);
    return text;
}

}  // namespace formband
