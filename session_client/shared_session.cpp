#include "session_client/shared_session.h"

#include "platform/os/shared_memory.h"
#include "platform/win/message_box.h"
#include "platform/win/host_session_objects.h"
#include "platform/win/session_objects.h"

#include <unistd.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <set>

namespace formband {
namespace {

constexpr char kBlockName[] = "ZorvaneFormBandSharedSession";

// Slots locked in the block's object: the guard, held while a process comes or goes, and the
// membership, held shared by every process that has the block. The owner of session number N
// holds slot kFirstOwnerSlot + N (a byte of its own per session, so that an owner that has not
// yet seen its session end is never in the way of the next one's).
constexpr int kGuardSlot = 0;
constexpr int kMemberSlot = 1;
constexpr int kFirstOwnerSlot = 16;

using Lock = platform::SharedMemory::SlotLock;

void Initialise(SharedSessionBlock& block) {
    std::memset(&block, 0, sizeof block);
    block.userId = kNoUser;
    block.pendingAction = -1;
    block.pendingFormId = -1;
}

// The toolbar's published objects hold the key too: they go with the block.
void RemovePublishedObjects() {
    for (const char* name : {platform::kToolbarPathObject, platform::kToolbarUserIdObject,
                             platform::kToolbarKeyObject})
        platform::WipeAndRemoveSharedMemory(name);
}

// Wipes and removes the block (and the published objects) when no process is in any more: the
// last one has left, or all were killed.
void RemoveIfNobodyIn(platform::SharedMemory& memory) {
    memory.LockSlot(kGuardSlot, Lock::Exclusive, true);
    if (memory.LockSlot(kMemberSlot, Lock::Exclusive, false)) {
        std::memset(memory.Data(), 0, memory.Size());
        RemovePublishedObjects();
        if (memory.StillNamed()) platform::RemoveSharedMemory(kBlockName);
        memory.LockSlot(kMemberSlot, Lock::Unlocked, false);
    }
    memory.LockSlot(kGuardSlot, Lock::Unlocked, false);
}

// The block of this process alone: when the shared one cannot be had, and after leaving it.
SharedSessionBlock& LocalBlock() {
    static SharedSessionBlock local;
    static const bool initialised = (Initialise(local), true);
    (void)initialised;
    return local;
}

// The shared block while this process is a member, else null.
SharedSessionBlock* sharedBlock = nullptr;

int OwnerSlot(uint32_t sessionNumber) {
    return kFirstOwnerSlot + static_cast<int>(sessionNumber & 0x3fffffff);
}

class Membership;
Membership* membership = nullptr;

// This process's membership of the shared block, ended when the process ends normally (or
// the toolbar library is unloaded).
class Membership {
public:
    Membership() {
        // Another process may remove the block while this one waits to come in: try again.
        for (int attempt = 0; attempt < 5 && !memory_; ++attempt) {
            platform::SharedMemoryOutcome outcome = platform::SharedMemoryOutcome::Failed;
            auto memory = platform::SharedMemory::OpenOrCreate(
                kBlockName, sizeof(SharedSessionBlock), &outcome);
            if (!memory) {
                if (outcome == platform::SharedMemoryOutcome::Foreign)
                    ReportSquattedObject(kBlockName);
                return;
            }
            if (!memory->LockSlot(kGuardSlot, Lock::Exclusive, true)) return;
            if (!memory->StillNamed()) continue;
            if (memory->LockSlot(kMemberSlot, Lock::Exclusive, false)) {
                // Nobody else is in: a new block, or one whose processes have all ended
                // without leaving (killed). What they left is not a session.
                Initialise(*static_cast<SharedSessionBlock*>(memory->Data()));
                RemovePublishedObjects();
            }
            if (!memory->LockSlot(kMemberSlot, Lock::Shared, false)) return;
            memory->LockSlot(kGuardSlot, Lock::Unlocked, false);
            memory_ = std::move(memory);
            process_ = getpid();
            sharedBlock = static_cast<SharedSessionBlock*>(memory_->Data());
            membership = this;
        }
    }

    ~Membership() {
        // A child made by fork shares the parent's locks: only the process that came in leaves.
        if (!memory_ || getpid() != process_) return;
        // The session this process owns ends with it.
        if (Owns(sharedBlock->sessionNumber) && sharedBlock->userId != kNoUser)
            EndSharedSession(SessionEnd::ProgramEnded);
        owner_.reset();
        // Whatever still runs at the end of the process works on a block of its own.
        sharedBlock = nullptr;
        membership = nullptr;
        memory_->LockSlot(kMemberSlot, Lock::Unlocked, false);
        RemoveIfNobodyIn(*memory_);
        memory_.reset();  // and with it the locks
    }

