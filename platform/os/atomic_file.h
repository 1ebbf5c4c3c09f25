#pragma once
// platform/os/ holds the operating system's services the rest builds on; it uses nothing of ours.
//
// Writing a whole file or nothing: the bytes go to a new file beside the target (same folder),
// which is synced and then renamed over the target. Readers see the old file or the new one,
// never a part; a failed write leaves the target as it was and no temporary file behind.
#include <string>
#include <string_view>

namespace platform {

// The mode the new file gets: that of the file it replaces, or 0600 for a new one.
inline constexpr int kKeepMode = -1;

// Writes `bytes` to `path` as above, with permission bits `mode` (or kKeepMode). False when it
// cannot, with the reason (the system's error text) in `error` when given. The folder must
// exist.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, int mode = kKeepMode,
                         std::string* error = nullptr);

}  // namespace platform
