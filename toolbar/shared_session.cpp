#include "toolbar/shared_session.h"

#include "platform/shared_memory.h"

#include <unistd.h>

#include <cstring>
#include <memory>

namespace formband {
namespace {

constexpr char kBlockName[] = "ZorvaneFormBandSharedSession";
constexpr uint32_t kReady = 0x5A534231;  // "ZSB1"

void Initialise(SharedSessionBlock& block) {
    std::memset(&block, 0, sizeof block);
    block.userId = kNoUser;
    block.pendingAction = -1;
    block.pendingFormId = -1;
    __atomic_store_n(&block.ready, kReady, __ATOMIC_RELEASE);
}

SharedSessionBlock* MapBlock() {
    static std::unique_ptr<platform::SharedMemory> memory;
    bool created = false;
    memory = platform::SharedMemory::OpenOrCreate(kBlockName, sizeof(SharedSessionBlock), &created);
    if (!memory) return nullptr;
    auto* block = static_cast<SharedSessionBlock*>(memory->Data());
    if (created) {
        Initialise(*block);
    } else {
        // The creator may still be filling it in; a creator that died half-way leaves a block
        // that is filled in here.
        for (int i = 0; i < 50 && __atomic_load_n(&block->ready, __ATOMIC_ACQUIRE) != kReady; ++i)
            usleep(10000);
        if (__atomic_load_n(&block->ready, __ATOMIC_ACQUIRE) != kReady) Initialise(*block);
    }
    return block;
}

}  // namespace

SharedSessionBlock& SharedSession() {
    static SharedSessionBlock* const block = [] {
        if (SharedSessionBlock* shared = MapBlock()) return shared;
        static SharedSessionBlock local;
        Initialise(local);
        return &local;
    }();
    return *block;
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

}  // namespace formband
