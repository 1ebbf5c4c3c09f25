#pragma once
// Shared-memory objects of a test program's own, so that test programs running side by side
// never meet in them.
#include <string>
#include <vector>

namespace testsupport {

// Registers a test environment that points VAULTCORE_SHM_SCOPE at "<prefix>-<process id>"
// before the tests run and removes the objects `names` when they have ended. Meant for a
// namespace-scope initialiser; returns true.
bool UsePrivateSharedMemory(const std::string& prefix, std::vector<std::string> names);

// The text of the shared-memory object `name`, or "<missing>" when there is none.
std::string SharedMemoryText(const char* name);

}  // namespace testsupport
