/*
 * Keeps a small text list that maps a canonical path to the stamp its file had when it was last
 * found whole. The public functions resolve the path first, compare the stored stamp with a fresh
 * stat, and make changes through Replace, which reads the list, edits it in memory and writes it
 * back. A missing, malformed or differing entry counts as not recorded, so trouble with the list
 * leads to another check rather than to a wrong yes.
 */
#include "core/storage/check_record.h"

#include "platform/os/canonical_path.h"
#include "platform/os/settings_file_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace vc {
namespace {

struct Entry {
    FileStamp state;
    long long checkedAt = 0;  // seconds since the epoch
    std::string path;         // canonical
};

// Kept files at most; the oldest checks go first.
constexpr size_t kMaxEntries = 64;

}  // namespace

std::optional<FileStamp> StampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    FileStamp s;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    // Seconds and nanoseconds are folded into one number so that two writes within a second still
    // differ: 5 s and 7 ns become 5000000007.
    s.changed = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    s.modified = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

namespace {

std::string RecordPath() {
    return std::filesystem::path(platform::SettingsFilePath()).parent_path() / "checked-files";
}

// One line per file: device inode size changed modified checkedAt, a tab, the path.
std::vector<Entry> ReadEntries() {
    std::vector<Entry> entries;
    std::ifstream in(RecordPath());
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        // A line that does not parse is skipped by itself; its file merely counts as unchecked.
        if (tab == std::string::npos) continue;
        Entry e;
        std::istringstream fields(line.substr(0, tab));
        if (!(fields >> e.state.device >> e.state.inode >> e.state.size >> e.state.changed >>
              e.state.modified >> e.checkedAt))
            continue;
        // Only the first tab separates, so a path may itself contain blanks or tabs.
        e.path = line.substr(tab + 1);
        entries.push_back(std::move(e));
    }
    return entries;
}

// Replaces the record as a whole (a new file renamed over the old one), so a reader never sees
// a part. A lost update only costs one more whole check.
void WriteEntries(std::vector<Entry> entries) {
    // Replace appends, so the front holds the entries written longest ago; with 65 entries the
    // first one goes.
    if (entries.size() > kMaxEntries) entries.erase(entries.begin(), entries.end() - kMaxEntries);
    std::ostringstream out;
    for (const Entry& e : entries)
        out << e.state.device << ' ' << e.state.inode << ' ' << e.state.size << ' '
            << e.state.changed << ' ' << e.state.modified << ' ' << e.checkedAt << '\t' << e.path
            << '\n';
    const std::string target = RecordPath();
    // The process id keeps two running programs from writing into the same temporary file.
    const std::string temporary = target + "." + std::to_string(::getpid()) + ".new";
    {
        std::ofstream file(temporary, std::ios::trunc);
        file << out.str();
        // Flushing here shows a full disk before the rename, while the old record is still in
        // place.
        if (!file.flush()) {
            std::remove(temporary.c_str());
            return;
        }
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) std::remove(temporary.c_str());
}

long long Now() {
    return static_cast<long long>(std::time(nullptr));
}

// Puts `entry` last in place of any entry for its path; an entry without a state is dropped.
void Replace(const std::string& path, std::optional<Entry> entry) {
    std::vector<Entry> entries = ReadEntries();
    std::erase_if(entries, [&](const Entry& e) { return e.path == path; });
    if (entry) entries.push_back(std::move(*entry));
    WriteEntries(std::move(entries));
}

std::optional<Entry> Find(const std::string& path) {
    for (Entry& e : ReadEntries())
        if (e.path == path) return std::move(e);
    return std::nullopt;
}

}  // namespace

bool IsRecordedWhole(const std::string& dbPath) {
    const std::string path = platform::CanonicalPath(dbPath);
    if (path.empty()) return false;
    const std::optional<Entry> entry = Find(path);
    const std::optional<FileStamp> now = StampOf(path);
    if (!entry || !now || !(entry->state == *now)) return false;
    // A negative age means the clock was set back, and the record is not believed. With the limit
    // of 604800 seconds, an age of 604799 still counts and 604800 does not.
    const long long age = Now() - entry->checkedAt;
    return age >= 0 && age < kWholeCheckMaxAgeSeconds;
}

void RecordWhole(const std::string& dbPath) {
    const std::string path = platform::CanonicalPath(dbPath);
    if (path.empty()) return;
    const std::optional<FileStamp> now = StampOf(path);
    // When the file cannot be stamped, the empty entry makes Replace drop whatever was recorded
    // for the path.
    Replace(path, now ? std::optional<Entry>(Entry{*now, Now(), path}) : std::nullopt);
}

void CarryWholeRecord(const std::string& dbPath, const FileStamp& before) {
    const std::optional<FileStamp> now = StampOf(dbPath);
    if (now && *now == before) return;
    const std::string path = platform::CanonicalPath(dbPath);
    if (path.empty()) return;
    const std::optional<Entry> entry = Find(path);
    // A record that does not match the state at opening was already out of date, so it must not be
    // renewed by this program's writes.
    if (!entry || !(entry->state == before)) return;
    Replace(path, now ? std::optional<Entry>(Entry{*now, entry->checkedAt, path}) : std::nullopt);
}

void ForgetWhole(const std::string& dbPath) {
    const std::string path = platform::CanonicalPath(dbPath);
    if (!path.empty()) Replace(path, std::nullopt);
}

}  // namespace vc
