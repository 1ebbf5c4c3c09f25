#pragma once
// The toolbar's keys in the settings file (platform::SettingsFilePath(), shared with the core
// library and the host program).
#include "platform/settings_file_path.h"

namespace formband {

// Section "General", key "ietbfs": 1 = the band starts on its own row at its next
// GetBandInfo.
inline constexpr char kGeneralSection[] = "General";
inline constexpr char kBandOnOwnRowKey[] = "ietbfs";

}  // namespace formband
