#pragma once
// Small text files shared by several processes (the settings file, the registry hives): readers
// see either the old or the new file whole, and writers take turns. A rewrite holds an exclusive
// flock on a side lock file (path + ".lock"), reads the current content, lets the caller edit it
// and puts the result in place through a temporary file in the same folder and a rename.
#include <functional>
#include <optional>
#include <string>

namespace platform {

// The whole file, or nothing when it cannot be read (missing file included).
std::optional<std::string> ReadTextFile(const std::string& path);

// `edit` receives the current content (empty when the file does not exist yet) and returns
// whether it changed anything; only a change is written. False when the lock or the new file
// cannot be made or `edit` throws; the old file is then left as it was. The folder must exist.
bool RewriteTextFile(const std::string& path, const std::function<bool(std::string&)>& edit);

// Writes `content` to `path` atomically (temporary file + rename), without a lock.
bool ReplaceTextFile(const std::string& path, const std::string& content);

}  // namespace platform
