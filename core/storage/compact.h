#pragma once
// Compacting a database file: one VACUUM on the caller's connection, a single transaction that
// leaves the file as it was when it fails. Throws CppSQLite3Exception (busy when another
// connection holds the file).
#include "core/storage/cppsqlite3.h"

namespace vc {

void CompactDatabase(CppSQLite3DB& db);

}  // namespace vc
