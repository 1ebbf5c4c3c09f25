// VaultCore user add DB NAME [PASSWORD|-] [--scheme 1|2] [--admin ADMIN]: adds a user row the
// logon accepts. Without PASSWORD it is asked for on the terminal (not shown, typed twice); "-"
// reads it from the first line of standard input. An empty password, or a name that differs
// from an existing one in letter case only, is refused.
//
// A file of the third scheme (one random file key, wrapped for each user under their password)
// gives the new user the file key wrapped under their own password. Only a user who may
// administer users can unwrap it for them: ADMIN (default "Administrator") and their password,
// asked for on the terminal first, or with "-" read from the line of standard input before the
// new password; not asked while ADMIN still has the initial password of a new file.
// VaultCore user list DB: one "id<TAB>name" line per user.
//
// The logon scheme belongs to the database (parameter "autversion", built-in key; missing
// means 1), so every user of a file is written for the file's scheme:
//   scheme 1: the master key is the password itself;
//   scheme 2: a master key wrapped with a fresh RSA key pair whose private key is enciphered
//             under the password (custom_4), the wrapped key kept as hex (custom_5). The
//             command knows no master key of the file, so it makes a random one: it suits the
//             first user of a file; later users are added in the main window, by a logged-on
//             administrator whose master key they then share.
// Asking for the other scheme switches the file only when every existing user could still log
// on afterwards: to scheme 2 when all of them carry scheme-2 keys, to scheme 1 when there is no
// user yet. Otherwise the command refuses and changes nothing.
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/file_check.h"
#include "core/storage/file_key.h"
#include "core/storage/schema.h"
#include "core/storage/user_keys.h"
#include "core/storage/users.h"
#include "host/commands/commands.h"
#include "host/commands/terminal_text.h"
#include "host/commands/messages.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace host {

