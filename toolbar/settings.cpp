/*
 * Gives the path of the settings file after creating its folder; a failure there is ignored and
 * the path returned all the same.
 */
#include "toolbar/settings.h"

#include "platform/special_folders.h"

#include <filesystem>

namespace formband {

std::string ToolbarSettingsPath() {
    const std::string folder = platform::GetSpecialFolderPath(platform::CSIDL_LOCAL_APPDATA) +
                               "Brontigo Software/Vidazave Dodazid";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder + "/VaultCore.ini";
}

}  // namespace formband
