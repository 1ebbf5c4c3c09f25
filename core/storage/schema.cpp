// The fixed contents of a new database, as data. The template database is generated from these
// tables; nothing here touches a file.
#include "core/storage/schema.h"
#include "core/storage/field_ids.h"

#include <initializer_list>
#include <utility>

namespace vc::schema {

namespace {

// The ids first..last, appended to `out`.
void AddRange(std::vector<int>& out, int first, int last) {
    // Both ends are included, so 1, 8 appends eight ids and 101, 101 appends one. A range with
    // first above last appends nothing.
    for (int id = first; id <= last; ++id) out.push_back(id);
}

// A field list written as ranges: {a, b} is a..b, {a, a} a single id.
std::vector<int> Ids(std::initializer_list<std::pair<int, int>> ranges) {
    // Ranges are appended as written, with no sorting and no removal of duplicates. Their order
    // becomes the template's export order, and an id covered twice would appear twice, which the
    // primary key (template_id, field_id) of template_fields refuses.
    std::vector<int> ids;
    for (const auto& [first, last] : ranges) AddRange(ids, first, last);
    return ids;
}

// Display names of fields 1..156 (index = field id). Fields 111-150 are spare detail fields.
const char* FixedFieldName(int id) {
    // The null entry at index 0 lets a field id be used directly as the index, since ids start at
    // 1. There is no lower bound check, so id must not be negative.
    static const char* const kNames[] = {
        nullptr,
        "Name",                // 1
        "Template",            // 2
        "Created",             // 3
        "Created By",          // 4
        "Modified",            // 5
        "Modified By",         // 6
        "Comments",            // 7
        "Expires",             // 8
        "Login",               // 9
        "Password",            // 10
        "URL",                 // 11
        "Second URL",          // 12
        "Title",               // 13
        "Last Name",           // 14
        "First Name",          // 15
        "Middle Name",         // 16
        "Nickname",            // 17
        "Spouse",              // 18
        "Job Title",           // 19
        "Company",             // 20
        "E-mail",              // 21
        "E-mail 2",            // 22
        "E-mail 3",            // 23
        "ICQ",                 // 24
        "Department",          // 25
        "MSN ID",              // 26
        "AOL IM",              // 27
        "Google IM",           // 28
        "Skype Name",          // 29
        "Yahoo ID",            // 30
        "AOL Name",            // 31
        "Jabber ID",           // 32
        "Anniversary",         // 33
        "Birthday",            // 34
        "Children",            // 35
        "Gender",              // 36
        "Phone",               // 37
        "Assistant Phone",     // 38
        "Business Phone",      // 39
        "Business Phone 2",    // 40
        "Home Phone",          // 41
        "Home Phone 2",        // 42
        "Business Fax",        // 43
        "Home Fax",            // 44
        "Mobile Phone",        // 45
        "Mobile Phone 2",      // 46
        "Car Phone",           // 47
        "Pager",               // 48
        "Other Phone",         // 49
        "Business Address",    // 50
        "Home Address",        // 51
        "Other Address",       // 52
        "Country/Region",      // 53
        "Office Location",     // 54
        "Profession",          // 55
        "Personal Home Page",  // 56
        "Manager's Name",      // 57
        "State",               // 58
        "ZIP/Postal Code",     // 59
        "Business Home Page",  // 60
        "Assistant's Name",    // 61
        "Hobbies",             // 62
        "Language",            // 63
        "Account",             // 64
        "Categories",          // 65
        "Customer ID",         // 66
        "Card Type",           // 67
        "Card Number",         // 68
        "Card Holder",         // 69
        "Valid From",          // 70
        "Valid Thru",          // 71
        "Security Code",       // 72
        "Card PIN",            // 73
        "Issuing Bank",        // 74
        "Bank Phone",          // 75
        "Credit Limit",        // 76
        "Billing Address",     // 77
        "Card Notes",          // 78
        "Referred By",         // 79
        "Bank Name",           // 80
        "Account Holder",      // 81
        "Account Number",      // 82
        "Sort Code",           // 83
        "SWIFT/BIC",           // 84
        "IBAN",                // 85
        "Branch",              // 86
        "Branch Phone",        // 87
        "Online Banking PIN",  // 88
        "User ID (default)",   // 89
        "Password (default)",  // 90
        "Password Question",   // 91
        "Password Answer",     // 92
        "Reference",           // 93
        "Incoming Server",     // 94
        "Outgoing Server",     // 95
        "Incoming Port",       // 96
        "Outgoing Port",       // 97
        "Show on Toolbar",     // 98
        "Autologin",           // 99
        "WebForm URL",         // 100
        "DaduzUdara",          // 101
        "City",                // 102
        "Mobile Operator",     // 103
        "PIN1",                // 104
        "PUK1",                // 105
        "PIN2",                // 106
        "PUK2",                // 107
        "Model",               // 108
        "IMEI",                // 109
        "Remote Dir",          // 110
    };
    // The null entry is not counted: 111 entries give 110, the highest named id.
    constexpr int kNamed = static_cast<int>(sizeof(kNames) / sizeof(kNames[0])) - 1;
    // A name added or dropped in the middle would shift the ids of all names after it; the changed
    // count then stops the build. Two swapped names keep the count and pass unnoticed.
    static_assert(kNamed == 110);
    // Ids above 110 give nullptr, which tells BuildFields to make up a name or take one from
    // kCustom.
    return id <= kNamed ? kNames[id] : nullptr;
}

std::vector<FieldDef> BuildFields() {
    std::vector<FieldDef> fields;
    for (int id = 1; id <= kLastBuiltInField; ++id) {
        // The detail-field defaults; the fixed and custom fields differ below.
        FieldDef f{id, "", "string", 0, 0, 0, 1, 1, 0, 0};
        if (const char* name = FixedFieldName(id))
            f.name = name;
        else if (id <= 150)
            f.name = "Extra Field " + std::to_string(id - 110);
        if (id <= 8) {
            static const char* const kTypes[] = {"string", "int", "date",   "int",
                                                 "date",   "int", "string", "date"};
            f.type = kTypes[id - 1];
            f.icon = id <= 4 ? id : 0;
            f.isList = 1;
            f.listOrder = id <= 4 ? id : 0;
            f.isEncrypted = id <= 2 ? 0 : 1;
            f.isPopupMenu = (id == 1 || id >= 7) ? 1 : 0;
        } else if (id <= 12 || id >= 151) {
            f.icon.reset();
            f.listOrder.reset();
        }
        switch (id) {
            case 10:
                f.type = "password";
                break;
            case 11:
            case 12:
            case 56:
            case 60:
                f.type = "url";
                break;
            case 23:
                f.isPopupMenu = 0;
                break;
            case 33:
                f.type = "data";
                break;
            case 34:
                f.type = "date";
                break;
            case 66:
                f.type = "int";
                break;
            case 98:
            case 99:
                f.type = "int";
                f.isPopupMenu = 0;
                break;
            case 100:
                f.type = "url";
                f.isEncrypted = 0;
                break;
            default:
                break;
        }
        if (id >= 101 && id <= 110) f.isPopupMenu = 0;
        if (id >= 151) {
            f.isCustom = 1;
            static const char* const kCustom[][2] = {
                {"Support Site", "url"},  {"Customer Number", "string"}, {"username", "text"},
                {"password", "password"}, {"remember", "radio"},         {"Account Type", "string"},
            };
            f.name = kCustom[id - 151][0];
            f.type = kCustom[id - 151][1];
            if (id >= 153 && id <= 155) {
                f.isWeb = 1;
                f.isPopupMenu = 0;
            }
        }
        fields.push_back(std::move(f));
    }
    return fields;
}

// Times of the sample records: fixed, so every build writes the same bytes.
constexpr char kSampleCreated[] = "01/15/2024 09:30:00";
// The two password histories in SampleHistory end with this same time, written there as a literal,
// so change them together. Both constants use the stored time format, "%m/%d/%Y %H:%M:%S".
constexpr char kSampleModified[] = "03/02/2024 18:05:41";

// The values of fields 2-6 every sample record has.
void AddStamps(std::vector<ValueDef>& values, int templateId) {
    // The template id is passed separately from the one in the record's own templateId, so callers
    // must give the same number to both. Values are text even for int fields, and the "1" in
    // fields 4 and 6 is the administrator's user id.
    values.push_back({2, std::to_string(templateId)});
    values.push_back({3, kSampleCreated});
    values.push_back({4, "1"});
    values.push_back({5, kSampleModified});
    values.push_back({6, "1"});
}

// Each record lists one value per field of its template, in ascending field order. Template 2 has
// fields 1 to 12 and 101, so the login record has 13 values. When a template's field list changes,
// its sample record must follow.
std::vector<SampleRecordDef> BuildSampleRecords() {
    std::vector<SampleRecordDef> records;

    // The braces hold object id, template id and icon. Object id 5 is repeated in SampleHistory
    // and SampleBookmarks, so renumbering the record means changing those rows too.
    SampleRecordDef login{5, 2, 25, {}};
    login.values.push_back({1, "Example Mail (sample)"});
    AddStamps(login.values, 2);
    login.values.push_back({7, "A sample login record. Replace it with your own or delete it."});
    // A field without a value still gets an entry. SetObjectFieldValue changes only rows that
    // exist, so a record lacking the row could not be given an expiry date through it later.
    login.values.push_back({8, std::nullopt});
    login.values.push_back({9, "jane.doe"});
    login.values.push_back({10, "Tq7#vL2m!pR9"});
    login.values.push_back({11, "https://mail.example.com/"});
    login.values.push_back({12, "https://mail.example.com/help"});
    login.values.push_back({101, std::nullopt});
    records.push_back(std::move(login));

    // SampleWebFormParams refers to this record by its object id, 11.
    SampleRecordDef webForm{11, 7, 187, {}};
    webForm.values.push_back({1, "Example Sign-in (sample)"});
    AddStamps(webForm.values, 7);
    webForm.values.push_back({7, "A sample web form: the toolbar fills these fields on the page."});
    webForm.values.push_back({8, std::nullopt});
    webForm.values.push_back({98, "1"});
    webForm.values.push_back({99, "0"});
    webForm.values.push_back({100, "https://www.example.com/login"});
    webForm.values.push_back({101, std::nullopt});
    // These three are not in template 7's field list; they come on top of its 12 fields, making 15
    // values. The last two items are the page element's name and type.
    webForm.values.push_back({153, "jane.doe", "username", "text"});
    webForm.values.push_back({154, "Wb5$kQ8n@zH3", "password", "password"});
    webForm.values.push_back({155, "1", "remember", "radio"});
    records.push_back(std::move(webForm));

    // Object id 13 is used again by SampleHistory and SampleBookmarks.
    SampleRecordDef mail{13, 6, 42, {}};
    mail.values.push_back({1, "Example E-mail Account (sample)"});
    AddStamps(mail.values, 6);
    mail.values.push_back({7, "A sample e-mail account with its server settings."});
    mail.values.push_back({8, std::nullopt});
    mail.values.push_back({9, "jane.doe@example.com"});
    mail.values.push_back({10, "Xe4&hN7w%cJ1"});
    mail.values.push_back({11, "https://webmail.example.com/"});
    mail.values.push_back({21, "jane.doe@example.com"});
    mail.values.push_back({94, "imap.example.com"});
    mail.values.push_back({95, "smtp.example.com"});
    mail.values.push_back({96, "993"});
    mail.values.push_back({97, "587"});
    mail.values.push_back({101, std::nullopt});
    records.push_back(std::move(mail));
    return records;
}

// Fields 1-8 of one folder's list columns: the common settings, then the folder's own.
void AddListColumns(std::vector<ListFieldDef>& out, int folder) {
    // Appends eight rows per folder, one for each list field. Folders without a branch of their
    // own below, such as 12, keep the common settings.
    for (int field = 1; field <= 8; ++field) {
        // Common settings: position equal to the field id, the sort mark on field 1 only, asc 1,
        // width 100, fields 1 to 4 visible and 5 to 8 hidden, align 0.
        ListFieldDef c{folder, field, field, field == 1 ? 1 : 0, 1, 100, field <= 4 ? 1 : 0, 0};
        // Reverses the asc of the sort column in each folder but 11, so field 1 has asc 1 in
        // folder 11 alone.
        if (field == 1 && folder != 11) c.asc = 0;
        if (folder == 1) {
            static const int kWidths[] = {140, 65, 131, 111};
            // The check keeps the index inside the four widths; fields 5 to 8 stay at 100.
            if (field <= 4) c.width = kWidths[field - 1];
            if (field == 2 || field == 4) c.align = 1;
            if (field == 4) c.asc = 0;
        } else if (folder == 11) {
            static const int kWidths[] = {99, 86, 92};
            if (field <= 3) c.width = kWidths[field - 1];
            // Only the width changes here: field 7 stays hidden in this folder, and the width is
            // kept for when the column is shown.
            if (field == 7) c.width = 244;
        } else if (folder == 18) {
            // Folder 18 shows fields 1, 2 and 7: the two columns hidden here make room for the
            // comments.
            if (field == 3 || field == 4) c.visible = 0;
            if (field == 7) {
                c.visible = 1;
                c.width = 230;
            }
        }
        out.push_back(c);
    }
}

}  // namespace

const std::vector<TemplateDef>& Templates() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; the other accessors work the same way. Each template includes fields 1 to 8 and 101,
    // and none uses the spare fields 111 to 150 or the custom ones.
    static const std::vector<TemplateDef> kTemplates = {
        {1, "General", 173, true, Ids({{1, 8}, {101, 101}})},
        {2, "Login", 25, true, Ids({{1, 12}, {101, 101}})},
        {3, "Credit Card", 165, true, Ids({{1, 8}, {67, 78}, {101, 101}})},
        {4, "Bank Account", 80, true, Ids({{1, 8}, {80, 88}, {101, 101}})},
        {5, "Contact", 174, true,
         Ids({{1, 8},
              {13, 24},
              {26, 28},
              {30, 31},
              {33, 37},
              {39, 39},
              {41, 41},
              {43, 47},
              {50, 53},
              {56, 56},
              {58, 59},
              {79, 79},
              {89, 92},
              {101, 102}})},
        {6, "E-mail Account", 176, true, Ids({{1, 11}, {21, 21}, {94, 97}, {101, 101}})},
        {7, "WebForm", 187, true, Ids({{1, 8}, {98, 101}})},
        {8, "Cell Phone", 149, false, Ids({{1, 8}, {11, 11}, {37, 37}, {101, 101}, {103, 109}})},
        {9, "FTP Server", 119, false, Ids({{1, 11}, {101, 101}, {110, 110}})},
    };
    return kTemplates;
}

