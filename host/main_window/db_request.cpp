#include "host/main_window/db_request.h"

#include "host/commands/command_line.h"
#include "host/commands/logon.h"
#include "host/commands/messages.h"
#include "platform/win/session_objects.h"

namespace host {

bool ParseDbRequest(const std::string& command, const Args& args, bool pathOptional,
                    DbRequest& request) {
    CommandLineRules rules;
    rules.maxWords = 1;
    rules.nothingPastMaxWords = true;
    rules.tooMany = [](const std::string& word) {
        return "unexpected \"" + word + "\" (see VaultCore --help)";
    };
    CommandLine line;
    line.userId = request.userId;
    if (std::optional<std::string> fault = ReadCommandLine(args, rules, line)) {
        Fail(command, *fault);
        return false;
    }
    if (line.words.empty() && !pathOptional) {
        Fail(command, "which database? (see VaultCore --help)");
        return false;
    }
    if (!line.words.empty()) request.path = line.words.front();
    request.key = std::move(line.key);
    request.userId = line.userId;
    request.userKnown = line.userKnown;
    return true;
}

}  // namespace host
