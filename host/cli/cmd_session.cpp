// VaultCore DB [KEY|NULL ID]: logs on to DB and holds the session for the browser toolbar until
// Ctrl-C or "VaultCore lock". With KEY and ID the user is logged on silently when the key opens
// that user (NULL is the empty key; "-" reads the key from the descriptor the toolbar hands
// over, see platform/win/session_objects.h); otherwise the logon dialog asks. While it holds the
// session it keeps the three host objects (the database's canonical path, user id, master key),
// which only this user can open and which end with this program however it ends
// (platform/win/host_session_objects.h); it wipes and removes them when it ends.
//
// VaultCore lock: ends every session: the browsers' shared session, and the held one (the
// three objects are wiped and removed; the holder sees them gone and ends too).
#include "host/commands/commands.h"
#include "host/commands/logon.h"
#include "platform/os/canonical_path.h"
#include "platform/win/host_session_objects.h"
#include "platform/win/session_objects.h"
#include "platform/os/shared_memory.h"
#include "session_client/shared_session.h"

#include <signal.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <string>

namespace host {

namespace {

int Fail(const std::string& text) {
    std::fprintf(stderr, "VaultCore: %s\n", text.c_str());
    return 1;
}

bool IsFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

int RunSession(const Args& args) {
    if (args.size() != 1 && args.size() != 3)
        return Fail("expected DB, or DB KEY ID (see VaultCore --help)");
    if (!IsFile(args[0]))
        return Fail("\"" + args[0] +
                    "\" is neither a command nor a database file (see VaultCore --help)");
    // The toolbar compares paths as they are: publish the one spelling of this file.
    const std::string path = platform::CanonicalPath(args[0]);
    if (path.size() >= platform::kSharedTextSize)
        return Fail("the database path is longer than 255 bytes and cannot be shared");

    std::string key;
    int32_t userId = -1;
    const bool userKnown = args.size() == 3;
    if (userKnown) {
        if (!ParseUserId(args[2], userId)) return Fail("the user id must be a number");
        if (args[1] != platform::kNullKeyWord && !ReadKeyArgument(args[1], key))
            return Fail(std::string("no key to read: \"-\" needs ") + platform::kKeyFdVariable);
    }

    // Objects left by a host program that was killed are wiped and removed here.
    if (platform::LiveHostSessionExists())
        return Fail("a session is held already; \"VaultCore lock\" ends it");

    if (!LogOn(path, key, userId, userKnown))
        return Fail("nobody is logged on to \"" + path + "\"");
    if (key.size() >= platform::kSharedTextSize)
        return Fail("the master key is longer than 255 bytes and cannot be shared");

    // Ctrl-C, a terminal closed or a plain kill end the session in order.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&endSignals, s);
    sigprocmask(SIG_BLOCK, &endSignals, nullptr);

    bool locked = false;
    {
        platform::HostSessionHolder held({path, std::to_string(userId), key});
        if (!held.Held()) return Fail(held.Error());
        std::printf(
            "Holding the session of user %d on %s. End it with Ctrl-C or \"VaultCore lock\".\n",
            static_cast<int>(userId), path.c_str());
        std::fflush(stdout);

        const timespec tick{0, 200 * 1000 * 1000};
        for (;;) {
            const int signal = sigtimedwait(&endSignals, nullptr, &tick);
            if (signal > 0) break;
            if (!held.AllStillNamed()) {
                locked = true;
                break;
            }
        }
    }
    std::printf("%s\n", locked ? "Locked: the session has ended." : "The session has ended.");
    return 0;
}

int RunLock(const Args& args) {
    if (!args.empty()) return Fail("lock takes no arguments (see VaultCore --help)");
    // The browsers' session ends too: Lock means locked everywhere.
    const bool browsers = formband::SharedSession().userId != formband::kNoUser;
    formband::EndSharedSession();
    const bool held = platform::EndHostSession();
    std::puts(held || browsers ? "Locked: the held session has ended." : "No session is held.");
    return 0;
}

}  // namespace host
