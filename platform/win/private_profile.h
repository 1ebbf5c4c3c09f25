#pragma once
// Private-profile (INI) files with the semantics the system relies on: section and key names
// match without regard to case, a read returns at most 255 characters, an integer is read from
// the value's leading digits, and a write creates the file, section and key as needed. Files
// are rewritten atomically (temporary file + rename) under an advisory lock, so several
// processes may write one file: the last writer of a key wins and no other key is lost.
#include <string>

namespace platform {

// The value, or `defaultValue` when the file, section or key is missing; cut to 255 bytes.
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& path);

// Leading (optionally signed) decimal digits of the value; `defaultValue` when the key is
// missing; 0 when the value has no leading digits.
int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& path);

// Sets key = value, creating file, section and key. Returns false when the file cannot be
// written (the old file is then left as it was).
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& path);

// Removes one key; removing a missing key succeeds.
bool DeletePrivateProfileKey(const std::string& section, const std::string& key,
                             const std::string& path);

}  // namespace platform
