/*
 * Turns pairings into their stored base64 form and back, and runs the box channel of one
 * connection. NewPairing makes the host's keys, SavePairing stores them, and FindPairing reads
 * them back for a SecureChannel, which derives one shared key for both directions. A hello must be
 * the first request OpenRequest accepts, since it sets the session the later ones are checked
 * against. OpenRequest also records the request number that Seal puts into the reply, so a request
 * is opened before its answer is sealed. Opens tests a box without touching that state.
 */
#include "browser/native_host/secure_channel.h"
#include "platform/os/secret_string.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <ctime>
#include <vector>

namespace nativehost {
namespace {

using nlohmann::json;

// The static runs sodium_init once per process; it returns 1 when the library was started before,
// so 0 and 1 both count as ready.
bool StartSodium() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// A missing "seq" or one that is no integer, such as "5" in quotes or 5.0, gives -1. OpenRequest
// refuses that for a hello and for any later request, as lastNumber_ is never below -1.
int64_t NumberOf(const json& request) {
    const auto it = request.find("seq");
    if (it == request.end() || !it->is_number_integer()) return -1;
    return it->get<int64_t>();
}

}  // namespace

std::string PairingFilePath() {
    return platform::BrowserPairingsPath();
}

std::string PairingCode(const Key& extensionPublic) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, extensionPublic.data(), extensionPublic.size());
    // Digest bytes 12 34 56 (hex) make 1193046, which modulo one million is 193046 and is shown as
    // "193 046". The padding keeps leading zeros, and seven characters with the final zero fill
    // the buffer exactly.
    const unsigned value =
        ((unsigned(digest[0]) << 16) | (unsigned(digest[1]) << 8) | digest[2]) % 1000000u;
    char text[8];
    std::snprintf(text, sizeof text, "%03u %03u", value / 1000, value % 1000);
    return text;
}

