#pragma once
// core/settings/ is domain code: the settings file and its rules. It uses platform/os and
// platform/win.
//
// Where the settings file lies, and reading and writing one key of it by its table entry.
// A missing or unwritable file gives the table's defaults on reading; writes to it fail quietly
// (the result is only for callers that care).
#include "exports/settings_keys.h"
#include "platform/os/settings_file_path.h"

#include <string>

namespace vc {

// The settings file shared with the toolbar and the host program.
using platform::SettingsFilePath;

// `slot` numbers the keys of a numbered setting (1 ... slots); it is ignored for the others.
int ReadSettingInt(const Setting& setting, int slot = 0);
std::string ReadSettingText(const Setting& setting, int slot = 0);
bool WriteSettingInt(const Setting& setting, int value, int slot = 0);
bool WriteSettingText(const Setting& setting, const std::string& value, int slot = 0);

}  // namespace vc
