// VaultCore user add DB NAME [PASSWORD|-] [--scheme 1|2]: adds a user row the logon accepts.
// Without PASSWORD it is asked for on the terminal (not shown, typed twice); "-" reads it from
// the first line of standard input. An empty password, or a name that differs from an existing
// one in letter case only, is refused.
// VaultCore user list DB: one "id<TAB>name" line per user.
//
// The logon scheme belongs to the database (parameter "autversion", built-in key; missing
// means 1), so every user of a file is written for the file's scheme:
//   scheme 1: the master key is the password itself;
//   scheme 2: a random master key, wrapped with a fresh RSA key pair whose private key is
//             enciphered under the password (custom_4) and the wrapped key kept as hex
//             (custom_5).
// Asking for the other scheme switches the file only when every existing user could still log
// on afterwards: to scheme 2 when all of them carry scheme-2 keys, to scheme 1 when there is no
// user yet. Otherwise the command refuses and changes nothing.
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "host/commands.h"
#include "host/terminal_text.h"
#include "host/messages.h"

#include <crypto++/filters.h>
#include <crypto++/hex.h>
#include <crypto++/osrng.h>
#include <crypto++/rsa.h>

#include <locale.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cwctype>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace host {

namespace {

constexpr char kRights[] = "1/1/1/1/0/1/0/0/0/0/0";
constexpr int kRsaBits = 2048;
constexpr int kMasterKeyLength = 32;
constexpr char kMasterKeyAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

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

// Asks for the password on the terminal without showing it, twice. False when standard input
// is no terminal or the two differ (`why` says which).
bool PromptPassword(const std::string& name, std::string& password, std::string& why) {
    if (!isatty(STDIN_FILENO)) {
        why =
            "no password given: type it at the prompt (run in a terminal), or give \"-\" to "
            "read it from standard input";
        return false;
    }
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::string again;
    std::fprintf(stderr, "Password for %s: ", name.c_str());
    bool read = ReadPasswordLine(password);
    std::fputs("Retype the password: ", stderr);
    read = read && ReadPasswordLine(again);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    const bool same = read && again == password;
    std::fill(again.begin(), again.end(), '\0');
    if (!same) why = "the two passwords differ; no user added";
    return same;
}

// Whether `a` and `b` differ at most in letter case.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // Each text read as UTF-8 characters (a byte that is not UTF-8 stands for itself), compared
    // after lowering them in a UTF-8 locale.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    const auto lowered = [](const std::string& text) {
        std::u32string out;
        for (size_t i = 0; i < text.size();) {
            const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
            const unsigned char lead = byte(i);
            const size_t length = lead < 0x80           ? 1
                                  : (lead >> 5) == 0x6  ? 2
                                  : (lead >> 4) == 0xE  ? 3
                                  : (lead >> 3) == 0x1E ? 4
                                                        : 0;
            char32_t c = lead;
            bool valid = length != 0 && i + length <= text.size();
            if (valid && length > 1) {
                c = lead & (0x7F >> length);
                for (size_t k = 1; k < length && valid; ++k) {
                    valid = (byte(i + k) & 0xC0) == 0x80;
                    c = (c << 6) | (byte(i + k) & 0x3F);
                }
            }
            if (!valid) {
                out.push_back(lead);
                ++i;
                continue;
            }
            out.push_back(utf8 ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8))
                               : c);
            i += length;
        }
        return out;
    };
    return lowered(a) == lowered(b);
}

std::string Hex(const std::string& bytes) {
    std::string out;
    CryptoPP::StringSource(bytes, true, new CryptoPP::HexEncoder(new CryptoPP::StringSink(out)));
    return out;
}

// The file's logon scheme: "autversion" read with the built-in key, missing or empty counts as 1.
int DatabaseScheme(vc::CppSQLite3DB& db) {
    auto q = db.Query("SELECT value FROM param WHERE param_id = ?", {"autversion"});
    const std::string text = q.AtEnd() ? "" : vc::DecryptPlain(q.GetText(0));
    return text.empty() ? 1 : std::atoi(text.c_str());
}

void SetDatabaseScheme(vc::CppSQLite3DB& db, int scheme) {
    const std::string value = vc::EncryptPlain(std::to_string(scheme));
    if (db.QueryInt("SELECT count(*) FROM param WHERE param_id = ?", {"autversion"}) == 0)
        db.Execute("INSERT INTO param (param_id, value, is_encrypted) VALUES (?, ?, 0)",
                   {"autversion", value});
    else
        db.Execute("UPDATE param SET value = ? WHERE param_id = ?", {value, "autversion"});
}

// The columns that differ between the schemes, and the master key they stand for.
struct Credentials {
    std::string masterKey;
    std::string custom4;
    std::string custom5;
};

