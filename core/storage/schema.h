#pragma once
// The database schema at the current version and the fixed contents of a new database.
//
// Every table and trigger has one constant holding its exact CREATE text (as SQLite keeps it in
// sqlite_master: no trailing semicolon). Tables that the upgrade steps create carry the same text
// as the step that creates them, so a new file and an upgraded one have the same schema.
//
// The fixed contents are plain data: the template database is generated from them at build time
// (core/storage/generator/), and tests check a fresh copy against them. Display names are plain
// text here; whoever writes them enciphers them (names with the built-in key, values with the
// administrator's initial master key).
#include "core/storage/field_ids.h"
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vc::schema {

inline constexpr int kCurrentVersion = 17;

// ---- Tables ----

inline constexpr char kCreateTemplate[] =
    "CREATE TABLE template (template_id INTEGER NOT NULL PRIMARY KEY UNIQUE, name CHAR NOT NULL "
    "UNIQUE, icon INTEGER NOT NULL DEFAULT '0', is_enable INTEGER NOT NULL DEFAULT '0', custom_1 "
    "CHAR, custom_2 CHAR, custom_3 CHAR, custom_4 CHAR, custom_5 CHAR)";

inline constexpr char kCreateField[] =
    "CREATE TABLE [field] (field_id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, name CHAR "
    "NOT NULL, type CHAR DEFAULT 'string' NOT NULL, format CHAR, is_custom INTEGER DEFAULT '0', "
    "is_web INTEGER DEFAULT '0', custom_1 CHAR, custom_2 CHAR, custom_3 CHAR, custom_4 CHAR, "
    "custom_5 CHAR, icon INTEGER, is_list INTEGER DEFAULT '0' NOT NULL, listorder INTEGER, "
    "is_encrypted INTEGER DEFAULT '1' NOT NULL, is_popupmenu INTEGER DEFAULT '1')";

inline constexpr char kCreateTemplateFields[] =
    "CREATE TABLE template_fields (template_id INTEGER NOT NULL,field_id INTEGER NOT NULL, "
    "exphtmlvisible INTEGER DEFAULT '1', exptxtvisible INTEGER DEFAULT '1', expxmlvisible INTEGER "
    "DEFAULT '1', exphtmlsorte INTEGER, exptxtsorte INTEGER, expxmlsorte INTEGER, custom_1 "
    "VARCHAR, custom_2 VARCHAR, custom_3 VARCHAR, custom_4 VARCHAR, custom_5 VARCHAR,PRIMARY KEY "
    "(template_id, field_id))";

inline constexpr char kCreateObject[] =
    "CREATE TABLE \"object\" (object_id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, "
    "folder_id INTEGER NOT NULL, icon INTEGER NOT NULL DEFAULT '0', color NUMERIC NOT NULL DEFAULT "
    "'16777215', is_default INTEGER NOT NULL DEFAULT '0', favourite INTEGER NOT NULL DEFAULT '0', "
    "custom_1 CHAR, custom_2 CHAR, custom_3 CHAR, custom_4 CHAR, custom_5 CHAR, is_visible FLOAT "
    "NOT NULL DEFAULT '1', is_expdmsg INTEGER DEFAULT '0')";

inline constexpr char kCreateObjectData[] =
    "CREATE TABLE object_data (field_id INTEGER NOT NULL, object_id INTEGER NOT NULL, value CHAR, "
    "web_id CHAR, web_type CHAR, is_ignore INTEGER NOT NULL DEFAULT '0', custom_1 CHAR, custom_2 "
    "CHAR, custom_3 CHAR, custom_4 CHAR, custom_5 CHAR, is_history INTEGER NOT NULL DEFAULT '1', "
    "showpassword INTEGER NOT NULL DEFAULT '0', PRIMARY KEY (field_id, object_id))";

inline constexpr char kCreateObjectDataHistory[] =
    "CREATE TABLE object_data_history (object_id INTEGER NOT NULL, field_id INTEGER NOT NULL, "
    "history_id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, data CHAR, value CHAR)";

inline constexpr char kCreateFolder[] =
    "CREATE TABLE folder (folder_id INTEGER NOT NULL PRIMARY KEY UNIQUE, name CHAR NOT NULL "
    "DEFAULT 'New Folder', parent_id INTEGER, type INTEGER, no_move INTEGER NOT NULL, custom_1 "
    "VARCHAR, custom_2 VARCHAR, custom_3 VARCHAR, custom_4 VARCHAR, custom_5 VARCHAR, sorte "
    "INTEGER NOT NULL, description CHAR, visible INTEGER NOT NULL DEFAULT '1')";

inline constexpr char kCreateFolderParam[] =
    "CREATE TABLE folder_param (folder_id INTEGER NOT NULL, user_id INTEGER NOT NULL, icon_open "
    "INTEGER NOT NULL DEFAULT '0', icon_close INTEGER NOT NULL DEFAULT '0', expand INTEGER NOT "
    "NULL DEFAULT '1', sort_column INTEGER NOT NULL DEFAULT '1', sort_asc INTEGER NOT NULL DEFAULT "
    "'1', font_name VARCHAR NOT NULL DEFAULT 'Arial', font_size INTEGER NOT NULL DEFAULT '8', "
    "font_color NUMERIC NOT NULL DEFAULT '0', font_bold INTEGER NOT NULL DEFAULT '0', custom_1 "
    "VARCHAR, custom_2 VARCHAR, custom_3 VARCHAR, custom_4 VARCHAR, custom_5 VARCHAR, is_selected "
    "INTEGER NOT NULL DEFAULT '0', show_number FLOAT DEFAULT '0', PRIMARY KEY (folder_id, "
    "user_id))";

inline constexpr char kCreateListField[] =
    "CREATE TABLE list_field (folder_id INTEGER NOT NULL, user_id INTEGER NOT NULL, field_id "
    "INTEGER NOT NULL, forder INTEGER, sorte INTEGER NOT NULL DEFAULT '0', asc INTEGER NOT NULL "
    "DEFAULT '1', custom_1 CHAR, custom_2 CHAR, custom_3 CHAR, custom_4 CHAR, custom_5 CHAR, width "
    "INTEGER NOT NULL DEFAULT '100', visible INTEGER NOT NULL DEFAULT '1', align INTEGER NOT NULL "
    "DEFAULT '0', disablesizing INTEGER NOT NULL DEFAULT '0', is_bitmap INTEGER NOT NULL DEFAULT "
    "'1', PRIMARY KEY (folder_id, user_id, field_id))";

inline constexpr char kCreateParam[] =
    "CREATE TABLE param (param_id CHAR NOT NULL PRIMARY KEY UNIQUE, value CHAR, is_encrypted "
    "INTEGER NOT NULL DEFAULT '0')";

inline constexpr char kCreateUserParam[] =
    "CREATE TABLE user_param (user_id INTEGER NOT NULL, param_id CHAR NOT NULL, value CHAR, "
    "is_encrypted INTEGER NOT NULL DEFAULT '1', PRIMARY KEY (user_id, param_id))";

inline constexpr char kCreateUser[] =
    "CREATE TABLE user (user_id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, name VARCHAR "
    "NOT NULL UNIQUE DEFAULT 'Administrator', check_string VARCHAR NOT NULL, computer VARCHAR, "
    "is_registered INTEGER, custom_1 VARCHAR, custom_2 VARCHAR, custom_3 VARCHAR, custom_4 "
    "VARCHAR, custom_5 VARCHAR, icon INTEGER NOT NULL DEFAULT '0', description VARCHAR)";

inline constexpr char kCreateBookmarks[] =
    "CREATE TABLE bookmarks (user_id INTEGER NOT NULL,object_id INTEGER NOT NULL, action INTEGER "
    "DEFAULT '1', custom_1 CHAR, custom_2 CHAR, custom_3 CHAR, custom_4 CHAR, custom_5 CHAR)";

inline constexpr char kCreateSearchHistory[] =
    "CREATE TABLE search_history (user_id INTEGER NOT NULL,history_id INTEGER NOT NULL PRIMARY "
    "KEY AUTOINCREMENT,value CHAR)";

inline constexpr char kCreateWebformParam[] =
    "CREATE TABLE webform_param (user_id INTEGER NOT NULL DEFAULT '1',\tobject_id INTEGER NOT "
    "NULL, action INTEGER NOT NULL DEFAULT '3', custom_1 VARCHAR,custom_2 VARCHAR,custom_3 "
    "VARCHAR, custom_4 VARCHAR, custom_5 VARCHAR,PRIMARY KEY (user_id, object_id))";

inline constexpr char kCreateFiles[] =
    "CREATE TABLE files (file_id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, object_id "
    "INTEGER, name CHAR,path CHAR,value blob, custom_1 CHAR, custom_2 CHAR, custom_3 CHAR, "
    "custom_4 CHAR, custom_5 CHAR)";

inline constexpr char kCreateLogfile[] =
    "CREATE TABLE logfile (event_id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE,Date "
    "CHAR,Event CHAR, Object INTEGER, Information CHAR, User INTEGER, Computer CHAR, IPAddress "
    "CHAR, custom_1 CHAR, custom_2 CHAR, custom_3 CHAR, custom_4 CHAR, custom_5 CHAR)";

// ---- Triggers: dependent rows go before their parent row ----

inline constexpr char kCreateTriggerDeleteUser[] =
    "CREATE TRIGGER delete_user BEFORE DELETE ON user BEGIN DELETE FROM folder_param WHERE "
    "user_id = old.user_id; DELETE FROM list_field WHERE user_id = old.user_id; DELETE FROM "
    "user_param WHERE user_id = old.user_id; DELETE FROM bookmarks WHERE user_id = old.user_id;  "
    "DELETE FROM search_history WHERE user_id = old.user_id; DELETE FROM webform_param WHERE "
    "user_id = old.user_id; END";

inline constexpr char kCreateTriggerDeleteObject[] =
    "CREATE TRIGGER delete_object BEFORE DELETE ON object BEGIN DELETE FROM object_data WHERE "
    "object_id = old.object_id; DELETE FROM object_data_history WHERE object_id = old.object_id; "
    "DELETE FROM bookmarks\tWHERE object_id = old.object_id; DELETE\tFROM webform_param WHERE "
    "object_id = old.object_id; DELETE\tFROM files WHERE object_id = old.object_id; END";

inline constexpr char kCreateTriggerDeleteFolder[] =
    "CREATE TRIGGER delete_folder BEFORE DELETE ON folder BEGIN DELETE FROM folder_param WHERE "
    "folder_id = old.folder_id; DELETE FROM list_field WHERE folder_id = old.folder_id; DELETE "
    "FROM object WHERE folder_id = old.folder_id; END";

// Every CREATE statement of a new database, tables first, in the order they are run.
inline constexpr std::array<const char*, 20> kCreateStatements = {
    kCreateTemplate,
    kCreateField,
    kCreateTemplateFields,
    kCreateObject,
    kCreateObjectData,
    kCreateObjectDataHistory,
    kCreateFolder,
    kCreateFolderParam,
    kCreateListField,
    kCreateParam,
    kCreateUserParam,
    kCreateUser,
    kCreateBookmarks,
    kCreateSearchHistory,
    kCreateWebformParam,
    kCreateFiles,
    kCreateLogfile,
    kCreateTriggerDeleteUser,
    kCreateTriggerDeleteObject,
    kCreateTriggerDeleteFolder,
};

// ---- Fixed contents of a new database ----

// The administrator's (user 1's) initial password, which is also the master key that the
// template's enciphered values and check string are made with.
inline constexpr char kInitialAdminPassword[] = "admin";
inline constexpr char kAdminName[] = "Administrator";
// The system folder deleted records wait in: nothing in it is offered or filled.
inline constexpr int kTrashFolder = 2;

// Whether a field holds a secret that is shown as dots until the user asks to see it: a field
// of type "password" (the password, and custom fields made so), and the fixed fields that hold
// a security code, a PIN, a PUK, a default password or a password answer.
inline bool IsSecretField(int fieldId, const std::string& type) {
    switch (fieldId) {
        case 72:   // Security Code
        case 73:   // Card PIN
        case 88:   // Online Banking PIN
        case 90:   // Password (default)
        case 92:   // Password Answer
        case 104:  // PIN1
        case 105:  // PUK1
        case 106:  // PIN2
        case 107:  // PUK2
            return true;
        default:
            return type == "password";
    }
}

// Whether a secret field holds a password, so that the password generator is offered for it:
// a field of type "password" and the contact's default password.
inline bool IsPasswordField(int fieldId, const std::string& type) {
    return type == "password" || fieldId == kFieldDefaultPassword;
}

struct TemplateDef {
    int id;
    const char* name;
    int icon;
    // Templates that existed before export positions were introduced carry custom_1..3 = '1'
    // and numbered export positions; the later ones (8, 9) have NULL in both.
    bool numbered;
    std::vector<int> fields;  // in export order
};

struct FieldDef {
    int id;
    std::string name;
    const char* type;
    std::optional<int> icon;
    int isList;
    std::optional<int> listOrder;
    int isEncrypted;
    int isPopupMenu;
    int isCustom;
    int isWeb;
};

struct FolderDef {
    int id;
    const char* name;
    std::optional<int> parentId;
    std::optional<int> type;
    int noMove;
    int sorte;
    int visible;
};

// User 1's settings for one folder (folder_param).
struct FolderParamDef {
    int folderId;
    int icon;  // icon_open and icon_close
    int fontColor;
    int fontBold;
    int isSelected;
};

// User 1's list column (list_field) of one folder and field.
struct ListFieldDef {
    int folderId;
    int fieldId;
    int forder;
    int sorte;
    int asc;
    int width;
    int visible;
    int align;
};

// A row of param or user_param; a missing value is stored as NULL.
struct ParamDef {
    const char* id;
    std::optional<std::string> value;
};

// One value of a sample record. The key follows the field's is_encrypted flag.
struct ValueDef {
    int fieldId;
    std::optional<std::string> value;
    const char* webId = nullptr;  // element name and type, web-form fields only
    const char* webType = nullptr;
};

struct SampleRecordDef {
    int objectId;
    int templateId;
    int icon;
    std::vector<ValueDef> values;  // one per field of the template, plus web-form fields
};

// An earlier value of a field (object_data_history): `data` is when it was replaced.
struct HistoryDef {
    int objectId;
    int fieldId;
    std::string data;
    std::string value;
};

struct BookmarkDef {
    int userId;
    int objectId;
    int action;
};

struct UserDef {
    int id;
    const char* name;
    const char* rights;  // eleven integers separated by "/"
    const char* description;
};

const std::vector<TemplateDef>& Templates();
const std::vector<FieldDef>& Fields();  // ids 1..156, in order
const std::vector<FolderDef>& Folders();
const std::vector<FolderParamDef>& AdminFolderParams();
const std::vector<ListFieldDef>& AdminListFields();
const std::vector<ParamDef>& DatabaseParams();
const UserDef& AdminUser();
const std::vector<ParamDef>& AdminUserParams();
const std::vector<SampleRecordDef>& SampleRecords();
const std::vector<HistoryDef>& SampleHistory();
const std::vector<BookmarkDef>& SampleBookmarks();
// webform_param rows (user, web-form record, action).
const std::vector<BookmarkDef>& SampleWebFormParams();

}  // namespace vc::schema
