#pragma once
// A private home for a fuzz target that reaches files, settings or shared memory: HOME, the XDG
// folders, the registry and the shared-memory names point into a temporary folder made once
// (removed when the program ends), keys of new files are derived at the lowest cost, and
// message boxes are answered OK without showing. Call FuzzHome() from LLVMFuzzerInitialize.
#include "platform/win/message_box.h"
#include "platform/win/private_profile.h"
#include "platform/os/settings_file_path.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzing {

inline const std::string& FuzzHome() {
    static const std::string root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vcfuzz.XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        const std::string home = pattern + "/home";
        for (const char* sub : {"/.local/share", "/.config", "/Documents"})
            std::filesystem::create_directories(home + sub);
        std::filesystem::create_directories(pattern + "/registry");
        std::filesystem::create_directories(pattern + "/tmp");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (home + "/Documents").c_str(), 1);
        setenv("VAULTCORE_REGISTRY_DIR", (pattern + "/registry").c_str(), 1);
        setenv("TMPDIR", (pattern + "/tmp").c_str(), 1);
        setenv("VAULTCORE_SHM_SCOPE", ("fuzz-" + std::to_string(getpid())).c_str(), 1);
        platform::WritePrivateProfileString("Keys", "keycost", "1:8", platform::SettingsFilePath());
        platform::SetMessageBoxBackend(
            [](const std::string&, const std::string&, long) { return platform::IDOK; });
        static const std::string removed = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removed, ignored);
        });
        return pattern;
    }();
    return root;
}

// Writes `size` bytes at `data` to `path`; false when it cannot.
inline bool WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace fuzzing
