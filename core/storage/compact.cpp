/*
 * Rebuilds the database file with VACUUM, which SQLite refuses inside a transaction.
 */
#include "core/storage/compact.h"

namespace vc {

void CompactDatabase(CppSQLite3DB& db) {
    db.Execute("VACUUM");
}

}  // namespace vc
