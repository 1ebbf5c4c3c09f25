#pragma once
// The toolbar's reading and writing of the settings file (platform::SettingsFilePath(), shared
// with the core library and the host program): keys named by the shared table, read with the
// table's defaults.
#include "exports/settings_keys.h"
#include "platform/os/settings_file_path.h"
#include "platform/win/private_profile.h"

#include <string>

namespace formband {

// "ietbfs": 1 = the band starts on its own row at its next GetBandInfo.
inline constexpr const vc::Setting& kBandOnOwnRow = vc::SettingNamed("General", "ietbfs");
// "iedbpath": the database the toolbar works on.
inline constexpr const vc::Setting& kToolbarDatabase = vc::SettingNamed("Options", "iedbpath");
// "language": the language the fields of a new database are named in.
inline constexpr const vc::Setting& kLanguage = vc::SettingNamed("General", "language");

inline int ReadSettingInt(const vc::Setting& setting, const std::string& file) {
    return platform::GetPrivateProfileInt(std::string(setting.section), std::string(setting.key),
                                          setting.intDefault, file);
}

inline std::string ReadSettingText(const vc::Setting& setting, const std::string& file) {
    return platform::GetPrivateProfileString(std::string(setting.section), std::string(setting.key),
                                             std::string(setting.textDefault), file);
}

inline bool WriteSetting(const vc::Setting& setting, const std::string& value,
                         const std::string& file) {
    return platform::WritePrivateProfileString(std::string(setting.section),
                                               std::string(setting.key), value, file);
}

}  // namespace formband