    // Makes this process the owner of session `number`: a second instance of the block's
    // object locks the session's owner slot, which the member instance sees as held elsewhere.
    void Own(uint32_t number) {
        owner_ = platform::SharedMemory::OpenExisting(kBlockName, sizeof(SharedSessionBlock));
        if (owner_ && !owner_->LockSlot(OwnerSlot(number), Lock::Exclusive, false)) owner_.reset();
        owned_ = number;
    }
    void Disown() { owner_.reset(); }
    bool Owns(uint32_t number) const { return owner_ && owned_ == number; }
    // Some process (this one too) owns session `number`.
    bool Owned(uint32_t number) const { return memory_->SlotLockedElsewhere(OwnerSlot(number)); }

private:
    std::unique_ptr<platform::SharedMemory> memory_;
    pid_t process_ = 0;
    std::unique_ptr<platform::SharedMemory> owner_;
    uint32_t owned_ = 0;
};

}  // namespace

SharedSessionBlock& SharedSession() {
    static Membership membership;
    return sharedBlock ? *sharedBlock : LocalBlock();
}

std::string SharedMasterKey() {
    const SharedSessionBlock& block = SharedSession();
    return std::string(block.masterKey, strnlen(block.masterKey, kSharedKeySize - 1));
}

bool SetSharedMasterKey(const std::string& key) {
    if (key.size() >= kSharedKeySize) return false;
    SharedSessionBlock& block = SharedSession();
    std::memset(block.masterKey, 0, kSharedKeySize);
    std::memcpy(block.masterKey, key.data(), key.size());
    return true;
}

void ClearSharedMasterKey() {
    std::memset(SharedSession().masterKey, 0, kSharedKeySize);
}

std::string SharedDatabasePath() {
    const SharedSessionBlock& block = SharedSession();
    return std::string(block.databasePath,
                       strnlen(block.databasePath, sizeof block.databasePath - 1));
}

bool StartSharedSession(int32_t userId, const std::string& key, const std::string& canonicalPath,
                        SessionOwner owner) {
    SharedSessionBlock& block = SharedSession();
    if (canonicalPath.size() >= sizeof block.databasePath || !SetSharedMasterKey(key)) return false;
    std::memset(block.databasePath, 0, sizeof block.databasePath);
    std::memcpy(block.databasePath, canonicalPath.data(), canonicalPath.size());
    block.userId = userId;
    ++block.sessionNumber;
    block.pendingAction = -1;
    block.pendingFormId = -1;
    block.owner = owner == SessionOwner::HostProgram ? kOwnedByHostProgram : kOwnedByProcess;
    block.endReason = static_cast<int32_t>(SessionEnd::Unknown);
    if (membership) {
        membership->Disown();
        if (userId != kNoUser && owner == SessionOwner::ThisProcess)
            membership->Own(block.sessionNumber);
    }
    return true;
}

void EndSharedSession(SessionEnd why) {
    SharedSessionBlock& block = SharedSession();
    // The reason is kept even when no browser took the session over: one may ask later.
    if (block.userId != kNoUser || block.masterKey[0] != '\0') StartSharedSession(kNoUser, "", "");
    block.endReason = static_cast<int32_t>(why);
}

void EndEverySession(SessionEnd why) {
    EndSharedSession(why);
    platform::EndHostSession();
}

SessionEnd LastSessionEnd() {
    const int32_t reason = SharedSession().endReason;
    if (reason < 0 || reason > static_cast<int32_t>(SessionEnd::ProgramEnded))
        return SessionEnd::Unknown;
    return static_cast<SessionEnd>(reason);
}

bool SharedSessionAlive() {
    SharedSessionBlock& block = SharedSession();
    if (block.userId == kNoUser) {
        if (membership) membership->Disown();
        return false;
    }
    // The block of this process alone belongs to this process.
    bool alive = true;
    if (block.owner == kOwnedByHostProgram) {
        const auto host = platform::ReadLiveHostSession();
        alive = host && host->databasePath == SharedDatabasePath();
    } else if (membership) {
        alive = membership->Owned(block.sessionNumber);
    }
    if (!alive) EndSharedSession(SessionEnd::ProgramEnded);
    return alive;
}

void SweepAbandonedSessions() {
    platform::LiveHostSessionExists();
    if (membership) return;  // this process is in: the block is not abandoned
    if (auto memory = platform::SharedMemory::OpenExisting(kBlockName, sizeof(SharedSessionBlock)))
        RemoveIfNobodyIn(*memory);
}

int64_t SessionClockMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void ReportSquattedObject(const std::string& name) {
    static std::set<std::string> reported;
    if (!reported.insert(name).second) return;
    platform::ShowMessageBox(
        "Another user of this computer has made the shared object \"" +
            platform::SharedMemoryPath(name) +
            "\" that the toolbar uses. The logged-on session is not shared through it: each "
            "browser window logs on by itself. Ask the administrator to remove the object.",
        "Zorvane Tooolbar", platform::MB_OK | platform::MB_ICONWARNING);
}

}  // namespace formband
