#include "core/storage/params.h"

#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "exports/vault_core.h"

#include <algorithm>
#include <cstdlib>

namespace vc {
namespace {

// An empty path stands for the session's database, so a caller names a path only to reach another
// one.
std::string PathOrCurrent(const std::string& dbPath) {
    return dbPath.empty() ? Session().databasePath : dbPath;
}

// defaultValue is for a missing row only; a row with an empty value still goes through DecryptInt.
// The key is the session's, whichever database is passed in.
int ReadUserParam(const std::string& paramId, int userId, CppSQLite3DB& db, int defaultValue) {
    RowCiphers ciphers(Session().masterKey);
    CppSQLite3Query q =
        db.Query("SELECT value, is_encrypted FROM user_param WHERE user_id=? AND param_id = ?;",
                 {userId, paramId});
    if (q.AtEnd()) return defaultValue;
    return ciphers.For(q.GetInt("is_encrypted", 0)).DecryptInt(q.GetText("value", ""));
}

// Reads and deciphers user.custom_2; throws on a database error.
std::string ReadRightsString(int userId, CppSQLite3DB& db) {
    CppSQLite3Query q = db.Query("SELECT custom_2 FROM user WHERE user_id=?;", {userId});
    return DecryptPlain(q.GetText("custom_2", ""));
}

// The operation gets an empty master key because DecryptPlain takes none. Errors pass through to
// LoadUserParam and GetUserParamInfo, which report them under their own names.
std::string ReadRightsString(int userId, const std::string& dbPath) {
    DbOperation op(PathOrCurrent(dbPath), "");
    return ReadRightsString(userId, op.db);
}

}  // namespace

// A missing parameter and one stored empty both give "". The master key comes from the caller
// here, not from the session as in ReadUserParam.
std::string ReadDBParam(CppSQLite3DB& db, const std::string& paramId,
                        const std::string& masterKey) {
    RowCiphers ciphers(masterKey);
    CppSQLite3Query q =
        db.Query("SELECT value, is_encrypted FROM param WHERE param_id = ?;", {paramId});
    if (q.AtEnd()) return "";
    return ciphers.For(q.GetInt("is_encrypted", 0)).DecryptString(q.GetText("value", ""));
}

std::string GetDBParamString(const std::string& paramId, const std::string& dbPath,
                             const std::string& masterKey) {
    return RunOnDatabase(PathOrCurrent(dbPath), "", kDbErrorPrefix, " in proc. GetDBParamString.",
                         std::string(),
                         [&](DbOperation& op) { return ReadDBParam(op.db, paramId, masterKey); });
}

std::optional<StoredParam> ReadStoredParam(CppSQLite3DB& db, const std::string& paramId) {
    auto q = db.Query("SELECT value, is_encrypted FROM param WHERE param_id = ?", {paramId});
    if (q.AtEnd()) return std::nullopt;
    return StoredParam{q.GetText(0), q.GetInt(1)};
}

std::vector<std::string> ListParamsWithPrefix(CppSQLite3DB& db, const std::string& prefix) {
    std::vector<std::string> values;
    for (CppSQLite3Query q =
             db.Query("SELECT value  FROM param  WHERE param_id LIKE ?", {prefix + "%"});
         !q.AtEnd(); q.Next())
        values.push_back(q.GetText(0));
    return values;
}

void WriteStoredParam(CppSQLite3DB& db, const std::string& paramId, const std::string& stored) {
    if (db.Execute("UPDATE param SET value = ? WHERE param_id = ?;", {stored, paramId}) == 0)
        db.Execute("INSERT INTO param (param_id, value, is_encrypted) VALUES (?, ?, 0);",
                   {paramId, stored});
}

// "" gives -1, "0" gives 0 and "12" gives 12; a text without a leading number gives 0, as atoi
// does. GetDBParamInt therefore returns -1 for a missing or empty parameter, and for a failed
// read, whose fallback is an empty text.
int DBParamInt(const std::string& text) {
    return text.empty() ? -1 : std::atoi(text.c_str());
}

int GetDBParamInt(const std::string& paramId, const std::string& dbPath,
                  const std::string& masterKey) {
    return DBParamInt(GetDBParamString(paramId, dbPath, masterKey));
}

void WriteDBParam(CppSQLite3DB& db, const std::string& paramId, const std::string& value,
                  const std::string& masterKey) {
    RowCiphers ciphers(masterKey);
    // A missing row is first inserted empty with is_encrypted 0, so the query below finds a flag.
    // A row that exists keeps its flag, and the new value is enciphered to match it.
    if (db.QueryInt("SELECT Count(*) FROM param WHERE param_id = ?;", {paramId}) == 0)
        db.Execute("INSERT INTO param (param_id,value,is_encrypted) VALUES ( ?,'',0);", {paramId});
    CppSQLite3Query q = db.Query("SELECT is_encrypted FROM param WHERE param_id = ?;", {paramId});
    const int isEncrypted = q.GetInt("is_encrypted", 0);
    // Ends the read before the update, so that no cursor is open on the row being rewritten.
    q.Finish();
    db.Execute("UPDATE param   SET value =?  WHERE    param_id =?;",
               {ciphers.For(isEncrypted).EncryptString(value), paramId});
}

namespace {

// Opens the database and runs `body(db)`: nothing on success, else what failed (WriteError).
template <class Body>
std::optional<StorageError> WritingParams(const std::string& dbPath, Body&& body) {
    try {
        DbOperation op(PathOrCurrent(dbPath), "");
        body(op.db);
        return std::nullopt;
    } catch (const CppSQLite3Exception& e) {
        return WriteError(e, kDbErrorPrefix, " in function SetDBParam.");
    }
}

}  // namespace

int SetDBParam(const std::string& paramId, const std::string& value, const std::string& dbPath,
               const std::string& masterKey) {
    const std::optional<StorageError> error = WritingParams(
        dbPath, [&](CppSQLite3DB& db) { WriteDBParam(db, paramId, value, masterKey); });
    if (error) ShowStorageError(*error);
    return error ? 0 : 1;
}

std::optional<StorageError> TestWrite(const std::string& dbPath) {
    return WritingParams(dbPath, [](CppSQLite3DB& db) {
        // SQLite skips rewriting a row whose bytes do not change, so storing "" over "" alone
        // would reach no disk. A changed value within the transaction makes the page dirty: the
        // commit journals it, writes it and syncs, and leaves "testwrite" empty as before.
        db.Execute("BEGIN IMMEDIATE;");
        WriteDBParam(db, "testwrite", "1", "");
        WriteDBParam(db, "testwrite", "", "");
        db.Execute("COMMIT;");
    });
}

// A database error gives 0, not defaultValue, which stands only for a missing row. The overload
// below does the same on an open database.
int GetUserParamInt(const std::string& paramId, int userId, int defaultValue,
                    const std::string& dbPath) {
    return RunOnDatabase(
        PathOrCurrent(dbPath), "", kDbErrorPrefix, " in proc. GetUserParamInt.", 0,
        [&](DbOperation& op) { return ReadUserParam(paramId, userId, op.db, defaultValue); });
}

int GetUserParamInt(const std::string& paramId, int userId, CppSQLite3DB& db, int defaultValue) {
    return ReportingDbErrors(kDbErrorPrefix, " in proc. GetUserParamInt.", 0,
                             [&] { return ReadUserParam(paramId, userId, db, defaultValue); });
}

// Works like WriteDBParam, except that a new row starts with is_encrypted 1. The operation is
// opened with the session's master key because op.For picks the cipher here. Returns 1, or 0 after
// a database error.
int SetUserParam(const std::string& paramId, const std::string& value, int userId,
                 const std::string& dbPath) {
    return RunOnDatabase(
        PathOrCurrent(dbPath), Session().masterKey, kDbErrorPrefix, " in function SetUserParam.", 0,
        [&](DbOperation& op) {
            CppSQLite3DB& db = op.db;
            if (db.QueryInt("SELECT Count(*) FROM user_param WHERE param_id = ? AND user_id = ?;",
                            {paramId, userId}) == 0)
                db.Execute(
                    "INSERT INTO user_param (user_id, param_id,value,is_encrypted) VALUES "
                    "(?, ?,'',1);",
                    {userId, paramId});
            CppSQLite3Query q =
                db.Query("SELECT is_encrypted FROM user_param WHERE param_id = ?AND user_id = ?;",
                         {paramId, userId});
            const int isEncrypted = q.GetInt("is_encrypted", 0);
            q.Finish();
            db.Execute("UPDATE user_param   SET value =?  WHERE    param_id =? AND user_id = ?;",
                       {op.For(isEncrypted).EncryptString(value), paramId, userId});
            return 1;
        });
}

// Empty pieces take no slot: "1//0/5" fills the first three slots with 1, 0 and 5. out must have
// room for kRightsCount numbers, and numbers beyond that are ignored. A text without any piece
// leaves out untouched.
void ParseRightsString(const std::string& text, int32_t* out) {
    int position = 0;
    size_t start = 0;
    while (position < kRightsCount && start <= text.size()) {
        // Without a further slash find gives npos, which min turns into the end of the text; start
        // then passes the size and the loop stops.
        const size_t end = std::min(text.find('/', start), text.size());
        if (end > start) out[position++] = std::atoi(text.substr(start, end - start).c_str());
        start = end + 1;
    }
    // Only the one slot after the last number is set to 0; later slots keep what the caller had
    // there.
    if (position > 0 && position < kRightsCount) out[position] = 0;
}

Rights ReadUserRights(int userId, CppSQLite3DB& db) {
    Rights rights{};
    ParseRightsString(ReadRightsString(userId, db), rights.data());
    return rights;
}

Rights LoadUserParam(int userId, const std::string& dbPath) {
    // Starts at all zeros, and the text is read in full before parsing begins, so a database error
    // returns all zeros.
    Rights rights{};
    ReportingDbErrors(kErrorNoPrefix, " in function LoadUserParam",
                      [&] { ParseRightsString(ReadRightsString(userId, dbPath), rights.data()); });
    return rights;
}

std::string GetUserName(const std::string& userIdText, CppSQLite3DB& db) {
    try {
        CppSQLite3Query q = db.Query("SELECT name  FROM user WHERE user_id = ?;", {userIdText});
        return DecryptPlain(q.GetText("name", ""));
    } catch (const CppSQLite3Exception& e) {
        ShowStorageError({StorageError::Kind::Unreadable, e.Message()});
        return "";
    }
}

}  // namespace vc

// rights must point to kRightsCount integers or be null; with null the text is still read, so
// errors are still reported. The array is not cleared first: after a database error or an empty
// text it holds what the caller put there.
extern "C" void GetUserParamInfo(int32_t userId, std::string dbPath, int32_t* rights) {
    vc::exports::GuardExport([&] {
        vc::ReportingDbErrors(vc::kErrorNoPrefix, " in function GetUserParamInfo", [&] {
            const std::string text = vc::ReadRightsString(userId, dbPath);
            if (rights != nullptr) vc::ParseRightsString(text, rights);
        });
    });
}

// The export above has the type the contract gives it.
VC_EXPORT_MATCHES(GetUserParamInfo);
