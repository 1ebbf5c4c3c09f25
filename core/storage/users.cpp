/*
 * Reads and changes the user table: it lists users for the logon, builds the key columns of a new
 * user, and adds, changes or removes users. Creating a user takes two calls: MakeCredentials turns
 * a password and master key into column values, and AddUser stores them beside the encrypted name
 * and rights. Names are read with the built-in key, so they can be listed before anyone has logged
 * on. Changing rights and removing a user each check, in the same transaction as the write, that
 * someone who may administer users remains.
 */
#include "core/storage/users.h"

#include "core/storage/encryption.h"
#include "core/storage/file_key.h"
#include "core/storage/params.h"

#include <crypto++/filters.h>
#include <crypto++/hex.h>
#include <crypto++/osrng.h>
#include <crypto++/rsa.h>

#include <locale.h>

#include <algorithm>
#include <cstdlib>
#include <cwctype>

namespace vc {

namespace {

constexpr int kRsaBits = 2048;
constexpr int kMasterKeyLength = 32;
// 62 characters. sizeof also counts the closing zero (63), so the last usable index is sizeof - 2
// = 61.
constexpr char kMasterKeyAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// The text stored in custom_1. The logon queries below spell the listed value out as `custom_1 =
// 0`, so a change here must be made there too.
constexpr char kListed[] = "0";
constexpr char kHidden[] = "1";

// The source owns the chained encoder and sink and deletes them; `true` pumps the whole input
// through at once, so `out` is complete before the return.
std::string Hex(const std::string& bytes) {
    std::string out;
    CryptoPP::StringSource(bytes, true, new CryptoPP::HexEncoder(new CryptoPP::StringSink(out)));
    return out;
}

bool MayAdminister(const Rights& rights) {
    return rights[kRightAdministerUsers] != 0;
}

// Administrators other than `userId`.
int OtherAdministrators(CppSQLite3DB& db, int userId) {
    // Rights are stored encrypted, so SQL cannot test them: every user is read and decrypted to be
    // counted.
    int count = 0;
    for (const UserRow& user : ListUsers(db))
        if (user.id != userId && MayAdminister(user.rights)) ++count;
    return count;
}

bool UserExists(CppSQLite3DB& db, int userId) {
    return db.QueryInt("SELECT count(*) FROM user WHERE user_id = ?", {userId}) != 0;
}

}  // namespace

// Any number other than 2 and 3, such as 0 or 7, counts as the first scheme.
int LogonScheme(CppSQLite3DB& db) {
    const int scheme = DBParamInt(ReadDBParam(db, "autversion", ""));
    return scheme == 2 || scheme == 3 ? scheme : 1;
}

// An UPDATE that matches no row succeeds without writing anything, so a missing parameter has to
// be detected and inserted.
void SetLogonScheme(CppSQLite3DB& db, int scheme) {
    const std::string value = EncryptPlain(std::to_string(scheme));
    if (db.QueryInt("SELECT count(*) FROM param WHERE param_id = ?", {"autversion"}) == 0)
        db.Execute("INSERT INTO param (param_id, value, is_encrypted) VALUES (?, ?, 0)",
                   {"autversion", value});
    else
        db.Execute("UPDATE param SET value = ? WHERE param_id = ?", {value, "autversion"});
}

// Scheme 2 needs both key columns filled for each user, with NULL counted as empty. For any other
// scheme only a file without users fits.
bool EveryUserFitsScheme(CppSQLite3DB& db, int scheme) {
    if (scheme == 2)
        return db.QueryInt(
                   "SELECT count(*) FROM user WHERE coalesce(custom_4, '') = '' OR "
                   "coalesce(custom_5, '') = ''") == 0;
    return db.QueryInt("SELECT count(*) FROM user") == 0;
}

// Looks at the check strings rather than "autversion", which becomes 3 only after the last user
// has moved: with one user of three moved, LogonScheme can still say 2 while this is true.
bool AnyUserHoldsFileKey(CppSQLite3DB& db) {
    for (auto q = db.Query("SELECT check_string FROM user"); !q.AtEnd(); q.Next())
        if (IsWrapping(q.GetText(0))) return true;
    return false;
}

// With `listedOnly`, a hidden user gives nothing, just as an unknown id does.
std::optional<std::string> ReadLogonCheckString(CppSQLite3DB& db, int userId, bool listedOnly) {
    CppSQLite3Query q =
        db.Query(listedOnly ? "SELECT check_string FROM user WHERE user_id=? AND custom_1 = 0;"
                            : "SELECT check_string FROM user WHERE user_id=?;",
                 {userId});
    if (q.AtEnd()) return std::nullopt;
    return q.GetText(0);
}

std::vector<LogonUserRow> ListLogonUsers(CppSQLite3DB& db, bool listedOnly) {
    std::vector<LogonUserRow> users;
    CEncryption builtIn;
    builtIn.SetKey(BuiltInKey());
    CppSQLite3Query q =
        db.Query(listedOnly ? "SELECT user_id,name,icon FROM user WHERE custom_1 = 0;"
                            : "SELECT user_id,name,icon FROM user;");
    for (; !q.AtEnd(); q.Next())
        users.push_back({q.GetInt(0), builtIn.DecryptString(q.GetText(1)), q.GetInt(2, -1)});
    return users;
}

int CountLogonUsers(CppSQLite3DB& db, bool listedOnly) {
    return db.QueryInt(listedOnly ? "SELECT Count(user_id) FROM user WHERE custom_1 = 0;"
                                  : "SELECT Count(user_id) FROM user;");
}

int FirstLogonUserId(CppSQLite3DB& db, bool listedOnly) {
    return db.QueryInt(listedOnly ? "SELECT user_id FROM user WHERE custom_1 = 0;"
                                  : "SELECT user_id FROM user;");
}

// Compares cipher texts, which relies on EncryptPlain giving the same output for the same name.
// The match is exact: "bob" does not find "Bob", although AddUser would refuse it as a duplicate.
int UserIdNamed(CppSQLite3DB& db, const std::string& name) {
    return db.QueryInt("SELECT user_id FROM user WHERE name = ?", {EncryptPlain(name)});
}

int CountUsers(CppSQLite3DB& db) {
    return db.QueryInt("SELECT count(*) FROM user");
}

std::vector<std::pair<int64_t, std::string>> ListUserNames(CppSQLite3DB& db) {
    std::vector<std::pair<int64_t, std::string>> users;
    for (auto q = db.Query("SELECT user_id, name FROM user ORDER BY user_id"); !q.AtEnd(); q.Next())
        users.emplace_back(q.GetInt64(0), DecryptPlain(q.GetText(1)));
    return users;
}

std::vector<UserRow> ListUsers(CppSQLite3DB& db) {
    std::vector<UserRow> users;
    for (auto q = db.Query("SELECT user_id, name, custom_1, custom_2 FROM user ORDER BY user_id");
         !q.AtEnd(); q.Next()) {
        UserRow row;
        row.id = q.GetInt(0);
        row.name = DecryptPlain(q.GetText(1));
        // Any text other than "0" reads as hidden.
        row.listed = q.GetText(2) == kListed;
        row.rights = ParseRights(DecryptPlain(q.GetText(3)));
        users.push_back(std::move(row));
    }
    return users;
}

// Rights 1, 0, 2 become "1/0/2". The text is empty only before the first number, so no slash leads
// it.
std::string RightsText(const Rights& rights) {
    std::string text;
    for (int32_t right : rights) text += (text.empty() ? "" : "/") + std::to_string(right);
    return text;
}

// Zeroed first, so an entry the parser leaves unset reads as a right not granted.
Rights ParseRights(const std::string& text) {
    Rights rights{};
    ParseRightsString(text, rights.data());
    return rights;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // Each text read as UTF-8 characters (a byte that is not UTF-8 stands for itself), compared
    // after lowering them in a UTF-8 locale.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    const auto lowered = [](const std::string& text) {
        std::u32string out;
        for (size_t i = 0; i < text.size();) {
            const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
            const unsigned char lead = byte(i);
            // The lead byte's top bits give the length of the sequence: 0xC3 >> 5 is 6, so two
            // bytes. A continuation byte such as 0x89 matches no case and gives 0.
            const size_t length = lead < 0x80           ? 1
                                  : (lead >> 5) == 0x6  ? 2
                                  : (lead >> 4) == 0xE  ? 3
                                  : (lead >> 3) == 0x1E ? 4
                                                        : 0;
            char32_t c = lead;
            // The length test keeps the loop below from reading past the end when the text stops
            // inside a character.
            bool valid = length != 0 && i + length <= text.size();
            if (valid && length > 1) {
                // Keeps the payload bits of the lead byte, then adds six from each following byte.
                // For C3 89 the mask is 0x7F >> 2 = 0x1F, leaving 3; (3 << 6) | 9 = 0xC9, which
                // lowers to 0xE9.
                c = lead & (0x7F >> length);
                for (size_t k = 1; k < length && valid; ++k) {
                    valid = (byte(i + k) & 0xC0) == 0x80;
                    c = (c << 6) | (byte(i + k) & 0x3F);
                }
            }
            // Only one byte is consumed, so the bytes after it are tried afresh as the start of a
            // character.
            if (!valid) {
                out.push_back(lead);
                ++i;
                continue;
            }
            // If the locale could not be created, characters are compared as they are and "Bob"
            // differs from "bob".
            out.push_back(utf8 ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8))
                               : c);
            i += length;
        }
        return out;
    };
    return lowered(a) == lowered(b);
}

