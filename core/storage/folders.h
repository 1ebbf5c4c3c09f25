#pragma once
// The folder table, its per-user looks (folder_param) and the records' place in the tree, a
// statement or two per function. Folder names are enciphered with the built-in key; callers pass
// and get plain names. Every function works on the caller's connection, inside its transaction if
// it has one (callers decide what belongs together), and throws CppSQLite3Exception on a
// database error.
#include "core/storage/cppsqlite3.h"

#include <optional>
#include <string>
#include <vector>

namespace vc {

// The icon of a folder that has no settings of its own.
inline constexpr int kDefaultFolderIcon = 190;

struct FolderRow {
    int id = 0;
    int parent = 0;  // 0: a top folder (the database root has none)
    std::string name;
    bool noMove = false;  // the root and the system folders stay where they are
    int iconClosed = kDefaultFolderIcon;
    int iconOpen = kDefaultFolderIcon;
    long fontColor = 0;  // 0x00BBGGRR
    bool bold = false;
};

// Visible folders in their sibling order, with `userId`'s icons and font; a folder the user
// has no settings for takes those of the first user who has (the database's own).
std::vector<FolderRow> ListVisibleFolders(CppSQLite3DB& db, int userId);

// A visible folder with `userId`'s own settings, as the folder choosers list them.
struct UserFolderRow {
    int id = 0;
    std::string name;
    std::optional<int> parent;
    bool noMove = false;
    int iconOpen = 0;
    int iconClose = 0;
};
// The visible folders `userId` has settings for, ordered by parent and sibling position.
std::vector<UserFolderRow> ListUserFolders(CppSQLite3DB& db, int userId);

// Where a folder hangs: its parent (0 for none) and whether it may move; nullopt when there
// is no such folder.
struct FolderPlace {
    int parent = 0;
    bool noMove = true;
};
std::optional<FolderPlace> ReadFolderPlace(CppSQLite3DB& db, int folder);

// The sibling position after the last child of `parent`.
int NextFolderSorte(CppSQLite3DB& db, int parent);
// How many folders the table holds, visible or not.
int CountFolders(CppSQLite3DB& db);
// The sub-folders of `folder`, in sibling order.
std::vector<int> ListChildFolders(CppSQLite3DB& db, int folder);
// The first visible folder below `parent` named `name`, in sibling order.
std::optional<int> FindVisibleFolder(CppSQLite3DB& db, int parent, const std::string& name);

// Adds a visible folder below `parent` at position `sorte` and gives `userId` the default
// icons for it; returns its id.
int InsertFolder(CppSQLite3DB& db, int parent, const std::string& name, int sorte, int userId);
void SetFolderName(CppSQLite3DB& db, int folder, const std::string& name);
void SetFolderParent(CppSQLite3DB& db, int folder, int parent, int sorte);
// Deletes the folder row; the table's trigger deletes its settings and its records.
void DeleteFolderRow(CppSQLite3DB& db, int folder);

// Moves every record of folder `from` into folder `to`.
void MoveFolderRecords(CppSQLite3DB& db, int from, int to);
// Moves the record into `trash`, noting the folder it came from (custom_2). Returns the rows
// changed (0 for no such record).
int MoveRecordToTrash(CppSQLite3DB& db, int objectId, int trash);
// Puts a record of `trash` back into the folder it came from while that is still there (and
// is not the trash), else into `fallback`. Returns the rows changed (0: not in the trash).
int RestoreRecordFromTrash(CppSQLite3DB& db, int objectId, int trash, int fallback);
// Deletes the record if it lies in `folder`; returns the rows deleted.
int DeleteRecordInFolder(CppSQLite3DB& db, int objectId, int folder);

// Moves one record into `folder`; false when it is already there or does not exist.
bool MoveRecordToFolder(CppSQLite3DB& db, int record, int folder);

}  // namespace vc