const std::vector<FieldDef>& Fields() {
    static const std::vector<FieldDef> kFields = BuildFields();
    return kFields;
}

const std::vector<FolderDef>& Folders() {
    // Parents stand before their children (12 before 13 and 14), so rows can be written in this
    // order. Positions count per parent: under folder 1 they run from 1 for folder 11 to 6 for
    // folder 19, and the 7 of folder 2 puts it last. Id 2 must stay equal to kTrashFolder.
    static const std::vector<FolderDef> kFolders = {
        {1, "My Database", std::nullopt, std::nullopt, 1, 0, 1},
        {2, "Trash", 1, 0, 1, 7, 1},
        {3, "Search Results", 1, 0, 1, 0, 0},
        {4, "Bookmarks", 1, 0, 1, 0, 0},
        {5, "Recently Opened", 1, 0, 1, 0, 0},
        {6, "Expiring", 1, 0, 1, 0, 0},
        {7, "Web Forms", 1, 0, 1, 0, 0},
        {8, "Attachments", 1, 0, 1, 0, 0},
        {9, "Shared", 1, 0, 1, 0, 0},
        {10, "Archive", 1, 0, 1, 0, 0},
        {11, "Important", 1, std::nullopt, 0, 1, 1},
        {12, "Personal", 1, std::nullopt, 0, 2, 1},
        {13, "Contacts", 12, std::nullopt, 0, 1, 1},
        {14, "Finance", 12, std::nullopt, 0, 2, 1},
        {15, "Web Sites", 1, std::nullopt, 0, 3, 1},
        {16, "Work", 1, std::nullopt, 0, 4, 1},
        {18, "E-mail", 1, std::nullopt, 0, 5, 1},
        {19, "Software", 1, std::nullopt, 0, 6, 1},
    };
    return kFolders;
}

