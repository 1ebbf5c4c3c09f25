#pragma once
// The third logon scheme's keys. A file key is 32 random bytes; values under it are sealed
// (encryption.h), each with a nonce of its own. It travels as a text (the session's master key):
// "vc3:" and 64 hex digits, so every holder of a master key carries it unchanged.
//
// Each user holds the file key wrapped under their password: Argon2id (crypto_pwhash) with a
// salt of the user's own and the cost stored beside it, then XChaCha20-Poly1305. The wrapping
// lives in user.check_string:
//
//   $vc3$p$<opslimit>$<memlimit bytes>$<salt>$<nonce>$<wrapped key>$<key check>
//
// (base64 parts; the header up to the salt is authenticated with the key). A wrong password
// fails to unwrap; checking a guess costs one Argon2id. The key check (a sub-key of the file key)
// lets a holder of the file key prove it without the password; it tells nothing about the
// password. "$vc3$e$..." marks a wrapping under the empty password, so that a user without a
// password still logs on without typing and without a wasted key derivation (it tells an
// attacker only what their first guess would). "$vc3$m$..." is the same wrapping under a user's old
// master key instead of their password: left for users of the second scheme who share the key of a
// user who moved first, until they log on themselves.
#include <cstdint>
#include <optional>
#include <string>

namespace vc {

constexpr char kFileKeyPrefix[] = "vc3:";

// The cost of the key derivation for new wrappings.
struct KeyCost {
    uint64_t opsLimit = 0;
    uint64_t memLimit = 0;  // bytes
};
// The compiled cost: 192 MiB and 4 passes (about half a second on a current two-core machine).
KeyCost DefaultKeyCost();
// The setting of the cost in force, in [Keys] of the settings file (encryption.h): "OPS:KIB".
inline constexpr char kKeyCostSetting[] = "keycost";
// The cost in force: the setting when it names a cost libsodium accepts, else DefaultKeyCost().
// Tests make it cheap; files keep the cost they were made with.
KeyCost CurrentKeyCost();

// A new random file key, as its text.
std::string NewFileKey();
// Whether `text` is a file key's text.
bool IsFileKey(const std::string& text);

// Which secret a wrapping is made under.
enum class WrapSecret { Password, OldMasterKey };

// A wrapping of `fileKey` (its text) under `secret`, at `cost`. Throws std::runtime_error when
// the key derivation fails (out of memory).
std::string WrapFileKey(const std::string& fileKey, const std::string& secret, WrapSecret kind,
                        const KeyCost& cost = CurrentKeyCost());
// Whether a stored check string is a wrapping (of either kind).
bool IsWrapping(const std::string& checkString);
// Whether it is a wrapping under a user's old master key.
bool IsOldKeyWrapping(const std::string& checkString);
// Whether it is a wrapping under the empty password.
bool IsEmptyPasswordWrapping(const std::string& checkString);
// The file key's text when `secret` unwraps it; nothing for a wrong secret or a damaged text.
std::optional<std::string> UnwrapFileKey(const std::string& wrapping, const std::string& secret);
// Whether `fileKey` is the key the wrapping holds (its key check), without the password.
bool WrapsFileKey(const std::string& wrapping, const std::string& fileKey);
// The cost a wrapping was made with (zero for a text that is no wrapping).
KeyCost WrappingCost(const std::string& wrapping);

// Sub-keys of a file key (crypto_kdf), false for a text that is no file key.
enum class FileSubKey : uint64_t { Values = 1, Files = 2, Check = 3 };
bool DeriveFileSubKey(const std::string& fileKey, FileSubKey which, unsigned char out[32]);

}  // namespace vc
