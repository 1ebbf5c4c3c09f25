#pragma once
// The boxes of storage errors. Storage functions give their errors as values (StorageError);
// the dialogs and exports show them with ShowStorageError. The helpers that report a database
// error and go on with a fallback value (db_operation.h's ReportingDbErrors and RunOnDatabase)
// still show it themselves, through ShowDatabaseError: this is the one file of storage that
// shows a box, and the program's display of boxes decides where it appears
// (platform/ui/message_box.h: on the screen, or as a line on the command line's terminal).
#include "core/storage/storage_error.h"

#include <string>

namespace vc {

// The box for `error`: OK, with the error icon unless the error is a read-only file, a failed
// logon or an unreadable value, which have none.
void ShowStorageError(const StorageError& error);

// ShowStorageError(DatabaseError(prefix, e, suffix)).
void ShowDatabaseError(const char* prefix, const CppSQLite3Exception& e, const std::string& suffix);

}  // namespace vc
