#pragma once
// One spelling per file: the absolute path with every symbolic link, "." and ".." resolved,
// so that two programs naming the same database compare equal.
#include <string>

namespace platform {

// The canonical form of `path` (relative paths start at the working folder); "" when the
// file does not exist or cannot be reached.
std::string CanonicalPath(const std::string& path);

}  // namespace platform
