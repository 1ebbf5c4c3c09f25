// VaultCore info DB: a few facts about a database file, one "name: value" line each. Reads only
// what needs no logon: the schema version and the numbers of users, records and web forms.
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "host/commands/commands.h"
#include "host/commands/terminal_text.h"
#include "host/commands/messages.h"

#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

constexpr int kWebFormTemplate = 7;

// The "dbversion" parameter as text: "none" when the row is missing; "unknown" when it is
// stored under a master key, which this command does not have.
std::string SchemaVersion(vc::CppSQLite3DB& db) {
    auto q = db.Query("SELECT value, is_encrypted FROM param WHERE param_id = ?", {"dbversion"});
    if (q.AtEnd()) return "none";
    if (q.GetInt(1) != 0) return "unknown";
    return std::to_string(std::atoi(vc::DecryptPlain(q.GetText(0)).c_str()));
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
        users = db.QueryInt("SELECT count(*) FROM user");
        records = db.QueryInt("SELECT count(*) FROM object");
        // A record's template id is field 2, enciphered with the built-in key.
        webForms = db.QueryInt("SELECT count(*) FROM object_data WHERE field_id = 2 AND value = ?",
                               {vc::EncryptPlain(std::to_string(kWebFormTemplate))});
    } catch (const vc::CppSQLite3Exception& e) {
        // The message names the cause in words, then SQLite's own text.
        return Fail("info", "cannot read " + ForTerminal(DatabaseErrorText(args[0], e)));
    }
    std::printf("schema version: %s\nusers: %d\nrecords: %d\nweb forms: %d\n", version.c_str(),
                users, records, webForms);
    return 0;
}

}  // namespace host
