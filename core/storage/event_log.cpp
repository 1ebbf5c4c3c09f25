#include "core/storage/event_log.h"

#include "core/res/strings.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/params.h"
#include "core/storage/records.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

namespace vc {
namespace {

// The fixed address text every event row carries.
constexpr char kEventAddress[] = "100.100.100.100";

// The switch position of each kind 1-7, in kind order.
constexpr int kKindSwitch[] = {kLogLogon, kLogOpenObject, kLogDeleteObject, kLogEditObject,
                               kLogError, kLogNewObject,  kLogDataChanged};

// Guards both the index into kKindSwitch and the string id offset, which fit kinds 1 to 7 only.
bool IsKnownKind(int kind) {
    return kind >= kEventLogon && kind <= kEventDataChanged;
}

std::string ComputerName() {
    // A name that is cut short may come back without its closing zero, so the buffer is zeroed and
    // its last byte is kept out of the call.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

}  // namespace

LogSettings ReadLogSettings(CppSQLite3DB& db, const std::string& masterKey) {
    struct Entry {
        const char* paramId;
        int position;
    };
    // Parameters and positions are numbered differently (logpar4 fills position 7, logpar5
    // position 5), so each pair is spelled out.
    static constexpr Entry kEntries[] = {
        {"logday", kLogDays},          {"log", kLogMaster},         {"logpar1", kLogOpenObject},
        {"logpar2", kLogDeleteObject}, {"logpar3", kLogEditObject}, {"logpar4", kLogNewObject},
        {"logpar5", kLogLogon},        {"logpar6", kLogError},      {"logpar7", kLogDataChanged},
    };
    LogSettings settings{};
    for (const Entry& entry : kEntries)
        settings[entry.position] = DBParamInt(ReadDBParam(db, entry.paramId, masterKey));
    return settings;
}

LogSettings LoadLogSettings(const std::string& dbPath, const std::string& masterKey,
                            const ErrorReport& report) {
    try {
        DbOperation op(dbPath.empty() ? Session().databasePath : dbPath, "");
        return ReadLogSettings(op.db, masterKey);
    } catch (const CppSQLite3Exception& e) {
        report(DatabaseError(kDbErrorPrefix, e, " in proc. GetDBParamString."));
        // As for missing parameters: every switch reads -1, which leaves its events on.
        LogSettings unreadable{};
        std::fill(unreadable.begin(), unreadable.begin() + kLogDataChanged + 1, -1);
        return unreadable;
    }
}

LogSettings LoadLogSettings(const std::string& dbPath, const std::string& masterKey) {
    return LoadLogSettings(dbPath, masterKey, ShowStorageError);
}

std::string EventKindText(int kind) {
    // Kinds 1-7 are the string table's ids 4009-4015 in order.
    return IsKnownKind(kind) ? LoadString(IDS_EVENT_LOGON + kind - kEventLogon) : "Unknown";
}

std::optional<StorageError> AppendLogFileEvent(const std::string& dbPath, int kind, int userId,
                                               const std::string& information, int objectId,
                                               const std::string& extraText1,
                                               const std::string& extraText2, int extraInt) {
    const SessionValues& session = Session();
    if (session.logSettings[kLogMaster] == 0) return std::nullopt;
    if (IsKnownKind(kind) && session.logSettings[kKindSwitch[kind - 1]] == 0) return std::nullopt;
    try {
        DbOperation op(dbPath, session.masterKey);
        const CEncryption& builtIn = op.BuiltIn();
        op.db.Execute(
            "INSERT INTO logfile (Date, Event, Object, Information, User, Computer, "
            "IPAddress, custom_1, custom_2, custom_3, custom_4, custom_5) VALUES (?, "
            "?, ?,? ,? ,? ,? ,? ,? ,? , '','' )",
            {builtIn.EncryptString(CurrentStoredTime()), builtIn.EncryptString(EventKindText(kind)),
             objectId, builtIn.EncryptString(information), userId == -1 ? session.userId : userId,
             builtIn.EncryptString(ComputerName()), builtIn.EncryptString(kEventAddress),
             op.Master().EncryptString(extraText1), op.Master().EncryptString(extraText2),
             extraInt});
        return std::nullopt;
    } catch (const CppSQLite3Exception& e) {
        return DatabaseError(kErrorNoPrefix, e, " in function WriteLogFileEvent");
    }
}

bool WriteLogFileEvent(const std::string& dbPath, int kind, int userId,
                       const std::string& information, int objectId, const std::string& extraText1,
                       const std::string& extraText2, int extraInt) {
    const std::optional<StorageError> error = AppendLogFileEvent(
        dbPath, kind, userId, information, objectId, extraText1, extraText2, extraInt);
    if (error) ShowStorageError(*error);
    return !error;
}

void ClearEventLog(CppSQLite3DB& db) {
    db.Execute("DELETE FROM logfile");
}

}  // namespace vc
