#include "core/storage/records.h"

#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/field_ids.h"
#include "core/storage/session.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <locale>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace vc {
namespace {

constexpr int kSqliteConstraint = 19;
constexpr int kNewObjectColor = 16777215;
constexpr int kIconWithoutTemplate = 25;
constexpr int kRootFolder = 1;

std::string PathOrCurrent(const std::string& dbPath) {
    return dbPath.empty() ? Session().databasePath : dbPath;
}

int ReadIsEncrypted(int fieldId, CppSQLite3DB& db) {
    CppSQLite3Query q = db.Query("SELECT  is_encrypted  FROM field WHERE field_id = ?;", {fieldId});
    return q.GetInt("is_encrypted", 0);
}

std::string ReadFieldName(int fieldId, CppSQLite3DB& db) {
    CppSQLite3Query q = db.Query("SELECT name  FROM field WHERE  field_id = ?", {fieldId});
    return DecryptPlain(q.GetText("name", ""));
}

// This is an update only: when the record has no object_data row for the field, nothing is stored
// and no error is raised.
void SetFieldValue(CppSQLite3DB& db, int objectId, int fieldId, const std::string& stored) {
    db.Execute("UPDATE object_data SET value =  ? WHERE    field_id = ? and   object_id = ?;",
               {stored, fieldId, objectId});
}

int BuildNewObjectOn(CppSQLite3DB& db, int templateId, int folderId) {
    const SessionValues& session = Session();
    RowCiphers ciphers(session.masterKey);

    int icon = kIconWithoutTemplate;
    {
        CppSQLite3Query q =
            db.Query("SELECT icon FROM template WHERE    template_id = ?;", {templateId});
        if (!q.AtEnd()) icon = q.GetInt("icon", 0);
    }
    db.Execute("INSERT INTO object (folder_id,icon,color,custom_1) VALUES ( ?,?,?,0);",
               {folderId, icon, kNewObjectColor});
    const int objectId = static_cast<int>(db.LastInsertId());

    std::vector<int> fieldIds;
    {
        CppSQLite3Query q = db.Query(
            "SELECT FIELD.* FROM FIELD INNER JOIN TEMPLATE_FIELDS ON FIELD.field_id = "
            "TEMPLATE_FIELDS.field_id WHERE (((TEMPLATE_FIELDS.template_id)=?));",
            {templateId});
        for (; !q.AtEnd(); q.Next()) fieldIds.push_back(q.GetInt("field_id", 0));
    }
    for (int fieldId : fieldIds)
        db.Execute("INSERT INTO object_data (field_id, object_id) VALUES ( ?,? );",
                   {fieldId, objectId});

    SetFieldValue(db, objectId, kFieldCreator, ciphers.Master().EncryptInt(session.userId));
    SetFieldValue(db, objectId, kFieldCreated, ciphers.Master().EncryptString(CurrentStoredTime()));
    SetFieldValue(db, objectId, kFieldTemplateId, ciphers.BuiltIn().EncryptInt(templateId));
    return objectId;
}

// Reads one to four digits (up to `maxDigits`) at `pos`; false when there is none.
bool ReadNumber(const std::string& text, size_t& pos, size_t maxDigits, int& out) {
    size_t digits = 0;
    out = 0;
    // Reading stops at maxDigits even when more digits follow: with a limit of 4, "20245" gives
    // 2024 and leaves the "5" for the caller's next check to refuse. The cast is needed because
    // isdigit is undefined for negative char values.
    while (pos < text.size() && digits < maxDigits &&
           std::isdigit(static_cast<unsigned char>(text[pos]))) {
        out = out * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits > 0;
}

// Moves past the character only when it matches, so a failed test leaves the position where it
// was.
bool Expect(const std::string& text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// Parses "month/day/year[ hour:minute[:second]]" into a broken-down time; checks every range.
bool ParseStoredTime(const std::string& text, std::tm& tm) {
    size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!ReadNumber(text, pos, 2, month) || !Expect(text, pos, '/') ||
        !ReadNumber(text, pos, 2, day) || !Expect(text, pos, '/') ||
        !ReadNumber(text, pos, 4, year))
        return false;
    // A time part is read only when blanks are followed by more text. "1/2/2024 " is therefore a
    // plain date, while "1/2/2024x" skips this block and fails the end-of-text test further down.
    size_t rest = pos;
    while (rest < text.size() && text[rest] == ' ') ++rest;
    if (rest > pos && rest < text.size()) {
        pos = rest;
        if (!ReadNumber(text, pos, 2, hour) || !Expect(text, pos, ':') ||
            !ReadNumber(text, pos, 2, minute))
            return false;
        // Seconds may be left out, but a colon after the minutes must be followed by at least one
        // digit: "9:05" passes and "9:05:" fails.
        if (pos < text.size() && text[pos] == ':' && !(++pos, ReadNumber(text, pos, 2, second)))
            return false;
    }
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    if (pos != text.size()) return false;

    // February has 29 days in the table, and the leap test then refuses that day in common years:
    // 2/29/2000 passes, 2/29/1900 does not.
    static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month range must be tested before the day, because month 0 or 13 would index outside the
    // table. Years below 100 are refused, so "1/2/24" is not a valid time.
    if (year < 100 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1] ||
        (month == 2 && day == 29 && !leap) || hour > 23 || minute > 59 || second > 59)
        return false;
    // The result is written only after all checks have passed, so a failed parse leaves the
    // caller's structure alone. The structure counts years from 1900 and months from 0: March 2024
    // becomes 124 and 2.
    tm = {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return true;
}

// The user's locale as the environment names it. Building it reads the locale's files, which
// lists of thousands of times cannot afford: the one built last is kept while the environment
// names the same locale.
std::locale UserLocale() {
    // The key joins all eight variables, one per line, so the same name moved from one variable to
    // another gives a different key. An unset variable and an empty one count as the same.
    std::string names;
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LC_CTYPE", "LC_MESSAGES", "LC_MONETARY",
                                 "LC_NUMERIC", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        names += value ? value : "";
        names += '\n';
    }
    static std::mutex lock;
    // The empty start value can never equal a built key, which holds at least eight line ends, so
    // the first call always builds the locale.
    static std::string builtFor;
    static std::locale built = std::locale::classic();
    std::lock_guard<std::mutex> guard(lock);
    if (names != builtFor) {
        // The constructor throws when the environment names a locale the system does not have; the
        // classic locale is used then.
        try {
            built = std::locale("");
        } catch (const std::runtime_error&) {
            built = std::locale::classic();
        }
        // The key is noted after a failure too, so an unknown locale name is not tried again on
        // each call.
        builtFor = names;
    }
    return built;
}

}  // namespace

