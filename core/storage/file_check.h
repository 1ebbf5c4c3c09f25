#pragma once
// The check a database file gets before anybody logs on to it: SQLite's quick integrity check,
// run for a bounded time so that a large file still opens promptly. A file this program knows
// to be whole (check_record.h: checked to the end, changed since only by this program, within
// the week) gets only the check of its header and schema instead. A damaged file is reported
// once, by name, and must then not be written to: every write would build on broken pages.
#include "core/storage/storage_error.h"

#include <optional>
#include <string>

namespace vc {

// How long the check may run; a check that runs out of time counts as passed.
constexpr int kFileCheckBudgetMs = 2000;

// Nothing when the file passed (or the check ran out of time). Otherwise the one thing to tell:
// the damaged-file text naming the file and what to do (Kind::Damaged), or the database error
// when the file could not be read at all.
std::optional<StorageError> CheckDatabaseFile(const std::string& dbPath,
                                              int budgetMs = kFileCheckBudgetMs);

// What the whole check finds wrong with the file, shown to nobody: SQLite's first finding, ""
// for a whole file (or a check out of time). A check that reached the end records its result.
// Throws CppSQLite3Exception when the file cannot be read for another reason (missing, not a
// database).
std::string FindDamage(const std::string& dbPath, int budgetMs = kFileCheckBudgetMs);

// What reading the header and the schema finds wrong with the file ("" for none); throws as
// FindDamage does.
std::string FindHeaderDamage(const std::string& dbPath);

// The damaged-file text for `dbPath` with SQLite's first finding.
std::string DamagedFileText(const std::string& dbPath, const std::string& finding);

}  // namespace vc
