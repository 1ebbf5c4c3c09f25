#include "core/webforms/site_index.h"

#include "core/storage/encryption.h"
#include "core/storage/web_form_sites.h"
#include "core/webforms/form_matching.h"

#include <sodium.h>

#include <array>

namespace vc {
namespace {

constexpr size_t kHashBytes = 16;
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "vcsites_";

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
    if (rebuild) RestartSiteIndex(db, Hash(key, "key check"));
    const std::vector<std::pair<int, std::string>> stale = ListStaleSiteForms(db);
    if (stale.empty()) return;
    DropStaleSiteRows(db);
    SiteHashWriter add(db);
    CEncryption builtIn;
    builtIn.SetKey(BuiltInKey());
    for (const auto& [id, stored] : stale)
        for (const std::string& domain : Domains(StoredAddressHost(builtIn.DecryptString(stored))))
            add.Add(id, Hash(key, domain));
}

}  // namespace

std::vector<int> FormsOfSite(CppSQLite3DB& db, const std::string& masterKey,
                             const std::string& site) {
    HashKey key = DeriveHashKey(masterKey);
    const std::string keyCheck = Hash(key, "key check");
    // Read first: a current index needs no write lock, so a page's forms are not kept waiting
    // by another program's long write.
    const auto current = [&] {
        return SiteIndexInstalled(db) && ReadSiteIndexKeyCheck(db) == keyCheck &&
               !SiteIndexHasStaleRows(db);
    };
    try {
        if (!current()) {
            InTransaction(db, [&] {
                InstallSiteIndex(db);
                Refresh(db, key, ReadSiteIndexKeyCheck(db) != keyCheck);
            });
        }
        std::vector<int> ids = ListFormsOfSiteHash(db, Hash(key, site));
        sodium_memzero(key.data(), key.size());
        return ids;
    } catch (...) {
        sodium_memzero(key.data(), key.size());
        throw;
    }
}

std::string SiteHash(const std::string& masterKey, const std::string& site) {
    HashKey key = DeriveHashKey(masterKey);
    std::string hash = Hash(key, site);
    sodium_memzero(key.data(), key.size());
    return hash;
}

}  // namespace vc
