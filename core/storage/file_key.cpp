/*
 * Converts file keys and their wrappings between text and bytes, and runs the libsodium steps that
 * make, open and check them. Wrapping and unwrapping both derive a key from the secret in
 * WrappingKey, then seal or open the 32 key bytes with the text's header as authenticated data.
 * Questions about a stored check string go through ParseWrapping, so they share one idea of what
 * is well formed. No state is kept between calls: the salt and cost needed to open a wrapping
 * travel in its own text.
 */
#include "core/storage/file_key.h"

#include "core/storage/encryption.h"
#include "platform/win/private_profile.h"
#include "platform/os/settings_file_path.h"

#include <sodium.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace vc {
namespace {

constexpr size_t kFileKeyBytes = 32;
constexpr size_t kCheckBytes = 16;
constexpr char kWrapPrefix[] = "$vc3$";
// The highest cost a stored wrapping may name: far above any a machine of today needs.
constexpr uint64_t kMaxOps = 64;
// 4 GiB in bytes, itself still allowed. WrapFileKey is held to the same limits as UnwrapFileKey,
// so no wrapping is written that would later be refused for its cost.
constexpr uint64_t kMaxMem = 4ull << 30;
// Eight characters, as crypto_kdf requires, plus the closing zero. The context goes into every
// sub-key, so another text here would change them all and no stored key check would match.
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "VaultKey";

void InitSodium() {
    // sodium_init returns 1 when the library is already running, so only a negative result is a
    // failure and repeated calls do no harm.
    if (sodium_init() < 0) throw std::runtime_error("the cipher library could not start");
}

// Key bytes that wipe themselves.
struct SecretBytes {
    explicit SecretBytes(size_t size) : bytes(size) {}
    // Runs on early returns and exceptions too, while the vector still owns its memory. The size
    // must stay as constructed: growing the vector could leave an unwiped copy in the old block.
    ~SecretBytes() { sodium_memzero(bytes.data(), bytes.size()); }
    unsigned char* data() { return bytes.data(); }
    std::vector<unsigned char> bytes;
};

std::string Base64(const unsigned char* data, size_t size) {
    // The encoded length counts a closing zero, which the resize below cuts off again.
    std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
    out.resize(std::strlen(out.c_str()));
    return out;
}

// Every part of a wrapping holds bytes: an empty one is no wrapping.
bool FromBase64(const std::string& text, std::vector<unsigned char>& out) {
    if (text.empty()) return false;
    // Base64 text is longer than the bytes it stands for, so its own size is room enough; the real
    // length is set after decoding.
    out.assign(text.size(), 0);
    size_t length = 0;
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length,
                          nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;
    out.resize(length);
    return true;
}

// Accepts exactly 68 characters: the 4 of the prefix and 64 hex digits. With no characters to
// ignore and no end pointer, sodium_hex2bin fails on the first character that is not a hex digit.
// On false, `out` may be partly written.
bool FileKeyBytes(const std::string& text, unsigned char out[kFileKeyBytes]) {
    const size_t prefix = std::strlen(kFileKeyPrefix);
    if (text.size() != prefix + 2 * kFileKeyBytes || text.compare(0, prefix, kFileKeyPrefix) != 0)
        return false;
    size_t length = 0;
    return sodium_hex2bin(out, kFileKeyBytes, text.data() + prefix, 2 * kFileKeyBytes, nullptr,
                          &length, nullptr) == 0 &&
           length == kFileKeyBytes;
}

std::string FileKeyText(const unsigned char key[kFileKeyBytes]) {
    char hex[2 * kFileKeyBytes + 1];
    sodium_bin2hex(hex, sizeof hex, key, kFileKeyBytes);
    std::string text = std::string(kFileKeyPrefix) + hex;
    sodium_memzero(hex, sizeof hex);
    return text;
}

// The parts of a wrapping: kind, ops, mem, salt, nonce, wrapped key, key check.
struct Wrapping {
    char kind = 0;
    uint64_t ops = 0;
    uint64_t mem = 0;
    std::vector<unsigned char> salt, nonce, sealed, check;
    std::string header;  // authenticated with the key: everything before the nonce
};

// Digits only, with no sign or space. The limit of 19 digits rules out overflow: the largest such
// number, 9999999999999999999, is below the 64-bit maximum of 18446744073709551615.
bool ParseNumber(const std::string& text, uint64_t& value) {
    if (text.empty() || text.size() > 19) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

std::optional<Wrapping> ParseWrapping(const std::string& text) {
    const size_t prefix = std::strlen(kWrapPrefix);
    if (text.compare(0, prefix, kWrapPrefix) != 0) return std::nullopt;
    std::vector<std::string> parts;
    size_t start = prefix;
    // Base64 has no '$', so the separators cannot occur inside a part.
    // "$vc3$p$4$201326592$salt$nonce$sealed$check" gives seven parts, the last one added after the
    // loop.
    for (size_t end; (end = text.find('$', start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    if (parts.size() != 7 || parts[0].size() != 1 ||
        std::string("pem").find(parts[0][0]) == std::string::npos)
        return std::nullopt;
    Wrapping w;
    w.kind = parts[0][0];
    if (!ParseNumber(parts[1], w.ops) || !ParseNumber(parts[2], w.mem) ||
        !FromBase64(parts[3], w.salt) || !FromBase64(parts[4], w.nonce) ||
        !FromBase64(parts[5], w.sealed) || !FromBase64(parts[6], w.check))
        return std::nullopt;
    // The exact sizes matter because libsodium reads the salt and nonce through bare pointers, and
    // UnwrapFileKey decrypts into a buffer of just 32 bytes.
    if (w.salt.size() != crypto_pwhash_SALTBYTES ||
        w.nonce.size() != crypto_aead_xchacha20poly1305_ietf_NPUBBYTES ||
        w.sealed.size() != kFileKeyBytes + crypto_aead_xchacha20poly1305_ietf_ABYTES ||
        w.check.size() != kCheckBytes)
        return std::nullopt;
    // Cuts off the last three parts and the two '$' between them, which keeps the '$' after the
    // salt. With parts of 32, 64 and 24 characters the header is the text less 122. It must equal
    // the header built in WrapFileKey byte for byte, or decryption fails.
    w.header =
        text.substr(0, text.size() - parts[4].size() - parts[5].size() - parts[6].size() - 2);
    return w;
}

// Derives the 32-byte sub-key numbered Check and gives out only its first 16 bytes. The result
// depends on the file key alone, so all wrappings of one key carry the same check.
bool KeyCheck(const unsigned char key[kFileKeyBytes], unsigned char out[kCheckBytes]) {
    SecretBytes sub(crypto_kdf_KEYBYTES);
    if (crypto_kdf_derive_from_key(sub.data(), sub.bytes.size(),
                                   static_cast<uint64_t>(FileSubKey::Check), kKdfContext, key) != 0)
        return false;
    std::memcpy(out, sub.data(), kCheckBytes);
    return true;
}

// The wrapping key for `secret` with the wrapping's own salt and cost.
bool WrappingKey(const std::string& secret, const unsigned char* salt, uint64_t ops, uint64_t mem,
                 unsigned char out[crypto_aead_xchacha20poly1305_ietf_KEYBYTES]) {
    // The cost comes from the file: a copied or crafted file must not hold a logon for hours.
    if (ops < crypto_pwhash_OPSLIMIT_MIN || ops > kMaxOps || mem < crypto_pwhash_MEMLIMIT_MIN ||
        mem > kMaxMem)
        return false;
    return crypto_pwhash(out, crypto_aead_xchacha20poly1305_ietf_KEYBYTES, secret.data(),
                         secret.size(), salt, ops, static_cast<size_t>(mem),
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
}

}  // namespace

KeyCost DefaultKeyCost() {
    return {4, 192ull << 20};
}

// For example "4:196608" gives 4 passes and 196608 * 1024 = 201326592 bytes, the same as the
// default. A missing colon, a part that is no number or a cost below libsodium's minimum falls
// back to the default as a whole, never to half of the setting.
KeyCost CurrentKeyCost() {
    const std::string text = platform::GetPrivateProfileString(kKeySettingsSection, kKeyCostSetting,
                                                               "", platform::SettingsFilePath());
    if (text.empty()) return DefaultKeyCost();
    const size_t colon = text.find(':');
    uint64_t ops = 0, kib = 0;
    if (colon == std::string::npos || !ParseNumber(text.substr(0, colon), ops) ||
        !ParseNumber(text.substr(colon + 1), kib))
        return DefaultKeyCost();
    const KeyCost cost{ops, kib * 1024};
    if (ops < crypto_pwhash_OPSLIMIT_MIN || cost.memLimit < crypto_pwhash_MEMLIMIT_MIN)
        return DefaultKeyCost();
    return cost;
}

std::string NewFileKey() {
    InitSodium();
    unsigned char key[kFileKeyBytes];
    randombytes_buf(key, sizeof key);
    std::string text = FileKeyText(key);
    sodium_memzero(key, sizeof key);
    return text;
}

bool IsFileKey(const std::string& text) {
    unsigned char key[kFileKeyBytes];
    // The test decodes the whole key, so the scratch copy is wiped whatever the answer.
    const bool is = FileKeyBytes(text, key);
    sodium_memzero(key, sizeof key);
    return is;
}

std::string WrapFileKey(const std::string& fileKey, const std::string& secret, WrapSecret kind,
                        const KeyCost& cost) {
    InitSodium();
    SecretBytes key(kFileKeyBytes);
    if (!FileKeyBytes(fileKey, key.data())) throw std::runtime_error("not a file key");
    unsigned char salt[crypto_pwhash_SALTBYTES];
    randombytes_buf(salt, sizeof salt);
    unsigned char nonce[crypto_aead_xchacha20poly1305_ietf_NPUBBYTES];
    // Salt and nonce are new on each call, so wrapping the same key under the same secret twice
    // gives two different texts.
    randombytes_buf(nonce, sizeof nonce);
    SecretBytes wrapKey(crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
    if (!WrappingKey(secret, salt, cost.opsLimit, cost.memLimit, wrapKey.data()))
        throw std::runtime_error("The key of the password could not be derived (out of memory?).");
    // The old master key is tested first, so such a wrapping is marked "m" even when its secret is
    // empty. The letter is part of the authenticated header: changing it afterwards makes the
    // unwrapping fail.
    const char* letter = kind == WrapSecret::OldMasterKey ? "m" : secret.empty() ? "e" : "p";
    const std::string header = std::string(kWrapPrefix) + letter + "$" +
                               std::to_string(cost.opsLimit) + "$" + std::to_string(cost.memLimit) +
                               "$" + Base64(salt, sizeof salt) + "$";
    unsigned char sealed[kFileKeyBytes + crypto_aead_xchacha20poly1305_ietf_ABYTES];
    unsigned long long sealedLength = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        sealed, &sealedLength, key.data(), kFileKeyBytes,
        reinterpret_cast<const unsigned char*>(header.data()), header.size(), nullptr, nonce,
        wrapKey.data());
    unsigned char check[kCheckBytes];
    if (!KeyCheck(key.data(), check)) throw std::runtime_error("the key check failed");
    return header + Base64(nonce, sizeof nonce) + "$" + Base64(sealed, sizeof sealed) + "$" +
           Base64(check, sizeof check);
}

// Tests the form only; no key is derived, so this is cheap and says nothing about whether a secret
// opens it.
bool IsWrapping(const std::string& checkString) {
    return ParseWrapping(checkString).has_value();
}

bool IsOldKeyWrapping(const std::string& checkString) {
    const std::optional<Wrapping> w = ParseWrapping(checkString);
    return w && w->kind == 'm';
}

bool IsEmptyPasswordWrapping(const std::string& checkString) {
    const std::optional<Wrapping> w = ParseWrapping(checkString);
    return w && w->kind == 'e';
}

std::optional<std::string> UnwrapFileKey(const std::string& wrapping, const std::string& secret) {
    InitSodium();
    const std::optional<Wrapping> w = ParseWrapping(wrapping);
    if (!w) return std::nullopt;
    SecretBytes wrapKey(crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
    if (!WrappingKey(secret, w->salt.data(), w->ops, w->mem, wrapKey.data())) return std::nullopt;
    SecretBytes key(kFileKeyBytes);
    unsigned long long length = 0;
    // The tag covers both the sealed key and the header, so a wrong secret and an altered kind,
    // cost or salt end alike in nullopt.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            key.data(), &length, nullptr, w->sealed.data(), w->sealed.size(),
            reinterpret_cast<const unsigned char*>(w->header.data()), w->header.size(),
            w->nonce.data(), wrapKey.data()) != 0 ||
        length != kFileKeyBytes)
        return std::nullopt;
    return FileKeyText(key.data());
}

// Compares key checks without running Argon2id, so it costs little however expensive the wrapping
// is to open. A text that is no wrapping or no file key gives false.
bool WrapsFileKey(const std::string& wrapping, const std::string& fileKey) {
    const std::optional<Wrapping> w = ParseWrapping(wrapping);
    SecretBytes key(kFileKeyBytes);
    if (!w || !FileKeyBytes(fileKey, key.data())) return false;
    unsigned char check[kCheckBytes];
    return KeyCheck(key.data(), check) && sodium_memcmp(check, w->check.data(), kCheckBytes) == 0;
}

// Reports the cost as written in the text, without testing it against the limits of WrappingKey.
KeyCost WrappingCost(const std::string& wrapping) {
    const std::optional<Wrapping> w = ParseWrapping(wrapping);
    return w ? KeyCost{w->ops, w->mem} : KeyCost{};
}

// The same file key and `which` give the same 32 bytes each time, and each `which` gives a
// different key. The enum's numbers are therefore part of the stored format. A text that is no
// file key leaves `out` untouched.
bool DeriveFileSubKey(const std::string& fileKey, FileSubKey which, unsigned char out[32]) {
    SecretBytes key(kFileKeyBytes);
    if (!FileKeyBytes(fileKey, key.data())) return false;
    return crypto_kdf_derive_from_key(out, 32, static_cast<uint64_t>(which), kKdfContext,
                                      key.data()) == 0;
}

}  // namespace vc
