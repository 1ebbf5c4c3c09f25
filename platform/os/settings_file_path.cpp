#include "platform/os/settings_file_path.h"

#include "platform/os/shell_folders.h"

#include <filesystem>

namespace platform {

std::string SettingsFilePath() {
    const std::string folder =
        GetSpecialFolderPath(CSIDL_LOCAL_APPDATA) + "Brontigo Software/Vidazave Dodazid";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder + "/VaultCore.ini";
}

}  // namespace platform