const std::vector<FolderParamDef>& AdminFolderParams() {
    // One row for each visible folder, ten in all; the hidden folders 3 to 10 have none. Only
    // folder 1 is marked as selected.
    static const std::vector<FolderParamDef> kParams = {
        {1, 162, 0, 1, 1},  {2, 61, 0, 1, 0},   {11, 70, 255, 0, 0}, {12, 27, 0, 0, 0},
        {13, 190, 0, 0, 0}, {14, 199, 0, 0, 0}, {15, 187, 0, 0, 0},  {16, 190, 0, 0, 0},
        {18, 191, 0, 0, 0}, {19, 39, 0, 0, 0},
    };
    return kParams;
}

const std::vector<ListFieldDef>& AdminListFields() {
    // The lambda fills the list once, during the first call. Folders are taken from
    // AdminFolderParams, so a folder added there gets its columns too: ten folders with eight
    // fields each make 80 rows.
    static const std::vector<ListFieldDef> kColumns = [] {
        std::vector<ListFieldDef> columns;
        for (const auto& folder : AdminFolderParams()) AddListColumns(columns, folder.folderId);
        return columns;
    }();
    return kColumns;
}

const std::vector<ParamDef>& DatabaseParams() {
    // param_id is the table's primary key, so an id may appear only once. The version comes from
    // kCurrentVersion, so raising that constant also changes what a new database reports. An empty
    // text here is a value and is not the same as NULL.
    static const std::vector<ParamDef> kParams = {
        {"dbversion", std::to_string(kCurrentVersion)},
        {"ciphername", "AES-256 (CFB)"},
        {"created", kSampleCreated},
        {"title", "My Passwords"},
        {"subject", ""},
        {"autor", ""},
        {"company", "Home"},
        {"manager", ""},
        {"category", ""},
        {"comments", ""},
        {"bu_path", ""},
        {"bu_date", ""},
        {"recyclebin", "1"},
        {"testwrite", ""},
        {"autversion", "1"},
        {"log", "1"},
        {"logday", "7"},
        {"logpar1", "0"},
        {"logpar2", "0"},
        {"logpar3", "0"},
        {"logpar4", "0"},
        {"logpar5", "1"},
        {"logpar6", "1"},
        {"logpar7", "1"},
        {"logpar8", "0"},
        {"logpar9", "0"},
        {"folderper", "0"},
    };
    return kParams;
}

