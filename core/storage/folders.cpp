/*
 * Reads and changes the folder tree and the place of records in it through single SQL statements
 * with bound values. Names pass through the built-in key on the way in and out, so lookups compare
 * enciphered texts. Nothing here opens a transaction: steps that belong together, such as emptying
 * a folder and deleting it, need one from the caller. Moving to the trash and restoring work as a
 * pair through object.custom_2, which holds the former folder's id.
 */
#include "core/storage/folders.h"

#include "core/storage/encryption.h"

namespace vc {

// The left joins keep folders without any settings. The fallback works column by column: the
// user's own value, then that of the lowest user_id with a row for the folder, then the default
// given to GetInt. A user's row with a NULL colour thus still takes the colour of that first user.
std::vector<FolderRow> ListVisibleFolders(CppSQLite3DB& db, int userId) {
    std::vector<FolderRow> folders;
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
        row.name = DecryptPlain(q.GetText(1, ""));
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

// The inner join leaves out folders for which the user has no settings row, unlike
// ListVisibleFolders, which lends them another user's.
std::vector<UserFolderRow> ListUserFolders(CppSQLite3DB& db, int userId) {
    std::vector<UserFolderRow> folders;
    CEncryption builtIn;
    builtIn.SetKey(BuiltInKey());
    for (CppSQLite3Query q =
             db.Query("SELECT FOLDER.folder_id, FOLDER.name, FOLDER.parent_id, "
                      "FOLDER.type, FOLDER.no_move, FOLDER_PARAM.icon_open, "
                      "FOLDER_PARAM.icon_close, FOLDER.sorte, FOLDER_PARAM.expand, "
                      "FOLDER_PARAM.sort_column, FOLDER_PARAM.sort_asc, "
                      "FOLDER_PARAM.font_name, FOLDER_PARAM.font_size, "
                      "FOLDER_PARAM.font_color, FOLDER_PARAM.font_bold, "
                      "FOLDER_PARAM.is_selected FROM FOLDER INNER JOIN FOLDER_PARAM ON "
                      "FOLDER.folder_id = FOLDER_PARAM.folder_id WHERE "
                      "(((FOLDER_PARAM.user_id)=?) AND FOLDER.visible = 1 ) ORDER BY "
                      "FOLDER.parent_id, FOLDER.sorte;",
                      {userId});
         !q.AtEnd(); q.Next()) {
        UserFolderRow row;
        row.id = q.GetInt("folder_id");
        row.name = builtIn.DecryptString(q.GetText("name"));
        row.noMove = q.GetInt("no_move") != 0;
        row.iconOpen = q.GetInt("icon_open");
        row.iconClose = q.GetInt("icon_close");
        // A NULL parent stays an empty optional here, where ListVisibleFolders turns it into 0.
        if (!q.IsNull("parent_id")) row.parent = q.GetInt("parent_id");
        folders.push_back(std::move(row));
    }
    return folders;
}

std::optional<FolderPlace> ReadFolderPlace(CppSQLite3DB& db, int folder) {
    auto q = db.Query("SELECT parent_id, no_move FROM folder WHERE folder_id = ?", {folder});
    if (q.AtEnd()) return std::nullopt;
    return FolderPlace{q.GetInt(0, 0), q.GetInt(1, 0) != 0};
}

// MAX over no rows is NULL, so the first child gets 1. Children at 1, 2 and 5 give 6: gaps are not
// filled. Hidden children count too.
int NextFolderSorte(CppSQLite3DB& db, int parent) {
    return db.QueryInt("SELECT IFNULL(MAX(sorte), 0) + 1 FROM folder WHERE parent_id = ?",
                       {parent});
}

int CountFolders(CppSQLite3DB& db) {
    return db.QueryInt("SELECT count(*) FROM folder");
}

// Includes hidden folders, unlike FindVisibleFolder.
std::vector<int> ListChildFolders(CppSQLite3DB& db, int folder) {
    std::vector<int> children;
    for (auto q =
             db.Query("SELECT folder_id FROM folder WHERE parent_id = ? ORDER BY sorte", {folder});
         !q.AtEnd(); q.Next())
        children.push_back(q.GetInt(0));
    return children;
}

// The match is exact, including case, because the enciphered texts are compared.
std::optional<int> FindVisibleFolder(CppSQLite3DB& db, int parent, const std::string& name) {
    // Folder names are enciphered with the built-in key, which gives one text for one name.
    auto q = db.Query(
        "SELECT folder_id FROM folder WHERE parent_id = ? AND name = ? AND visible = 1 "
        "ORDER BY sorte",
        {parent, EncryptPlain(name)});
    if (q.AtEnd()) return std::nullopt;
    return q.GetInt(0, 0);
}

int InsertFolder(CppSQLite3DB& db, int parent, const std::string& name, int sorte, int userId) {
    db.Execute(
        "INSERT INTO folder (name, parent_id, type, no_move, sorte, visible) "
        "VALUES (?, ?, NULL, 0, ?, 1)",
        {EncryptPlain(name), parent, sorte});
    // Read before the next insert, which can replace the connection's last row id with its own.
    const int id = static_cast<int>(db.LastInsertId());
    db.Execute(
        "INSERT OR REPLACE INTO folder_param (folder_id, user_id, icon_open, icon_close, "
        "custom_1) VALUES (?, ?, ?, ?, '1')",
        {id, userId, kDefaultFolderIcon, kDefaultFolderIcon});
    return id;
}

void SetFolderName(CppSQLite3DB& db, int folder, const std::string& name) {
    db.Execute("UPDATE folder SET name = ? WHERE folder_id = ?", {EncryptPlain(name), folder});
}

// Checks neither no_move nor whether `parent` lies below `folder`; the caller must settle both
// first, or the tree could get a loop.
void SetFolderParent(CppSQLite3DB& db, int folder, int parent, int sorte) {
    db.Execute("UPDATE folder SET parent_id = ?, sorte = ? WHERE folder_id = ?",
               {parent, sorte, folder});
}

// Records worth keeping must be moved out with MoveFolderRecords first, since the trigger deletes
// those still inside.
void DeleteFolderRow(CppSQLite3DB& db, int folder) {
    db.Execute("DELETE FROM folder WHERE folder_id = ?", {folder});
}

// Leaves custom_2 alone, so the move is not noted for RestoreRecordFromTrash.
void MoveFolderRecords(CppSQLite3DB& db, int from, int to) {
    db.Execute("UPDATE object SET folder_id = ? WHERE folder_id = ?", {to, from});
}

// SQL evaluates both right-hand sides on the old row, so custom_2 gets the folder from before the
// move. A record in folder 7 with trash 3 ends with custom_2 = 7 and folder_id = 3.
int MoveRecordToTrash(CppSQLite3DB& db, int objectId, int trash) {
    return db.Execute(
        "UPDATE object SET custom_2 = folder_id, folder_id = ? WHERE "
        "object_id = ?;",
        {trash, objectId});
}

// With custom_2 = 7, trash 3 and fallback 1, the record returns to 7 if that folder exists, else
// goes to 1. A NULL custom_2 matches no folder and also gives the fallback. So does the trash's
// own id, which is noted when a record already there is trashed again.
int RestoreRecordFromTrash(CppSQLite3DB& db, int objectId, int trash, int fallback) {
    return db.Execute(
        "UPDATE object SET folder_id = COALESCE((SELECT folder_id FROM folder WHERE "
        "folder_id = CAST(object.custom_2 AS INTEGER) AND folder_id <> ?), ?), "
        "custom_2 = NULL WHERE object_id = ? AND folder_id = ?;",
        {trash, fallback, objectId, trash});
}

// Testing the folder in the same statement spares a record that has meanwhile been moved
// elsewhere.
int DeleteRecordInFolder(CppSQLite3DB& db, int objectId, int folder) {
    return db.Execute("DELETE FROM object WHERE object_id = ? AND folder_id = ?;",
                      {objectId, folder});
}

// SQLite counts a matched row as changed even when its value stays the same, so the last condition
// is what yields false for a record already there.
bool MoveRecordToFolder(CppSQLite3DB& db, int record, int folder) {
    return db.Execute("UPDATE object SET folder_id = ? WHERE object_id = ? AND folder_id <> ?",
                      {folder, record, folder}) != 0;
}

}  // namespace vc
