#include "platform/win/host_session_objects.h"

#include "platform/win/session_objects.h"

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// The byte the host program keeps locked while it runs.
constexpr int kHolderSlot = 0;

constexpr std::array<const char*, 3> kNames{kHostPathObject, kHostUserIdObject, kHostKeyObject};

// Object `name` when a living host holds it; a stale one is wiped and removed.
std::unique_ptr<SharedMemory> OpenLive(const char* name) {
    auto memory = SharedMemory::OpenExisting(name, kSharedTextSize);
    if (!memory || memory->SlotLockedElsewhere(kHolderSlot)) return memory;
    std::memset(memory->Data(), 0, memory->Size());
    if (memory->StillNamed()) RemoveSharedMemory(name);
    return nullptr;
}

}  // namespace

std::optional<HostSessionTexts> ReadLiveHostSession() {
    std::array<std::string, 3> texts;
    bool complete = true;
    for (size_t i = 0; i < kNames.size(); ++i) {
        // Every object is looked at, so that no stale one is left behind.
        if (auto memory = OpenLive(kNames[i]))
            texts[i] = ReadSharedText(*memory);
        else
            complete = false;
    }
    if (!complete) return std::nullopt;
    return HostSessionTexts{texts[0], texts[1], texts[2]};
}

bool EndHostSession() {
    bool ended = false;
    for (const char* name : kNames) ended = WipeAndRemoveSharedMemory(name) || ended;
    return ended;
}

bool LiveHostSessionExists() {
    bool live = false;
    for (const char* name : kNames) live = OpenLive(name) != nullptr || live;
    return live;
}

HostSessionHolder::HostSessionHolder(const HostSessionTexts& texts) {
    const std::array<const std::string*, 3> values{&texts.databasePath, &texts.userIdText,
                                                   &texts.masterKey};
    for (size_t i = 0; i < kNames.size(); ++i) {
        SharedMemoryOutcome outcome = SharedMemoryOutcome::Failed;
        objects_[i] = SharedMemory::CreateNew(kNames[i], kSharedTextSize, kHolderSlot, &outcome);
        if (!objects_[i]) {
            error_ = outcome == SharedMemoryOutcome::Foreign
                         ? "another user has made the shared object \"" + std::string(kNames[i]) +
                               "\" under this user's name"
                         : "the session cannot be shared: " + std::string(std::strerror(errno));
        } else if (!WriteSharedText(*objects_[i], *values[i])) {
            error_ = "a value is longer than 255 bytes and cannot be shared";
        }
        if (!error_.empty()) {
            Release();
            return;
        }
    }
}

HostSessionHolder::~HostSessionHolder() {
    Release();
}

bool HostSessionHolder::AllStillNamed() const {
    for (const auto& object : objects_)
        if (!object || !object->StillNamed()) return false;
    return true;
}

void HostSessionHolder::Release() {
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (!objects_[i]) continue;
        std::memset(objects_[i]->Data(), 0, objects_[i]->Size());
        // Only our own object: after a lock the name may already be somebody else's.
        if (objects_[i]->StillNamed()) RemoveSharedMemory(kNames[i]);
        objects_[i].reset();
    }
}

}  // namespace platform
