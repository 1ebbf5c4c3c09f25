#include "core/records/folder_store.h"

#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/event_log.h"
#include "core/storage/records.h"
#include "core/storage/session.h"

#include <map>

namespace host {
namespace {

constexpr int kNameField = 1;
constexpr int kModifiedField = 5;
constexpr int kModifierField = 6;

struct Place {
    int parent = 0;
    bool noMove = true;
    bool found = false;
};

Place PlaceOf(vc::CppSQLite3DB& db, int folder) {
    Place place;
    auto q = db.Query("SELECT parent_id, no_move FROM folder WHERE folder_id = ?", {folder});
    if (q.AtEnd()) return place;
    place.parent = q.GetInt(0, 0);
    place.noMove = q.GetInt(1, 0) != 0;
    place.found = true;
    return place;
}

int NextSorte(vc::CppSQLite3DB& db, int parent) {
    return db.QueryInt("SELECT IFNULL(MAX(sorte), 0) + 1 FROM folder WHERE parent_id = ?",
                       {parent});
}

// Whether `folder` is `ancestor` or below it, following parent_id in the table itself.
bool WithinInTable(vc::CppSQLite3DB& db, int folder, int ancestor) {
    // A chain longer than the table is a circle already there: stop.
    const int limit = db.QueryInt("SELECT count(*) FROM folder") + 1;
    for (int step = 0; folder != 0 && step <= limit; ++step) {
        if (folder == ancestor) return true;
        folder = PlaceOf(db, folder).parent;
    }
    return false;
}

}  // namespace

std::vector<FolderRow> ReadFolders(const std::string& path, int userId) {
    std::vector<FolderRow> folders;
    vc::CppSQLite3DB db;
    db.Open(path);
    // A folder the user has no settings for looks as it does for the first user who has.
    for (auto q = db.Query(
             "SELECT folder.folder_id, folder.name, folder.parent_id, folder.no_move, "
             "IFNULL(own.icon_close, first.icon_close), IFNULL(own.icon_open, first.icon_open), "
             "IFNULL(own.font_color, first.font_color), IFNULL(own.font_bold, first.font_bold) "
             "FROM folder LEFT JOIN folder_param AS own ON own.folder_id = folder.folder_id "
             "AND own.user_id = ? LEFT JOIN folder_param AS first ON first.folder_id = "
             "folder.folder_id AND first.user_id = (SELECT MIN(user_id) FROM folder_param "
             "WHERE folder_id = folder.folder_id) "
             "WHERE folder.visible = 1 ORDER BY folder.sorte, folder.folder_id",
             {userId});
         !q.AtEnd(); q.Next()) {
        FolderRow row;
        row.id = q.GetInt(0);
        row.name = vc::DecryptPlain(q.GetText(1, ""));
        row.parent = q.GetInt(2, 0);
        row.noMove = q.GetInt(3, 0) != 0;
        row.iconClosed = q.GetInt(4, kDefaultFolderIcon);
        row.iconOpen = q.GetInt(5, kDefaultFolderIcon);
        row.fontColor = q.GetInt(6, 0);
        row.bold = q.GetInt(7, 0) != 0;
        folders.push_back(std::move(row));
    }
    return folders;
}

bool IsWithin(const std::vector<FolderRow>& folders, int folder, int ancestor) {
    std::map<int, int> parents;
    for (const FolderRow& f : folders) parents[f.id] = f.parent;
    for (size_t step = 0; folder != 0 && step <= folders.size(); ++step) {
        if (folder == ancestor) return true;
        const auto up = parents.find(folder);
        folder = up == parents.end() ? 0 : up->second;
    }
    return false;
}

int CreateFolder(vc::CppSQLite3DB& db, int parent, const std::string& name, int userId) {
    db.Execute(
        "INSERT INTO folder (name, parent_id, type, no_move, sorte, visible) "
        "VALUES (?, ?, NULL, 0, ?, 1)",
        {vc::EncryptPlain(name), parent, NextSorte(db, parent)});
    const int id = static_cast<int>(db.LastInsertId());
    db.Execute(
        "INSERT OR REPLACE INTO folder_param (folder_id, user_id, icon_open, icon_close, "
        "custom_1) VALUES (?, ?, ?, ?, '1')",
        {id, userId, kDefaultFolderIcon, kDefaultFolderIcon});
    return id;
}

int CreateFolder(const std::string& path, int parent, const std::string& name, int userId) {
    vc::CppSQLite3DB db;
    db.Open(path);
    return vc::InTransaction(db, [&] { return CreateFolder(db, parent, name, userId); });
}

int FindOrCreateFolder(vc::CppSQLite3DB& db, int parent, const std::string& name, int userId) {
    // Folder names are enciphered with the built-in key, which gives one text for one name.
    auto q = db.Query(
        "SELECT folder_id FROM folder WHERE parent_id = ? AND name = ? AND visible = 1 "
        "ORDER BY sorte",
        {parent, vc::EncryptPlain(name)});
    if (!q.AtEnd()) return q.GetInt(0, 0);
    q.Finish();
    return CreateFolder(db, parent, name, userId);
}

void RenameFolder(const std::string& path, int folder, const std::string& name) {
    vc::CppSQLite3DB db;
    db.Open(path);
    db.Execute("UPDATE folder SET name = ? WHERE folder_id = ?", {vc::EncryptPlain(name), folder});
}

bool MoveFolder(const std::string& path, int folder, int parent) {
    vc::CppSQLite3DB db;
    db.Open(path);
    return vc::InTransaction(db, [&] {
        const Place place = PlaceOf(db, folder);
        if (!place.found || place.noMove || !PlaceOf(db, parent).found ||
            WithinInTable(db, parent, folder))
            return false;
        if (place.parent == parent) return true;
        db.Execute("UPDATE folder SET parent_id = ?, sorte = ? WHERE folder_id = ?",
                   {parent, NextSorte(db, parent), folder});
        return true;
    });
}

bool DeleteFolder(const std::string& path, int folder) {
    vc::CppSQLite3DB db;
    db.Open(path);
    return vc::InTransaction(db, [&] {
        const Place place = PlaceOf(db, folder);
        if (!place.found || place.noMove || place.parent == 0) return false;
        // The table's trigger deletes the records of a deleted folder: move them out first.
        db.Execute("UPDATE object SET folder_id = ? WHERE folder_id = ?", {place.parent, folder});
        int sorte = NextSorte(db, place.parent);
        std::vector<int> children;
        for (auto q = db.Query("SELECT folder_id FROM folder WHERE parent_id = ? ORDER BY sorte",
                               {folder});
             !q.AtEnd(); q.Next())
            children.push_back(q.GetInt(0));
        for (int child : children)
            db.Execute("UPDATE folder SET parent_id = ?, sorte = ? WHERE folder_id = ?",
                       {place.parent, sorte++, child});
        db.Execute("DELETE FROM folder WHERE folder_id = ?", {folder});
        return true;
    });
}

int MoveRecords(const std::vector<int>& records, int folder) {
    const vc::SessionValues& session = vc::Session();
    std::vector<int> moved;
    std::vector<std::string> names;  // for the events, read with the move
    {
        vc::DbOperation op(session.databasePath, session.masterKey);
        vc::CppSQLite3DB& db = op.db;
        vc::InTransaction(db, [&] {
            if (db.QueryInt("SELECT count(*) FROM folder WHERE folder_id = ?", {folder}) == 0)
                return;
            const std::string modifier = op.Master().EncryptString(std::to_string(session.userId));
            const std::string now = op.Master().EncryptString(vc::CurrentStoredTime());
            for (int record : records) {
                if (db.Execute("UPDATE object SET folder_id = ? WHERE object_id = ? AND "
                               "folder_id <> ?",
                               {folder, record, folder}) == 0)
                    continue;
                db.Execute("UPDATE object_data SET value = ? WHERE field_id = ? AND object_id = ?",
                           {modifier, kModifierField, record});
                db.Execute("UPDATE object_data SET value = ? WHERE field_id = ? AND object_id = ?",
                           {now, kModifiedField, record});
                moved.push_back(record);
                vc::CppSQLite3Query name = db.Query(
                    "SELECT object_data.value, field.is_encrypted FROM object_data JOIN field ON "
                    "field.field_id = object_data.field_id WHERE object_data.object_id = ? AND "
                    "object_data.field_id = ?",
                    {record, kNameField});
                names.push_back(name.AtEnd() ? std::string()
                                             : (name.GetInt(1) != 0 ? op.Master() : op.BuiltIn())
                                                   .DecryptString(name.GetText(0)));
            }
        });
    }
    // The move stands; a disk that fails now loses the events, with one box for all of them.
    for (size_t i = 0; i < moved.size(); ++i)
        if (!vc::WriteLogFileEvent(session.databasePath, vc::kEventEditObject, session.userId,
                                   names[i], moved[i], "", "", 0))
            break;
    return static_cast<int>(moved.size());
}

}  // namespace host
