#include "core/backup/backup.h"

#include "core/settings/settings_file.h"
#include "core/settings/product.h"
#include "core/storage/backup_rows.h"
#include "core/storage/encryption.h"
#include "core/storage/template_database.h"
#include "core/storage/upgrade.h"
#include "core/storage/user_keys.h"
#include "core/tools/file_wipe.h"
#include "platform/os/canonical_path.h"
#include "platform/os/shell_folders.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <regex>
#include <set>
#include <thread>
#include <tuple>

namespace host {

namespace fs = std::filesystem;

namespace {

// How long a copy waits for another program's write to finish, as every connection does.
constexpr auto kBusyWait = std::chrono::seconds(60);

// Eight hex digits of the database's full path (FNV-1a), telling same-named databases apart.
std::string PathTag(const std::string& dbPath) {
    std::string full = platform::CanonicalPath(dbPath);
    if (full.empty()) full = fs::absolute(dbPath).lexically_normal().string();
    uint32_t hash = 2166136261u;
    for (unsigned char c : full) hash = (hash ^ c) * 16777619u;
    char text[9];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// What comes after "<name>_" in a backup of ours: the time, the tag, a number given when two
// copies fall in one second, the extension.
const std::regex& BackupTail() {
    static const std::regex tail(R"((\d{4}-\d\d-\d\d_\d{6})_([0-9a-f]{8})(?:-(\d+))?\.buspm)");
    return tail;
}

struct Found {
    std::string time;
    int number;
    std::string path;
};

std::vector<Found> FindBackups(const std::string& dbPath, const std::string& folder) {
    std::vector<Found> found;
    const std::string prefix = fs::path(dbPath).stem().string() + "_";
    const std::string tag = PathTag(dbPath);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        std::smatch m;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string tail = name.substr(prefix.size());
        if (!std::regex_match(tail, m, BackupTail()) || m[2] != tag) continue;
        if (!entry.is_regular_file(error)) continue;
        found.push_back({m[1], m[3].matched ? std::stoi(m[3]) : 1, entry.path().string()});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.time != b.time ? a.time < b.time : a.number < b.number;
    });
    return found;
}

void RemoveBeyond(const std::string& dbPath, const std::string& folder, int keep) {
    if (keep <= 0) return;
    const std::vector<Found> found = FindBackups(dbPath, folder);
    std::error_code error;
    for (size_t i = 0; i + keep < found.size(); ++i) fs::remove(found[i].path, error);
}

// A connection closed when it goes out of scope.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
    std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

bool Open(Connection& c, const std::string& path, int flags) {
    if (sqlite3_open_v2(path.c_str(), &c.db, flags, nullptr) != SQLITE_OK) return false;
    sqlite3_busy_timeout(c.db, static_cast<int>(kBusyWait / std::chrono::milliseconds(1)));
    return true;
}

// Copies every page of `from` into `to` in one step, so the copy is one committed state of the
// source; a step that finds the source locked by a writer is tried again.
std::string Copy(Connection& from, Connection& to) {
    sqlite3_backup* backup = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (backup == nullptr) return to.Error();
    const auto deadline = std::chrono::steady_clock::now() + kBusyWait;
    int rc;
    while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE) return "";
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? "the database stayed busy"
                                                    : std::string(sqlite3_errstr(rc));
}

bool SyncFile(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::string LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H%M%S", &local);
    return text;
}

// The copy itself, without removing old ones.
BackupResult MakeBackup(const std::string& dbPath, const std::string& folderIn) {
    BackupResult result;
    const std::string folder = WithSlash(folderIn);
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error)) {
        result.error = "The backup folder \"" + folderIn + "\" does not exist.";
        return result;
    }
    if (!fs::is_regular_file(dbPath, error)) {
        result.error = "The database \"" + dbPath + "\" does not exist.";
        return result;
    }
    const std::string time = LocalTimeText();
    const std::string base =
        folder + fs::path(dbPath).stem().string() + "_" + time + "_" + PathTag(dbPath);
    // The copy is written beside its final name and renamed when complete; ".buspm" at its end
    // lets the duress routine find even a copy that was cut short.
    const std::string partial = base + ".partial" + vc::kBackupExtension;
    // A second copy within the same second is numbered after the ones before it.
    int number = 1;
    for (const Found& found : FindBackups(dbPath, folder))
        if (found.time == time) number = std::max(number, found.number + 1);
    result.path = base + (number == 1 ? "" : "-" + std::to_string(number)) + vc::kBackupExtension;
    if (fs::exists(result.path, error)) result.path.clear();
    fs::remove(partial, error);
    const int fd = ::open(partial.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (result.path.empty() || fd < 0) {
        if (fd >= 0) ::close(fd);
        result.error = "No backup file can be made in \"" + folder + "\".";
        result.path.clear();
        return result;
    }
    ::close(fd);
    {
        Connection from, to;
        if (!Open(from, dbPath, SQLITE_OPEN_READONLY))
            result.error = from.Error();
        else if (!Open(to, partial, SQLITE_OPEN_READWRITE))
            result.error = to.Error();
        else {
            vc::UseMemoryJournal(to.db);
            result.error = Copy(from, to);
        }
    }
    if (result.error.empty() &&
        (!SyncFile(partial, O_RDONLY) || std::rename(partial.c_str(), result.path.c_str()) != 0))
        result.error = "The backup file could not be written.";
    if (!result.error.empty()) {
        fs::remove(partial, error);
        result.error = "The backup of \"" + dbPath + "\" failed: " + result.error;
        result.path.clear();
        return result;
    }
    SyncFile(folder, O_RDONLY | O_DIRECTORY);
    result.ok = true;
    return result;
}

}  // namespace

