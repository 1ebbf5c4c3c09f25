/*
 * Stores the key pairing as base64 in a JSON file and runs the enciphered channel built from it.
 * NewPairing makes the keys, SavePairing and LoadPairing move them to and from disk, and a
 * SecureChannel derives one shared key from them for all its boxes. OpenRequest must accept a
 * hello before it accepts another action, and it remembers the number of the request it opened.
 * Seal puts that number into the reply, so a reply has to be sealed before the next request is
 * opened.
 */
#include "browser/native_host/secure_channel.h"

#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace nativehost {
namespace {

using nlohmann::json;

// A relative XDG_CONFIG_HOME is passed over as if it were unset. Without HOME the result is
// "/.config".
std::string ConfigFolder() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return config;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config";
}

// The static runs sodium_init once for the process. It returns 1 when the library was already
// started, which counts as success too.
bool StartSodium() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// A missing or non-integer number gives -1, which both checks in OpenRequest refuse: a hello needs
// 0 or more, any other request more than lastNumber_, which is never below -1.
int64_t NumberOf(const json& request) {
    const auto it = request.find("seq");
    if (it == request.end() || !it->is_number_integer()) return -1;
    return it->get<int64_t>();
}

}  // namespace

std::string PairingFilePath() {
    return ConfigFolder() + "/VaultCore/browser-pairing.json";
}

// Digest bytes 0x12 0x34 0x56 make 1193046, modulo one million 193046, shown as "193 046". Both
// halves are padded with zeros, so 42 reads "000 042"; the seven characters and the terminating
// zero fill `text` exactly.
std::string PairingCode(const Key& extensionPublic) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, extensionPublic.data(), extensionPublic.size());
    const unsigned value =
        ((unsigned(digest[0]) << 16) | (unsigned(digest[1]) << 8) | digest[2]) % 1000000u;
    char text[8];
    std::snprintf(text, sizeof text, "%03u %03u", value / 1000, value % 1000);
    return text;
}

std::string Base64(const unsigned char* data, size_t size) {
    std::string out(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminating zero
    return out;
}

// The buffer is rounded up so that unpadded lengths fit as well. Given `end`, libsodium stops at a
// foreign character and still reports success, so only the comparison with the end of the text
// catches trailing junk. An empty text decodes to an empty string, not to a failure.
std::optional<std::string> FromBase64(const std::string& text) {
    std::string out(text.size() / 4 * 3 + 3, '\0');
    size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                          text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(length);
    return out;
}

// The length is compared before the copy, so `out` is left untouched on failure.
bool FromBase64(const std::string& text, unsigned char* out, size_t size) {
    const auto bytes = FromBase64(text);
    if (!bytes || bytes->size() != size) return false;
    std::copy(bytes->begin(), bytes->end(), out);
    return true;
}

// Parsing without exceptions turns broken JSON into a value that is no object. One key that is
// missing or not exactly 32 bytes long discards the whole pairing.
std::optional<Pairing> LoadPairing(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    const json stored = json::parse(text.str(), nullptr, false);
    if (!stored.is_object()) return std::nullopt;
    Pairing pairing;
    auto read = [&](const char* name, Key& key) {
        const auto it = stored.find(name);
        return it != stored.end() && it->is_string() &&
               FromBase64(it->get<std::string>(), key.data(), key.size());
    };
    if (!read("extension", pairing.extensionPublic) || !read("hostPublic", pairing.hostPublic) ||
        !read("hostSecret", pairing.hostSecret))
        return std::nullopt;
    return pairing;
}

bool SavePairing(const std::string& path, const Pairing& pairing) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return false;
    const std::string folder = path.substr(0, slash);
    const size_t parent = folder.rfind('/');
    // At most two levels are made, such as ~/.config and then ~/.config/VaultCore. The results are
    // ignored because the folders usually exist already.
    if (parent != std::string::npos && parent > 0) mkdir(folder.substr(0, parent).c_str(), 0700);
    mkdir(folder.c_str(), 0700);
    const json stored = {
        {"extension", Base64(pairing.extensionPublic.data(), kKeyBytes)},
        {"hostPublic", Base64(pairing.hostPublic.data(), kKeyBytes)},
        {"hostSecret", Base64(pairing.hostSecret.data(), kKeyBytes)},
    };
    std::string text = stored.dump();
    const bool written = platform::WriteFileAtomically(path, text, 0600);
    // The text holds the host's secret key in base64.
    sodium_memzero(text.data(), text.size());
    return written;
}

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

// Checks run from the outside in: the envelope's shape, the box, the JSON, then session and
// number. The session, both stored numbers and `request` change only once all of them have passed,
// so a refused message does not disturb the channel.
SecureChannel::Open SecureChannel::OpenRequest(const json& envelope, json* request) {
    const auto nonceIt = envelope.find("nonce");
    const auto boxIt = envelope.find("box");
    if (nonceIt == envelope.end() || boxIt == envelope.end() || !nonceIt->is_string() ||
        !boxIt->is_string())
        return Open::NotABox;
    unsigned char nonce[crypto_box_NONCEBYTES];
    const auto box = FromBase64(boxIt->get<std::string>());
    // A box shorter than its authentication tag would make the size computed below wrap around.
    if (!FromBase64(nonceIt->get<std::string>(), nonce, sizeof nonce) || !box ||
        box->size() < crypto_box_MACBYTES)
        return Open::NotABox;
    std::string plain(box->size() - crypto_box_MACBYTES, '\0');
    if (crypto_box_open_easy_afternm(reinterpret_cast<unsigned char*>(plain.data()),
                                     reinterpret_cast<const unsigned char*>(box->data()),
                                     box->size(), nonce, shared_) != 0)
        return Open::BadBox;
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
        // After number 7, another 7 is refused while 8 or 12 is taken: gaps are allowed, repeats
        // and steps back are not. A session that is not a string compares unequal.
        const auto session = inside.find("session");
        if (session_.empty() || session == inside.end() || *session != session_ ||
            number <= lastNumber_)
            return Open::Replayed;
    }
    lastNumber_ = number;
    replyTo_ = number;
    *request = std::move(inside);
    return Open::Ok;
}

// Invalid UTF-8 in a reply is replaced instead of making dump throw.
json SecureChannel::Seal(json reply) const {
    reply["re"] = replyTo_;
    std::string plain = reply.dump(-1, ' ', false, json::error_handler_t::replace);
    unsigned char nonce[crypto_box_NONCEBYTES];
    // All boxes of a pairing use the same shared key, so a nonce must not be used twice; 24 random
    // bytes make a repeat negligible.
    randombytes_buf(nonce, sizeof nonce);
    std::vector<unsigned char> box(plain.size() + crypto_box_MACBYTES);
    crypto_box_easy_afternm(box.data(), reinterpret_cast<const unsigned char*>(plain.data()),
                            plain.size(), nonce, shared_);
    sodium_memzero(plain.data(), plain.size());
    return {{"nonce", Base64(nonce, sizeof nonce)}, {"box", Base64(box.data(), box.size())}};
}

}  // namespace nativehost