std::string GetObjectFieldValue(int objectId, int fieldId, const std::string& dbPath,
                                const std::string& masterKey) {
    if (objectId == -1) return "";
    return RunOnDatabase(
        dbPath, masterKey, kErrorNoPrefix, " in function GetObjectFieldValue", std::string(),
        [&](DbOperation& op) {
            // The join brings the value and its field's flag in one query, so the key is chosen
            // from the same read as the text.
            CppSQLite3Query q = op.db.Query(
                "SELECT * FROM object_data, field WHERE object_id = ? and object_data.field_id = "
                "field.field_id and object_data.field_id = ?;",
                {objectId, fieldId});
            const int isEncrypted = q.GetInt("is_encrypted", 0);
            const std::string stored = q.GetText("value", "");
            return (isEncrypted != 0 ? op.Master() : op.BuiltIn()).DecryptString(stored);
        });
}

void SetObjectFieldValue(const std::string& value, int objectId, int fieldId) {
    const SessionValues& session = Session();
    RunOnDatabase(session.databasePath, session.masterKey, kErrorNoPrefix,
                  " in function SetObjectFieldValue", [&](DbOperation& op) {
                      std::string stored;
                      // An empty value is stored as empty text and is not enciphered. Otherwise
                      // the flag picks the key, as it does in GetObjectFieldValue.
                      if (!value.empty())
                          stored = (IsFieldEncrypted(fieldId) != 0 ? op.Master() : op.BuiltIn())
                                       .EncryptString(value);
                      SetFieldValue(op.db, objectId, fieldId, stored);
                  });
}

// The fallback is 1, so when the flag cannot be read the field is treated as enciphered with the
// master key.
int IsFieldEncrypted(int fieldId) {
    return RunOnDatabase(Session().databasePath, "", kErrorNoPrefix,
                         " in function IsFieldEncrypted", 1,
                         [&](DbOperation& op) { return ReadIsEncrypted(fieldId, op.db); });
}

int IsFieldEncrypted(int fieldId, CppSQLite3DB& db) {
    return ReportingDbErrors(kErrorNoPrefix, " in function IsFieldEncrypted", 1,
                             [&] { return ReadIsEncrypted(fieldId, db); });
}

// The column must be one of those named in the query. A null column reads as 0, while -1 stands
// for "no record" or a database error.
int GetObjectParamInt(int objectId, const std::string& column, CppSQLite3DB& db) {
    if (objectId == -1) return -1;
    return ReportingDbErrors(kErrorNoPrefix, " in function GetObjectParamInt", -1, [&] {
        CppSQLite3Query q = db.Query(
            "SELECT folder_id, icon, color, is_default, favourite, custom_1, custom_2, custom_3, "
            "custom_4, custom_5, is_visible, is_expdmsg FROM object WHERE  object_id = ?;",
            {objectId});
        return q.GetInt(column.c_str(), 0);
    });
}

