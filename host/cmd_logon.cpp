// VaultCore logon DB [--user ID] [--key KEY]: logs on to a database the way the browser toolbar
// and the main window do (OpenDB) and prints whether a user is logged on and which one. With
// --user the user id and key are tried first, without a dialog; --key alone is the password a
// single-user database of the second logon scheme is tried with ("-": read from the descriptor
// named by VAULTCORE_KEY_FD, which keeps it off the command line). Otherwise the logon dialog
// shows. The key is never printed.
#include "host/commands.h"
#include "host/logon.h"
#include "platform/session_objects.h"

#include <cstdio>
#include <string>

namespace host {

namespace {

int Fail(const std::string& text) {
    std::fprintf(stderr, "VaultCore logon: %s\n", text.c_str());
    return 1;
}

}  // namespace

int RunLogon(const Args& args) {
    std::string path;
    std::string key;
    int32_t userId = 0;
    bool userKnown = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--user" || word == "--key") {
            if (i + 1 == args.size()) return Fail(word + " needs a value (see VaultCore --help)");
            const std::string& value = args[++i];
            if (word == "--key") {
                if (!ReadKeyArgument(value, key))
                    return Fail(std::string("no key to read: \"-\" needs ") +
                                platform::kKeyFdVariable);
            } else if (!ParseUserId(value, userId)) {
                return Fail("--user takes a user id (a number)");
            } else {
                userKnown = true;
            }
        } else if (word.rfind("--", 0) == 0) {
            return Fail("unknown option \"" + word + "\" (see VaultCore --help)");
        } else if (path.empty()) {
            path = word;
        } else {
            return Fail("expected one database path (see VaultCore --help)");
        }
    }
    if (path.empty()) return Fail("expected a database path (see VaultCore --help)");

    if (!LogOn(path, key, userId, userKnown)) {
        std::puts("Not logged on.");
        return 2;
    }
    std::printf("Logged on as user %d.\n", static_cast<int>(userId));
    return 0;
}

}  // namespace host
