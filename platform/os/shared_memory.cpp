#include "platform/os/shared_memory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {
namespace {

std::string Scope() {
    const char* value = std::getenv("VAULTCORE_SHM_SCOPE");
    if (value == nullptr || *value == '\0') return "";
    for (const char* c = value; *c; ++c) {
        const bool ok = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                        (*c >= '0' && *c <= '9') || *c == '-' || *c == '_';
        if (!ok) return "";
    }
    return value;
}

// The object behind `fd` belongs to this user and is closed to everybody else.
bool IsPrivateToUs(int fd, struct stat* st) {
    if (fstat(fd, st) != 0) return false;
    return S_ISREG(st->st_mode) && st->st_uid == geteuid() && (st->st_mode & 077) == 0;
}

// `path` is a real folder (no link) of this user that nobody else may enter, in memory (tmpfs),
// so that what is mapped from it never reaches a disk.
bool IsPrivateMemoryFolder(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) return false;
    struct statfs fs {};
    return statfs(path.c_str(), &fs) == 0 && (fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC);
}

// The folder the user's session runs in: $XDG_RUNTIME_DIR, else the one the login manager
// makes; "" when neither is a private folder in memory.
std::string RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && IsPrivateMemoryFolder(runtime)) return runtime;
    const std::string made = "/run/user/" + std::to_string(geteuid());
    return IsPrivateMemoryFolder(made) ? made : "";
}

std::string FolderFor(const std::string& runtime) {
    return runtime.empty() ? "/dev/shm/vaultcore-" + std::to_string(geteuid())
                           : runtime + "/vaultcore";
}

std::string ScopedName(const std::string& name) {
    const std::string scope = Scope();
    return (scope.empty() ? "" : scope + ".") + name;
}

// Makes (if need be) and checks the folder of this user's objects; "" when it cannot be had
// or somebody else has made it.
std::string ObjectFolder() {
    const std::string folder = FolderFor(RuntimeFolder());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "";
    return IsPrivateMemoryFolder(folder) ? folder : "";
}

// The file behind `name` when its folder is fit for use, else "".
std::string UsablePath(const std::string& name) {
    const std::string folder = ObjectFolder();
    return folder.empty() ? "" : folder + "/" + ScopedName(name);
}

int OpenObject(const std::string& path, int flags) {
    if (path.empty()) {
        errno = EACCES;
        return -1;
    }
    return open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// The objects carry session keys: their pages stay out of core dumps and, where the memory
// lock limit allows, out of swap.
void* MapShared(int fd, size_t size) {
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) return nullptr;
    madvise(data, size, MADV_DONTDUMP);
    mlock(data, size);
    return data;
}

struct flock SlotRange(int slot, short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = slot;
    range.l_len = 1;
    return range;
}

// Locks of the open file description, not of the process: they follow the instance.
bool SetSlotLock(int fd, int slot, short type, bool wait) {
    struct flock range = SlotRange(slot, type);
    for (;;) {
        if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range) == 0) return true;
        if (errno != EINTR) return false;
    }
}

// Somebody else may use the object at `path` (or its folder): it is not ours alone.
bool IsForeign(const std::string& path) {
    if (path.empty()) return true;
    const int fd = OpenObject(path, O_RDONLY);
    if (fd < 0) return errno == EACCES || errno == ELOOP;
    struct stat st {};
    const bool ours = IsPrivateToUs(fd, &st);
    close(fd);
    return !ours;
}

void SetOutcome(SharedMemoryOutcome* outcome, SharedMemoryOutcome value) {
    if (outcome) *outcome = value;
}

}  // namespace

std::string SharedMemoryFolder() {
    return ObjectFolder();
}

std::string SharedMemoryPath(const std::string& name) {
    return FolderFor(RuntimeFolder()) + "/" + ScopedName(name);
}

std::unique_ptr<SharedMemory> SharedMemory::CreateNew(const std::string& name, size_t size,
                                                      int lockSlot, SharedMemoryOutcome* outcome) {
    SetOutcome(outcome, SharedMemoryOutcome::Failed);
    const std::string path = UsablePath(name);
    const int fd = OpenObject(path, O_RDWR | O_CREAT | O_EXCL);
    if (fd < 0) {
        const int error = path.empty() ? EEXIST : errno;
        if (error == EEXIST && IsForeign(path)) SetOutcome(outcome, SharedMemoryOutcome::Foreign);
        errno = error;
        return nullptr;
    }
    // The umask can only take rights away; make sure nobody else got any. An opener refuses
    // the object until it has its size, so the lock is in place before anybody can see it.
    void* data = nullptr;
    if (fchmod(fd, 0600) == 0 && (lockSlot < 0 || SetSlotLock(fd, lockSlot, F_WRLCK, false)) &&
        ftruncate(fd, static_cast<off_t>(size)) == 0)
        data = MapShared(fd, size);
    if (data == nullptr) {
        const int error = errno;
        close(fd);
        unlink(path.c_str());
        errno = error;
        return nullptr;
    }
    SetOutcome(outcome, SharedMemoryOutcome::Created);
    return std::unique_ptr<SharedMemory>(new SharedMemory(fd, data, size));
}

