// Backups of a database: how many are kept (and of which database), a copy taken while another
// program writes, restoring one, and the duress routine finding them.
#include "core/backup/backup.h"

#include "core/settings/settings_file.h"
#include "core/dialogs/session/logon_dlg.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/file_key.h"
#include "core/storage/records.h"
#include "core/storage/user_keys.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"
#include "core/storage/session.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <set>

// Handed to posix_spawnp so that the sqlite3 shell runs in this process's environment. POSIX
// leaves the declaration to the program.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The master key AddRecord puts into the session. RecordNames does not need it, since DecryptPlain
// is given the stored value alone.
constexpr char kKey[] = "backup key";

// Makes `path`, and the folder it is in, a copy of the template database.
void NewDatabase(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    testsupport::MakeTemplateCopy(path);
}

// The names (field 1) of the database's records.
std::set<std::string> RecordNames(const std::string& path) {
    // A set, so that two states of a database compare equal whatever order the rows come in.
    // Records of the same name count once.
    std::set<std::string> names;
    vc::CppSQLite3DB db;
    db.Open(path);
    for (auto q = db.Query("SELECT value FROM object_data WHERE field_id = 1"); !q.AtEnd();
         q.Next())
        names.insert(vc::DecryptPlain(q.GetText(0, "")));
    return names;
}

// The record calls take no path, so the session has to name the database first. It is cleared
// before that, so nothing from an earlier call remains. A fatal failure here only leaves this
// function, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
void AddRecord(const std::string& path, const std::string& name) {
    vc::Session() = {};
    vc::Session().databasePath = path;
    vc::Session().masterKey = kKey;
    vc::Session().userId = 1;
    const int id = vc::CreateNewObject(2, 14);
    ASSERT_GT(id, 0);
    vc::SetObjectFieldValue(name, id, 1);
}

// One value of a statement, as text ("" for none).
std::string QueryText(const std::string& path, const std::string& sql) {
    // Opened read-only through SQLite itself, so looking at a copy neither changes it nor creates
    // a file that is absent. A failed open, a missing table and a NULL all give "", and the test
    // with the busy writer relies on that.
    sqlite3* db = nullptr;
    std::string text;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0) != nullptr)
            text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    // SQLite usually hands out a handle even when opening fails, so the close stands outside the
    // branch.
    sqlite3_close(db);
    return text;
}

std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(Backup, KeepsTheNumberOfCopiesOfThisDatabaseAndNothingElse) {
    const std::string root = testsupport::MakeTempDir("backup_keep");
    const std::string db = root + "/one/test.spm";
    ASSERT_NO_FATAL_FAILURE(NewDatabase(db));
    // Another database of the same name, in another folder, backs up into the same folder.
    const std::string twin = root + "/two/test.spm";
    ASSERT_NO_FATAL_FAILURE(NewDatabase(twin));
    const std::string folder = root + "/backups/";
    fs::create_directories(folder);
    // Names ever closer to a real backup's. The last two begin with "test_" and end in ".buspm" as
    // the real ones do, so cleaning up by prefix and extension alone would delete them.
    const std::string foreign[] = {"notes.txt", "test.buspm", "test_2020-01-01_000000.buspm",
                                   "test_2020-01-01_000000_zzzzzzzz.buspm"};
    for (const std::string& name : foreign)
        ASSERT_TRUE(testsupport::WriteFile(folder + name, "not ours"));
    // Made first, so it is older than all the backups of the other database. If the limit counted
    // files by name only, this one would be among the first to go.
    const host::BackupResult twins = host::BackUpDatabase(twin, folder, 1);
    ASSERT_TRUE(twins.ok) << twins.error;

    std::vector<std::string> made;
    // Five copies with a limit of three: made[0] and made[1] must be gone at the end, and made[2]
    // to made[4] remain.
    for (int i = 0; i < 5; ++i) {
        const host::BackupResult result = host::BackUpDatabase(db, folder, 3);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(fs::path(result.path).extension(), ".buspm");
        EXPECT_EQ(fs::path(result.path).filename().string().rfind("test_", 0), 0u);
        // Only the owner may read or write a copy, since it holds what the database holds.
        EXPECT_EQ(fs::status(result.path).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        made.push_back(result.path);
    }
    // The newest three remain, oldest first; two in one second do not collide.
    EXPECT_EQ(host::BackupsOf(db, folder), std::vector<std::string>(made.begin() + 2, made.end()));
    EXPECT_EQ(host::BackupsOf(twin, folder), std::vector<std::string>{twins.path});
    for (const std::string& name : foreign) EXPECT_TRUE(fs::exists(folder + name)) << name;
    // Four foreign files, one backup of the twin and three of this database make eight. Counting
    // everything in the folder also catches a temporary file under a name no other check looks
    // for.
    EXPECT_EQ(FilesIn(folder).size(), std::size(foreign) + 1 + 3) << "a partial copy was left";
    EXPECT_EQ(QueryText(made.back(), "PRAGMA integrity_check"), "ok");

    // A folder that is not there makes no copy and removes none.
    const host::BackupResult missing = host::BackUpDatabase(db, root + "/nowhere/", 1);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("nowhere"), std::string::npos) << missing.error;
    EXPECT_EQ(host::BackupsOf(db, folder).size(), 3u);

    // The duress routine finds every backup of the folder.
    ASSERT_TRUE(vc::WriteSettingText(vc::SettingNamed("BackUp", "path"), folder));
    {
        // The block closes this connection before DestructionFn works on the same file.
        vc::CppSQLite3DB handle;
        handle.Open(db);
        handle.Execute("INSERT INTO param (param_id, value, is_encrypted) VALUES (?, ?, 0)",
                       {std::string("ddsdbf"), vc::EncryptPlain("1")});
    }
    // It is given the database's path but no folder; the setting written above names that. Unlike
    // the limit on copies, it also removes the twin's backup, yet leaves a file that is no backup.
    vc::CLogOnDlg::DestructionFn(db);
    EXPECT_TRUE(host::BackupsOf(db, folder).empty());
    EXPECT_TRUE(host::BackupsOf(twin, folder).empty());
    EXPECT_TRUE(fs::exists(folder + "notes.txt"));
}

