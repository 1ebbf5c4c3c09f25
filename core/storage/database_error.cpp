/*
 * Turns a database exception into a StorageError value, and such a value into a message box.
 */
#include "core/storage/database_error.h"

#include "core/storage/cppsqlite3.h"
#include "platform/win/message_box.h"

namespace vc {

namespace {
// The value of SQLite's own SQLITE_READONLY.
constexpr int kSqliteReadOnly = 8;
}  // namespace

StorageError DatabaseError(const char* prefix, const CppSQLite3Exception& e,
                           const std::string& suffix) {
    // A null prefix counts as an empty one.
    std::string text = prefix ? prefix : "";
    text += e.Message();
    text += suffix;
    return {StorageError::Kind::Database, std::move(text)};
}

StorageError WriteError(const CppSQLite3Exception& e, const char* prefix,
                        const std::string& suffix) {
    // The fixed text replaces the whole message here: prefix, suffix and SQLite's detail are
    // dropped.
    if (e.Code() == kSqliteReadOnly) return {StorageError::Kind::ReadOnly, "File read-only."};
    return DatabaseError(prefix, e, suffix);
}

void ShowStorageError(const StorageError& error) {
    // These kinds get a box without the error icon; a kind added later gets the icon unless it is
    // listed here.
    const bool plain = error.kind == StorageError::Kind::ReadOnly ||
                       error.kind == StorageError::Kind::LogonFailed ||
                       error.kind == StorageError::Kind::Unreadable;
    platform::ShowMessageBox(error.text, "",
                             plain ? platform::MB_OK : platform::MB_OK | platform::MB_ICONERROR);
}

// Skips WriteError's test, so a read-only code is shown here as an ordinary database error.
void ShowDatabaseError(const char* prefix, const CppSQLite3Exception& e,
                       const std::string& suffix) {
    ShowStorageError(DatabaseError(prefix, e, suffix));
}

}  // namespace vc
