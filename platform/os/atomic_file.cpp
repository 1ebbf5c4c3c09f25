/*
 * Carries one ok/code pair through create, chmod, write, fsync, close and rename. After a failed
 * step the later ones are skipped, except close, and the temporary file is removed before the
 * error is reported.
 */
#include "platform/os/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

bool WriteFileAtomically(const std::string& path, std::string_view bytes, int mode,
                         std::string* error) {
    auto fail = [&](int code) {
        if (error) *error = std::strerror(code);
        return false;
    };
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail(errno);
    struct stat old {};
    if (mode == kKeepMode) mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0600;
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
    for (size_t written = 0; ok && written < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        // A signal that arrived before any byte was written is no failure; a short write just
        // advances the offset and loops.
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) written += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    // Saved now, because close and unlink below may overwrite errno.
    int code = ok ? 0 : (errno != 0 ? errno : EIO);
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (ok) return true;
    ::unlink(temp.c_str());
    return fail(code);
}

}  // namespace platform
