#pragma once
// core/backup/ is domain code: backups of a database file and their restoring. It uses
// core/storage, core/settings and core/tools.
//
// Backups of a database file: consistent copies taken with SQLite's online backup (so a copy is
// sound even while the toolbar or another program writes), kept in the backup folder of the
// options as "<name>_<YYYY-MM-DD>_<HHMMSS>_<tag>.buspm", where <name> is the database's file
// name without extension and <tag> eight hex digits of its full path: two databases of the same
// name in different folders never count, or remove, each other's backups. Backup files are
// readable by their owner only. The host program owns them; the duress routine of the logon
// dialog wipes every ".buspm" file of the same folder.
#include <string>
#include <vector>

namespace host {

struct BackupResult {
    bool ok = false;
    std::string path;   // the backup made (BackUpDatabase) or kept first (RestoreBackup)
    std::string error;  // why it failed, for a message
};

// The backup folder of the options, ending "/", made when missing. When the setting is empty:
// "Zorvane BackUp/" in the documents folder, made now and stored in the setting (as the options
// page does), so that the duress routine finds the copies. "" when no folder can be had.
std::string BackupFolder();

// This database's backups in `folder`, oldest first; other files are never listed.
std::vector<std::string> BackupsOf(const std::string& dbPath, const std::string& folder);

// Copies the database into `folder` and then removes this database's oldest backups beyond
// `keep` (0 keeps them all). A failed copy leaves no file behind and removes nothing.
BackupResult BackUpDatabase(const std::string& dbPath, const std::string& folder, int keep);
// The same with the folder and number of copies of the options.
BackupResult BackUpDatabase(const std::string& dbPath);

// The backup folder of the options (or the default one) when it exists, else "": nothing is made.
std::string ExistingBackupFolder();

// This database's backups in `folder` (oldest first) that still hold, in the old form, the
// values of a user who has since moved to the file key in the database (core/storage/
// user_keys.h): a stolen copy of one gives those values away far more cheaply than the database.
std::vector<std::string> BackupsInOldForm(const std::string& dbPath, const std::string& folder);

// Takes a fresh backup into `folder` and then wipes each of `old` (overwritten, then removed).
// A failed backup wipes nothing; a wipe that fails is named in `error` while `ok` stays true.
BackupResult ReplaceBackups(const std::string& dbPath, const std::string& folder,
                            const std::vector<std::string>& old);

// "" when `path` may be restored, else why not: it is a plain file (a FIFO or device is never
// opened), a sound database (SQLite's integrity check) of this version with exactly the tables,
// indexes and triggers of a new one (no trigger or view of its own that would run in the
// restored database), and `password` logs on one of its users who may log on.
std::string CheckBackup(const std::string& path, const std::string& password);

// Puts the backup's content into the database: checks the backup (CheckBackup with `password`;
// the database itself is refused), keeps the current content as a backup in `folder` first (a
// failure there changes nothing), then copies the backup into the database through the online
// backup, so programs that have it open see the restored content. Afterwards the backups beyond
// `keep` are removed.
BackupResult RestoreBackup(const std::string& backupPath, const std::string& dbPath,
                           const std::string& folder, int keep, const std::string& password);

}  // namespace host
