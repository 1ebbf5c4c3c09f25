// The shared session block and the host program's three session objects as another process of
// this user may have left them: the block's bytes as they are, the objects' texts unterminated
// or empty, held by a living host program or stale. Every reader of the toolbar takes them:
// the key and path, whether the session lives (which ends it for everyone when not), the host
// session, and a binding that watches and takes over a session.
//
// Input: one byte of flags (bit 0: the host program holds its objects), the block's bytes
// (zeros after the input's end), then each object's bytes in turn, kSharedTextSize each.
#include "exports/vault_core.h"
#include "platform/win/host_session_objects.h"
#include "platform/win/session_objects.h"
#include "platform/os/shared_memory.h"
#include "tests/fuzz/fuzz_home.h"
#include "session_client/core_binding.h"
#include "session_client/host_session.h"
#include "session_client/shared_session.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr std::array<const char*, 3> kHostObjects{
    platform::kHostPathObject, platform::kHostUserIdObject, platform::kHostKeyObject};

// Copies up to `size` bytes of the input from `offset` to `out`, zeros after its end.
void Take(const uint8_t* data, size_t size, size_t& offset, void* out, size_t want) {
    std::memset(out, 0, want);
    if (offset < size) std::memcpy(out, data + offset, std::min(want, size - offset));
    offset += want;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string& home = fuzzing::FuzzHome();
    const std::string database = home + "/vault.spm";
    fuzzing::WriteBytes(database, reinterpret_cast<const uint8_t*>("x"), 1);
    platform::WritePrivateProfileString("Options", "iedbpath", database, home + "/VaultCore.ini");
    std::atexit([] {
        formband::StartSharedSession(formband::kNoUser, "", "");
        for (const char* name : kHostObjects) platform::RemoveSharedMemory(name);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return -1;
    const bool hostHolds = data[0] & 1;
    size_t offset = 1;
    formband::SharedSessionBlock& block = formband::SharedSession();
    Take(data, size, offset, &block, sizeof block);

    // The host program's objects: made (and held while `holder` lives) with empty texts, then
    // overwritten with the input's bytes as another process may leave them.
    std::unique_ptr<platform::HostSessionHolder> holder;
    if (hostHolds)
        holder =
            std::make_unique<platform::HostSessionHolder>(platform::HostSessionTexts{"", "", ""});
    for (const char* name : kHostObjects) {
        auto memory = platform::SharedMemory::OpenExisting(name, platform::kSharedTextSize);
        if (!memory) memory = platform::SharedMemory::OpenOrCreate(name, platform::kSharedTextSize);
        if (memory) Take(data, size, offset, memory->Data(), memory->Size());
    }

    const std::string key = formband::SharedMasterKey();
    const std::string path = formband::SharedDatabasePath();
    if (key.size() >= formband::kSharedKeySize || path.size() >= sizeof block.databasePath)
        __builtin_trap();
    if (auto host = formband::ReadHostSession()) {
        int32_t userId = 0;
        vc::exports::ParseId(host->userIdText, &userId);
    }
    formband::SharedSessionAlive();

    const std::string& home = fuzzing::FuzzHome();
    formband::CoreBinding binding(home + "/no-core/", home + "/VaultCore.ini");
    binding.WatchSession();
    binding.EnsureSession();
    binding.WatchSession();

    holder.reset();
    formband::StartSharedSession(formband::kNoUser, "", "");
    return 0;
}
