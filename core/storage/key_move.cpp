#include "core/storage/key_move.h"
#include "core/storage/field_ids.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vc {

namespace {

// Whether a stored text holds no bytes at all (empty, or line feeds only).
bool HoldsNoBytes(const std::string& stored) {
    return std::none_of(stored.begin(), stored.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/';
    });
}

// "mm/dd/yyyy hh:mm:ss", the form every stored time has.
bool IsStoredTime(const std::string& text) {
    static const char kShape[] = "00/00/0000 00:00:00";
    if (text.size() != std::strlen(kShape)) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) return false;
    }
    return true;
}

// Moves the given columns of the rows `select` yields (rowid first, then the columns, each
// bound to the one "?" of `select` in turn for every key) from one key to the other.
class Mover {
public:
    Mover(CppSQLite3DB& db, const CEncryption& from, const CEncryption& to)
        : db_(db), from_(from), to_(to) {}

    // `table` and `columns` are constants of this file, never outside input.
    void Move(const std::string& table, const std::vector<std::string>& columns,
              const std::string& where, const std::vector<int>& keys) {
        std::string select = "SELECT rowid";
        std::string update = "UPDATE " + table + " SET ";
        for (size_t i = 0; i < columns.size(); ++i) {
            select += ", " + columns[i];
            update += (i ? ", " : "") + columns[i] + " = ?";
        }
        select += " FROM " + table + " WHERE " + where;
        update += " WHERE rowid = ?";
        CppSQLite3Statement read(db_, select);
        CppSQLite3Statement write(db_, update);
        for (int key : keys) {
            // Rows are gathered first and written after, so that no cursor walks rows that
            // are being rewritten.
            std::vector<int64_t> rows;
            for (auto q = read.Query({key}); !q.AtEnd(); q.Next()) rows.push_back(q.GetInt64(0));
            for (int64_t row : rows) MoveRow(table, columns, row, write);
        }
    }

private:
    void MoveRow(const std::string& table, const std::vector<std::string>& columns, int64_t row,
                 CppSQLite3Statement& write) {
        // One row at a time (an attached file may be large), its values taken as they are.
        std::string select = "SELECT ";
        for (size_t i = 0; i < columns.size(); ++i) select += (i ? ", " : "") + columns[i];
        select += " FROM " + table + " WHERE rowid = ?";
        SqlParams values;
        {
            auto q = db_.Query(select, {row});
            if (q.AtEnd()) return;
            for (size_t i = 0; i < columns.size(); ++i) {
                const std::string column = columns[i];
                if (q.Text(static_cast<int>(i)) == nullptr) {
                    values.emplace_back(nullptr);
                    continue;
                }
                const std::string stored = q.GetText(static_cast<int>(i));
                if (IsSealed(stored) && !from_.Seals())
                    values.emplace_back(stored);  // another file key's
                else if (table == "files" && column == "value" && to_.Seals())
                    values.emplace_back(from_.ReencipherFile(stored, to_));
                else
                    values.emplace_back(from_.Reencipher(stored, to_));
            }
        }
        values.emplace_back(row);
        write.Execute(values);
    }

    CppSQLite3DB& db_;
    const CEncryption& from_;
    const CEncryption& to_;
};

}  // namespace

std::vector<int> SharingUsers(CppSQLite3DB& db, const std::string& checkString) {
    std::vector<int> ids;
    for (auto q = db.Query("SELECT user_id FROM user WHERE check_string = ? ORDER BY user_id",
                           {checkString});
         !q.AtEnd(); q.Next())
        ids.push_back(q.GetInt(0));
    return ids;
}

// The records whose values are under `oldKey`, and how many are not.
std::vector<int> OwnRecords(CppSQLite3DB& db, const CEncryption& oldKey, int* others) {
    std::vector<int> own;
    int other = 0;
    for (auto q = db.Query("SELECT o.object_id, d.value FROM object o LEFT JOIN object_data d ON "
                           "d.object_id = o.object_id AND d.field_id = ? ORDER BY o.object_id",
                           {kFieldCreated});
         !q.AtEnd(); q.Next()) {
        const std::string stored = q.GetText(1);
        if (HoldsNoBytes(stored) || IsStoredTime(oldKey.DecryptString(stored)))
            own.push_back(q.GetInt(0));
        else
            ++other;
    }
    if (others) *others = other;
    return own;
}

void MoveValues(CppSQLite3DB& db, const std::vector<int>& users, const std::vector<int>& records,
                const CEncryption& from, const CEncryption& to) {
    Mover mover(db, from, to);
    mover.Move("user", {"description"}, "user_id = ?", users);
    mover.Move("user_param", {"value"}, "user_id = ? AND is_encrypted <> 0", users);
    mover.Move("logfile", {"custom_1", "custom_2"}, "\"User\" = ?", users);
    mover.Move("param", {"value"}, "is_encrypted <> 0 AND ? = 1", {1});
    mover.Move("object_data", {"value"},
               "object_id = ? AND field_id IN (SELECT field_id FROM field WHERE is_encrypted <> "
               "0)",
               records);
    mover.Move("object_data_history", {"data", "value"}, "object_id = ?", records);
    mover.Move("files", {"name", "path", "value", "custom_1", "custom_2"}, "object_id = ?",
               records);
}

}  // namespace vc
