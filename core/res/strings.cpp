/*
 * Keeps the texts in one map and offers two ways to read them. The map is built on the first
 * request and kept until the program ends: LoadString finds a text and hands out a reference into
 * the map, and FormatString calls LoadString and fills its argument into a new string. An unknown
 * id takes the same path and comes out as an empty text, not as an error.
 */
#include "core/res/strings.h"

#include <map>

namespace vc {
namespace {

// The map is a local static, so it is built once even if two threads ask at the same time, and it
// is ready for a caller that runs while other globals are still being initialised. If an id is
// listed twice, only one of the two texts is kept, without any message, so a new text needs an id
// of its own.
const std::map<int, std::string>& Table() {
    // Only the first and last title have a name: IDS_TITLE_DR + 1 to + 4 give 33116 to 33119,
    // which fill the gap up to IDS_TITLE_PROF at 33120.
    static const std::map<int, std::string> table = {
        {IDS_FILE_SIZE_DETAIL, "%d byte (%.1f Kb)"},
        {IDS_COLUMN_NAME, "Name"},
        {IDS_COLUMN_VALUE, "Value"},
        {IDS_DELETE_CUSTOM_FIELD,
         "The field you are deleting will be removed from the list of available fields, but "
         "will remain in all items in which it was used.  Do you want to continue deleting the "
         "field from the available fields?"},
        {IDS_NEW_FIELD, "New Field"},
        {IDS_EDIT_FIELD, "Edit Field"},
        {IDS_CONTACT_DETAILS_TAB, "Contact's Details"},
        {IDS_STARTUP_PAGE, "General Preferences::Startup"},
        {IDS_AUTORUN_KEY, "Software\\Microsoft\\Windows\\CurrentVersion\\Run"},
        {IDS_GENERAL_TAB, "General"},
        {IDS_OPTIONS, "Options"},
        {IDS_SELECT_CHILD_ITEM, "Please select a child item of '%s'."},
        {IDS_ABOUT, "About %s"},
        {IDS_WEB_FORM_TEMPLATE, "WebForm"},
        {IDS_SHOW_ON_TOOLBAR, "Show on Toolbar"},
        {IDS_AUTOLOGIN, "Autologin"},
        {IDS_COLUMN_SUBJECT, "Subject"},
        {IDS_COLUMN_DATE, "Date"},
        {IDS_WEB_FORM_EXISTS, "Web form '%s' already exists. Do you want to overwrite it?"},
        {IDS_HOTKEY_ACTIVATE, "General: Activate "},
        {IDS_CELL_PHONE_TEMPLATE, "Cell Phone"},
        {IDS_FTP_SERVER_TEMPLATE, "FTP Server"},
        {IDS_DELETE_FILE, "Are you sure you want to delete the file ''%s''?"},
        {IDS_SIZE_KB, "%.1f Kb"},
        {IDS_SIZE_BYTES, "%d byte"},
        {IDS_SIZE_MB, "%.1f Mb"},
        {IDS_PUT_FILE_PROGRESS, "Put the file into the database"},
        {IDS_GET_FILE_PROGRESS, "Get the file out of the database"},
        {IDS_REPLACE_FILE,
         "This folder already contains a file named \"%s\".\nWould you like to replace it?"},
        {IDS_EVENT_LOGON, "Logon"},
        {IDS_EVENT_OPEN_OBJECT, "Open object"},
        {IDS_EVENT_DELETE_OBJECT, "Delete object"},
        {IDS_EVENT_EDIT_OBJECT, "Edit object"},
        {IDS_EVENT_ERROR, "Error"},
        {IDS_EVENT_NEW_OBJECT, "New object"},
        {IDS_EVENT_DATA_CHANGED, "Data changed"},
        {IDS_COPY_TO_CLIPBOARD, "Copy to clipboard"},
        {IDS_ALL_FILES_FILTER, "All Files (*.*)|*.*||"},
        {IDS_NO_PRIVILEGES,
         "You do not have sufficient privileges. Please contact your administrator."},
        {IDS_WIPE_ERROR, "An error occurred while wiping file %s!"},
        {IDS_CANCEL, "Cancel"},
        {IDS_HOTKEY_PASTE_TEMPLATE, "Paste: DaduzUdara"},
        {IDS_COMPACT_QUESTION,
         "Compacting the password database improves its performance and effiency by removing "
         "redundant information.\nIt is advisable to backup the database before "
         "compacting.\nDo you want to compact now?"},
        {IDS_COMMUNICATION_TAB, "Communication"},
        {IDS_MALE, "male"},
        {IDS_FEMALE, "female"},
        {IDS_OPEN_CURRENT_OBJECT, "Open:Current object"},
        {IDS_DELETE_OBJECT, "Are you sure you want to delete the object ''%s''?"},
        {IDS_ADD_BOOKMARK, "Do you want to add this object to your bookmarks?"},
        {IDS_SELECT_DIRECTORY, "Select Your Directory"},
        {IDS_EDIT_COMMENTS, "Edit Comments"},
        {IDS_TITLE_DR, "Dr."},
        {IDS_TITLE_DR + 1, "Miss"},
        {IDS_TITLE_DR + 2, "Mr."},
        {IDS_TITLE_DR + 3, "Mrs."},
        {IDS_TITLE_DR + 4, "Ms."},
        {IDS_TITLE_PROF, "Prof."},
        {IDS_WRONG_PASSWORD,
         "The password you have typed is incorrect. Letters in passwords must be typed using "
         "the correct case. Retype the password."},
        {IDS_CLEAR_LOG_QUESTION, "Do you really want to clear event log?"},
        {IDS_DETAILS_TAB, "Details"},
        {IDS_CUSTOM_FIELD_TAB, "Custom field"},
        {IDS_COLUMN_SIZE, "Size"},
        {IDS_FILES_TAB, "Files"},
        {IDS_COPY_FIELD_ACTION, "Copy:Current object '%s' field"},
        {IDS_RUN_FIELD_ACTION, "Run:Current object '%s' field"},
        {IDS_GO_TO_OBJECT_ACTION, "Go to current object"},
    };
    return table;
}

}  // namespace

const std::string& LoadString(int id) {
    // Static because a reference to it is returned; an ordinary local would be gone before the
    // caller could read it.
    static const std::string none;
    const auto& table = Table();
    const auto it = table.find(id);
    return it == table.end() ? none : it->second;
}

// Walks the format once from left to right and treats only "%s" and "%%" as special. "%d" and
// "%.1f" come out unchanged, so texts with numbers need a printf-style call on the result of
// LoadString instead.
std::string FormatString(int id, const std::string& arg) {
    const std::string& format = LoadString(id);
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        // A "%" that is the last character has nothing after it to test and is copied as it
        // stands.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            // The argument goes into the output and is not scanned again, so a "%s" inside it
            // stays. With "Mail", "About %s" becomes "About Mail".
            out += arg;
            // Steps over the second character of the pair. The "%%" case does the same, so "%%s"
            // gives "%s": the pair is used up before the "s" is looked at.
            ++i;
        } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

}  // namespace vc