int WhatFolders(const std::string& dbPath) {
    return RunOnDatabase(dbPath, "", kErrorNoPrefix, " in function WhatFolders", -1,
                         [](DbOperation& op) {
                             return op.db.QueryInt("SELECT count(*) FROM folder WHERE visible = 1");
                         });
}

int WhatObjects(const std::string& dbPath) {
    return RunOnDatabase(
        dbPath, "", kErrorNoPrefix, " in function WhatObjects", -1,
        [](DbOperation& op) { return op.db.QueryInt("SELECT count(*) FROM object"); });
}

std::string GetFieldName(int fieldId, const std::string& dbPath) {
    // No master key is passed, because field names are enciphered with the built-in key.
    return RunOnDatabase(PathOrCurrent(dbPath), "", kDbErrorPrefix, " in function GetFieldName.",
                         std::string(),
                         [&](DbOperation& op) { return ReadFieldName(fieldId, op.db); });
}

std::string GetFieldName(int fieldId, CppSQLite3DB& db) {
    return ReportingDbErrors(kDbErrorPrefix, " in function GetFieldName.", std::string(),
                             [&] { return ReadFieldName(fieldId, db); });
}

std::string GetTemplateName(int templateId, const std::string& dbPath) {
    return RunOnDatabase(PathOrCurrent(dbPath), "", kErrorNoPrefix, " in function GetTemplateName",
                         std::string(), [&](DbOperation& op) {
                             CppSQLite3Query q = op.db.Query(
                                 "SELECT name  FROM template WHERE  template_id = ?", {templateId});
                             return op.BuiltIn().DecryptString(q.GetText("name", ""));
                         });
}

int IsBookmark(int objectId, CppSQLite3DB& db) {
    return ReportingDbErrors(kErrorNPrefix, " in function  IsBookmark", -1, [&] {
        CppSQLite3Query q =
            db.Query("SELECT action FROM bookmarks WHERE  user_id = ? and object_id = ?;",
                     {Session().userId, objectId});
        // A missing bookmark and a database error both give -1; a bookmark with a null action
        // gives 0.
        return q.AtEnd() ? -1 : q.GetInt("action", 0);
    });
}

int CreateNewObject(int templateId, int folderId) {
    return RunOnDatabase(
        Session().databasePath, "", kErrorNoPrefix, "CreateNewObject", -1, [&](DbOperation& op) {
            return InTransaction(op.db,
                                 [&] { return BuildNewObjectOn(op.db, templateId, folderId); });
        });
}

int DeleteObject(int objectId) {
    return RunOnDatabase(Session().databasePath, "", kErrorNoPrefix, " in function DeleteObject", 0,
                         [&](DbOperation& op) {
                             // The result is 1 whenever the statement runs, even if no record had
                             // this id.
                             op.db.Execute("DELETE FROM object WHERE object_id = ?;", {objectId});
                             return 1;
                         });
}

namespace {

// The body of InsertCustomField on its connection; returns the field id.
int StoreCustomField(CppSQLite3DB& db, int objectId, const std::string& name,
                     const std::string& stored, const std::string& fieldType, int isWeb,
                     int isPopupMenu) {
    {
        // First choice: the record already has a custom field of this name and type, and only its
        // value is replaced; is_web plays no part in this match. Names are compared in enciphered
        // form, so the match relies on equal names giving equal enciphered text.
        CppSQLite3Query q = db.Query(
            "SELECT FIELD.field_id FROM FIELD, OBJECT_DATA ON FIELD.field_id = "
            "OBJECT_DATA.field_id WHERE FIELD.field_id = OBJECT_DATA.field_id AND FIELD.name "
            "=? AND FIELD.is_custom=1 AND FIELD.type =? AND OBJECT_DATA.object_id=?;",
            {name, fieldType, objectId});
        if (!q.AtEnd()) {
            const int fieldId = q.GetInt("field_id", 0);
            // The read statement is ended before the update, which changes a table it was reading.
            q.Finish();
            db.Execute("UPDATE object_data SET value =? WHERE object_id =? AND field_id = ?",
                       {stored, objectId, fieldId});
            return fieldId;
        }
    }
    int fieldId = 0;
    {
        // Second choice: a field another record already uses is shared, but here is_web must match
        // too. A web and a non-web field of the same name and type thus stay separate catalogue
        // rows.
        CppSQLite3Query q = db.Query(
            "SELECT field_id FROM FIELD WHERE name=? AND is_custom=1 AND type=? AND "
            "is_web=?;",
            {name, fieldType, isWeb});
        if (!q.AtEnd()) fieldId = q.GetInt("field_id", 0);
    }
    // 0 stands for "not found", and only then is a catalogue row added. An existing field keeps
    // its own is_popupmenu value, whatever the caller passed.
    if (fieldId == 0) {
        db.Execute(
            "INSERT INTO field (name, type, is_custom,is_web,is_popupmenu)  VALUES ( ?,? , "
            "1,?,?) ;",
            {name, fieldType, isWeb, isPopupMenu});
        fieldId = static_cast<int>(db.LastInsertId());
    }
    db.Execute("INSERT INTO object_data (field_id, object_id, value) VALUES ( ?,? ,? );",
               {fieldId, objectId, stored});
    return fieldId;
}

}  // namespace

