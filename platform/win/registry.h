#pragma once
// platform/win/ holds our stand-ins for the original platform's interfaces (registry, private
// profiles, session objects, message boxes; com/ the COM runtime); it uses platform/os.
//
// The registry: hives of keys, each with named string and 32-bit values ("" names a key's
// default value). Key paths use "\" between names; names match without regard to case and keep
// the case they were created with. Each hive is one file in the registry folder
// ($VAULTCORE_REGISTRY_DIR, else ~/.config/VaultCore/registry), rewritten atomically under a
// lock, so several processes share it. Writing a value under the Run key
// (HKEY_CURRENT_USER "Software\Microsoft\Windows\CurrentVersion\Run") also writes an XDG
// autostart entry for the program; deleting the value removes the entry.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class Hive { ClassesRoot, CurrentUser, LocalMachine };

namespace registry {

// Creates the key and its missing parents. False when the hive file cannot be written.
bool CreateKey(Hive hive, const std::string& path);
bool KeyExists(Hive hive, const std::string& path);
// Sets a value, creating the key and its parents.
bool SetString(Hive hive, const std::string& path, const std::string& name,
               const std::string& value);
bool SetDword(Hive hive, const std::string& path, const std::string& name, uint32_t value);
// Empty when the key or value is missing or has the other type.
std::optional<std::string> GetString(Hive hive, const std::string& path, const std::string& name);
std::optional<uint32_t> GetDword(Hive hive, const std::string& path, const std::string& name);
bool DeleteValue(Hive hive, const std::string& path, const std::string& name);
// Deletes a key that has no subkeys; false when it has some or does not exist.
bool DeleteKey(Hive hive, const std::string& path);
// Deletes a key with everything below it; false when it does not exist.
bool DeleteTree(Hive hive, const std::string& path);
// Names of the direct subkeys / of the values, in the order they were created.
std::vector<std::string> SubKeys(Hive hive, const std::string& path);
std::vector<std::string> ValueNames(Hive hive, const std::string& path);

// The file that holds `hive`, for telling users where a setting went.
std::string HiveFilePath(Hive hive);

// The Run key path, for callers that set or clear autorun.
extern const char kRunKeyPath[];

}  // namespace registry
}  // namespace platform
