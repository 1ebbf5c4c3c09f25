#include "core/storage/backup_rows.h"

#include "core/storage/encryption.h"

#include <cstdlib>

namespace vc {
namespace {

std::string Column(sqlite3_stmt* stmt, int i) {
    const unsigned char* text = sqlite3_column_text(stmt, i);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Every row of `sql` (one text per column), with `bound` bound to its "?" in order; false when
// it cannot be run to its end.
bool Rows(sqlite3* db, const char* sql, std::vector<std::vector<std::string>>& rows,
          const std::vector<std::string>& bound = {}) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
    for (size_t i = 0; i < bound.size(); ++i)
        if (sqlite3_bind_text(stmt, static_cast<int>(i + 1), bound[i].data(),
                              static_cast<int>(bound[i].size()), SQLITE_TRANSIENT) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return false;
        }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) row.push_back(Column(stmt, i));
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

}  // namespace

void UseMemoryJournal(sqlite3* db) {
    sqlite3_exec(db, "PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr);
}

bool ReadIntegrityVerdict(sqlite3* db, std::string& verdict) {
    std::vector<std::vector<std::string>> rows;
    if (!Rows(db, "PRAGMA integrity_check", rows) || rows.empty()) return false;
    verdict = rows[0][0];
    return true;
}

std::set<SchemaObject> ReadSchemaObjects(sqlite3* db) {
    std::set<SchemaObject> objects;
    std::vector<std::vector<std::string>> rows;
    Rows(db, "SELECT type, name, sql FROM sqlite_master", rows);
    for (auto& row : rows) objects.emplace(row[0], row[1], row[2]);
    return objects;
}

std::string ReadPlainParam(sqlite3* db, const std::string& paramId) {
    std::vector<std::vector<std::string>> rows;
    if (!Rows(db, "SELECT value FROM param WHERE param_id = ?", rows, {paramId}) || rows.empty())
        return "";
    return DecryptPlain(rows[0][0]);
}

bool ReadUserCheckStrings(sqlite3* db, std::vector<std::pair<int, std::string>>& users) {
    std::vector<std::vector<std::string>> rows;
    if (!Rows(db, "SELECT user_id, check_string FROM user", rows)) return false;
    for (auto& row : rows) users.emplace_back(std::atoi(row[0].c_str()), std::move(row[1]));
    return true;
}

bool ReadListedUserKeys(sqlite3* db, std::vector<UserKeyColumns>& users) {
    std::vector<std::vector<std::string>> rows;
    if (!Rows(db, "SELECT check_string, custom_4, custom_5 FROM user WHERE custom_1 = 0", rows))
        return false;
    for (auto& row : rows) users.push_back(UserKeyColumns{row[0], row[1], row[2]});
    return true;
}

}  // namespace vc
