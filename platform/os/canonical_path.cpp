/*
 * Resolves a path through realpath, turning an empty input or any failure into an empty string.
 */
#include "platform/os/canonical_path.h"

#include <climits>
#include <cstdlib>

namespace platform {

std::string CanonicalPath(const std::string& path) {
    if (path.empty()) return "";
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

}  // namespace platform
