#pragma once
// The schema upgrade. A database written by an earlier version carries a lower schema version in
// the parameter "dbversion"; after every logon UpdateToCurrentVersion brings it to
// kCurrentDBVersion by running the steps UpdateToVersion2 .. UpdateToVersion17 in order,
// starting after the stored version.
//
// Each step opens its own connection and runs its statements and its new "dbversion" in one
// transaction: a step is committed whole or not at all. A step that meets a database error
// shows the error box ("... in proc. UpdateToVersion<N>.") and returns 0, leaving the file as
// it was; the driver then stops, so "dbversion" stays at the last step that completed and the
// failed step runs again, from clean rows, at the next logon.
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
// left alone. 1 when the file is current (or left alone); 0 after a failed step or index, whose
// box has been shown.
int UpdateToCurrentVersion(const std::string& dbPath, const std::string& masterKey);

// The steps: 1 on success, 0 after a database error (shown in the error box). The master key
// is needed by step 3 only.
int UpdateToVersion2(const std::string& dbPath, const std::string& masterKey);
int UpdateToVersion3(const std::string& dbPath, const std::string& masterKey);
int UpdateToVersion4(const std::string& dbPath, const std::string& masterKey);
int UpdateToVersion5(const std::string& dbPath, const std::string& masterKey);
int UpdateToVersion6(const std::string& dbPath, const std::string& masterKey);
int UpdateToVersion7(const std::string& dbPath, const std::string& masterKey);
int UpdateToVersion8(const std::string& dbPath, const std::string& masterKey);
int UpdateToVersion9(const std::string& dbPath, const std::string& masterKey);
int UpdateToVersion10(const std::string& dbPath, const std::string& masterKey);
int UpdateToVersion11(const std::string& dbPath, const std::string& masterKey);
int UpdateToVersion12(const std::string& dbPath, const std::string& masterKey);
int UpdateToVersion13(const std::string& dbPath, const std::string& masterKey);
int UpdateToVersion14(const std::string& dbPath, const std::string& masterKey);
int UpdateToVersion15(const std::string& dbPath, const std::string& masterKey);
int UpdateToVersion16(const std::string& dbPath, const std::string& masterKey);
int UpdateToVersion17(const std::string& dbPath, const std::string& masterKey);

}  // namespace vc
