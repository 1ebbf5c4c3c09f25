#pragma once
// The pairing of the browser extension with this user's VaultCore, and the enciphered channel
// over it (libsodium's crypto_box: X25519, XSalsa20, Poly1305).
//
// Pairing: the extension sends its public key in the clear; once the user agreed, the host
// makes a key pair of its own, keeps both public keys and its secret key as that browser's
// entry in the pairings file (platform/os/browser_pairings.h) and answers with its public key. From
// then on every message either way is a box from one key to the other with a fresh random nonce:
//   {"nonce": "<base64, 24 bytes>", "box": "<base64 of crypto_box_easy>"}
// The inside of a request carries the channel's session (given out by "hello" when the
// connection starts, once per connection) and a number that grows with every request; a box
// that does not open, or
// an old session or number (a replayed request), is refused. The inside of a reply carries the
// number of the request it answers ("re").
#include "platform/os/browser_pairings.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace nativehost {

inline constexpr size_t kKeyBytes = 32;
using Key = std::array<unsigned char, kKeyBytes>;

struct Pairing {
    Key extensionPublic{};
    Key hostPublic{};
    Key hostSecret{};
};

// The pairings file of this user (platform::BrowserPairingsPath()).
std::string PairingFilePath();
// The keys of a stored entry; nothing when one of them is not base64 of 32 bytes.
std::optional<Pairing> KeysOf(const platform::BrowserPairing& stored);
// The stored pairing of the extension key `extensionPublic`, if any.
std::optional<Pairing> FindPairing(const std::string& path, const Key& extensionPublic);
// Keeps `pairing` at `path` as the entry of its extension key, for `browser` under `name`
// (the browser's name when empty). False on failure.
bool SavePairing(const std::string& path, const Pairing& pairing,
                 const std::string& browser = "Browser", const std::string& name = "");
// A pairing of `extensionPublic` with a fresh key pair of the host.
Pairing NewPairing(const Key& extensionPublic);
// The code both sides show while pairing, for the user to compare: six digits ("123 456") of
// the SHA-256 of the extension's public key (its first three bytes, big-endian, modulo one
// million). A key other than the popup's gives another code.
std::string PairingCode(const Key& extensionPublic);

std::string Base64(const unsigned char* data, size_t size);
// False when `text` is not base64 of exactly `size` bytes.
bool FromBase64(const std::string& text, unsigned char* out, size_t size);
std::optional<std::string> FromBase64(const std::string& text);

// One connection's channel: opens requests, checks their session and number, seals replies.
class SecureChannel {
public:
    explicit SecureChannel(const Pairing& pairing);
    ~SecureChannel();
    SecureChannel(const SecureChannel&) = delete;
    SecureChannel& operator=(const SecureChannel&) = delete;

    enum class Open { Ok, NotABox, BadBox, NotJson, Replayed };
    // Opens the enveloped request `envelope`. Ok: `request` holds the inside. A "hello" starts
    // a new session; any other request must carry the current one and a larger number.
    Open OpenRequest(const nlohmann::json& envelope, nlohmann::json* request);
    // The envelope of `reply` (the number of the request it answers is added).
    nlohmann::json Seal(nlohmann::json reply) const;

    const std::string& Session() const { return session_; }
    // Whether `envelope` is a box that this channel's key opens (nothing else is checked, and
    // nothing changes).
    bool Opens(const nlohmann::json& envelope) const;

private:
    unsigned char shared_[32];  // crypto_box_beforenm of the two keys
    std::string session_;
    int64_t lastNumber_ = -1;
    int64_t replyTo_ = -1;
};

}  // namespace nativehost