std::string RandomMasterKey() {
    CryptoPP::NonblockingRng os;  // the operating system's random source
    std::string key;
    // GenerateWord32 draws uniformly in the range (rejection sampling, no modulo bias).
    for (int i = 0; i < kMasterKeyLength; ++i)
        key += kMasterKeyAlphabet[os.GenerateWord32(0, sizeof(kMasterKeyAlphabet) - 2)];
    return key;
}

Credentials MakeCredentials(int scheme, const std::string& password) {
    if (scheme != 2) return {password, "", ""};
    CryptoPP::AutoSeededRandomPool rng;
    CryptoPP::RSA::PrivateKey privateKey;
    privateKey.GenerateRandomWithKeySize(rng, kRsaBits);
    std::string der;
    CryptoPP::StringSink derSink(der);
    privateKey.Save(derSink);  // DER PKCS #8 PrivateKeyInfo

    Credentials c;
    c.masterKey = RandomMasterKey();
    vc::CEncryption underPassword;
    underPassword.SetKey(password);
    c.custom4 = underPassword.EncryptString(Hex(der));

    CryptoPP::RSAES_OAEP_SHA_Encryptor encryptor{CryptoPP::RSA::PublicKey(privateKey)};
    std::string wrapped;
    CryptoPP::StringSource(
        c.masterKey, true,
        new CryptoPP::PK_EncryptorFilter(rng, encryptor, new CryptoPP::StringSink(wrapped)));
    c.custom5 = Hex(wrapped);

    // Never store keys the logon could not unwrap.
    if (vc::ResolveMasterKey(2, password, c.custom4, c.custom5) != c.masterKey)
        throw std::runtime_error("the new keys do not unwrap");
    return c;
}

// Whether every user of the file could still log on once the file uses `scheme`.
bool EveryUserFitsScheme(vc::CppSQLite3DB& db, int scheme) {
    if (scheme == 2)
        return db.QueryInt(
                   "SELECT count(*) FROM user WHERE coalesce(custom_4, '') = '' OR "
                   "coalesce(custom_5, '') = ''") == 0;
    return db.QueryInt("SELECT count(*) FROM user") == 0;
}

int RunAdd(const Args& args) {
    const char* sub = "add";
    Args words;
    int requested = 0;  // 0: the file's own scheme
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--scheme") {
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
    std::string password;
    std::string why;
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
        const int current = DatabaseScheme(db);
        const int scheme = requested ? requested : (current == 2 ? 2 : 1);
        const bool switching = scheme != (current == 2 ? 2 : 1);
        const std::string storedName = vc::EncryptPlain(name);
        // Names are told apart by users, who do not tell "Bob" from "bob" in a list.
        for (auto q = db.Query("SELECT name FROM user"); !q.AtEnd(); q.Next()) {
            const std::string existing = vc::DecryptPlain(q.GetText(0));
            if (SameIgnoringCase(existing, name))
                return Fail(sub, "a user named \"" + existing + "\" already exists");
        }
        if (switching && !EveryUserFitsScheme(db, scheme))
            return Fail(sub, "\"" + path + "\" uses logon scheme " + std::to_string(current) +
                                 " and its users could not log on with scheme " +
                                 std::to_string(scheme) + "; no user added");

        const Credentials c = MakeCredentials(scheme, password);
        vc::CEncryption underMaster;
        underMaster.SetKey(c.masterKey);

        db.Execute("BEGIN IMMEDIATE");
        try {
            db.Execute(
                "INSERT INTO user (name, check_string, computer, is_registered, custom_1, "
                "custom_2, custom_3, custom_4, custom_5, icon) "
                "VALUES (?, ?, '', 0, '0', ?, '', ?, ?, 0)",
                {storedName, underMaster.EncryptString(vc::CheckPhrase()),
                 vc::EncryptPlain(kRights), c.custom4, c.custom5});
            const int64_t id = db.LastInsertId();
            if (switching) SetDatabaseScheme(db, scheme);
            db.Execute("COMMIT");
            std::printf("Added user %lld \"%s\" (logon scheme %d)%s.\n", static_cast<long long>(id),
                        name.c_str(), scheme,
                        switching ? "; the database now uses this scheme" : "");
        } catch (...) {
            try {
                db.Execute("ROLLBACK");
            } catch (const vc::CppSQLite3Exception&) {
            }
            throw;
        }
    } catch (const vc::CppSQLite3Exception& e) {
        return FailDb(sub, path, e);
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
        for (auto q = db.Query("SELECT user_id, name FROM user ORDER BY user_id"); !q.AtEnd();
             q.Next())
            out += std::to_string(q.GetInt64(0)) + "\t" +
                   ForTerminal(vc::DecryptPlain(q.GetText(1))) + "\n";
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
