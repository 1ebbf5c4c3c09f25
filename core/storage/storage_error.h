#pragma once
// An error a storage function gives its caller instead of showing it: what went wrong and the
// text the user is told, word for word as the box says it. The caller decides how to tell it:
// a dialog or export shows it in a box (ShowStorageError, database_error.h), the command line
// prints it.
#include <functional>
#include <string>

namespace vc {

class CppSQLite3Exception;

struct StorageError {
    enum class Kind {
        Database,     // a database error: prefix, SQLite's message, where it happened
        Damaged,      // the file is damaged and must not be written to (DamagedFileText)
        ReadOnly,     // the file cannot be written: "File read-only."
        LogonFailed,  // the logon could not read the file: SQLite's message, "in proc. OpenDB"
        KeyNotMoved,  // the user's values could not be moved to the file key (user_keys.h)
        Unreadable,   // a value could not be read: SQLite's message alone
    };
    Kind kind = Kind::Database;
    std::string text;
};

// Tells the user of an error where a function goes on after it (the logon, say, which ends there
// but still writes its event): the dialogs and exports pass ShowStorageError.
using ErrorReport = std::function<void(const StorageError& error)>;

// The database error: `prefix` (kDbErrorPrefix, ...), SQLite's message, `suffix`.
StorageError DatabaseError(const char* prefix, const CppSQLite3Exception& e,
                           const std::string& suffix);

// What a failed write of the file tells: "File read-only." for a read-only file, else the
// database error with `prefix` and `suffix`.
StorageError WriteError(const CppSQLite3Exception& e, const char* prefix,
                        const std::string& suffix);

}  // namespace vc