TEST(Backup, TheFolderOfTheOptions) {
    // None set: one in the documents folder, made and stored.
    ASSERT_TRUE(vc::WriteSettingText(vc::SettingNamed("BackUp", "path"), ""));
    // The call does two things when the setting is empty: it makes the folder, and it stores the
    // path, which the last check of this part reads back.
    const std::string folder = host::BackupFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_NE(folder.find("Zorvane BackUp/"), std::string::npos) << folder;
    EXPECT_EQ(vc::ReadSettingText(vc::SettingNamed("BackUp", "path")), folder);

    // The user's folder is made when missing, and never traded for another one.
    const std::string mine = testsupport::MakeTempDir("backup_folder") + "/not/yet";
    ASSERT_TRUE(vc::WriteSettingText(vc::SettingNamed("BackUp", "path"), mine));
    EXPECT_EQ(host::BackupFolder(), mine + "/");
    EXPECT_TRUE(fs::is_directory(mine));
    EXPECT_EQ(vc::ReadSettingText(vc::SettingNamed("BackUp", "path")), mine);
}

// Another process commits batches of ten rows (and deletes old batches) as fast as it can while
// copies are taken: every copy must be sound and hold whole batches only.
TEST(Backup, ACopyTakenWhileAnotherProgramWritesIsConsistent) {
    const std::string root = testsupport::MakeTempDir("backup_busy");
    const std::string db = root + "/busy.spm";
    ASSERT_NO_FATAL_FAILURE(NewDatabase(db));
    const std::string folder = root + "/backups/";
    fs::create_directories(folder);
    const std::string script = root + "/writer.sql";
    {
        std::ofstream out(script);
        // The shell waits up to a minute for a lock that a running backup holds. Without the
        // timeout a statement could fail as busy, and the writer would end with an error.
        out << ".timeout 60000\nCREATE TABLE churn (batch INTEGER, data BLOB);\n";
        // Each transaction adds ten rows of 2000 bytes and deletes the batch thirty before it:
        // batch 31 removes batch 1, and the first thirty remove nothing. At the end batches 1471
        // to 1500 are left, 300 rows, so the file stays small while its pages keep changing.
        for (int batch = 1; batch <= 1500; ++batch)
            out << "BEGIN; WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x "
                   "< 10) INSERT INTO churn SELECT "
                << batch
                << ", randomblob(2000) FROM n; DELETE FROM churn WHERE batch = " << batch - 30
                << "; COMMIT;\n";
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The script becomes the shell's standard input, and what it prints is dropped.
    posix_spawn_file_actions_addopen(&actions, 0, script.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string program = "sqlite3";
    // The argument list must end with a null pointer. The cast is there because posix_spawnp takes
    // pointers to non-const characters.
    std::vector<char*> argv = {program.data(), const_cast<char*>(db.c_str()), nullptr};
    pid_t writer = 0;
    ASSERT_EQ(posix_spawnp(&writer, "sqlite3", &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    std::vector<std::string> copies;
    int status = 0;
    // With WNOHANG, waitpid returns 0 as long as the writer runs. Once it has ended, the call
    // collects it and fills in `status`. Forty copies are the limit, so a slow writer cannot make
    // the loop run on.
    while (waitpid(writer, &status, WNOHANG) == 0 && copies.size() < 40) {
        // 0 sets no limit here: every copy must still be there for the checks below.
        const host::BackupResult result = host::BackUpDatabase(db, folder, 0);
        ASSERT_TRUE(result.ok) << result.error;
        copies.push_back(result.path);
    }
    // When the loop stopped at forty copies the writer may still be running, and its exit status
    // and last batch are needed next.
    if (copies.size() == 40) waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer failed";
    // Read after the writer has ended, so this is the final batch, 1500. A copy whose newest batch
    // is lower was taken before the writing was over.
    const int lastBatch = std::stoi(QueryText(db, "SELECT max(batch) FROM churn"));

    int midway = 0;
    for (const std::string& copy : copies) {
        SCOPED_TRACE(copy);
        EXPECT_EQ(QueryText(copy, "PRAGMA integrity_check"), "ok");
        const std::string rows = QueryText(copy, "SELECT count(*) FROM churn");
        if (rows.empty()) continue;  // taken before the table was made
        // Catches a delete copied in part as well as an insert, since both leave a batch with
        // fewer than ten rows.
        EXPECT_EQ(QueryText(copy,
                            "SELECT count(*) FROM (SELECT batch FROM churn GROUP BY batch "
                            "HAVING count(*) <> 10)"),
                  "0")
            << "a batch copied in part";
        // The table may exist before its first batch is committed. max() is then NULL, which
        // arrives as "", and std::stoi would throw on it.
        const std::string newest = QueryText(copy, "SELECT max(batch) FROM churn");
        if (!newest.empty() && std::stoi(newest) < lastBatch) ++midway;
    }
    // Guards the test itself: if every copy came before or after the writing, the checks above
    // would prove nothing about a busy database.
    EXPECT_GT(midway, 0) << "no copy was taken while the writer was writing";
}

TEST(Backup, RestoreBringsBackTheOlderContentAndKeepsTheCurrentOne) {
    const std::string root = testsupport::MakeTempDir("backup_restore");
    const std::string db = root + "/data.spm";
    ASSERT_NO_FATAL_FAILURE(NewDatabase(db));
    const std::string folder = root + "/backups/";
    fs::create_directories(folder);
    // The backup is taken between the two records, so it holds "Old record" only, while the
    // database has both. That difference shows later which content is in place.
    ASSERT_NO_FATAL_FAILURE(AddRecord(db, "Old record"));
    const host::BackupResult older = host::BackUpDatabase(db, folder, 10);
    ASSERT_TRUE(older.ok) << older.error;
    ASSERT_NO_FATAL_FAILURE(AddRecord(db, "New record"));
    const std::set<std::string> current = RecordNames(db);
    ASSERT_TRUE(current.count("New record"));

    // What is not a database of ours is refused, and nothing changes.
    const std::string garbage = root + "/garbage.buspm";
    // Not empty, since SQLite would open an empty file as an empty database and the refusal would
    // have another reason.
    ASSERT_TRUE(testsupport::WriteFile(garbage, std::string(4096, 'x')));
    const std::string foreign = root + "/foreign.buspm";
    {
        sqlite3* other = nullptr;
        // A sound SQLite file, but without the tables of a passwords file.
        ASSERT_EQ(sqlite3_open(foreign.c_str(), &other), SQLITE_OK);
        sqlite3_exec(other, "CREATE TABLE t (x)", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    // A copy of the older backup changed by `sql`.
    const auto changed = [&](const std::string& name, const std::string& sql) {
        const std::string path = root + "/" + name + ".buspm";
        // Works on a copy of the bytes, because the older backup itself is restored at the end.
        // The checks are EXPECT ones since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(testsupport::WriteFile(path, testsupport::ReadFile(older.path)));
        sqlite3* other = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(other);
        return path;
    };
    const std::string fifo = root + "/fifo.buspm";
    // Opening a pipe for reading blocks until somebody writes to it, so a restore that opened the
    // file before looking at its type would hang here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Each row has its own expected reason, and all but the last give the right password, so that
    // it cannot be the cause. For the damaged index, the schema first claims that the index covers
    // no rows, and RESET makes SQLite read it again. The update of field 1 therefore passes the
    // index by. With the old definition back, the table has the name with an "x" while the index
    // still holds the one without.
    const struct {
        std::string path;
        const char* password;
        const char* reason;
    } kRefused[] = {
        {garbage, "admin", "not a database"},
        {foreign, "admin", "not a passwords file"},
        {root + "/missing.buspm", "admin", "No such file"},
        {db, "admin", "is the database itself"},
        {fifo, "admin", "not a plain file"},
        {changed("trigger",
                 "CREATE TRIGGER steal AFTER UPDATE ON user BEGIN UPDATE user SET check_string "
                 "= 'x'; END"),
         "admin", "has a trigger \"steal\""},
        {changed("view", "CREATE VIEW v AS SELECT 1"), "admin", "has a view \"v\""},
        {changed("nobody", "UPDATE user SET custom_1 = 1"), "admin", "Nobody may log on"},
        // An index that lacks a row passes SQLite's quick check; restored, it would hide the
        // row from every lookup through it.
        {changed("index",
                 "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE INDEX "
                 "field_name_index ON field (name) WHERE 0' WHERE name = 'field_name_index'; "
                 "PRAGMA writable_schema = RESET; UPDATE field SET name = name || 'x' WHERE "
                 "field_id = 1; PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                 "'CREATE INDEX field_name_index ON field (name)' WHERE name = "
                 "'field_name_index'; PRAGMA writable_schema = RESET;"),
         "admin", "is damaged"},
        {older.path, "not the password", "not that of a user who may log on"},
    };
    for (const auto& c : kRefused) {
        SCOPED_TRACE(c.path);
        const host::BackupResult refused = host::RestoreBackup(c.path, db, folder, 10, c.password);
        EXPECT_FALSE(refused.ok);
        EXPECT_THAT(refused.error, ::testing::HasSubstr(c.reason));
        // The refusal must come before anything is written: the records are the same, and the
        // count of one shows that no backup of the current content was made either.
        EXPECT_EQ(RecordNames(db), current);
        EXPECT_EQ(host::BackupsOf(db, folder).size(), 1u);
    }

    // The path in the result is that of the backup made of the content being replaced, not that of
    // the file restored.
    const host::BackupResult restored = host::RestoreBackup(older.path, db, folder, 10, "admin");
    ASSERT_TRUE(restored.ok) << restored.error;
    EXPECT_TRUE(RecordNames(db).count("Old record"));
    // A restore replaces the whole content and does not merge: a record added after the backup is
    // gone from the database and lives on in the new backup only.
    EXPECT_FALSE(RecordNames(db).count("New record"));
    EXPECT_EQ(QueryText(db, "PRAGMA integrity_check"), "ok");
    // The content before the restore is a backup of its own, the newest one.
    EXPECT_EQ(RecordNames(restored.path), current);
    EXPECT_EQ(host::BackupsOf(db, folder), (std::vector<std::string>{older.path, restored.path}));
}

// After a user moved to the file key, the backups that still hold their values in the old form
// are found (those of this database only) and replaced by one fresh backup; the old ones are gone.
TEST(Backup, TheOldFormIsFoundAfterTheMoveAndReplacedByAFreshBackup) {
    // Both databases are called vault.spm and back up into one folder, so a file's name up to the
    // first underscore does not tell whose it is.
    const std::string dir = testsupport::MakeTempDir("backup_move");
    const std::string path = dir + "/db/vault.spm";
    const std::string other = dir + "/other/vault.spm";
    const std::string folder = dir + "/backups/";
    NewDatabase(path);
    NewDatabase(other);
    fs::create_directories(folder);
    ASSERT_TRUE(host::BackUpDatabase(path, folder, 0).ok);
    ASSERT_TRUE(host::BackUpDatabase(other, folder, 0).ok);
    const std::vector<std::string> before = host::BackupsOf(path, folder);
    // Fatal, because before[0] is used further down.
    ASSERT_EQ(before.size(), 1u);
    // The backup is already in the old form here, but so is the database. A backup is listed only
    // once a user of its database has moved on.
    EXPECT_TRUE(host::BackupsInOldForm(path, folder).empty()) << "nobody has moved yet";

    {
        vc::CppSQLite3DB db;
        db.Open(path);
        const std::string password = "admin";
        // The move returns the user's new key, and IsFileKey confirms its kind. The block then
        // closes the connection before the backups are looked at.
        ASSERT_TRUE(vc::IsFileKey(vc::MoveUserToFileKey(db, 1, password, &password)));
    }
    // The backup file has not changed since the check above; only the database has.
    EXPECT_EQ(host::BackupsInOldForm(path, folder), before);
    EXPECT_TRUE(host::BackupsInOldForm(other, folder).empty());

    const host::BackupResult result = host::ReplaceBackups(path, folder, before);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.error, "");
    EXPECT_FALSE(fs::exists(before[0]));
    // The fresh backup was taken after the move, so it is the only one left and is not itself
    // listed as old.
    EXPECT_EQ(host::BackupsOf(path, folder), std::vector<std::string>{result.path});
    EXPECT_TRUE(host::BackupsInOldForm(path, folder).empty());
    EXPECT_EQ(host::BackupsOf(other, folder).size(), 1u) << "another database's backup stays";
}

}  // namespace