std::string ExistingBackupFolder() {
    std::string folder = vc::ReadSettingText(vc::SettingNamed("BackUp", "path"));
    if (folder.empty()) {
        const std::string documents = platform::GetSpecialFolderPath(platform::CSIDL_PERSONAL);
        if (documents.empty()) return "";
        folder = documents + vc::kDefaultBackupFolder;
    }
    std::error_code error;
    return fs::is_directory(folder, error) ? WithSlash(folder) : "";
}

std::string BackupFolder() {
    const vc::Setting& setting = vc::SettingNamed("BackUp", "path");
    std::string folder = vc::ReadSettingText(setting);
    std::error_code error;
    if (!folder.empty()) {
        // The user's folder is kept even while it cannot be had (a drive not mounted): the
        // copy then fails with its name instead of going elsewhere unnoticed.
        if (!fs::is_directory(folder, error) && fs::create_directories(folder, error))
            fs::permissions(folder, fs::perms::owner_all, error);
        return WithSlash(folder);
    }
    const std::string documents = platform::GetSpecialFolderPath(platform::CSIDL_PERSONAL);
    if (documents.empty()) return "";
    folder = documents + vc::kDefaultBackupFolder + "/";
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) return "";
    fs::permissions(folder, fs::perms::owner_all, error);
    vc::WriteSettingText(setting, folder);
    return folder;
}

std::vector<std::string> BackupsOf(const std::string& dbPath, const std::string& folder) {
    std::vector<std::string> paths;
    for (Found& f : FindBackups(dbPath, folder)) paths.push_back(std::move(f.path));
    return paths;
}

BackupResult BackUpDatabase(const std::string& dbPath, const std::string& folder, int keep) {
    BackupResult result = MakeBackup(dbPath, folder);
    if (result.ok) RemoveBeyond(dbPath, folder, keep);
    return result;
}

BackupResult BackUpDatabase(const std::string& dbPath) {
    const std::string folder = BackupFolder();
    if (folder.empty()) {
        BackupResult result;
        result.error = "There is no backup folder; choose one in the options.";
        return result;
    }
    return BackUpDatabase(dbPath, folder,
                          vc::ReadSettingInt(vc::SettingNamed("BackUp", "backupnumber")));
}

namespace {

// Sorts the users of `path` by user id into those whose logon columns are still of the older
// schemes (or whose wrapping is still under the old master key) and those who have moved.
// False when the file cannot be read as a database.
bool SortUsersByForm(const std::string& path, std::set<int>& old, std::set<int>& moved) {
    Connection c;
    std::vector<std::pair<int, std::string>> users;
    if (!Open(c, path, SQLITE_OPEN_READONLY) || !vc::ReadUserCheckStrings(c.db, users))
        return false;
    for (const auto& [id, checkString] : users)
        (vc::NeedsMoveToFileKey({checkString, "", ""}) ? old : moved).insert(id);
    return true;
}

}  // namespace

std::vector<std::string> BackupsInOldForm(const std::string& dbPath, const std::string& folder) {
    std::vector<std::string> found;
    std::set<int> waiting, moved;
    if (!SortUsersByForm(dbPath, waiting, moved) || moved.empty()) return found;
    for (const std::string& backup : BackupsOf(dbPath, folder)) {
        std::set<int> old, ignored;
        if (!SortUsersByForm(backup, old, ignored)) continue;
        if (std::any_of(old.begin(), old.end(), [&](int user) { return moved.count(user) != 0; }))
            found.push_back(backup);
    }
    return found;
}

