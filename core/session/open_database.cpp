#include "core/session/open_database.h"

#include "core/session/logon_texts.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/event_log.h"
#include "core/storage/file_check.h"
#include "core/storage/params.h"
#include "core/storage/upgrade.h"
#include "core/storage/file_key.h"
#include "core/storage/user_keys.h"
#include "core/storage/users.h"

#include <filesystem>
#include <system_error>

namespace vc {

// A Logon event. A database file that is no longer there (wiped by the duress routine) gets
// none: opening it for the event would fail with an error box.
void WriteLogonEvent(const std::string& dbPath, int userId, const char* information,
                     const ErrorReport& report) {
    std::error_code ec;
    if (!std::filesystem::exists(dbPath, ec)) return;
    if (std::optional<StorageError> error =
            AppendLogFileEvent(dbPath, kEventLogon, userId, information, -1, "", "", -1))
        report(*error);
}

std::optional<std::string> MoveKeyAtLogon(const std::string& dbPath, int userId,
                                          const std::string& key, const std::string* password,
                                          const ErrorReport& report) {
    std::string why;
    try {
        CppSQLite3DB db;
        db.Open(dbPath);
        const std::optional<UserKeyColumns> user = ReadUserKeyColumns(db, userId);
        if (!user || !NeedsMoveToFileKey(*user)) return key;
        return MoveUserToFileKey(db, userId, key, password);
    } catch (const CppSQLite3Exception& e) {
        why = e.Message();
    } catch (const std::exception& e) {
        why = e.what();
    }
    report({StorageError::Kind::KeyNotMoved, kKeyMoveFailed + why + kKeyMoveFailedEnd});
    return std::nullopt;
}

namespace {

// Logs the user on once the schema is current. A failed upgrade step is reported and has left
// the file as it was; the logon ends there (the file is not usable at an older schema) and the
// step runs again at the next logon. So does a failure to read the user's rights.
void Succeed(const std::string& dbPath, std::string& key, int32_t userId, int32_t& loggedOn,
             Rights& rights, const ErrorReport& report, const std::string* password = nullptr) {
    loggedOn = 0;
    if (std::optional<StorageError> error = UpdateToCurrentVersion(dbPath, key)) {
        report(*error);
        return;
    }
    std::optional<std::string> moved = MoveKeyAtLogon(dbPath, userId, key, password, report);
    if (!moved) return;
    key = std::move(*moved);
    try {
        DbOperation op(dbPath, "");
        rights = ReadUserRights(userId, op.db);
    } catch (const CppSQLite3Exception& e) {
        report(DatabaseError(kErrorNoPrefix, e, " in function LoadUserParam"));
        return;
    }
    loggedOn = 1;
    WriteLogonEvent(dbPath, userId, kLogonOk, report);
}

// The dialog branch: OK logs the dialog's user on; Cancel is logged for the user selected then,
// and the caller's key and user id stay as they were.
void LogOnThroughDialog(const std::string& dbPath, std::string& key, int32_t& userId,
                        int32_t& loggedOn, Rights& rights, const LogOnDialog& dialog,
                        const ErrorReport& report) {
    int32_t selected = userId;
    if (std::optional<std::string> master = dialog(dbPath, selected)) {
        key = *master;
        userId = selected;
        Succeed(dbPath, key, userId, loggedOn, rights, report);
        return;
    }
    WriteLogonEvent(dbPath, selected, kLogonCancel, report);
    loggedOn = 0;
}

}  // namespace

void OpenDatabase(const std::string& dbPath, std::string& key, int32_t& userId, int32_t& loggedOn,
                  bool userKnown, Rights& rights, const LogOnDialog& dialog,
                  const ErrorReport& report) {
    loggedOn = 0;
    // A damaged file is not written to, and the write test really writes.
    if (std::optional<StorageError> error = CheckDatabaseFile(dbPath)) {
        report(*error);
        return;
    }
    if (std::optional<StorageError> error = TestWrite(dbPath)) {
        report(*error);
        return;
    }

    try {
        CppSQLite3DB db;
        db.Open(dbPath);
        Session().logSettings = ReadLogSettings(db, key);
        int scheme = DBParamInt(ReadDBParam(db, "autversion", key));
        if (scheme == -1) scheme = 1;
        // From version 5 a user whose custom_1 is not 0 may not log on, known or not.
        const bool listedOnly = DBParamInt(ReadDBParam(db, "dbversion", key)) >= 5;
        if (userKnown) {
            if (const std::optional<std::string> found =
                    ReadLogonCheckString(db, userId, listedOnly)) {
                const std::string& checkString = *found;
                if (key == "NULL") key = "";
                if (VerifyCheckString(key, checkString)) {
                    db.Close();
                    Succeed(dbPath, key, userId, loggedOn, rights, report);
                    return;
                }
                // A user holding a wrapping of the file key may be given their password.
                if (IsWrapping(checkString) && !IsFileKey(key) &&
                    (!key.empty() || IsEmptyPasswordWrapping(checkString))) {
                    const std::optional<UserKeyColumns> user = ReadUserKeyColumns(db, userId);
                    if (std::optional<std::string> opened =
                            user ? OpenUserKey(scheme, *user, key) : std::nullopt) {
                        const std::string password = key;
                        key = *opened;
                        db.Close();
                        Succeed(dbPath, key, userId, loggedOn, rights, report, &password);
                        return;
                    }
                }
            }
        }

        if (CountLogonUsers(db, listedOnly) != 1) {
            db.Close();
            LogOnThroughDialog(dbPath, key, userId, loggedOn, rights, dialog, report);
            return;
        }

        // The one user who may log on.
        userId = FirstLogonUserId(db, listedOnly);
        const std::optional<UserKeyColumns> user = ReadUserKeyColumns(db, userId);
        if (!user) {
            db.Close();
            WriteLogonEvent(dbPath, userId, kLogonCancel, report);
            loggedOn = 0;
            return;
        }
        db.Close();
        // Scheme 1 needs no typing when the password is empty, whatever the key given; scheme
        // 2 unwraps the master key with the incoming key as the password. A moved user keeps
        // what their scheme did: the empty password's wrapping opens without the key, any
        // other is tried with a non-empty key (each try costs a key derivation).
        const bool moved = UserScheme(scheme, *user) == 3;
        const bool typed = moved ? !IsEmptyPasswordWrapping(user->checkString) : scheme == 2;
        const std::string password = typed ? key : "";
        const bool hopeless = moved && typed && (key.empty() || IsFileKey(key));
        std::optional<std::string> opened =
            hopeless ? std::nullopt : OpenUserKey(scheme, *user, password);
        key = opened.value_or(scheme == 2 ? kOpenKeyFailure : "");
        if (opened) {
            Succeed(dbPath, key, userId, loggedOn, rights, report, &password);
            return;
        }
        LogOnThroughDialog(dbPath, key, userId, loggedOn, rights, dialog, report);
    } catch (const CppSQLite3Exception& e) {
        // Nothing more is written: the user has seen what failed, and on failing storage a
        // Cancel event would only fail again with a second box.
        report({StorageError::Kind::LogonFailed, e.Message() + kOpenDbErrorSuffix});
        loggedOn = 0;
    }
}

bool PrepareLogOnDialog(const std::string& dbPath, const std::string& key,
                        const ErrorReport& report) {
    // A file that is missing, damaged or not a database is reported once, before anything else
    // reads it.
    if (std::optional<StorageError> error = CheckDatabaseFile(dbPath)) {
        report(*error);
        return false;
    }
    try {
        DbOperation op(dbPath, "");
        CountUsers(op.db);
    } catch (const CppSQLite3Exception& e) {
        report(DatabaseError(kDbErrorPrefix, e, " in proc. GetUserInfo."));
        return false;
    }
    Session().logSettings = LoadLogSettings(dbPath, key, report);
    return true;
}

}  // namespace vc