int BuildNewObject(CppSQLite3DB& db, int templateId, int folderId) {
    return BuildNewObjectOn(db, templateId, folderId);
}

void SetObjectFieldValue(CppSQLite3DB& db, RowCiphers& ciphers, const std::string& value,
                         int objectId, int fieldId) {
    std::string stored;
    if (!value.empty()) stored = ciphers.For(ReadIsEncrypted(fieldId, db)).EncryptString(value);
    SetFieldValue(db, objectId, fieldId, stored);
}

int InsertCustomField(CppSQLite3DB& db, RowCiphers& ciphers, int objectId, const std::string& value,
                      const std::string& fieldName, const std::string& fieldType, int isWeb,
                      int isPopupMenu) {
    return StoreCustomField(db, objectId, ciphers.BuiltIn().EncryptString(fieldName),
                            ciphers.Master().EncryptString(value), fieldType, isWeb, isPopupMenu);
}

int InsertCustomField(int objectId, const std::string& value, const std::string& fieldName,
                      const std::string& fieldType, int isWeb, int isPopupMenu) {
    try {
        DbOperation op(Session().databasePath, Session().masterKey);
        CppSQLite3DB& db = op.db;
        const std::string name = op.BuiltIn().EncryptString(fieldName);
        const std::string stored = op.Master().EncryptString(value);
        // The catalogue row and the value are written together: a new field without its value
        // would be left in the catalogue by a failure between the two.
        db.Execute("BEGIN IMMEDIATE;");
        const int fieldId =
            StoreCustomField(db, objectId, name, stored, fieldType, isWeb, isPopupMenu);
        db.Execute("COMMIT;");
        return fieldId;
    } catch (const CppSQLite3Exception& e) {
        // A broken constraint is reported only through the -1 result; other database errors also
        // show the error box.
        if (e.Code() != kSqliteConstraint)
            ShowDatabaseError(kDbErrorPrefix, e, " in proc. InsertCustomField");
        return -1;
    }
}

// Counts the folders from this one up to the top. For 7 under 5 under 1, reading parent 5 makes
// the level 2 and reading parent 1 makes it 3, which is returned. A folder without a parent has
// level 1, and an empty path or a missing folder gives -1.
int GetFolderLevel(int folderId, const std::string& dbPath) {
    if (dbPath.empty()) return -1;
    CppSQLite3DB db;
    db.Open(dbPath);
    int level = 1;
    std::set<int> visited;
    for (int current = folderId;;) {
        CppSQLite3Query q = db.Query(
            "SELECT FOLDER.folder_id, FOLDER.parent_id FROM FOLDER WHERE FOLDER.folder_id=?;",
            {current});
        if (q.AtEnd()) return -1;
        if (q.IsNull("parent_id")) return level;
        const int parent = q.GetInt("parent_id", 0);
        ++level;
        if (parent == kRootFolder) return level;
        // The current folder is noted before its parent is looked up in the set, so a folder that
        // is its own parent is caught as well. Any loop ends with -1 and cannot run forever.
        visited.insert(current);
        if (visited.count(parent) != 0) return -1;
        current = parent;
    }
}

std::string FormatStoredTime(const std::string& stored, bool withTime) {
    if (stored.empty()) return "";
    std::tm utc{};
    if (!ParseStoredTime(stored, utc)) return "";
    // timegm reads the fields as UTC, as they are stored; mktime would take them for local time
    // and shift the result by the zone's offset.
    const time_t when = timegm(&utc);
    std::tm local{};
    if (!localtime_r(&when, &local)) return "";
    std::ostringstream out;
    // The locale must be set before the output, since %x and %X take their date and time layout
    // from it.
    out.imbue(UserLocale());
    out << std::put_time(&local, withTime ? "%x %X" : "%x");
    return out.str();
}

std::string CurrentStoredTime() {
    const time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32] = {};
    // Writes the UTC form that ParseStoredTime reads back, such as "03/07/2024 09:05:02". The
    // month comes first and no locale is involved, so a stored time reads the same for every user.
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &utc);
    return text;
}

}  // namespace vc
