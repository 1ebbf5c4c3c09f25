#include "core/storage/params.h"

#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "exports/vault_core.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cstdlib>

namespace vc {
namespace {

constexpr int kSqliteReadOnly = 8;

std::string PathOrCurrent(const std::string& dbPath) {
    return dbPath.empty() ? Session().databasePath : dbPath;
}

// The cipher for a row's is_encrypted flag: the master key for non-zero, else the built-in key.
struct RowCiphers {
    explicit RowCiphers(const std::string& masterKey) {
        master.SetKey(masterKey);
        builtIn.SetKey(BuiltInKey());
    }
    const CEncryption& For(int isEncrypted) const { return isEncrypted != 0 ? master : builtIn; }

    CEncryption master;
    CEncryption builtIn;
};

int ReadUserParam(const std::string& paramId, int userId, CppSQLite3DB& db, int defaultValue) {
    const RowCiphers ciphers(Session().masterKey);
    CppSQLite3Query q =
        db.Query("SELECT value, is_encrypted FROM user_param WHERE user_id=? AND param_id = ?;",
                 {userId, paramId});
    if (q.AtEnd()) return defaultValue;
    return ciphers.For(q.GetInt("is_encrypted", 0)).DecryptInt(q.GetText("value", ""));
}

// Reads and deciphers user.custom_2; throws on a database error.
std::string ReadRightsString(int userId, CppSQLite3DB& db) {
    CEncryption builtIn;
    builtIn.SetKey(BuiltInKey());
    CppSQLite3Query q = db.Query("SELECT custom_2 FROM user WHERE user_id=?;", {userId});
    return builtIn.DecryptString(q.GetText("custom_2", ""));
}

std::string ReadRightsString(int userId, const std::string& dbPath) {
    CppSQLite3DB db;
    db.Open(PathOrCurrent(dbPath));
    return ReadRightsString(userId, db);
}

}  // namespace

std::string ReadDBParam(CppSQLite3DB& db, const std::string& paramId,
                        const std::string& masterKey) {
    const RowCiphers ciphers(masterKey);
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

int DBParamInt(const std::string& text) {
    return text.empty() ? -1 : std::atoi(text.c_str());
}

int GetDBParamInt(const std::string& paramId, const std::string& dbPath,
                  const std::string& masterKey) {
    return DBParamInt(GetDBParamString(paramId, dbPath, masterKey));
}

void WriteDBParam(CppSQLite3DB& db, const std::string& paramId, const std::string& value,
                  const std::string& masterKey) {
    const RowCiphers ciphers(masterKey);
    if (db.QueryInt("SELECT Count(*) FROM param WHERE param_id = ?;", {paramId}) == 0)
        db.Execute("INSERT INTO param (param_id,value,is_encrypted) VALUES ( ?,'',0);", {paramId});
    CppSQLite3Query q = db.Query("SELECT is_encrypted FROM param WHERE param_id = ?;", {paramId});
    const int isEncrypted = q.GetInt("is_encrypted", 0);
    q.Finish();
    db.Execute("UPDATE param   SET value =?  WHERE    param_id =?;",
               {ciphers.For(isEncrypted).EncryptString(value), paramId});
}

namespace {

void ShowParamWriteError(const CppSQLite3Exception& e) {
    if (e.Code() == kSqliteReadOnly)
        platform::ShowMessageBox("File read-only.", "", platform::MB_OK);
    else
        ShowDatabaseError(kDbErrorPrefix, e, " in function SetDBParam.");
}

}  // namespace

int SetDBParam(const std::string& paramId, const std::string& value, const std::string& dbPath,
               const std::string& masterKey) {
    try {
        CppSQLite3DB db;
        db.Open(PathOrCurrent(dbPath));
        WriteDBParam(db, paramId, value, masterKey);
        return 1;
    } catch (const CppSQLite3Exception& e) {
        ShowParamWriteError(e);
        return 0;
    }
}

int TestWrite(const std::string& dbPath) {
    try {
        CppSQLite3DB db;
        db.Open(PathOrCurrent(dbPath));
        // SQLite skips rewriting a row whose bytes do not change, so storing "" over "" alone
        // would reach no disk. A changed value within the transaction makes the page dirty: the
        // commit journals it, writes it and syncs, and leaves "testwrite" empty as before.
        db.Execute("BEGIN IMMEDIATE;");
        WriteDBParam(db, "testwrite", "1", "");
        WriteDBParam(db, "testwrite", "", "");
        db.Execute("COMMIT;");
        return 1;
    } catch (const CppSQLite3Exception& e) {
        ShowParamWriteError(e);
        return 0;
    }
}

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

int SetUserParam(const std::string& paramId, const std::string& value, int userId,
                 const std::string& dbPath) {
    try {
        const RowCiphers ciphers(Session().masterKey);
        CppSQLite3DB db;
        db.Open(PathOrCurrent(dbPath));
        if (db.QueryInt("SELECT Count(*) FROM user_param WHERE param_id = ? AND user_id = ?;",
                        {paramId, userId}) == 0)
            db.Execute(
                "INSERT INTO user_param (user_id, param_id,value,is_encrypted) VALUES (?, ?,'',1);",
                {userId, paramId});
        CppSQLite3Query q =
            db.Query("SELECT is_encrypted FROM user_param WHERE param_id = ?AND user_id = ?;",
                     {paramId, userId});
        const int isEncrypted = q.GetInt("is_encrypted", 0);
        q.Finish();
        db.Execute("UPDATE user_param   SET value =?  WHERE    param_id =? AND user_id = ?;",
                   {ciphers.For(isEncrypted).EncryptString(value), paramId, userId});
        return 1;
    } catch (const CppSQLite3Exception& e) {
        ShowDatabaseError(kDbErrorPrefix, e, " in function SetUserParam.");
        return 0;
    }
}

void ParseRightsString(const std::string& text, int32_t* out) {
    int position = 0;
    size_t start = 0;
    while (position < kRightsCount && start <= text.size()) {
        const size_t end = std::min(text.find('/', start), text.size());
        if (end > start) out[position++] = std::atoi(text.substr(start, end - start).c_str());
        start = end + 1;
    }
    if (position > 0 && position < kRightsCount) out[position] = 0;
}

Rights ReadUserRights(int userId, CppSQLite3DB& db) {
    Rights rights{};
    ParseRightsString(ReadRightsString(userId, db), rights.data());
    return rights;
}

Rights LoadUserParam(int userId, const std::string& dbPath) {
    Rights rights{};
    ReportingDbErrors(kErrorNoPrefix, " in function LoadUserParam",
                      [&] { ParseRightsString(ReadRightsString(userId, dbPath), rights.data()); });
    return rights;
}

std::string GetUserName(const std::string& userIdText, CppSQLite3DB& db) {
    try {
        CEncryption builtIn;
        builtIn.SetKey(BuiltInKey());
        CppSQLite3Query q = db.Query("SELECT name  FROM user WHERE user_id = ?;", {userIdText});
        return builtIn.DecryptString(q.GetText("name", ""));
    } catch (const CppSQLite3Exception& e) {
        platform::ShowMessageBox(e.Message(), "", platform::MB_OK);
        return "";
    }
}

}  // namespace vc

extern "C" void GetUserParamInfo(int32_t userId, std::string dbPath, int32_t* rights) {
    try {
        const std::string text = vc::ReadRightsString(userId, dbPath);
        if (rights != nullptr) vc::ParseRightsString(text, rights);
    } catch (const vc::CppSQLite3Exception& e) {
        vc::ShowDatabaseError(vc::kErrorNoPrefix, e, " in function GetUserParamInfo");
    } catch (...) {
    }
}

// The export above has the type the contract gives it.
VC_EXPORT_MATCHES(GetUserParamInfo);
