#pragma once
// The event log: an audit trail of logons and record operations in table logfile. Whether an
// event is written is decided by the log settings of the session values, loaded from the
// database parameters "log", "logday" and "logpar1" .. "logpar7" whenever an entry point starts
// working on a database. A switch that is 0 turns its events off; any other value, including
// -1 for a missing parameter, leaves them on.
#include "core/storage/cppsqlite3.h"
#include "core/storage/session.h"
#include "core/storage/storage_error.h"

#include <optional>

#include <string>

namespace vc {

// Event kinds.
enum LogEvent : int {
    kEventLogon = 1,
    kEventOpenObject = 2,
    kEventDeleteObject = 3,
    kEventEditObject = 4,
    kEventError = 5,
    kEventNewObject = 6,
    kEventDataChanged = 7,
};

// Positions in LogSettings. Positions 9-12 are not loaded and stay 0.
enum LogSetting : int {
    kLogMaster = 0,        // "log"
    kLogDays = 1,          // "logday": for whoever trims the log; not used when writing
    kLogOpenObject = 2,    // "logpar1"
    kLogDeleteObject = 3,  // "logpar2"
    kLogEditObject = 4,    // "logpar3"
    kLogLogon = 5,         // "logpar5"
    kLogError = 6,         // "logpar6"
    kLogNewObject = 7,     // "logpar4"
    kLogDataChanged = 8,   // "logpar7"
};

// Reads the switches of the database (each as GetDBParamInt reads it, so a missing one is -1).
// A database error is shown once and every switch then reads -1.
LogSettings LoadLogSettings(const std::string& dbPath, const std::string& masterKey);
// The same, telling `report` of the database error instead of showing it.
LogSettings LoadLogSettings(const std::string& dbPath, const std::string& masterKey,
                            const ErrorReport& report);
// The same on an open connection; throws the database error instead of showing it.
LogSettings ReadLogSettings(CppSQLite3DB& db, const std::string& masterKey);
// Deletes every event. Throws CppSQLite3Exception.
void ClearEventLog(CppSQLite3DB& db);

// The text written for an event kind; "Unknown" outside 1-7.
std::string EventKindText(int kind);

// Writes one event row when the loaded switches allow it. Date, event text, information and
// computer name are enciphered with the built-in key, the two extra texts with the current
// master key. A user id of -1 means the current user. A database error shows the error box and
// the event is lost: false then, else true (also when the switches leave the event out).
bool WriteLogFileEvent(const std::string& dbPath, int kind, int userId,
                       const std::string& information, int objectId, const std::string& extraText1,
                       const std::string& extraText2, int extraInt);
// The same, giving the database error back instead of showing it (nothing when the row was
// written or left out).
std::optional<StorageError> AppendLogFileEvent(const std::string& dbPath, int kind, int userId,
                                               const std::string& information, int objectId,
                                               const std::string& extraText1,
                                               const std::string& extraText2, int extraInt);

}  // namespace vc
