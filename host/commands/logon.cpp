/*
 * Takes a command's key and user id from its arguments or an inherited descriptor, wipes keys from
 * argv, and logs on through vc::OpenDatabase. HideKeyArguments overwrites the argument strings in
 * place, so the words must be copied before it runs. LogOn uses key and userId both as what to try
 * and as the place for the result.
 */
#include "host/commands/logon.h"

#include "core/storage/schema.h"

#include "core/session/open_database.h"
#include "core/storage/database_error.h"
#include "exports/vault_core.h"
#include "platform/win/session_objects.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace host {

bool ParseUserId(const std::string& text, int32_t& id) {
    return vc::exports::ParseId(text, &id);
}

bool ReadKeyArgument(const std::string& word, std::string& key) {
    if (word != platform::kKeyFromDescriptor) {
        key = word;
        return true;
    }
    const char* name = std::getenv(platform::kKeyFdVariable);
    int32_t fd = -1;
    // Descriptors 0 to 2 are the standard streams, so "2" is refused and "3" is read.
    if (name == nullptr || !ParseUserId(name, fd) || fd < 3) return false;
    // Dropped before reading, so the name is gone from the environment even when the read fails.
    unsetenv(platform::kKeyFdVariable);
    key.clear();
    char buffer[256];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // A signal can interrupt read before any data arrives; that is no failure, so it is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return false;
        }
        if (n == 0) break;
        // Bytes are kept as they come: a line end written after the key becomes part of it.
        key.append(buffer, static_cast<size_t>(n));
    }
    std::memset(buffer, 0, sizeof buffer);
    close(fd);
    return true;
}

void HideKeyArguments(int argc, char** argv, bool session) {
    const auto hide = [&](int i) {
        if (i >= argc || std::strcmp(argv[i], platform::kKeyFromDescriptor) == 0 ||
            std::strcmp(argv[i], platform::kNullKeyWord) == 0)
            return;
        std::memset(argv[i], 0, std::strlen(argv[i]));
    };
    const std::string command = argc > 1 ? argv[1] : "";
    if (session) {
        if (argc == 4) hide(2);  // DB KEY ID
    } else if (command == "logon" || command == "edit" || command == "new-contact" ||
               command == "new-webform" || command == "webforms" || command == "options" ||
               command == "properties" || command == "open") {
        for (int i = 2; i + 1 < argc; ++i)
            if (std::strcmp(argv[i], "--key") == 0) hide(i + 1);
    } else if (command == "user" && argc > 2 && std::strcmp(argv[2], "add") == 0) {
        // The third word after "add" (DB NAME PASSWORD), options and their values aside.
        int word = 0;
        // For "user add --admin Bob a.db Ann secret", i skips "--admin" and "Bob", then "a.db" and
        // "Ann" count as 1 and 2, and "secret" is wiped as 3.
        for (int i = 3; i < argc; ++i) {
            if (std::strncmp(argv[i], "--", 2) == 0) {
                ++i;
                continue;
            }
            if (++word == 3) hide(i);
        }
    }
}

bool LogOn(const std::string& path, std::string& key, int32_t& userId, bool userKnown,
           int32_t* rights) {
    int32_t loggedOn = 0;
    vc::Rights loaded{};
    // Judged from the key the caller gave, before vc::OpenDatabase can replace it.
    const bool initialPassword = userKnown && key == vc::schema::kInitialAdminPassword;
    try {
        vc::OpenDatabase(path, key, userId, loggedOn, userKnown, loaded, ShowLogOnDialog,
                         vc::ShowStorageError);
    } catch (...) {
        // An exception counts as not logged on, even if loggedOn was already set when it was
        // thrown.
        loggedOn = 0;
    }
    if (rights != nullptr && loggedOn == 1) std::copy(loaded.begin(), loaded.end(), rights);
    // Scripts go on working; the person who runs them hears of it.
    if (loggedOn == 1 && initialPassword)
        std::fprintf(stderr,
                     "VaultCore: warning: logged on with the initial password \"%s\", which "
                     "anybody can look up; change it (File > Change Password in the window).\n",
                     vc::schema::kInitialAdminPassword);
    return loggedOn == 1;
}

}  // namespace host
