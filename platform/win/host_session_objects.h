#pragma once
// The host program's three session objects (names in platform/win/session_objects.h), tied to the
// life of the host program that holds them: it holds a lock on each for as long as it runs,
// and the kernel ends the lock however the program ends. Objects nobody holds any more (their
// host was killed) are stale: readers never take such a session over, and wipe and remove the
// objects they find so.
#include "platform/os/shared_memory.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace platform {

struct HostSessionTexts {
    std::string databasePath;
    std::string userIdText;
    std::string masterKey;
};

// The session of a living host program, or nothing. Stale objects are wiped and removed.
std::optional<HostSessionTexts> ReadLiveHostSession();

// Ends the host program's session: the three objects are wiped and removed, and the program
// that holds them, seeing its names gone, ends it too (AllStillNamed). True when there were any.
bool EndHostSession();

// Some living host program holds at least one of the objects. Stale ones are wiped and
// removed.
bool LiveHostSessionExists();

// The three objects of a host program's session, held while the instance lives: created with
// the texts, then wiped and removed (where still ours) when it is destroyed.
class HostSessionHolder {
public:
    HostSessionHolder(const HostSessionTexts& texts);
    ~HostSessionHolder();
    HostSessionHolder(const HostSessionHolder&) = delete;
    HostSessionHolder& operator=(const HostSessionHolder&) = delete;

    // The objects are in place; else Error() says why and none is left.
    bool Held() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    // None of the three names has been removed ("VaultCore lock" removes them).
    bool AllStillNamed() const;

private:
    void Release();
    std::array<std::unique_ptr<SharedMemory>, 3> objects_;
    std::string error_;
};

}  // namespace platform
