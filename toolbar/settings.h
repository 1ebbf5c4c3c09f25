#pragma once
// The toolbar's settings file: VaultCore.ini in the local application data folder, shared
// with the core library and the host program.
#include <string>

namespace formband {

// <local application data>/Brontigo Software/Vidazave Dodazid/VaultCore.ini; the folder is
// created when missing.
std::string ToolbarSettingsPath();

// Section "General", key "ietbfs": 1 = the band starts on its own row at its next
// GetBandInfo.
inline constexpr char kGeneralSection[] = "General";
inline constexpr char kBandOnOwnRowKey[] = "ietbfs";

}  // namespace formband
