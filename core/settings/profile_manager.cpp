#include "core/settings/profile_manager.h"

#include "core/settings/ini.h"
#include "core/settings/settings_file.h"
#include "platform/win/registry.h"

#include <mutex>

namespace vc {
namespace {

const char kApplicationKey[] = "Software\\Brontigo\\Vidazave Dodazid";

std::mutex g_mutex;
std::string g_profileFile;

std::string RegistryKey(const std::string& section) {
    return std::string(kApplicationKey) + "\\" + kApplicationName + "\\" + section;
}

}  // namespace

void CProfileManager::SetProfileFileName(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_profileFile = path;
}

std::string CProfileManager::ProfileFileName() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_profileFile;
}

int CProfileManager::GetProfileInt(const std::string& section, const std::string& entry,
                                   int defaultValue) {
    const std::string file = ProfileFileName();
    if (!file.empty()) return CIni(file, section).GetInt(entry, defaultValue);
    auto value =
        platform::registry::GetDword(platform::Hive::CurrentUser, RegistryKey(section), entry);
    return value ? static_cast<int>(*value) : defaultValue;
}

std::string CProfileManager::GetProfileString(const std::string& section, const std::string& entry,
                                              const std::string& defaultValue) {
    const std::string file = ProfileFileName();
    if (!file.empty()) return CIni(file, section).GetString(entry, defaultValue);
    auto value =
        platform::registry::GetString(platform::Hive::CurrentUser, RegistryKey(section), entry);
    return value ? *value : defaultValue;
}

bool CProfileManager::WriteProfileInt(const std::string& section, const std::string& entry,
                                      int value) {
    const std::string file = ProfileFileName();
    if (!file.empty()) return CIni(file, section).WriteInt(entry, value);
    return platform::registry::SetDword(platform::Hive::CurrentUser, RegistryKey(section), entry,
                                        static_cast<uint32_t>(value));
}

bool CProfileManager::WriteProfileString(const std::string& section, const std::string& entry,
                                         const std::string& value) {
    const std::string file = ProfileFileName();
    if (!file.empty()) return CIni(file, section).WriteString(entry, value);
    return platform::registry::SetString(platform::Hive::CurrentUser, RegistryKey(section), entry,
                                         value);
}

void UseSettingsFileForProfile() {
    CProfileManager::SetProfileFileName(SettingsFilePath());
}

void StartApplicationProfile() {
    if (!platform::registry::KeyExists(platform::Hive::CurrentUser, kApplicationKey))
        platform::registry::CreateKey(platform::Hive::CurrentUser, kApplicationKey);
    UseSettingsFileForProfile();
}

}  // namespace vc
