#include "platform/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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

void* MapShared(int fd, size_t size) {
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return data == MAP_FAILED ? nullptr : data;
}

}  // namespace

std::string SharedMemoryObjectName(const std::string& name) {
    const std::string scope = Scope();
    return "/" + std::to_string(geteuid()) + "." + (scope.empty() ? "" : scope + ".") + name;
}

std::unique_ptr<SharedMemory> SharedMemory::CreateNew(const std::string& name, size_t size) {
    const std::string objectName = SharedMemoryObjectName(name);
    const int fd = shm_open(objectName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    // The umask can only take rights away; make sure nobody else got any.
    void* data = nullptr;
    if (fchmod(fd, 0600) == 0 && ftruncate(fd, static_cast<off_t>(size)) == 0)
        data = MapShared(fd, size);
    if (data == nullptr) {
        close(fd);
        shm_unlink(objectName.c_str());
        return nullptr;
    }
    return std::unique_ptr<SharedMemory>(new SharedMemory(fd, data, size));
}

std::unique_ptr<SharedMemory> SharedMemory::OpenExisting(const std::string& name, size_t size) {
    const int fd = shm_open(SharedMemoryObjectName(name).c_str(), O_RDWR | O_CLOEXEC, 0);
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
                                                         bool* created) {
    // Another process may create or remove it at the same moment: try a few times.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (auto memory = CreateNew(name, size)) {
            if (created) *created = true;
            return memory;
        }
        if (errno != EEXIST) return nullptr;
        if (auto memory = OpenExisting(name, size)) {
            if (created) *created = false;
            return memory;
        }
        // An existing object that is not ours, or one its creator has not sized yet.
        const int fd = shm_open(SharedMemoryObjectName(name).c_str(), O_RDONLY | O_CLOEXEC, 0);
        if (fd >= 0) {
            struct stat st {};
            const bool ours = IsPrivateToUs(fd, &st);
            close(fd);
            if (!ours) return nullptr;
        }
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

bool RemoveSharedMemory(const std::string& name) {
    const std::string objectName = SharedMemoryObjectName(name);
    const int fd = shm_open(objectName.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    struct stat st {};
    const bool ours = IsPrivateToUs(fd, &st);
    close(fd);
    return ours && shm_unlink(objectName.c_str()) == 0;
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
