/*
 * Gives a test program its own shared-memory scope through a GoogleTest environment, and reads
 * objects back as text for the tests.
 */
#include "tests/support/shared_memory_scope.h"

#include "platform/win/session_objects.h"
#include "platform/os/shared_memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace testsupport {
namespace {

class SharedMemoryScope : public ::testing::Environment {
public:
    SharedMemoryScope(std::string prefix, std::vector<std::string> names)
        : prefix_(std::move(prefix)), names_(std::move(names)) {}
    void SetUp() override {
        // The process id keeps two simultaneous runs of the same program apart as well.
        setenv("VAULTCORE_SHM_SCOPE", (prefix_ + "-" + std::to_string(getpid())).c_str(), 1);
    }
    void TearDown() override {
        for (const std::string& name : names_) platform::RemoveSharedMemory(name);
    }

private:
    std::string prefix_;
    std::vector<std::string> names_;
};

}  // namespace

// GoogleTest takes ownership of the environment and deletes it, so it must come from new.
bool UsePrivateSharedMemory(const std::string& prefix, std::vector<std::string> names) {
    ::testing::AddGlobalTestEnvironment(new SharedMemoryScope(prefix, std::move(names)));
    // The constant result lets a namespace-scope variable's initialiser make this call before
    // main.
    return true;
}

std::string SharedMemoryText(const char* name) {
    auto memory = platform::SharedMemory::OpenExisting(name, platform::kSharedTextSize);
    return memory ? platform::ReadSharedText(*memory) : "<missing>";
}

}  // namespace testsupport
