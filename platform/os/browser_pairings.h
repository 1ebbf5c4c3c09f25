#pragma once
// The browsers paired with VaultCore for its extension, kept in one file of this user
// ($XDG_CONFIG_HOME, else ~/.config, + "/VaultCore/browser-pairings.json", mode 0600): one
// entry per browser profile, since the extension of each profile has a key pair of its own.
// The native host adds and uses the entries; Options lists them and removes them. Two
// processes that change the file at once take turns (platform/os/locked_file.h), so a browser
// pairing never drops another one's pairing.
//
// The one pairing an earlier version kept ("browser-pairing.json" in the same folder) is read
// as an entry of its own; the first change moves it into the new file.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct BrowserPairing {
    // The extension's public key (base64): it names the pairing.
    std::string extensionKey;
    // The host's key pair for this extension (base64).
    std::string hostPublic;
    std::string hostSecret;
    std::string browser;   // "Chromium", "Firefox"
    std::string name;      // what the user sees, e.g. "Firefox" or "Chromium (2)"
    int64_t pairedAt = 0;  // seconds since the epoch
};

// The file of the pairings.
std::string BrowserPairingsPath();

// Every pairing kept at `path` (and in the earlier file beside it); none when there is none or
// the file cannot be read. Entries that lack a key are skipped.
std::vector<BrowserPairing> LoadBrowserPairings(const std::string& path);

// Adds `pairing`, or replaces the entry with the same extension key. False when the file
// cannot be written (nothing changed then).
bool StoreBrowserPairing(const std::string& path, const BrowserPairing& pairing);

// Removes the pairing of `extensionKey`. False when there was none or the file cannot be
// written.
bool RemoveBrowserPairing(const std::string& path, const std::string& extensionKey);

// A text that changes whenever the pairings kept at `path` may have changed (cheap: the files
// are not read).
std::string BrowserPairingsState(const std::string& path);

// `browser`, or "`browser` (N)" with the lowest N from 2 that no pairing in `pairings` is
// named by yet.
std::string UnusedPairingName(const std::vector<BrowserPairing>& pairings,
                              const std::string& browser);

}  // namespace platform
