#pragma once
// Where the settings file lies, and reading and writing one key of it by its table entry.
// A missing or unwritable file gives the table's defaults on reading; writes to it fail quietly
// (the result is only for callers that care).
#include "core/options/settings_keys.h"

#include <string>

namespace vc {

// <local application data>/Brontigo Software/Vidazave Dodazid/VaultCore.ini. The folder is
// created when it does not exist yet.
std::string SettingsFilePath();

// `slot` numbers the keys of a numbered setting (1 ... slots); it is ignored for the others.
int ReadSettingInt(const Setting& setting, int slot = 0);
std::string ReadSettingText(const Setting& setting);
bool WriteSettingInt(const Setting& setting, int value, int slot = 0);
bool WriteSettingText(const Setting& setting, const std::string& value);

}  // namespace vc
