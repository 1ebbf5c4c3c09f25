#pragma once
// The settings file the core library, the toolbar and the host program share.
#include <string>

namespace platform {

// <local application data>/Brontigo Software/Vidazave Dodazid/VaultCore.ini. The folder is
// created when it does not exist yet.
std::string SettingsFilePath();

}  // namespace platform
