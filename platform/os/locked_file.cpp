#include "platform/os/locked_file.h"

#include "platform/os/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {
namespace {

// Holds an exclusive advisory lock on a file descriptor for its lifetime.
class FileLock {
public:
    explicit FileLock(const std::string& lockPath) {
        fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace

std::optional<std::string> ReadTextFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string content;
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            errno = saved;
            return std::nullopt;
        }
        if (n == 0) break;
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return content;
}

bool ReplaceTextFile(const std::string& path, const std::string& content) {
    // Keeps the permissions of the file being replaced; a new file stays private (0600).
    return WriteFileAtomically(path, content);
}

bool RewriteTextFile(const std::string& path, const std::function<bool(std::string&)>& edit) {
    FileLock lock(path + ".lock");
    if (!lock.held()) return false;
    std::string content;
    if (auto current = ReadTextFile(path)) {
        content = std::move(*current);
    } else if (errno != ENOENT) {
        return false;  // present but unreadable: never replace what we could not read
    }
    try {
        if (!edit(content)) return true;
    } catch (...) {
        return false;
    }
    return ReplaceTextFile(path, content);
}

}  // namespace platform
