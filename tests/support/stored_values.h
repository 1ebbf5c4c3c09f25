#pragma once
// A record's stored values as the database holds them (enciphered), for tests that check which
// fields a save wrote.
#include "core/storage/cppsqlite3.h"

#include <map>
#include <string>
#include <vector>

namespace testsupport {

// Every stored value of the record by field id, as stored; "<null>" for NULL.
inline std::map<int, std::string> StoredValues(const std::string& path, int objectId) {
    std::map<int, std::string> values;
    vc::CppSQLite3DB db;
    db.Open(path);
    for (auto q =
             db.Query("SELECT field_id, value FROM object_data WHERE object_id = ?", {objectId});
         !q.AtEnd(); q.Next())
        values[q.GetInt(0)] = q.GetText(1, "<null>");
    return values;
}

// The field ids whose stored values differ between two snapshots (or are new in `after`).
inline std::vector<int> ChangedFields(const std::map<int, std::string>& before,
                                      const std::map<int, std::string>& after) {
    std::vector<int> changed;
    for (const auto& [field, value] : after) {
        const auto old = before.find(field);
        if (old == before.end() || old->second != value) changed.push_back(field);
    }
    return changed;
}

}  // namespace testsupport