namespace {

// A one-line error for the command; always returns exit status 1.
int Fail(const char* sub, const std::string& text) {
    return host::Fail(*sub ? std::string("user ") + sub : std::string("user"), text);
}

int FailDb(const char* sub, const std::string& path, const vc::CppSQLite3Exception& e) {
    return Fail(sub, "cannot use " + ForTerminal(DatabaseErrorText(path, e)));
}

// Reads one line from standard input (the password given as "-"), without its line end.
bool ReadPasswordLine(std::string& password) {
    password.clear();
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
        password += static_cast<char>(c);
    if (!password.empty() && password.back() == '\r') password.pop_back();
    return !std::ferror(stdin);
}

// The terminal shows nothing typed (only the line ends) for as long as one lives.
class HiddenInput {
public:
    HiddenInput() {
        tcgetattr(STDIN_FILENO, &saved_);
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~HiddenInput() { tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_); }
    HiddenInput(const HiddenInput&) = delete;
    HiddenInput& operator=(const HiddenInput&) = delete;

private:
    termios saved_{};
};

// Asks for the password on the terminal without showing it, twice. False when standard input
// is no terminal or the two differ (`why` says which).
bool PromptPassword(const std::string& name, std::string& password, std::string& why) {
    if (!isatty(STDIN_FILENO)) {
        why =
            "no password given: type it at the prompt (run in a terminal), or give \"-\" to "
            "read it from standard input";
        return false;
    }
    std::string again;
    bool read = false;
    {
        HiddenInput hidden;
        std::fprintf(stderr, "Password for %s: ", name.c_str());
        read = ReadPasswordLine(password);
        std::fputs("Retype the password: ", stderr);
        read = read && ReadPasswordLine(again);
    }
    const bool same = read && again == password;
    std::fill(again.begin(), again.end(), '\0');
    if (!same) why = "the two passwords differ; no user added";
    return same;
}

// Asks for one password on the terminal without showing it. False when there is no terminal.
bool PromptOnce(const std::string& prompt, std::string& password) {
    if (!isatty(STDIN_FILENO)) return false;
    HiddenInput hidden;
    std::fputs(prompt.c_str(), stderr);
    return ReadPasswordLine(password);
}

// The file key, unwrapped with the password of administrator `admin`; throws UserRefused with
// the reason otherwise.
std::string UnwrapAsAdministrator(vc::CppSQLite3DB& db, const std::string& admin,
                                  const std::string& password) {
    for (const vc::UserRow& user : vc::ListUsers(db)) {
        if (user.name != admin) continue;
        if (user.rights[vc::kRightAdministerUsers] == 0)
            throw vc::UserRefused("\"" + admin + "\" may not administer users; no user added");
        const std::optional<vc::UserKeyColumns> columns = vc::ReadUserKeyColumns(db, user.id);
        std::optional<std::string> key =
            columns ? vc::OpenUserKey(vc::LogonScheme(db), *columns, password) : std::nullopt;
        if (!key) throw vc::UserRefused("wrong password for \"" + admin + "\"; no user added");
        if (!vc::IsFileKey(*key))
            throw vc::UserRefused("\"" + admin +
                                  "\" has not logged on since the file got its key; "
                                  "log on as them once, then add the user");
        return *key;
    }
    throw vc::UserRefused("there is no user \"" + admin + "\"; no user added");
}

int RunAdd(const Args& args) {
    const char* sub = "add";
    Args words;
    int requested = 0;  // 0: the file's own scheme
    std::string admin = "Administrator";
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--admin") {
            if (i + 1 == args.size() || args[i + 1].empty())
                return Fail(sub, "--admin takes the name of a user who may administer users");
            admin = args[++i];
        } else if (args[i] == "--scheme") {
            if (i + 1 == args.size() || (args[i + 1] != "1" && args[i + 1] != "2"))
                return Fail(sub, "--scheme takes 1 or 2");
            requested = std::atoi(args[++i].c_str());
        } else if (args[i].rfind("--", 0) == 0) {
            return Fail(sub, "unknown option \"" + args[i] + "\" (see VaultCore --help)");
        } else {
            words.push_back(args[i]);
        }
    }
    if (words.size() != 2 && words.size() != 3)
        return Fail(sub, "expected DB NAME [PASSWORD|-] (see VaultCore --help)");
    const std::string& path = words[0];
    const std::string& name = words[1];
    if (name.empty()) return Fail(sub, "the user name is empty");
    // A damaged file is written to by nobody, as the logon refuses it.
    try {
        if (const std::string finding = vc::FindDamage(path); !finding.empty())
            return Fail(sub,
                        ForTerminal("\"" + path + "\" is damaged and cannot be used (" + finding) +
                            "); it has not been changed: restore it from your latest "
                            "backup copy");
    } catch (const vc::CppSQLite3Exception& e) {
        return FailDb(sub, path, e);
    }
    std::string password;
    std::string why;
    std::string adminPassword;
    bool fileKeyed = false;
    try {
        vc::CppSQLite3DB db;
        db.Open(path);
        fileKeyed = vc::AnyUserHoldsFileKey(db);
    } catch (const vc::CppSQLite3Exception& e) {
        return FailDb(sub, path, e);
    }
    std::string fileKey;  // unwrapped already when the initial password does it
    if (fileKeyed) {
        if (requested != 0)
            return Fail(sub, "\"" + path +
                                 "\" keeps its users under a file key; --scheme does "
                                 "not apply");
        // A new file's administrator who still has the initial password (public knowledge)
        // needs no asking.
        try {
            vc::CppSQLite3DB db;
            db.Open(path);
            fileKey = UnwrapAsAdministrator(db, admin, vc::schema::kInitialAdminPassword);
        } catch (const vc::UserRefused&) {
        } catch (const vc::CppSQLite3Exception& e) {
            return FailDb(sub, path, e);
        }
        const bool fromInput = words.size() == 3 && words[2] == "-";
        if (fileKey.empty() &&
            (fromInput ? !ReadPasswordLine(adminPassword)
                       : !PromptOnce("Password of " + admin + ": ", adminPassword)))
            return Fail(sub, "the password of \"" + admin +
                                 "\" is needed to add a user: type it at the prompt (run in a "
                                 "terminal), or give \"-\" and put it on the line of standard "
                                 "input before the new password");
    }
    if (words.size() == 3 && words[2] != "-")
        password = words[2];
    else if (words.size() == 3 && !ReadPasswordLine(password))
        return Fail(sub, "the password could not be read from standard input");
    else if (words.size() == 2 && !PromptPassword(name, password, why))
        return Fail(sub, why);
    if (password.empty()) return Fail(sub, "the password is empty; every user needs one");

    try {
        vc::CppSQLite3DB db;
        db.Open(path);
        const int current = vc::LogonScheme(db);
        if (fileKeyed) {
            if (fileKey.empty()) fileKey = UnwrapAsAdministrator(db, admin, adminPassword);
            std::fill(adminPassword.begin(), adminPassword.end(), '\0');
            const vc::UserCredentials c = vc::MakeCredentials(3, password, fileKey);
            std::fill(fileKey.begin(), fileKey.end(), '\0');
            const int id = vc::InTransaction(db, [&] {
                return vc::AddUser(db, name, c, vc::ParseRights(vc::kDefaultRights), true);
            });
            std::printf("Added user %lld \"%s\" (its key wrapped under its password).\n",
                        static_cast<long long>(id), name.c_str());
            return 0;
        }
        const int scheme = requested ? requested : current;
        const bool switching = scheme != current;
        if (switching && !vc::EveryUserFitsScheme(db, scheme))
            return Fail(sub, "\"" + path + "\" uses logon scheme " + std::to_string(current) +
                                 " and its users could not log on with scheme " +
                                 std::to_string(scheme) + "; no user added");

        // A file without users yet gets a master key of its own; its first user wraps it.
        const vc::UserCredentials c =
            vc::MakeCredentials(scheme, password, scheme == 2 ? vc::RandomMasterKey() : "");

        const int id = vc::InTransaction(db, [&] {
            const int added =
                vc::AddUser(db, name, c, vc::ParseRights(vc::kDefaultRights), /*listed=*/true);
            if (switching) vc::SetLogonScheme(db, scheme);
            return added;
        });
        std::printf("Added user %lld \"%s\" (logon scheme %d)%s.\n", static_cast<long long>(id),
                    name.c_str(), scheme, switching ? "; the database now uses this scheme" : "");
    } catch (const vc::CppSQLite3Exception& e) {
        return FailDb(sub, path, e);
    } catch (const vc::UserRefused& e) {
        std::string text = e.what();
        if (!text.empty() && text.back() == '.') text.pop_back();
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
        return Fail(sub, text);
    } catch (const std::exception& e) {
        return Fail(sub, e.what());
    }
    return 0;
}

int RunList(const Args& args) {
    const char* sub = "list";
    if (args.size() != 1) return Fail(sub, "expected one database path (see VaultCore --help)");
    std::string out;
    try {
        vc::CppSQLite3DB db;
        db.Open(args[0]);
        for (const auto& [id, name] : vc::ListUserNames(db))
            out += std::to_string(id) + "\t" + ForTerminal(name) + "\n";
    } catch (const vc::CppSQLite3Exception& e) {
        return FailDb(sub, args[0], e);
    }
    std::fputs(out.c_str(), stdout);
    return 0;
}

}  // namespace

int RunUser(const Args& args) {
    const std::string sub = args.empty() ? "" : args[0];
    const Args rest(args.begin() + (args.empty() ? 0 : 1), args.end());
    if (sub == "add") return RunAdd(rest);
    if (sub == "list") return RunList(rest);
    return Fail("", "expected \"add\" or \"list\" (see VaultCore --help)");
}

}  // namespace host