std::unique_ptr<SharedMemory> SharedMemory::OpenExisting(const std::string& name, size_t size) {
    const int fd = OpenObject(UsablePath(name), O_RDWR);
    if (fd < 0) return nullptr;
    struct stat st {};
    void* data = nullptr;
    if (IsPrivateToUs(fd, &st) && static_cast<size_t>(st.st_size) >= size)
        data = MapShared(fd, size);
    if (data == nullptr) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<SharedMemory>(new SharedMemory(fd, data, size));
}

std::unique_ptr<SharedMemory> SharedMemory::OpenOrCreate(const std::string& name, size_t size,
                                                         SharedMemoryOutcome* outcome) {
    SetOutcome(outcome, SharedMemoryOutcome::Failed);
    // Another process may create or remove it at the same moment: try a few times.
    for (int attempt = 0; attempt < 5; ++attempt) {
        SharedMemoryOutcome created = SharedMemoryOutcome::Failed;
        if (auto memory = CreateNew(name, size, -1, &created)) {
            SetOutcome(outcome, created);
            return memory;
        }
        if (created == SharedMemoryOutcome::Foreign) {
            SetOutcome(outcome, created);
            return nullptr;
        }
        if (errno != EEXIST) return nullptr;
        if (auto memory = OpenExisting(name, size)) {
            SetOutcome(outcome, SharedMemoryOutcome::Opened);
            return memory;
        }
        // One its creator has not sized yet, or one that was just removed.
        usleep(20000);
    }
    return nullptr;
}

SharedMemory::~SharedMemory() {
    munmap(data_, size_);
    close(fd_);
}

bool SharedMemory::StillNamed() const {
    struct stat st {};
    return fstat(fd_, &st) == 0 && st.st_nlink > 0;
}

bool SharedMemory::LockSlot(int slot, SlotLock kind, bool wait) {
    const short type = kind == SlotLock::Exclusive ? F_WRLCK
                       : kind == SlotLock::Shared  ? F_RDLCK
                                                   : F_UNLCK;
    return SetSlotLock(fd_, slot, type, wait);
}

bool SharedMemory::SlotLockedElsewhere(int slot) const {
    // Asking for an exclusive lock finds any other holder; our own locks never conflict.
    struct flock range = SlotRange(slot, F_WRLCK);
    if (fcntl(fd_, F_OFD_GETLK, &range) != 0) return false;
    return range.l_type != F_UNLCK;
}

bool RemoveSharedMemory(const std::string& name) {
    const std::string path = UsablePath(name);
    const int fd = OpenObject(path, O_RDONLY);
    if (fd < 0) return false;
    struct stat st {};
    const bool ours = IsPrivateToUs(fd, &st);
    close(fd);
    return ours && unlink(path.c_str()) == 0;
}

bool WipeAndRemoveSharedMemory(const std::string& name) {
    const std::string path = UsablePath(name);
    const int fd = OpenObject(path, O_RDWR);
    if (fd < 0) return false;
    struct stat st {};
    const bool ours = IsPrivateToUs(fd, &st);
    if (ours && st.st_size > 0) {
        const size_t size = static_cast<size_t>(st.st_size);
        if (void* data = MapShared(fd, size)) {
            std::memset(data, 0, size);
            munmap(data, size);
        }
    }
    close(fd);
    return ours && unlink(path.c_str()) == 0;
}

int RemoveScopedSharedMemory() {
    if (Scope().empty()) return 0;
    // Every object of this scope: "<folder>/<scope>.<name>".
    const std::string folder = ObjectFolder();
    if (folder.empty()) return 0;
    const std::string prefix = Scope() + ".";
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return 0;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string file = entry->d_name;
        if (file.size() > prefix.size() && file.compare(0, prefix.size(), prefix) == 0)
            names.push_back(file.substr(prefix.size()));
    }
    closedir(dir);
    int removed = 0;
    for (const std::string& name : names) removed += WipeAndRemoveSharedMemory(name) ? 1 : 0;
    return removed;
}

std::string ReadSharedText(const SharedMemory& memory) {
    const char* text = static_cast<const char*>(memory.Data());
    const size_t limit = memory.Size() < kSharedTextSize ? memory.Size() : kSharedTextSize;
    return std::string(text, strnlen(text, limit > 0 ? limit - 1 : 0));
}

bool WriteSharedText(SharedMemory& memory, const std::string& text) {
    const size_t limit = memory.Size() < kSharedTextSize ? memory.Size() : kSharedTextSize;
    if (text.size() + 1 > limit) return false;
    char* out = static_cast<char*>(memory.Data());
    std::memcpy(out, text.data(), text.size());
    std::memset(out + text.size(), 0, limit - text.size());
    return true;
}

}  // namespace platform