std::string RandomMasterKey() {
    CryptoPP::NonblockingRng os;  // the operating system's random source
    std::string key;
    // GenerateWord32 draws uniformly in the range (rejection sampling, no modulo bias).
    for (int i = 0; i < kMasterKeyLength; ++i)
        key += kMasterKeyAlphabet[os.GenerateWord32(0, sizeof(kMasterKeyAlphabet) - 2)];
    return key;
}

// The form of `masterKey` decides before `scheme` does: a file key is only wrapped under the
// password, even where the file still says 1 or 2. Otherwise scheme 2 builds a key pair around
// `masterKey`, and scheme 1 ignores it, since there the password is the master key. The older
// schemes leave the check string empty for AddUser to fill.
UserCredentials MakeCredentials(int scheme, const std::string& password,
                                const std::string& masterKey) {
    if (IsFileKey(masterKey)) {
        UserCredentials c;
        c.masterKey = masterKey;
        c.checkString = WrapFileKey(masterKey, password, WrapSecret::Password);
        return c;
    }
    // Reached only without a file key. Going on would return first-scheme credentials for a file
    // whose users have all moved.
    if (scheme == 3) throw std::runtime_error("a user of this file needs the file key");
    if (scheme != 2) return {password, "", "", ""};
    // Second scheme: the password encrypts the private key (custom_4) and the public key encrypts
    // the master key (custom_5), so a logon goes from password to private key to master key.
    CryptoPP::AutoSeededRandomPool rng;
    CryptoPP::RSA::PrivateKey privateKey;
    privateKey.GenerateRandomWithKeySize(rng, kRsaBits);
    std::string der;
    CryptoPP::StringSink derSink(der);
    privateKey.Save(derSink);  // DER PKCS #8 PrivateKeyInfo

    UserCredentials c;
    c.masterKey = masterKey;
    CEncryption underPassword;
    underPassword.SetKey(password);
    std::string hex = Hex(der);
    c.custom4 = underPassword.EncryptString(hex);
    std::fill(hex.begin(), hex.end(), '\0');
    std::fill(der.begin(), der.end(), '\0');

    // OAEP with SHA-1 and a 2048-bit key takes at most 256 - 2 * 20 - 2 = 214 bytes, so a
    // 32-character key fits in one block. The 256-byte result becomes 512 hex digits in custom_5.
    CryptoPP::RSAES_OAEP_SHA_Encryptor encryptor{CryptoPP::RSA::PublicKey(privateKey)};
    std::string wrapped;
    CryptoPP::StringSource(
        c.masterKey, true,
        new CryptoPP::PK_EncryptorFilter(rng, encryptor, new CryptoPP::StringSink(wrapped)));
    c.custom5 = Hex(wrapped);

    // Never store keys the logon could not unwrap.
    if (ResolveMasterKey(2, password, c.custom4, c.custom5) != c.masterKey)
        throw std::runtime_error("the new keys do not unwrap");
    return c;
}

