#include "core/tools/file_wipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <random>

namespace vc {

int WipeFileIo::Open(const std::string& path) {
    // There is no O_TRUNC here: truncating would make Size report 0, and the old contents would be
    // released without being overwritten.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
}

int64_t WipeFileIo::Size(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

bool WipeFileIo::WriteAt(int fd, const char* data, size_t size, int64_t offset) {
    while (size > 0) {
        // pwrite may take fewer bytes than asked, so the loop advances by what was written. An
        // interrupted call is repeated; a result of 0 counts as failure, since retrying it might
        // never end.
        ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

bool WipeFileIo::Flush(int fd) {
    return ::fsync(fd) == 0;
}

void WipeFileIo::Close(int fd) {
    ::close(fd);
}

bool WipeFileIo::Remove(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

namespace {

// The byte value of a pass: drawn from a generator seeded with the current second, so passes
// within one second use the same value (0 to 254).
char PassByte() {
    std::minstd_rand generator(static_cast<unsigned>(std::time(nullptr)));
    return static_cast<char>(generator() % 255);
}

}  // namespace

WipeResult WipeFileContents(const std::string& path, int passes, WipeObserver* observer,
                            WipeFileIo& io) {
    const int fd = io.Open(path);
    if (fd < 0) return WipeResult::Failed;
    const int64_t size = io.Size(fd);
    if (size < 0) {
        io.Close(fd);
        return WipeResult::Failed;
    }
    if (observer) observer->Start(passes);
    char buffer[kWipePieceSize];
    for (int pass = 1; pass <= passes; ++pass) {
        std::fill(std::begin(buffer), std::end(buffer), PassByte());
        // A file of 2500 bytes is written at offsets 0, 1024 and 2048, the last piece being 452
        // bytes. An empty file skips this loop but is still flushed and reported for each pass.
        for (int64_t offset = 0; offset < size; offset += kWipePieceSize) {
            const size_t piece = static_cast<size_t>(
                std::min<int64_t>(static_cast<int64_t>(kWipePieceSize), size - offset));
            if (!io.WriteAt(fd, buffer, piece, offset)) {
                io.Close(fd);
                return WipeResult::Failed;
            }
        }
        if (!io.Flush(fd)) {
            io.Close(fd);
            return WipeResult::Failed;
        }
        // This is asked after the last pass too, so a cancel at that point still keeps the file.
        if (observer && !observer->PassDone(pass)) {
            io.Close(fd);
            return WipeResult::Cancelled;
        }
    }
    io.Close(fd);
    return io.Remove(path) ? WipeResult::Wiped : WipeResult::Failed;
}

WipeResult WipeFileContents(const std::string& path, int passes, WipeObserver* observer) {
    WipeFileIo io;
    return WipeFileContents(path, passes, observer, io);
}

}  // namespace vc
