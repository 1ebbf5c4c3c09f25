#include "platform/os/shell_folders.h"

#include <cstdlib>
#include <fstream>

namespace platform {
namespace {

// An absolute path from the environment, or "".
std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : "";
}

std::string WithSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// The XDG_DOCUMENTS_DIR line of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents" (a path
// that is absolute or starts with $HOME/, in double quotes).
std::string DocumentsFromUserDirs(const std::string& home) {
    std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
    if (config.empty()) config = home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    const std::string key = "XDG_DOCUMENTS_DIR=";
    std::string line;
    while (std::getline(in, line)) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        const auto end = value.find_last_not_of(" \t\r");
        value = end == std::string::npos ? "" : value.substr(0, end + 1);
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
            return home + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return "";
}

}  // namespace

std::string GetSpecialFolderPath(int folderId) {
    const std::string home = AbsoluteEnv("HOME");
    std::string path;
    switch (folderId) {
        case CSIDL_LOCAL_APPDATA:
            path = AbsoluteEnv("XDG_DATA_HOME");
            if (path.empty() && !home.empty()) path = home + "/.local/share";
            break;
        case CSIDL_PERSONAL:
            path = AbsoluteEnv("XDG_DOCUMENTS_DIR");
            if (path.empty() && !home.empty()) path = DocumentsFromUserDirs(home);
            if (path.empty() && !home.empty()) path = home + "/Documents";
            break;
        default:
            break;
    }
    return WithSlash(path);
}

}  // namespace platform
