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
#include "platform/ui/message_box.h"

#include <filesystem>
#include <system_error>

namespace vc {

// A Logon event. A database file that is no longer there (wiped by the duress routine) gets
// none: opening it for the event would fail with an error box.
void WriteLogonEvent(const std::string& dbPath, int userId, const char* information) {
    std::error_code ec;
    if (!std::filesystem::exists(dbPath, ec)) return;
    WriteLogFileEvent(dbPath, kEventLogon, userId, information, -1, "", "", -1);
}

std::optional<std::string> MoveKeyAtLogon(const std::string& dbPath, int userId,
                                          const std::string& key, const std::string* password) {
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
    platform::ShowMessageBox(kKeyMoveFailed + why + kKeyMoveFailedEnd, "",
                             platform::MB_OK | platform::MB_ICONERROR);
    return std::nullopt;
}

namespace {

// Logs the user on once the schema is current. A failed upgrade step has shown its box and left
// the file as it was; the logon ends there (the file is not usable at an older schema) and the
// step runs again at the next logon. So does a failure to read the user's rights.
void Succeed(const std::string& dbPath, std::string& key, int32_t userId, int32_t& loggedOn,
             Rights& rights, const std::string* password = nullptr) {
    loggedOn = 0;
    if (UpdateToCurrentVersion(dbPath, key) == 0) return;
    std::optional<std::string> moved = MoveKeyAtLogon(dbPath, userId, key, password);
    if (!moved) return;
    key = std::move(*moved);
    const bool rightsRead = RunOnDatabase(dbPath, "", kErrorNoPrefix, " in function LoadUserParam",
                                          false, [&](DbOperation& op) {
                                              rights = ReadUserRights(userId, op.db);
                                              return true;
                                          });
    if (!rightsRead) return;
    loggedOn = 1;
    WriteLogonEvent(dbPath, userId, kLogonOk);
}

// The dialog branch: OK logs the dialog's user on; Cancel is logged for the user selected then,
// and the caller's key and user id stay as they were.
void LogOnThroughDialog(const std::string& dbPath, std::string& key, int32_t& userId,
                        int32_t& loggedOn, Rights& rights, const LogOnDialog& dialog) {
    int32_t selected = userId;
    if (std::optional<std::string> master = dialog(dbPath, selected)) {
        key = *master;
        userId = selected;
        Succeed(dbPath, key, userId, loggedOn, rights);
        return;
    }
    WriteLogonEvent(dbPath, selected, kLogonCancel);
    loggedOn = 0;
}

}  // namespace

void OpenDatabase(const std::string& dbPath, std::string& key, int32_t& userId, int32_t& loggedOn,
                  bool userKnown, Rights& rights, const LogOnDialog& dialog) {
    loggedOn = 0;
    // A damaged file is not written to, and the write test really writes; each has shown what
    // went wrong.
    if (CheckDatabaseFile(dbPath) == 0) return;
    if (TestWrite(dbPath) == 0) return;

    try {
        CppSQLite3DB db;
        db.Open(dbPath);
        Session().logSettings = ReadLogSettings(db, key);
        int scheme = DBParamInt(ReadDBParam(db, "autversion", key));
        if (scheme == -1) scheme = 1;
        // From version 5 a user whose custom_1 is not 0 may not log on, known or not.
        const int version = DBParamInt(ReadDBParam(db, "dbversion", key));
        if (userKnown) {
            CppSQLite3Query q = db.Query(
                version >= 5 ? "SELECT check_string FROM user WHERE user_id=? AND custom_1 = 0;"
                             : "SELECT check_string FROM user WHERE user_id=?;",
                {userId});
            if (!q.AtEnd()) {
                const std::string checkString = q.GetText(0);
                q.Finish();
                if (key == "NULL") key = "";
                if (VerifyCheckString(key, checkString)) {
                    db.Close();
                    Succeed(dbPath, key, userId, loggedOn, rights);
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
                        Succeed(dbPath, key, userId, loggedOn, rights, &password);
                        return;
                    }
                }
            }
        }

        const char* countSql = version >= 5 ? "SELECT Count(user_id) FROM user WHERE custom_1 = 0;"
                                            : "SELECT Count(user_id) FROM user;";
        if (db.QueryInt(countSql) != 1) {
            db.Close();
            LogOnThroughDialog(dbPath, key, userId, loggedOn, rights, dialog);
            return;
        }

        // The one user who may log on.
        userId = db.QueryInt(version >= 5 ? "SELECT user_id FROM user WHERE custom_1 = 0;"
                                          : "SELECT user_id FROM user;");
        const std::optional<UserKeyColumns> user = ReadUserKeyColumns(db, userId);
        if (!user) {
            db.Close();
            WriteLogonEvent(dbPath, userId, kLogonCancel);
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
            Succeed(dbPath, key, userId, loggedOn, rights, &password);
            return;
        }
        LogOnThroughDialog(dbPath, key, userId, loggedOn, rights, dialog);
    } catch (const CppSQLite3Exception& e) {
        // Nothing more is written: the user has seen what failed, and on failing storage a
        // Cancel event would only fail again with a second box.
        platform::ShowMessageBox(e.Message() + kOpenDbErrorSuffix, "", platform::MB_OK);
        loggedOn = 0;
    }
}

}  // namespace vc
