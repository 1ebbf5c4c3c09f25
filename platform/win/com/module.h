#pragma once
// The server module's lock count: every live object and every LockServer(TRUE) holds one lock;
// the module may be unloaded only while the count is zero. Object creation is serialised by
// the module's lock. Each library that links this component has its own module.
#include "platform/win/com/hresult.h"

#include <mutex>

namespace platform {

void LockModule();
void UnlockModule();
ULONG ModuleLockCount();
// Serialises creation of objects by the module's class factories.
std::mutex& ModuleMutex();

}  // namespace platform
