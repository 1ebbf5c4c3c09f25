#pragma once
// The schema upgrade. A database written by an earlier version carries a lower schema version in
// the parameter "dbversion"; after every logon UpdateToCurrentVersion brings it to
// kCurrentDBVersion by running the steps UpdateToVersion2 .. UpdateToVersion17 in order,
// starting after the stored version.
//
// Each step opens its own connection and runs its statements and its new "dbversion" in one
// transaction: a step is committed whole or not at all. A step that meets a database error
// gives it back ("... in proc. UpdateToVersion<N>.", shown by the logon), leaving the file as it
// was; the driver then stops, so "dbversion" stays at the last step that completed and the
// failed step runs again, from clean rows, at the next logon.
#include "core/storage/storage_error.h"

#include <optional>
#include <string>

namespace vc {

constexpr int kCurrentDBVersion = 17;

// Speeds up finding a field by name (filling a web form looks its elements up by name). Rows of
// equal name come back in field_id order as they do from a full scan, so no query's result
// changes. The template database carries the same index.
constexpr const char* kFieldNameIndexName = "field_name_index";
constexpr const char* kCreateFieldNameIndex =
    "CREATE INDEX IF NOT EXISTS field_name_index ON field (name);";

// Runs the steps the stored version still needs (versions 1 .. 16), then makes sure the field
// name index exists (versions 1 .. 17). Versions 0 (missing or not a number) and above 17 are
// left alone. Nothing when the file is current (or left alone); else the database error of the
// version read, the failed step or the index.
std::optional<StorageError> UpdateToCurrentVersion(const std::string& dbPath,
                                                   const std::string& masterKey);

// The steps: nothing on success, else the database error. The master key is needed by step 3
// only.
std::optional<StorageError> UpdateToVersion2(const std::string& dbPath,
                                             const std::string& masterKey);
std::optional<StorageError> UpdateToVersion3(const std::string& dbPath,
                                             const std::string& masterKey);
std::optional<StorageError> UpdateToVersion4(const std::string& dbPath,
                                             const std::string& masterKey);
std::optional<StorageError> UpdateToVersion5(const std::string& dbPath,
                                             const std::string& masterKey);
std::optional<StorageError> UpdateToVersion6(const std::string& dbPath,
                                             const std::string& masterKey);
std::optional<StorageError> UpdateToVersion7(const std::string& dbPath,
                                             const std::string& masterKey);
std::optional<StorageError> UpdateToVersion8(const std::string& dbPath,
                                             const std::string& masterKey);
std::optional<StorageError> UpdateToVersion9(const std::string& dbPath,
                                             const std::string& masterKey);
std::optional<StorageError> UpdateToVersion10(const std::string& dbPath,
                                              const std::string& masterKey);
std::optional<StorageError> UpdateToVersion11(const std::string& dbPath,
                                              const std::string& masterKey);
std::optional<StorageError> UpdateToVersion12(const std::string& dbPath,
                                              const std::string& masterKey);
std::optional<StorageError> UpdateToVersion13(const std::string& dbPath,
                                              const std::string& masterKey);
std::optional<StorageError> UpdateToVersion14(const std::string& dbPath,
                                              const std::string& masterKey);
std::optional<StorageError> UpdateToVersion15(const std::string& dbPath,
                                              const std::string& masterKey);
std::optional<StorageError> UpdateToVersion16(const std::string& dbPath,
                                              const std::string& masterKey);
std::optional<StorageError> UpdateToVersion17(const std::string& dbPath,
                                              const std::string& masterKey);

}  // namespace vc
