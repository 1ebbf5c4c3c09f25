// VaultCore DB [KEY|NULL ID]: logs on to DB and holds the session for the browser toolbar until
// Ctrl-C or "VaultCore lock". With KEY and ID the user is logged on silently when the key opens
// that user (NULL is the empty key; "-" reads the key from the descriptor the toolbar hands
// over, see platform/session_objects.h); otherwise the logon dialog asks. While it holds the
// session it keeps the three host objects (database path, user id, master key), which only
// this user can open, and removes them, wiped, when it ends.
//
// VaultCore lock: ends a held session: wipes and removes the three objects; the holder sees
// them gone and ends too.
#include "host/commands.h"
#include "host/logon.h"
#include "platform/session_objects.h"
#include "platform/shared_memory.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace host {

namespace {

const std::array<const char*, 3> kObjects{platform::kHostPathObject, platform::kHostUserIdObject,
                                          platform::kHostKeyObject};

int Fail(const std::string& text) {
    std::fprintf(stderr, "VaultCore: %s\n", text.c_str());
    return 1;
}

// The key the toolbar wrote into the descriptor named by the environment, read to its end.
bool ReadKeyFromDescriptor(std::string& key) {
    const char* name = std::getenv(platform::kKeyFdVariable);
    int32_t fd = -1;
    if (name == nullptr || !ParseUserId(name, fd) || fd < 3) return false;
    unsetenv(platform::kKeyFdVariable);
    char buffer[256];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return false;
        }
        if (n == 0) break;
        key.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

bool IsFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void Wipe(platform::SharedMemory& memory) {
    std::memset(memory.Data(), 0, memory.Size());
}

}  // namespace

int RunSession(const Args& args) {
    if (args.size() != 1 && args.size() != 3)
        return Fail("expected DB, or DB KEY ID (see VaultCore --help)");
    const std::string& path = args[0];
    if (!IsFile(path))
        return Fail("\"" + path +
                    "\" is neither a command nor a database file (see VaultCore --help)");
    if (path.size() >= platform::kSharedTextSize)
        return Fail("the database path is longer than 255 bytes and cannot be shared");

    std::string key;
    int32_t userId = -1;
    const bool userKnown = args.size() == 3;
    if (userKnown) {
        if (!ParseUserId(args[2], userId)) return Fail("the user id must be a number");
        if (args[1] == platform::kKeyFromDescriptor) {
            if (!ReadKeyFromDescriptor(key))
                return Fail(std::string("no key to read: \"-\" needs ") + platform::kKeyFdVariable);
        } else if (args[1] != platform::kNullKeyWord) {
            key = args[1];
        }
    }

    for (const char* name : kObjects) {
        if (platform::SharedMemory::OpenExisting(name, platform::kSharedTextSize))
            return Fail("a session is held already; \"VaultCore lock\" ends it");
    }

    if (!LogOn(path, key, userId, userKnown))
        return Fail("nobody is logged on to \"" + path + "\"");
    if (key.size() >= platform::kSharedTextSize)
        return Fail("the master key is longer than 255 bytes and cannot be shared");

    // Ctrl-C, a terminal closed or a plain kill end the session in order.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&endSignals, s);
    sigprocmask(SIG_BLOCK, &endSignals, nullptr);

    std::array<std::unique_ptr<platform::SharedMemory>, 3> objects;
    const std::array<std::string, 3> texts{path, std::to_string(userId), key};
    for (size_t i = 0; i < objects.size(); ++i) {
        objects[i] = platform::SharedMemory::CreateNew(kObjects[i], platform::kSharedTextSize);
        if (!objects[i]) {
            for (size_t j = 0; j < i; ++j) {
                Wipe(*objects[j]);
                platform::RemoveSharedMemory(kObjects[j]);
            }
            return Fail("the session cannot be shared: " + std::string(std::strerror(errno)));
        }
        platform::WriteSharedText(*objects[i], texts[i]);
    }
    std::printf("Holding the session of user %d on %s. End it with Ctrl-C or \"VaultCore lock\".\n",
                static_cast<int>(userId), path.c_str());
    std::fflush(stdout);

    const timespec tick{0, 200 * 1000 * 1000};
    bool locked = false;
    for (;;) {
        const int signal = sigtimedwait(&endSignals, nullptr, &tick);
        if (signal > 0) break;
        bool allNamed = true;
        for (const auto& object : objects) allNamed = allNamed && object->StillNamed();
        if (!allNamed) {
            locked = true;
            break;
        }
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        Wipe(*objects[i]);
        // Only our own object: after a lock the name may already be somebody else's.
        if (objects[i]->StillNamed()) platform::RemoveSharedMemory(kObjects[i]);
    }
    std::printf("%s\n", locked ? "Locked: the session has ended." : "The session has ended.");
    return 0;
}

int RunLock(const Args& args) {
    if (!args.empty()) return Fail("lock takes no arguments (see VaultCore --help)");
    bool held = false;
    for (const char* name : kObjects) {
        if (auto object = platform::SharedMemory::OpenExisting(name, platform::kSharedTextSize)) {
            Wipe(*object);
            held = true;
        }
        held = platform::RemoveSharedMemory(name) || held;
    }
    std::puts(held ? "Locked: the held session has ended." : "No session is held.");
    return 0;
}

}  // namespace host
