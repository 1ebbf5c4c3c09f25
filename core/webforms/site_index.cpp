#include "core/webforms/site_index.h"

#include "core/storage/encryption.h"
#include "core/webforms/form_matching.h"

#include <sodium.h>

#include <array>

namespace vc {
namespace {

constexpr size_t kHashBytes = 16;
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "vcsites_";

// The schema of the index, made when missing. The triggers run inside every statement that
// writes an address, so no writer can leave a form with a hash of an address it no longer has.
constexpr char kIndexSchema[] =
    "CREATE TABLE IF NOT EXISTS webform_site (object_id INTEGER NOT NULL, site TEXT);"
    "CREATE INDEX IF NOT EXISTS webform_site_by_site ON webform_site (site);"
    "CREATE INDEX IF NOT EXISTS webform_site_by_object ON webform_site (object_id);"
    "CREATE TABLE IF NOT EXISTS webform_site_key (id INTEGER PRIMARY KEY CHECK (id = 1), "
    "check_value TEXT NOT NULL);"
    "CREATE TRIGGER IF NOT EXISTS webform_site_insert AFTER INSERT ON object_data "
    "WHEN new.field_id = 100 BEGIN "
    "DELETE FROM webform_site WHERE object_id = new.object_id; "
    "INSERT INTO webform_site (object_id, site) VALUES (new.object_id, NULL); END;"
    "CREATE TRIGGER IF NOT EXISTS webform_site_update AFTER UPDATE ON object_data "
    "WHEN old.field_id = 100 OR new.field_id = 100 BEGIN "
    "DELETE FROM webform_site WHERE object_id IN (old.object_id, new.object_id); "
    "INSERT INTO webform_site (object_id, site) SELECT new.object_id, NULL "
    "WHERE new.field_id = 100; END;"
    "CREATE TRIGGER IF NOT EXISTS webform_site_delete AFTER DELETE ON object_data "
    "WHEN old.field_id = 100 BEGIN "
    "DELETE FROM webform_site WHERE object_id = old.object_id; END;";

using HashKey = std::array<unsigned char, crypto_kdf_KEYBYTES>;

HashKey DeriveHashKey(const std::string& masterKey) {
    std::array<unsigned char, crypto_kdf_KEYBYTES> root{};
    crypto_generichash(root.data(), root.size(),
                       reinterpret_cast<const unsigned char*>(masterKey.data()), masterKey.size(),
                       nullptr, 0);
    HashKey key{};
    crypto_kdf_derive_from_key(key.data(), key.size(), 1, kKdfContext, root.data());
    sodium_memzero(root.data(), root.size());
    return key;
}

// The keyed hash of `text`, in hexadecimal.
std::string Hash(const HashKey& key, const std::string& text) {
    unsigned char hash[kHashBytes];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size(), key.data(), key.size());
    char hex[2 * kHashBytes + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return hex;
}

// The host and each shorter domain of it: "a.bank.com", "bank.com", "com".
std::vector<std::string> Domains(const std::string& host) {
    std::vector<std::string> domains;
    for (size_t from = 0; from < host.size();) {
        domains.push_back(host.substr(from));
        const size_t dot = host.find('.', from);
        if (dot == std::string::npos) break;
        from = dot + 1;
    }
    return domains;
}

// Hashes every stale form; with `rebuild`, every form first becomes stale.
void Refresh(CppSQLite3DB& db, const HashKey& key, bool rebuild) {
    if (rebuild) {
        db.Execute("DELETE FROM webform_site;");
        db.Execute(
            "INSERT INTO webform_site (object_id, site) SELECT object_id, NULL FROM object_data "
            "WHERE field_id = 100;");
        db.Execute("INSERT OR REPLACE INTO webform_site_key (id, check_value) VALUES (1, ?);",
                   {Hash(key, "key check")});
    }
    std::vector<std::pair<int, std::string>> stale;
    for (CppSQLite3Query q = db.Query(
             "SELECT webform_site.object_id, object_data.value FROM webform_site LEFT JOIN "
             "object_data ON object_data.field_id = 100 AND object_data.object_id = "
             "webform_site.object_id WHERE webform_site.site IS NULL;");
         !q.AtEnd(); q.Next())
        stale.emplace_back(q.GetInt(0), q.GetText(1));
    if (stale.empty()) return;
    db.Execute("DELETE FROM webform_site WHERE site IS NULL;");
    CppSQLite3Statement add(db, "INSERT INTO webform_site (object_id, site) VALUES (?, ?);");
    CEncryption builtIn;
    builtIn.SetKey(BuiltInKey());
    for (const auto& [id, stored] : stale)
        for (const std::string& domain : Domains(StoredAddressHost(builtIn.DecryptString(stored))))
            add.Execute({id, Hash(key, domain)});
}

}  // namespace

std::vector<int> FormsOfSite(CppSQLite3DB& db, const std::string& masterKey,
                             const std::string& site) {
    HashKey key = DeriveHashKey(masterKey);
    const std::string keyCheck = Hash(key, "key check");
    // Read first: a current index needs no write lock, so a page's forms are not kept waiting
    // by another program's long write.
    const auto current = [&] {
        if (db.QueryInt("SELECT Count(*) FROM sqlite_master WHERE name IN ('webform_site', "
                        "'webform_site_key', 'webform_site_by_site', 'webform_site_by_object', "
                        "'webform_site_insert', 'webform_site_update', 'webform_site_delete');") !=
            7)
            return false;
        {
            CppSQLite3Query q = db.Query("SELECT check_value FROM webform_site_key WHERE id = 1;");
            if (q.AtEnd() || q.GetText(0) != keyCheck) return false;
        }
        return db.QueryInt("SELECT EXISTS (SELECT 1 FROM webform_site WHERE site IS NULL);") == 0;
    };
    try {
        if (!current()) {
            db.Execute("BEGIN IMMEDIATE;");
            try {
                db.Execute(kIndexSchema);
                bool sameKey = false;
                {
                    CppSQLite3Query q =
                        db.Query("SELECT check_value FROM webform_site_key WHERE id = 1;");
                    sameKey = !q.AtEnd() && q.GetText(0) == keyCheck;
                }
                Refresh(db, key, !sameKey);
                db.Execute("COMMIT;");
            } catch (...) {
                sqlite3_exec(db.Handle(), "ROLLBACK;", nullptr, nullptr, nullptr);
                throw;
            }
        }
        std::vector<int> ids;
        for (CppSQLite3Query q = db.Query(
                 "SELECT DISTINCT object_id FROM webform_site WHERE site = ? ORDER BY object_id;",
                 {Hash(key, site)});
             !q.AtEnd(); q.Next())
            ids.push_back(q.GetInt(0));
        sodium_memzero(key.data(), key.size());
        return ids;
    } catch (...) {
        sodium_memzero(key.data(), key.size());
        throw;
    }
}

}  // namespace vc
