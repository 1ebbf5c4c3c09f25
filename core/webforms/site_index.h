#pragma once
// The sites of the stored web-form addresses, kept beside the forms so that a page's forms are
// found without deciphering every stored address. Table webform_site holds, for each form, a
// keyed hash of its host and of each shorter domain of it ("a.bank.com", "bank.com", "com"):
// the page's site is looked up by its own hash. The hash key is derived from the master key, so
// the file shows neither the sites nor which forms share one; table webform_site_key holds a
// check value of the key the hashes were made under.
//
// Triggers on object_data, stored in the file, mark a form's hashes stale (a row with a null
// hash) whenever its address (field 100) is written or removed, whoever writes it: every write
// path of this program, and of older programs too, keeps the index right. Stale rows are hashed
// again at the next lookup; a file without the table, or with hashes under another key, gets
// every form hashed there. The existing tables are not changed.
#include "core/storage/cppsqlite3.h"

#include <string>
#include <vector>

namespace vc {

// The ids of the forms whose address has a host that is `site` or a sub-domain of it, in id
// order: candidates, each still to be confirmed against its deciphered address. Brings the
// index up to date first (within one transaction of its own). `site` must not be empty.
// Throws CppSQLite3Exception.
std::vector<int> FormsOfSite(CppSQLite3DB& db, const std::string& masterKey,
                             const std::string& site);

// The value webform_site holds for `site` under `masterKey`: the keyed hash, in hexadecimal.
std::string SiteHash(const std::string& masterKey, const std::string& site);

}  // namespace vc
