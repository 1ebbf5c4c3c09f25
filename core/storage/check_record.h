#pragma once
// Which database files are known to be whole, so that a logon need not read a whole file again.
// After SQLite's integrity check has walked a file to the end without a finding, the file's
// state (device, inode, size, change and modification times) is kept in a small file beside
// the settings. Connections of this program that opened a file in its recorded state carry
// the record forward when they have written to it; anything else that changes the file (another
// program, a copy over it, a restore, damage written by the system) leaves the record behind,
// and the next logon checks the whole file again. So does a record older than a week, and every
// failure to read or write the record.
#include <optional>
#include <string>

namespace vc {

// A file's state as the system reports it (device, inode, size, change and modification times
// in nanoseconds). The change time moves with every write and with every change of the times
// themselves, so a file put back to its old size and modification time still differs.
struct FileStamp {
    unsigned long long device = 0, inode = 0;
    long long size = 0, changed = 0, modified = 0;
    bool operator==(const FileStamp&) const = default;
};

// The state of the file at `path`; nothing when it is no regular file there.
std::optional<FileStamp> StampOf(const std::string& path);

// How long a whole check counts before the next logon checks the file again.
constexpr long long kWholeCheckMaxAgeSeconds = 7LL * 24 * 60 * 60;

// True when `dbPath` is as it was after its last whole check (or this program's own writes
// since), and that check is younger than kWholeCheckMaxAgeSeconds.
bool IsRecordedWhole(const std::string& dbPath);

// Records `dbPath` as whole now. Call only after a check that reached the end of the file.
void RecordWhole(const std::string& dbPath);

// After this program changed `dbPath`, which was in state `before` when it began: when the file
// was recorded whole in that very state, moves the record to the file's current state, keeping
// the time of its check. Costs one stat when the file has not changed.
void CarryWholeRecord(const std::string& dbPath, const FileStamp& before);

// Forgets `dbPath`: its next check reads the whole file.
void ForgetWhole(const std::string& dbPath);

}  // namespace vc
