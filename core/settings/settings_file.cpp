#include "core/settings/settings_file.h"

#include "core/settings/ini.h"

namespace vc {
namespace {

std::string KeyName(const Setting& setting, int slot) {
    std::string key(setting.key);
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

std::string ReadSettingText(const Setting& setting, int slot) {
    return SettingsIni(setting).GetString(KeyName(setting, slot), std::string(setting.textDefault));
}

bool WriteSettingInt(const Setting& setting, int value, int slot) {
    return SettingsIni(setting).WriteInt(KeyName(setting, slot), value);
}

bool WriteSettingText(const Setting& setting, const std::string& value, int slot) {
    return SettingsIni(setting).WriteString(KeyName(setting, slot), value);
}

}  // namespace vc
