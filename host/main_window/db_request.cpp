#include "host/main_window/db_request.h"

#include "host/commands/logon.h"
#include "host/commands/messages.h"
#include "platform/win/session_objects.h"

namespace host {

bool ParseDbRequest(const std::string& command, const Args& args, bool pathOptional,
                    DbRequest& request) {
    bool havePath = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--user" || word == "--key") {
            if (i + 1 == args.size()) {
                Fail(command, word + " needs a value (see VaultCore --help)");
                return false;
            }
            const std::string& value = args[++i];
            if (word == "--key" && !ReadKeyArgument(value, request.key)) {
                Fail(command,
                     std::string("no key to read: \"-\" needs ") + platform::kKeyFdVariable);
                return false;
            }
            if (word == "--user") {
                if (!ParseUserId(value, request.userId)) {
                    Fail(command, "--user takes a user id (a number)");
                    return false;
                }
                request.userKnown = true;
            }
        } else if (word.rfind("--", 0) == 0 || havePath) {
            Fail(command, (havePath ? "unexpected \"" : "unknown option \"") + word +
                              "\" (see VaultCore --help)");
            return false;
        } else {
            request.path = word;
            havePath = true;
        }
    }
    if (!havePath && !pathOptional) {
        Fail(command, "which database? (see VaultCore --help)");
        return false;
    }
    return true;
}

}  // namespace host