const UserDef& AdminUser() {
    // Id 1 is the user that the sample stamps, bookmarks and web-form rows refer to.
    static const UserDef kAdmin = {1, kAdminName, "1/1/1/1/1/1/1/1/1/1/1",
                                   "Created with the database; change the initial password."};
    return kAdmin;
}

const std::vector<ParamDef>& AdminUserParams() {
    // Numbers and switches are kept as text, as the value column is CHAR. "autogpassword" has no
    // value and so becomes NULL, unlike the empty texts in DatabaseParams.
    static const std::vector<ParamDef> kParams = {
        {"m_strLength", "12"},   {"m_bLowerCase", "1"},   {"m_bUpperCase", "1"},
        {"m_bNumber", "1"},      {"m_bSpecial", "0"},     {"autogpassword", std::nullopt},
        {"umcol1w", "120"},      {"umcol2w", "100"},      {"umcol3w", "160"},
        {"umcols", "0"},         {"umasc", "1"},          {"customcols", "0"},
        {"customasc", "1"},      {"customcol1w", "100"},  {"customcol2w", "100"},
        {"suppcol1w", "100"},    {"suppcol2w", "100"},    {"folderhd", "1"},
        {"historycol1w", "120"}, {"historycol2w", "160"}, {"panecomments", "1"},
        {"paneobjectdata", "1"}, {"filescols", "0"},      {"filesasc", "1"},
        {"findexpcols", "0"},    {"findexpasc", "1"},
    };
    return kParams;
}

