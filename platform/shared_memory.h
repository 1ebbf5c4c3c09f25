#pragma once
// Named shared memory, the stand-in for named file mappings and shared data sections: POSIX
// shared-memory objects that only the current user can open. Every name is made per user (the
// user id first), and an object found under that name is trusted only when it belongs to the
// current user and nobody else may read or write it.
//
// The environment variable VAULTCORE_SHM_SCOPE (letters, digits, "-" and "_"), when set, adds
// one more word to every name, so a test run works on objects of its own.
#include <cstddef>
#include <memory>
#include <string>

namespace platform {

// The object name behind `name` for this user: "/<uid>.[<scope>.]<name>".
std::string SharedMemoryObjectName(const std::string& name);

// One named object mapped into this process, read/write, for the life of the instance.
class SharedMemory {
public:
    // Opens the object or creates it (mode 0600, zero-filled, `size` bytes). `created` tells
    // which. Null when it cannot be created, opened or mapped, or belongs to someone else.
    static std::unique_ptr<SharedMemory> OpenOrCreate(const std::string& name, size_t size,
                                                      bool* created = nullptr);
    // Creates the object; null when it exists already or cannot be created.
    static std::unique_ptr<SharedMemory> CreateNew(const std::string& name, size_t size);
    // Opens an existing object of at least `size` bytes; null when there is none, or it is
    // smaller, or it belongs to someone else.
    static std::unique_ptr<SharedMemory> OpenExisting(const std::string& name, size_t size);

    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    void* Data() const { return data_; }
    size_t Size() const { return size_; }
    // False once the object's name has been removed (by anybody); the mapping stays usable.
    bool StillNamed() const;

private:
    SharedMemory(int fd, void* data, size_t size) : fd_(fd), data_(data), size_(size) {}
    int fd_;
    void* data_;
    size_t size_;
};

// Removes the name (the memory lives on while some process maps it). Only an object of the
// current user is removed. False when there was none.
bool RemoveSharedMemory(const std::string& name);

// --- Fixed 256-byte text objects ---------------------------------------------------------------

inline constexpr size_t kSharedTextSize = 256;

// Reads the zero-terminated text of a 256-byte object (at most 255 bytes).
std::string ReadSharedText(const SharedMemory& memory);
// Writes `text` and a terminating zero; the rest of the object is zeroed. False, writing
// nothing, when the text does not fit (longer than 255 bytes).
bool WriteSharedText(SharedMemory& memory, const std::string& text);

}  // namespace platform
