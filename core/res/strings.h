#pragma once
// core/res/ is the string table; it uses nothing of ours.
//
// The core library's string table: every text a user reads, looked up by its resource id.
// Dialogs and message boxes take their texts from here, never from literals of their own.
// Texts are UTF-8; those with "%s" / "%d" are formats for the caller to fill.
#include <string>

namespace vc {

enum StringId : int {
    IDS_FILE_SIZE_DETAIL = 180,         // "%d byte (%.1f Kb)"
    IDS_COLUMN_NAME = 192,              // "Name"
    IDS_COLUMN_VALUE = 193,             // "Value"
    IDS_DELETE_CUSTOM_FIELD = 197,      // removing a field from the available fields
    IDS_NEW_FIELD = 198,                // "New Field"
    IDS_EDIT_FIELD = 199,               // "Edit Field"
    IDS_CONTACT_DETAILS_TAB = 200,      // "Contact's Details", a contact record's third tab
    IDS_STARTUP_PAGE = 210,             // "General Preferences::Startup"
    IDS_AUTORUN_KEY = 213,              // the registry key of programs run at logon
    IDS_GENERAL_TAB = 215,              // "General", a record's first tab
    IDS_OPTIONS = 222,                  // "Options"
    IDS_SELECT_CHILD_ITEM = 223,        // "Please select a child item of '%s'."
    IDS_ABOUT = 236,                    // "About %s"
    IDS_WEB_FORM_TEMPLATE = 237,        // "WebForm", the web form template's name
    IDS_SHOW_ON_TOOLBAR = 238,          // "Show on Toolbar", field 98
    IDS_AUTOLOGIN = 239,                // "Autologin", field 99
    IDS_COLUMN_SUBJECT = 240,           // "Subject"
    IDS_COLUMN_DATE = 241,              // "Date"
    IDS_WEB_FORM_EXISTS = 242,          // "Web form '%s' already exists. ..."
    IDS_HOTKEY_ACTIVATE = 246,          // "General: Activate "
    IDS_CELL_PHONE_TEMPLATE = 247,      // "Cell Phone", template 8
    IDS_FTP_SERVER_TEMPLATE = 248,      // "FTP Server", template 9
    IDS_DELETE_FILE = 4002,             // "Are you sure you want to delete the file ''%s''?"
    IDS_SIZE_KB = 4003,                 // "%.1f Kb"
    IDS_SIZE_BYTES = 4004,              // "%d byte"
    IDS_SIZE_MB = 4005,                 // "%.1f Mb"
    IDS_PUT_FILE_PROGRESS = 4006,       // "Put the file into the database"
    IDS_GET_FILE_PROGRESS = 4007,       // "Get the file out of the database"
    IDS_REPLACE_FILE = 4008,            // "This folder already contains a file named ..."
    IDS_EVENT_LOGON = 4009,             // "Logon"; 4009-4015 are the event kinds 1-7 in order
    IDS_EVENT_OPEN_OBJECT = 4010,       // "Open object"
    IDS_EVENT_DELETE_OBJECT = 4011,     // "Delete object"
    IDS_EVENT_EDIT_OBJECT = 4012,       // "Edit object"
    IDS_EVENT_ERROR = 4013,             // "Error"
    IDS_EVENT_NEW_OBJECT = 4014,        // "New object"
    IDS_EVENT_DATA_CHANGED = 4015,      // "Data changed"
    IDS_COPY_TO_CLIPBOARD = 32963,      // "Copy to clipboard"
    IDS_ALL_FILES_FILTER = 32964,       // "All Files (*.*)|*.*||"
    IDS_NO_PRIVILEGES = 32996,          // "You do not have sufficient privileges. ..."
    IDS_WIPE_ERROR = 33000,             // "An error occurred while wiping file %s!"
    IDS_CANCEL = 33004,                 // "Cancel"
    IDS_HOTKEY_PASTE_TEMPLATE = 33005,  // "Paste: DaduzUdara"
    IDS_COMPACT_QUESTION = 33009,       // compacting the database
    IDS_COMMUNICATION_TAB = 33010,      // "Communication", a contact record's second tab
    IDS_MALE = 33011,                   // "male"
    IDS_FEMALE = 33012,                 // "female"
    IDS_OPEN_CURRENT_OBJECT = 33017,    // "Open:Current object"
    IDS_DELETE_OBJECT = 33019,          // "Are you sure you want to delete the object ''%s''?"
    IDS_ADD_BOOKMARK = 33035,           // "Do you want to add this object to your bookmarks?"
    IDS_SELECT_DIRECTORY = 33052,       // "Select Your Directory"
    IDS_EDIT_COMMENTS = 33053,          // "Edit Comments"
    IDS_TITLE_DR = 33115,               // "Dr."; 33115-33120 are the titles of a full name
    IDS_TITLE_PROF = 33120,             // "Prof."
    IDS_WRONG_PASSWORD = 33121,         // "The password you have typed is incorrect. ..."
    IDS_CLEAR_LOG_QUESTION = 33133,     // "Do you really want to clear event log?"
    // The record dialog's details, files and custom-field pages.
    IDS_DETAILS_TAB = 224,            // "Details"
    IDS_CUSTOM_FIELD_TAB = 225,       // "Custom field"
    IDS_COLUMN_SIZE = 4000,           // "Size"
    IDS_FILES_TAB = 33114,            // "Files"
    IDS_COPY_FIELD_ACTION = 33018,    // "Copy:Current object '%s' field"
    IDS_RUN_FIELD_ACTION = 33021,     // "Run:Current object '%s' field"
    IDS_GO_TO_OBJECT_ACTION = 33023,  // "Go to current object"
};

// The text of `id`, or "" when the table has no such id.
const std::string& LoadString(int id);

// The text of `id` with "%s" replaced by `arg` (every occurrence; "%%" stays "%").
std::string FormatString(int id, const std::string& arg);

}  // namespace vc
