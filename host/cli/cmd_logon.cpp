// VaultCore logon DB [--user ID] [--key KEY]: logs on to a database the way the browser toolbar
// and the main window do (OpenDB) and prints whether a user is logged on and which one. With
// --user the user id and key are tried first, without a dialog; --key alone is the password a
// single-user database of the second logon scheme is tried with ("-": read from the descriptor
// named by VAULTCORE_KEY_FD, which keeps it off the command line). Otherwise the logon dialog
// shows. The key is never printed.
#include "core/session/logon_texts.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/users.h"
#include "host/commands/command_line.h"
#include "host/commands/commands.h"
#include "host/commands/logon.h"
#include "host/commands/messages.h"
#include "platform/win/message_box.h"
#include "platform/win/session_objects.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace host {

namespace {

constexpr char kCommand[] = "logon";

int Fail(const std::string& text) {
    return host::Fail(kCommand, text);
}

// Not logged on: the reason on stderr, "Not logged on." on stdout, exit status 2.
int NotLoggedOn(const std::string& why) {
    std::fprintf(stderr, "VaultCore: %s: %s\n", kCommand, why.c_str());
    std::puts("Not logged on.");
    return 2;
}

// (user id, name) of every user of the database, in id order.
std::vector<std::pair<int, std::string>> Users(const std::string& path) {
    std::vector<std::pair<int, std::string>> users;
    vc::CppSQLite3DB db;
    db.Open(path);
    for (auto& [id, name] : vc::ListUserNames(db))
        users.emplace_back(static_cast<int>(id), std::move(name));
    return users;
}

std::string UserLines(const std::vector<std::pair<int, std::string>>& users) {
    std::string lines;
    for (const auto& [id, name] : users) lines += "\n  " + std::to_string(id) + "\t" + name;
    return lines;
}

}  // namespace

int RunLogon(const Args& args) {
    CommandLineRules rules;
    rules.maxWords = 1;
    rules.tooMany = [](const std::string&) {
        return std::string("expected one database path (see VaultCore --help)");
    };
    CommandLine line;
    if (std::optional<std::string> fault = ReadCommandLine(args, rules, line)) return Fail(*fault);
    if (line.words.empty()) return Fail("expected a database path (see VaultCore --help)");
    const std::string& path = line.words.front();
    std::string& key = line.key;
    int32_t& userId = line.userId;
    const bool userKnown = line.userKnown;

    std::vector<std::pair<int, std::string>> users;
    try {
        users = Users(path);
    } catch (const vc::CppSQLite3Exception& e) {
        return Fail("cannot log on: " + DatabaseErrorText(path, e));
    }
    if (userKnown) {
        bool listed = false;
        for (const auto& user : users) listed = listed || user.first == userId;
        if (!listed)
            return NotLoggedOn("there is no user with id " + std::to_string(userId) + " in \"" +
                               path + "\"; its users:" + UserLines(users));
    }

    // The core code's message boxes become error lines; where the logon needed its dialog and
    // there is no display, the command says what to do instead. (The dialog itself shows in
    // the window part, which is loaded only then.)
    bool noDisplay = false;
    std::vector<std::string> messages;
    const platform::MessageBoxBackend previous =
        platform::SetMessageBoxBackend([&](const std::string& text, const std::string&, long) {
            if (text == vc::kLogOnNoDisplay)
                noDisplay = true;
            else
                messages.push_back(text);
            return static_cast<int>(platform::IDOK);
        });
    const bool loggedOn = LogOn(path, key, userId, userKnown);
    platform::SetMessageBoxBackend(previous);
    for (const std::string& text : messages)
        std::fprintf(stderr, "VaultCore: %s: %s\n", kCommand, text.c_str());
    if (loggedOn) {
        std::printf("Logged on as user %d.\n", static_cast<int>(userId));
        return 0;
    }
    if (noDisplay && userKnown)
        return NotLoggedOn("wrong password for user " + std::to_string(userId));
    if (noDisplay)
        return NotLoggedOn(
            "there is no display for the logon dialog: name the user with --user ID "
            "(and the password with --key). The users of \"" +
            path + "\":" + UserLines(users));
    return NotLoggedOn("the logon was cancelled or refused");
}

}  // namespace host