const std::vector<SampleRecordDef>& SampleRecords() {
    static const std::vector<SampleRecordDef> kRecords = BuildSampleRecords();
    return kRecords;
}

const std::vector<HistoryDef>& SampleHistory() {
    // Earlier values of field 10 for records 5 and 13, oldest first within each record. Each time
    // is when that value was replaced, so the last one equals the record's modified time: at that
    // moment the current password took over.
    static const std::vector<HistoryDef> kHistory = {
        {5, 10, "01/20/2024 08:12:03", "jD3!rk8Pz"},
        {5, 10, "02/11/2024 19:40:27", "M0nday#Mail"},
        {5, 10, "03/02/2024 18:05:41", "Fv9@wq2Lx"},
        {13, 10, "01/22/2024 10:01:55", "p4ss-Old-1"},
        {13, 10, "02/14/2024 12:30:00", "p4ss-Old-2"},
        {13, 10, "03/02/2024 18:05:41", "p4ss-Old-3"},
    };
    return kHistory;
}

const std::vector<BookmarkDef>& SampleBookmarks() {
    // Each row is user, record, action. For user 1, IsBookmark therefore gives 1 for record 5, 6
    // for record 13 and -1 for record 11.
    static const std::vector<BookmarkDef> kBookmarks = {{1, 5, 1}, {1, 13, 6}};
    return kBookmarks;
}

const std::vector<BookmarkDef>& SampleWebFormParams() {
    // BookmarkDef is reused because the row has the same three parts. The primary key (user_id,
    // object_id) allows one row per user and record, and action 3 is also the column's default.
    static const std::vector<BookmarkDef> kRows = {{1, 11, 3}};
    return kRows;
}

}  // namespace vc::schema
