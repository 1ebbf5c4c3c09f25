#pragma once
// The folder tree and the records' place in it, as the main window changes them: what may move
// where, and which changes belong together. Each change runs in one transaction on its own
// connection and throws vc::CppSQLite3Exception on a database error (nothing is then changed);
// the rows themselves are read and written by core/storage/folders.h.
#include "core/storage/cppsqlite3.h"
#include "core/storage/folders.h"

#include <string>
#include <vector>

namespace host {

using vc::FolderRow;
using vc::kDefaultFolderIcon;

// Visible folders in their sibling order, with `userId`'s icons and font; a folder the user
// has no settings for takes those of the first user who has (the database's own).
std::vector<FolderRow> ReadFolders(const std::string& path, int userId);

// Whether `folder` is `ancestor` or lies below it.
bool IsWithin(const std::vector<FolderRow>& folders, int folder, int ancestor);

// Adds a folder below `parent`, last among its siblings; returns its id.
int CreateFolder(const std::string& path, int parent, const std::string& name, int userId);
// CreateFolder on the caller's connection, within its transaction.
int CreateFolder(vc::CppSQLite3DB& db, int parent, const std::string& name, int userId);
// The visible folder named `name` below `parent` (the first in sibling order), else a new one;
// on the caller's connection, within its transaction.
int FindOrCreateFolder(vc::CppSQLite3DB& db, int parent, const std::string& name, int userId);
void RenameFolder(const std::string& path, int folder, const std::string& name);
// Hangs `folder` below `parent`, last among its siblings. False (and nothing changed) when
// that would put it below itself or when the folder may not move.
bool MoveFolder(const std::string& path, int folder, int parent);
// Deletes `folder` after moving its records and sub-folders to its parent. False (and nothing
// changed) when the folder may not move or has no parent.
bool DeleteFolder(const std::string& path, int folder);

// Moves records into `folder` and stamps each as changed by the current user; then writes an
// "Edit object" event for each (the session's log switches decide). Records already there are
// left alone. Returns how many moved.
int MoveRecords(const std::vector<int>& records, int folder);

}  // namespace host
