#pragma once
// How a storage function runs one operation on a database file: it opens the file, has the row
// ciphers at hand (RowCiphers), and turns a database exception into the database error box and
// the function's fallback value.
//
//   return RunOnDatabase(dbPath, masterKey, kErrorNoPrefix, " in function WhatObjects", -1,
//                        [&](DbOperation& op) { return op.db.QueryInt("SELECT ..."); });
//
// Functions that work on a connection their caller holds use ReportingDbErrors alone, and
// RowCiphers for the keys.
#include "core/storage/cppsqlite3.h"
#include "core/storage/database_error.h"
#include "core/storage/encryption.h"

#include <optional>
#include <string>

namespace vc {

// The two ciphers of a database's rows: the user's master key and the built-in key, each keyed
// on first use.
class RowCiphers {
public:
    explicit RowCiphers(std::string masterKey) : masterKey_(std::move(masterKey)) {}

    // The cipher of the user's master key.
    const CEncryption& Master() {
        if (!master_) master_.emplace().SetKey(masterKey_);
        return *master_;
    }
    // The cipher of the built-in key.
    const CEncryption& BuiltIn() {
        if (!builtIn_) builtIn_.emplace().SetKey(BuiltInKey());
        return *builtIn_;
    }
    // The cipher a row's is_encrypted flag names: the master key for non-zero, else the built-in
    // key.
    const CEncryption& For(int isEncrypted) { return isEncrypted != 0 ? Master() : BuiltIn(); }

private:
    std::string masterKey_;
    std::optional<CEncryption> master_;
    std::optional<CEncryption> builtIn_;
};

// One open connection with the row ciphers at hand.
class DbOperation : public RowCiphers {
public:
    DbOperation(const std::string& dbPath, std::string masterKey)
        : RowCiphers(std::move(masterKey)) {
        db.Open(dbPath);
    }

    CppSQLite3DB db;
};

// Runs `body()`; a database exception shows the error box (`prefix`, the error, `suffix`) and
// gives `fallback` (nothing for a body that returns nothing).
template <class T, class Body>
T ReportingDbErrors(const char* prefix, const std::string& suffix, T fallback, Body&& body) {
    try {
        return body();
    } catch (const CppSQLite3Exception& e) {
        ShowDatabaseError(prefix, e, suffix);
        return fallback;
    }
}
template <class Body>
void ReportingDbErrors(const char* prefix, const std::string& suffix, Body&& body) {
    try {
        body();
    } catch (const CppSQLite3Exception& e) {
        ShowDatabaseError(prefix, e, suffix);
    }
}

// Opens `dbPath` and runs `body(operation)` as ReportingDbErrors does.
template <class T, class Body>
T RunOnDatabase(const std::string& dbPath, const std::string& masterKey, const char* prefix,
                const std::string& suffix, T fallback, Body&& body) {
    return ReportingDbErrors(prefix, suffix, std::move(fallback), [&]() -> T {
        DbOperation operation(dbPath, masterKey);
        return body(operation);
    });
}
template <class Body>
void RunOnDatabase(const std::string& dbPath, const std::string& masterKey, const char* prefix,
                   const std::string& suffix, Body&& body) {
    ReportingDbErrors(prefix, suffix, [&] {
        DbOperation operation(dbPath, masterKey);
        body(operation);
    });
}

}  // namespace vc
