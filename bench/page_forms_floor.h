#pragma once
// What the floors of a page's forms share: the lookup value that the index of the forms' sites
// keeps for a site (libsodium alone, as core/webforms/site_index.cpp derives it), and the one
// indexed query that finds the page's web forms by it. A floor that derives the value otherwise
// finds no form, and its check against the system's answer stops the benchmark.
#include "core/storage/schema.h"

#include <sodium.h>

#include <string>

namespace bench {

// The keyed hash of `site`, in hexadecimal: BLAKE2b of the site under a crypto_kdf sub-key of
// the BLAKE2b hash of the master key.
inline std::string SiteLookupValue(const std::string& masterKey, const std::string& site) {
    unsigned char root[crypto_kdf_KEYBYTES];
    crypto_generichash(root, sizeof root, reinterpret_cast<const unsigned char*>(masterKey.data()),
                       masterKey.size(), nullptr, 0);
    unsigned char key[crypto_kdf_KEYBYTES];
    crypto_kdf_derive_from_key(key, sizeof key, 1, "vcsites_", root);
    unsigned char hash[16];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(site.data()),
                       site.size(), key, sizeof key);
    sodium_memzero(root, sizeof root);
    sodium_memzero(key, sizeof key);
    char hex[2 * sizeof hash + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return hex;
}

// The one indexed query of the page's web forms (field 2 holds ?1, the template's number as
// stored) outside the Trash whose site is ?2 (its lookup value), in id order: each form's id
// and stored name; `withAddress` adds its stored address and the action of user ?3 (null when
// the user has none), which the extension's answer holds as well. The joins are in the order
// they run (CROSS JOIN): from the site's index, whatever statistics the file holds.
inline std::string PageFormsQuery(bool withAddress) {
    const std::string trash = std::to_string(vc::schema::kTrashFolder);
    std::string sql = "SELECT s.object_id, n.value";
    if (withAddress) sql += ", a.value, p.action";
    sql +=
        " FROM webform_site s CROSS JOIN object o ON o.object_id = s.object_id AND "
        "o.folder_id <> " +
        trash +
        " CROSS JOIN object_data t ON t.field_id = 2 AND t.object_id = s.object_id AND "
        "t.value = ?1"
        " CROSS JOIN object_data n ON n.field_id = 1 AND n.object_id = s.object_id";
    if (withAddress)
        sql +=
            " CROSS JOIN object_data a ON a.field_id = 100 AND a.object_id = s.object_id"
            " LEFT JOIN webform_param p ON p.user_id = ?3 AND p.object_id = s.object_id";
    return sql + " WHERE s.site = ?2 ORDER BY s.object_id";
}

}  // namespace bench
