#include "platform/win/com/module.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<ULONG> g_lockCount{0};

}  // namespace

void LockModule() {
    ++g_lockCount;
}

void UnlockModule() {
    --g_lockCount;
}

ULONG ModuleLockCount() {
    return g_lockCount.load();
}

std::mutex& ModuleMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace platform