std::string Base64(const unsigned char* data, size_t size) {
    // The encoded length counts the terminating zero: 32 bytes need 45 here, and the text returned
    // has 44 characters.
    std::string out(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminating zero
    return out;
}

std::optional<std::string> FromBase64(const std::string& text) {
    // Room for the longest possible result: 44 characters reserve 36 bytes, of which a 32-byte key
    // uses 32 before the resize below.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, the decoder stops at a foreign character and still reports success, so
    // the end must be compared too. No characters are ignored: a space or line break makes the
    // text invalid.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                          text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(length);
    return out;
}

// On false `out` is left as it was, because the size is checked before anything is copied.
bool FromBase64(const std::string& text, unsigned char* out, size_t size) {
    const auto bytes = FromBase64(text);
    if (!bytes || bytes->size() != size) return false;
    std::copy(bytes->begin(), bytes->end(), out);
    return true;
}

std::optional<Pairing> KeysOf(const platform::BrowserPairing& stored) {
    Pairing pairing;
    if (!FromBase64(stored.extensionKey, pairing.extensionPublic.data(), kKeyBytes) ||
        !FromBase64(stored.hostPublic, pairing.hostPublic.data(), kKeyBytes) ||
        !FromBase64(stored.hostSecret, pairing.hostSecret.data(), kKeyBytes))
        return std::nullopt;
    return pairing;
}

std::optional<Pairing> FindPairing(const std::string& path, const Key& extensionPublic) {
    const std::string wanted = Base64(extensionPublic.data(), kKeyBytes);
    std::optional<Pairing> found;
    // The loop goes on after a match so that the secret of each loaded entry is wiped. An entry
    // whose keys cannot be decoded leaves `found` empty, and a later entry of the same key can
    // still be taken.
    for (platform::BrowserPairing& stored : platform::LoadBrowserPairings(path)) {
        if (stored.extensionKey == wanted && !found) found = KeysOf(stored);
        platform::WipeString(stored.hostSecret);
    }
    return found;
}

bool SavePairing(const std::string& path, const Pairing& pairing, const std::string& browser,
                 const std::string& name) {
    platform::BrowserPairing stored;
    stored.extensionKey = Base64(pairing.extensionPublic.data(), kKeyBytes);
    stored.hostPublic = Base64(pairing.hostPublic.data(), kKeyBytes);
    stored.hostSecret = Base64(pairing.hostSecret.data(), kKeyBytes);
    stored.browser = browser;
    stored.name = name.empty() ? browser : name;
    stored.pairedAt = static_cast<int64_t>(std::time(nullptr));
    // The result is held back until the base64 copy of the secret is wiped; the caller's Pairing
    // keeps its own secret.
    const bool saved = platform::StoreBrowserPairing(path, stored);
    platform::WipeString(stored.hostSecret);
    return saved;
}

// Nothing is stored here: the new keys are lost unless the caller passes the result to
// SavePairing.
Pairing NewPairing(const Key& extensionPublic) {
    StartSodium();
    Pairing pairing;
    pairing.extensionPublic = extensionPublic;
    crypto_box_keypair(pairing.hostPublic.data(), pairing.hostSecret.data());
    return pairing;
}

SecureChannel::SecureChannel(const Pairing& pairing) {
    StartSodium();
    // A public key that gives no shared key (a point of low order) must not leave the key
    // unset: a key nobody knows then opens no box and seals none anyone can open.
    if (crypto_box_beforenm(shared_, pairing.extensionPublic.data(), pairing.hostSecret.data()) !=
        0)
        randombytes_buf(shared_, sizeof shared_);
}

SecureChannel::~SecureChannel() {
    sodium_memzero(shared_, sizeof shared_);
}

// The text is deciphered only to check the authenticator, then wiped and dropped; session and
// number are not looked at.
bool SecureChannel::Opens(const json& envelope) const {
    const auto nonceIt = envelope.find("nonce");
    const auto boxIt = envelope.find("box");
    if (nonceIt == envelope.end() || boxIt == envelope.end() || !nonceIt->is_string() ||
        !boxIt->is_string())
        return false;
    unsigned char nonce[crypto_box_NONCEBYTES];
    const auto box = FromBase64(boxIt->get<std::string>());
    // A box shorter than its 16-byte authenticator must be refused here, or the size subtraction
    // below would wrap around to a huge length.
    if (!FromBase64(nonceIt->get<std::string>(), nonce, sizeof nonce) || !box ||
        box->size() < crypto_box_MACBYTES)
        return false;
    std::string plain(box->size() - crypto_box_MACBYTES, '\0');
    const bool opened =
        crypto_box_open_easy_afternm(reinterpret_cast<unsigned char*>(plain.data()),
                                     reinterpret_cast<const unsigned char*>(box->data()),
                                     box->size(), nonce, shared_) == 0;
    sodium_memzero(plain.data(), plain.size());
    return opened;
}

// The result tells how far the envelope got: its shape, its authenticator, its JSON, then session
// and number. `request` is written only on Ok.
SecureChannel::Open SecureChannel::OpenRequest(const json& envelope, json* request) {
    const auto nonceIt = envelope.find("nonce");
    const auto boxIt = envelope.find("box");
    if (nonceIt == envelope.end() || boxIt == envelope.end() || !nonceIt->is_string() ||
        !boxIt->is_string())
        return Open::NotABox;
    unsigned char nonce[crypto_box_NONCEBYTES];
    const auto box = FromBase64(boxIt->get<std::string>());
    if (!FromBase64(nonceIt->get<std::string>(), nonce, sizeof nonce) || !box ||
        box->size() < crypto_box_MACBYTES)
        return Open::NotABox;
    std::string plain(box->size() - crypto_box_MACBYTES, '\0');
    if (crypto_box_open_easy_afternm(reinterpret_cast<unsigned char*>(plain.data()),
                                     reinterpret_cast<const unsigned char*>(box->data()),
                                     box->size(), nonce, shared_) != 0)
        return Open::BadBox;
    // Parsing without exceptions gives a discarded value for bad JSON, which is no object either,
    // so broken text and a plain array both end as NotJson.
    json inside = json::parse(plain, nullptr, false);
    sodium_memzero(plain.data(), plain.size());
    if (!inside.is_object()) return Open::NotJson;

    const int64_t number = NumberOf(inside);
    const auto action = inside.find("action");
    const bool hello = action != inside.end() && *action == "hello";
    if (hello) {
        // One session per connection: a hello played again cannot end the one in use.
        if (number < 0 || !session_.empty()) return Open::Replayed;
        unsigned char id[16];
        randombytes_buf(id, sizeof id);
        session_ = Base64(id, sizeof id);
    } else {
        const auto session = inside.find("session");
        // With 5 as the last number, 5 and 3 are refused while 6 and 9 are taken: gaps are
        // allowed, repeats are not. Before a hello the session is empty and nothing passes.
        if (session_.empty() || session == inside.end() || *session != session_ ||
            number <= lastNumber_)
            return Open::Replayed;
    }
    // Reached only after the checks, so a refused request neither moves the counter nor changes
    // the number replies refer to.
    lastNumber_ = number;
    replyTo_ = number;
    *request = std::move(inside);
    return Open::Ok;
}

json SecureChannel::Seal(json reply) const {
    reply["re"] = replyTo_;
    // Invalid UTF-8 in a reply is replaced by U+FFFD; in its default mode dump would throw.
    std::string plain = reply.dump(-1, ' ', false, json::error_handler_t::replace);
    unsigned char nonce[crypto_box_NONCEBYTES];
    // Both directions share one key, so a nonce must never come twice; 24 random bytes make a
    // repeat negligible without a counter.
    randombytes_buf(nonce, sizeof nonce);
    std::vector<unsigned char> box(plain.size() + crypto_box_MACBYTES);
    crypto_box_easy_afternm(box.data(), reinterpret_cast<const unsigned char*>(plain.data()),
                            plain.size(), nonce, shared_);
    sodium_memzero(plain.data(), plain.size());
    return {{"nonce", Base64(nonce, sizeof nonce)}, {"box", Base64(box.data(), box.size())}};
}

}  // namespace nativehost
