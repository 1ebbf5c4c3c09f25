#pragma once
// Secure deletion of a file: its contents are overwritten a number of times, each pass with one
// byte value written through to the disk, and the file is then deleted. A wipe that fails or is
// cancelled leaves the file where it is (partly overwritten when passes had run).
#include <cstdint>
#include <string>

namespace vc {

enum class WipeResult { Wiped, Failed, Cancelled };

// Watches a wipe: told the number of passes first, then asked after every pass whether to go on.
class WipeObserver {
public:
    virtual ~WipeObserver() = default;
    virtual void Start(int passes) {}
    // `pass` counts from 1. Returning false cancels the wipe.
    virtual bool PassDone(int pass) = 0;
};

// The file operations a wipe uses; the default one works on the real file system. Tests
// derive from it to make single steps fail.
class WipeFileIo {
public:
    virtual ~WipeFileIo() = default;
    // Opens for writing, creating a missing file; -1 on failure.
    virtual int Open(const std::string& path);
    virtual int64_t Size(int fd);
    // Writes all `size` bytes at `offset`.
    virtual bool WriteAt(int fd, const char* data, size_t size, int64_t offset);
    // Makes what was written reach the disk.
    virtual bool Flush(int fd);
    virtual void Close(int fd);
    virtual bool Remove(const std::string& path);
};

// The overwrite buffer size: a file is written in pieces of this many bytes, the last shorter.
inline constexpr size_t kWipePieceSize = 1024;

// Wipes with `passes` passes (0: deleted without overwriting). `observer` may be null.
WipeResult WipeFileContents(const std::string& path, int passes, WipeObserver* observer,
                            WipeFileIo& io);
WipeResult WipeFileContents(const std::string& path, int passes, WipeObserver* observer = nullptr);

}  // namespace vc
