#pragma once
// Named shared memory, the stand-in for named file mappings and shared data sections: files in
// memory (tmpfs) that only the current user can open, in a folder of the user's own:
// "$XDG_RUNTIME_DIR/vaultcore" (or the login manager's /run/user/<uid>), else
// "/dev/shm/vaultcore-<uid>". The folder is used only when it is a real folder of the current
// user, closed to everybody else and in memory, and an object in it only when it belongs to
// the current user and nobody else may read or write it.
//
// The environment variable VAULTCORE_SHM_SCOPE (letters, digits, "-" and "_"), when set, adds
// one more word to every name, so a test run works on objects of its own.
#include <cstddef>
#include <memory>
#include <string>

namespace platform {

// The folder of this user's objects, made when missing; "" when it cannot be had or somebody
// else has made it (then no object can be made or opened).
std::string SharedMemoryFolder();
// The file behind `name`: "<folder>/[<scope>.]<name>".
std::string SharedMemoryPath(const std::string& name);

// What OpenOrCreate and CreateNew found.
enum class SharedMemoryOutcome {
    Created,
    Opened,
    // An object of that name (or the folder) exists that is not the current user's own, or
    // others may use it: somebody squats the name.
    Foreign,
    Failed,
};

// One named object mapped into this process, read/write, for the life of the instance.
//
// Each instance can hold locks on single bytes of the object (slots), as an open file holds
// record locks: they are the instance's own (another instance, even in the same process, is
// kept out), and end when the instance is destroyed or its process ends, however it ends.
class SharedMemory {
public:
    // Opens the object or creates it (mode 0600, zero-filled, `size` bytes). `outcome` tells
    // which. Null when it cannot be created, opened or mapped, or belongs to someone else.
    static std::unique_ptr<SharedMemory> OpenOrCreate(const std::string& name, size_t size,
                                                      SharedMemoryOutcome* outcome = nullptr);
    // Creates the object; null when it exists already or cannot be created. With `lockSlot`
    // (0 or more) the new instance holds an exclusive lock on that slot before the object has
    // its size, so nobody who can open it ever finds it unlocked.
    static std::unique_ptr<SharedMemory> CreateNew(const std::string& name, size_t size,
                                                   int lockSlot = -1,
                                                   SharedMemoryOutcome* outcome = nullptr);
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

    enum class SlotLock { Unlocked, Shared, Exclusive };
    // Takes, changes or drops this instance's lock on byte `slot`, waiting for other holders
    // when `wait`. False when others hold a lock in the way (and `wait` is false).
    bool LockSlot(int slot, SlotLock kind, bool wait);
    // Another instance, in this process or another, holds a lock on byte `slot`.
    bool SlotLockedElsewhere(int slot) const;

private:
    SharedMemory(int fd, void* data, size_t size) : fd_(fd), data_(data), size_(size) {}
    int fd_;
    void* data_;
    size_t size_;
};

// Removes the name (the memory lives on while some process maps it). Only an object of the
// current user is removed. False when there was none.
bool RemoveSharedMemory(const std::string& name);
// Zeroes the whole object `name` when it is the current user's own, then removes the name.
bool WipeAndRemoveSharedMemory(const std::string& name);

// With VAULTCORE_SHM_SCOPE set: wipes and removes every object of the current user in that
// scope, and returns how many. Without a scope nothing is touched (0).
int RemoveScopedSharedMemory();

// --- Fixed 256-byte text objects ---------------------------------------------------------------

inline constexpr size_t kSharedTextSize = 256;

// Reads the zero-terminated text of a 256-byte object (at most 255 bytes).
std::string ReadSharedText(const SharedMemory& memory);
// Writes `text` and a terminating zero; the rest of the object is zeroed. False, writing
// nothing, when the text does not fit (longer than 255 bytes).
bool WriteSharedText(SharedMemory& memory, const std::string& text);

}  // namespace platform