BackupResult ReplaceBackups(const std::string& dbPath, const std::string& folder,
                            const std::vector<std::string>& old) {
    BackupResult result = MakeBackup(dbPath, folder);
    if (!result.ok) return result;
    std::string failed;
    for (const std::string& path : old)
        if (path != result.path && vc::WipeFileContents(path, 1) != vc::WipeResult::Wiped)
            failed += (failed.empty() ? "" : ", ") + fs::path(path).filename().string();
    if (!failed.empty()) result.error = "These old backups could not be removed: " + failed + ".";
    return result;
}

namespace {

using vc::SchemaObject;

// The schema every database of this version has: the template's (an upgraded file ends with
// the very same).
const std::set<SchemaObject>& TemplateSchema() {
    static const std::set<SchemaObject> schema = [] {
        std::set<SchemaObject> objects;
        Connection c;
        if (!Open(c, ":memory:", SQLITE_OPEN_READWRITE)) return objects;
        const std::string_view bytes = vc::TemplateDatabaseBytes();
        auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
        if (copy == nullptr) return objects;
        std::memcpy(copy, bytes.data(), bytes.size());
        if (sqlite3_deserialize(c.db, "main", copy, bytes.size(), bytes.size(),
                                SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) !=
            SQLITE_OK)
            return objects;
        return vc::ReadSchemaObjects(c.db);
    }();
    return schema;
}

}  // namespace

std::string CheckBackup(const std::string& path, const std::string& password) {
    // A FIFO or a device would hang or feed the open: only a plain file is read.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "It is not a plain file.";
    Connection c;
    if (!Open(c, path, SQLITE_OPEN_READONLY)) return c.Error();
    std::string verdict;
    // The full check: the quick one passes an index that lacks rows, which the restored
    // database would then miss in every lookup through it.
    if (!vc::ReadIntegrityVerdict(c.db, verdict))
        return "The file is not a database (" + c.Error() + ").";
    if (verdict != "ok") return "The file is damaged (" + verdict + ").";

    // Nothing but the tables, indexes and triggers a passwords file of this version has: a
    // trigger or view of its own would run inside the restored database.
    const std::set<SchemaObject> schema = vc::ReadSchemaObjects(c.db);
    const std::set<SchemaObject>& expected = TemplateSchema();
    for (const SchemaObject& object : schema)
        if (expected.count(object) == 0)
            return "It is not a passwords file of this version: it has a " + std::get<0>(object) +
                   " \"" + std::get<1>(object) + "\" that a passwords file does not have.";
    if (schema.size() != expected.size())
        return "It is not a passwords file of this version: some of its tables are missing.";
    if (vc::ReadPlainParam(c.db, "dbversion") != std::to_string(vc::kCurrentDBVersion))
        return "It is not a passwords file of this version.";

    // Somebody must be able to log on to it, and the restoring user is one of them.
    std::vector<vc::UserKeyColumns> users;
    if (!vc::ReadListedUserKeys(c.db, users)) return c.Error();
    if (users.empty()) return "Nobody may log on to it.";
    int scheme = std::atoi(vc::ReadPlainParam(c.db, "autversion").c_str());
    if (scheme <= 0) scheme = 1;
    for (const vc::UserKeyColumns& user : users)
        if (vc::OpenUserKey(scheme, user, password)) return "";
    return "The password is not that of a user who may log on to it.";
}

BackupResult RestoreBackup(const std::string& backupPath, const std::string& dbPath,
                           const std::string& folder, int keep, const std::string& password) {
    BackupResult result;
    const std::string source = platform::CanonicalPath(backupPath);
    if (!source.empty() && source == platform::CanonicalPath(dbPath)) {
        result.error = "\"" + backupPath + "\" is the database itself.";
        return result;
    }
    if (std::string why = CheckBackup(backupPath, password); !why.empty()) {
        result.error = "\"" + backupPath + "\" cannot be restored: " + why;
        return result;
    }
    result = MakeBackup(dbPath, folder);
    if (!result.ok) return result;
    {
        Connection from, to;
        if (!Open(from, backupPath, SQLITE_OPEN_READONLY))
            result.error = from.Error();
        else if (!Open(to, dbPath, SQLITE_OPEN_READWRITE))
            result.error = to.Error();
        else
            result.error = Copy(from, to);
    }
    if (!result.error.empty()) {
        result.error = "The restore failed, the database is unchanged: " + result.error;
        result.ok = false;
        return result;
    }
    RemoveBeyond(dbPath, folder, keep);
    return result;
}

}  // namespace host
