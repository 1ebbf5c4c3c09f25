#include "core/storage/web_form_sites.h"

#include "core/storage/field_ids.h"

namespace vc {
namespace {

// The schema of the index. The triggers run inside every statement that writes an address, so
// no writer can leave a form with a hash of an address it no longer has.
std::string IndexSchema() {
    const std::string address = std::to_string(kFieldWebFormAddress);
    return "CREATE TABLE IF NOT EXISTS webform_site (object_id INTEGER NOT NULL, site TEXT);"
           "CREATE INDEX IF NOT EXISTS webform_site_by_site ON webform_site (site);"
           "CREATE INDEX IF NOT EXISTS webform_site_by_object ON webform_site (object_id);"
           "CREATE TABLE IF NOT EXISTS webform_site_key (id INTEGER PRIMARY KEY CHECK (id = 1), "
           "check_value TEXT NOT NULL);"
           "CREATE TRIGGER IF NOT EXISTS webform_site_insert AFTER INSERT ON object_data "
           "WHEN new.field_id = " +
           address +
           " BEGIN "
           "DELETE FROM webform_site WHERE object_id = new.object_id; "
           "INSERT INTO webform_site (object_id, site) VALUES (new.object_id, NULL); END;"
           "CREATE TRIGGER IF NOT EXISTS webform_site_update AFTER UPDATE ON object_data "
           "WHEN old.field_id = " +
           address + " OR new.field_id = " + address +
           " BEGIN "
           "DELETE FROM webform_site WHERE object_id IN (old.object_id, new.object_id); "
           "INSERT INTO webform_site (object_id, site) SELECT new.object_id, NULL "
           "WHERE new.field_id = " +
           address +
           "; END;"
           "CREATE TRIGGER IF NOT EXISTS webform_site_delete AFTER DELETE ON object_data "
           "WHEN old.field_id = " +
           address +
           " BEGIN "
           "DELETE FROM webform_site WHERE object_id = old.object_id; END;";
}

}  // namespace

bool SiteIndexInstalled(CppSQLite3DB& db) {
    return db.QueryInt(
               "SELECT Count(*) FROM sqlite_master WHERE name IN ('webform_site', "
               "'webform_site_key', 'webform_site_by_site', 'webform_site_by_object', "
               "'webform_site_insert', 'webform_site_update', 'webform_site_delete');") == 7;
}

void InstallSiteIndex(CppSQLite3DB& db) {
    db.Execute(IndexSchema());
}

std::optional<std::string> ReadSiteIndexKeyCheck(CppSQLite3DB& db) {
    CppSQLite3Query q = db.Query("SELECT check_value FROM webform_site_key WHERE id = 1;");
    if (q.AtEnd()) return std::nullopt;
    return q.GetText(0);
}

bool SiteIndexHasStaleRows(CppSQLite3DB& db) {
    return db.QueryInt("SELECT EXISTS (SELECT 1 FROM webform_site WHERE site IS NULL);") != 0;
}

void RestartSiteIndex(CppSQLite3DB& db, const std::string& keyCheck) {
    db.Execute("DELETE FROM webform_site;");
    db.Execute(
        "INSERT INTO webform_site (object_id, site) SELECT object_id, NULL FROM object_data "
        "WHERE field_id = ?;",
        {kFieldWebFormAddress});
    db.Execute("INSERT OR REPLACE INTO webform_site_key (id, check_value) VALUES (1, ?);",
               {keyCheck});
}

std::vector<std::pair<int, std::string>> ListStaleSiteForms(CppSQLite3DB& db) {
    std::vector<std::pair<int, std::string>> stale;
    for (CppSQLite3Query q = db.Query(
             "SELECT webform_site.object_id, object_data.value FROM webform_site LEFT JOIN "
             "object_data ON object_data.field_id = ? AND object_data.object_id = "
             "webform_site.object_id WHERE webform_site.site IS NULL;",
             {kFieldWebFormAddress});
         !q.AtEnd(); q.Next())
        stale.emplace_back(q.GetInt(0), q.GetText(1));
    return stale;
}

void DropStaleSiteRows(CppSQLite3DB& db) {
    db.Execute("DELETE FROM webform_site WHERE site IS NULL;");
}

SiteHashWriter::SiteHashWriter(CppSQLite3DB& db)
    : add_(db, "INSERT INTO webform_site (object_id, site) VALUES (?, ?);") {}

void SiteHashWriter::Add(int formId, const std::string& hash) {
    add_.Execute({formId, hash});
}

std::vector<int> ListFormsOfSiteHash(CppSQLite3DB& db, const std::string& hash) {
    std::vector<int> ids;
    for (CppSQLite3Query q = db.Query(
             "SELECT DISTINCT object_id FROM webform_site WHERE site = ? ORDER BY object_id;",
             {hash});
         !q.AtEnd(); q.Next())
        ids.push_back(q.GetInt(0));
    return ids;
}

}  // namespace vc
