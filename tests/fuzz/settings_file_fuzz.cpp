// The settings-file reader: any file contents, read through the private-profile calls with
// names taken from the file itself.
#include "platform/win/private_profile.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

std::string FuzzFile() {
    static const std::string path = [] {
        char name[] = "/tmp/vaultcore-settings-fuzz-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) std::abort();
        close(fd);
        return std::string(name);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = FuzzFile();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    const std::string text(reinterpret_cast<const char*>(data), size);
    // A section and a key named by the input's first two lines, and the system's own names.
    const size_t first = std::min(text.find('\n'), text.size());
    const size_t second = std::min(text.find('\n', first + 1), text.size());
    const std::string section = text.substr(0, first);
    const std::string key = first < text.size() ? text.substr(first + 1, second - first - 1) : "";
    for (const auto& [s, k] : {std::pair<std::string, std::string>{section, key},
                               {"General", "lastuserid"},
                               {"general", "WIPECOUNT"}}) {
        platform::GetPrivateProfileString(s, k, "default", path);
        platform::GetPrivateProfileInt(s, k, -1, path);
    }
    return 0;
}
