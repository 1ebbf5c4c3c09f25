#pragma once
// The databases opened last, for File > Recent and the start: newest first, as absolute
// paths, at most kRecentDatabases of them, kept in the settings file. The newest is also the
// "recentfile" the start opens.
#include <string>
#include <vector>

namespace host {

inline constexpr int kRecentDatabases = 8;

// The list as stored, newest first, without empty or repeated entries.
std::vector<std::string> RecentDatabases();
// Puts `path` (made absolute) first, dropping an older entry of the same file and the oldest
// beyond the limit.
void RememberDatabase(const std::string& path);
// Takes `path` out of the list (a file that is gone).
void ForgetDatabase(const std::string& path);

}  // namespace host