int AddUser(CppSQLite3DB& db, const std::string& name, const UserCredentials& credentials,
            const Rights& rights, bool listed) {
    if (name.empty()) throw UserRefused("The user name is empty.");
    // Names are told apart by users, who do not tell "Bob" from "bob" in a list.
    for (const UserRow& user : ListUsers(db))
        if (SameIgnoringCase(user.name, name))
            throw UserRefused("A user named \"" + user.name + "\" already exists.");
    // An older-scheme user gets the known phrase encrypted under the master key, which a later
    // logon uses to check its key. A wrapping from MakeCredentials is stored unchanged, since it
    // is the only place this user's file key is kept.
    CEncryption underMaster;
    underMaster.SetKey(credentials.masterKey);
    const std::string checkString = credentials.checkString.empty()
                                        ? underMaster.EncryptString(CheckPhrase())
                                        : credentials.checkString;
    db.Execute(
        "INSERT INTO user (name, check_string, computer, is_registered, custom_1, custom_2, "
        "custom_3, custom_4, custom_5, icon) VALUES (?, ?, '', 0, ?, ?, '', ?, ?, 0)",
        {EncryptPlain(name), checkString, listed ? kListed : kHidden,
         EncryptPlain(RightsText(rights)), credentials.custom4, credentials.custom5});
    // Must be read before another insert on this connection, which would replace the id.
    return static_cast<int>(db.LastInsertId());
}

void ChangeUserRights(CppSQLite3DB& db, int userId, const Rights& rights, bool listed) {
    InTransaction(db, [&] {
        if (!UserExists(db, userId)) throw UserRefused("The user no longer exists.");
        // Tests the new rights. With administrators 3 and 5, taking the right from 3 passes
        // because 5 is counted; taking it from 5 afterwards finds 0 others and is refused before
        // the update.
        if (!MayAdminister(rights) && OtherAdministrators(db, userId) == 0)
            throw UserRefused(
                "This is the last user who may administer users; that right stays with them.");
        db.Execute("UPDATE user SET custom_1 = ?, custom_2 = ? WHERE user_id = ?",
                   {listed ? kListed : kHidden, EncryptPlain(RightsText(rights)), userId});
    });
}

void RemoveUser(CppSQLite3DB& db, int userId) {
    InTransaction(db, [&] {
        if (!UserExists(db, userId)) throw UserRefused("The user no longer exists.");
        // Tests the stored rights, so a user without the administer right can be removed whatever
        // the count of administrators.
        if (MayAdminister(ReadUserRights(userId, db)) && OtherAdministrators(db, userId) == 0)
            throw UserRefused(
                "This is the last user who may administer users; it cannot be removed.");
        db.Execute("DELETE FROM user WHERE user_id = ?", {userId});
    });
}

}  // namespace vc
