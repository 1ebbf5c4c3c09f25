// VaultCore info DB: a few facts about a database file, one "name: value" line each. Reads only
// what needs no logon: the schema version and the numbers of users, records and web forms.
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/params.h"
#include "core/storage/record_fields.h"
#include "core/storage/users.h"
#include "host/commands/commands.h"
#include "host/commands/terminal_text.h"
#include "host/commands/messages.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace host {

namespace {

constexpr int kWebFormTemplate = 7;

// The "dbversion" parameter as text: "none" when the row is missing; "unknown" when it is
// stored under a master key, which this command does not have.
std::string SchemaVersion(vc::CppSQLite3DB& db) {
    const std::optional<vc::StoredParam> param = vc::ReadStoredParam(db, "dbversion");
    if (!param) return "none";
    if (param->isEncrypted != 0) return "unknown";
    return std::to_string(std::atoi(vc::DecryptPlain(param->value).c_str()));
}

}  // namespace

int RunInfo(const Args& args) {
    if (args.size() != 1) {
        return Fail("info", "expected one database path (see VaultCore --help)");
    }
    std::string version;
    int users = 0, records = 0, webForms = 0;
    try {
        vc::CppSQLite3DB db;
        db.Open(args[0]);
        version = SchemaVersion(db);
        users = vc::CountUsers(db);
        records = vc::CountRecords(db);
        // A record's template id is enciphered with the built-in key.
        webForms =
            vc::CountRecordsOfTemplate(db, vc::EncryptPlain(std::to_string(kWebFormTemplate)));
    } catch (const vc::CppSQLite3Exception& e) {
        // The message names the cause in words, then SQLite's own text.
        return Fail("info", "cannot read " + ForTerminal(DatabaseErrorText(args[0], e)));
    }
    std::printf("schema version: %s\nusers: %d\nrecords: %d\nweb forms: %d\n", version.c_str(),
                users, records, webForms);
    return 0;
}

}  // namespace host
