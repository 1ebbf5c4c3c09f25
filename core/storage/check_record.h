#pragma once
// Which database files are known to be whole, so that a logon need not read a whole file again.
// After SQLite's integrity check has walked a file to the end without a finding, the file's
// state (device, inode, size, change and modification times) is kept in a small file beside
// the settings. Connections of this program that opened a file in its recorded state carry
// the record forward when they have written to it; anything else that changes the file (another
// program, a copy over it, a restore, damage written by the system) leaves the record behind,
// and the next logon checks the whole file again. So does a record older than a week, and every
// failure to read or write the record.
#include <string>

namespace vc {

// How long a whole check counts before the next logon checks the file again.
constexpr long long kWholeCheckMaxAgeSeconds = 7LL * 24 * 60 * 60;

// True when `dbPath` is as it was after its last whole check (or this program's own writes
// since), and that check is younger than kWholeCheckMaxAgeSeconds.
bool IsRecordedWhole(const std::string& dbPath);

// Records `dbPath` as whole now. Call only after a check that reached the end of the file.
void RecordWhole(const std::string& dbPath);

// Moves the record of `dbPath` to the file's current state, keeping the time of its check. Call
// only when the file was recorded whole before this program changed it.
void CarryWholeRecord(const std::string& dbPath);

// Forgets `dbPath`: its next check reads the whole file.
void ForgetWhole(const std::string& dbPath);

}  // namespace vc
