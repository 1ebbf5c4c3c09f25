#pragma once
// The rows of the index of web-form sites (tables webform_site and webform_site_key, and the
// triggers on object_data that mark a form's row stale when its address is written or
// removed). What goes into the rows, keyed hashes of the forms' domains, is the business of
// core/webforms/site_index.h. Every function works on the caller's connection, inside its
// transaction if it has one, and throws CppSQLite3Exception on a database error.
#include "core/storage/cppsqlite3.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vc {

// Whether the file holds all the index's tables, indexes and triggers.
bool SiteIndexInstalled(CppSQLite3DB& db);
// Makes the index's tables, indexes and triggers where missing.
void InstallSiteIndex(CppSQLite3DB& db);

// The check value of the key the hashes were made under; nullopt without one.
std::optional<std::string> ReadSiteIndexKeyCheck(CppSQLite3DB& db);
// Whether some form waits to be hashed again.
bool SiteIndexHasStaleRows(CppSQLite3DB& db);

// Empties the index, marks every form with an address stale and records `keyCheck`.
void RestartSiteIndex(CppSQLite3DB& db, const std::string& keyCheck);
// (form id, stored address; "" when it has none) of every stale form.
std::vector<std::pair<int, std::string>> ListStaleSiteForms(CppSQLite3DB& db);
// Removes the stale marks (after ListStaleSiteForms, before their hashes are added).
void DropStaleSiteRows(CppSQLite3DB& db);

// Adds hashes of forms, with its statement prepared once.
class SiteHashWriter {
public:
    explicit SiteHashWriter(CppSQLite3DB& db);
    void Add(int formId, const std::string& hash);

private:
    CppSQLite3Statement add_;
};

// The forms with `hash` among their hashes, each once, in id order.
std::vector<int> ListFormsOfSiteHash(CppSQLite3DB& db, const std::string& hash);

}  // namespace vc
