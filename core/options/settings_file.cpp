/*
 * Turns a settings table entry into a section, key and default, then reads or writes that one key
 * through a CIni made for the call, so no values are held here between calls.
 */
#include "core/options/settings_file.h"

#include "core/options/ini.h"

namespace vc {
namespace {

std::string KeyName(const Setting& setting, int slot) {
    std::string key(setting.key);
    // A key "abc" with slots above 0 and slot 2 becomes "abc2"; the number is appended as given,
    // without a range check.
    if (setting.slots > 0) key += std::to_string(slot);
    return key;
}

CIni SettingsIni(const Setting& setting) {
    return CIni(SettingsFilePath(), std::string(setting.section));
}

}  // namespace

int ReadSettingInt(const Setting& setting, int slot) {
    return SettingsIni(setting).GetInt(KeyName(setting, slot), setting.intDefault);
}

std::string ReadSettingText(const Setting& setting) {
    return SettingsIni(setting).GetString(std::string(setting.key),
                                          std::string(setting.textDefault));
}

bool WriteSettingInt(const Setting& setting, int value, int slot) {
    return SettingsIni(setting).WriteInt(KeyName(setting, slot), value);
}

bool WriteSettingText(const Setting& setting, const std::string& value) {
    return SettingsIni(setting).WriteString(std::string(setting.key), value);
}

}  // namespace vc
