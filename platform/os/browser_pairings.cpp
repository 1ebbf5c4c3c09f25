/*
 * Keeps the list of pairings as JSON and merges in the single entry of the earlier file whenever
 * it reads. Storing and removing both go through Edit, which parses, merges, applies the change
 * and serializes within one RewriteTextFile call, so each change works on the current content. The
 * extension key identifies an entry throughout. File texts and the list copies made while editing
 * hold host secrets and are wiped after use.
 */
#include "platform/os/browser_pairings.h"

#include "platform/os/locked_file.h"
#include "platform/os/secret_string.h"

#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

using nlohmann::json;

constexpr char kEarlierFileName[] = "browser-pairing.json";

// "/a/b.json" gives "/a", and a bare "b.json" gives ".", the working folder.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string EarlierFileOf(const std::string& path) {
    return FolderOf(path) + "/" + kEarlierFileName;
}

// A missing key or a value that is not a string reads as empty, so a damaged entry fails Complete
// instead of throwing.
std::string Text(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The three keys are required; browser, name and pairedAt may be missing, and pairedAt then stays
// 0.
bool Complete(const BrowserPairing& p) {
    return !p.extensionKey.empty() && !p.hostPublic.empty() && !p.hostSecret.empty();
}

BrowserPairing FromJson(const json& entry) {
    BrowserPairing pairing;
    pairing.extensionKey = Text(entry, "extension");
    pairing.hostPublic = Text(entry, "hostPublic");
    pairing.hostSecret = Text(entry, "hostSecret");
    pairing.browser = Text(entry, "browser");
    pairing.name = Text(entry, "name");
    const auto when = entry.find("pairedAt");
    if (when != entry.end() && when->is_number_integer()) pairing.pairedAt = when->get<int64_t>();
    return pairing;
}

json ToJson(const BrowserPairing& pairing) {
    return {{"extension", pairing.extensionKey},
            {"hostPublic", pairing.hostPublic},
            {"hostSecret", pairing.hostSecret},
            {"browser", pairing.browser},
            {"name", pairing.name},
            {"pairedAt", pairing.pairedAt}};
}

std::vector<BrowserPairing> Parse(const std::string& text) {
    std::vector<BrowserPairing> pairings;
    // With exceptions off, malformed or empty text parses to a discarded value, which is not an
    // object and so yields an empty list.
    const json stored = json::parse(text, nullptr, false);
    const auto list = stored.is_object() ? stored.find("pairings") : stored.end();
    if (list == stored.end() || !list->is_array()) return pairings;
    for (const json& entry : *list) {
        if (!entry.is_object()) continue;
        BrowserPairing pairing = FromJson(entry);
        if (Complete(pairing)) pairings.push_back(std::move(pairing));
    }
    return pairings;
}

// The earlier version's single pairing, named as a browser it did not record.
std::vector<BrowserPairing> ParseEarlier(const std::string& text) {
    const json stored = json::parse(text, nullptr, false);
    if (!stored.is_object()) return {};
    BrowserPairing pairing = FromJson(stored);
    pairing.name = "Browser paired earlier";
    if (!Complete(pairing)) return {};
    return {pairing};
}

// Runs `edit` on the list of pairings under the file's lock and writes the result; the
// earlier file goes once its entry is in the new one.
bool Edit(const std::string& path, const std::function<bool(std::vector<BrowserPairing>&)>& edit) {
    const std::string folder = FolderOf(path);
    const std::string parent = FolderOf(folder);
    // Parent first, since mkdir creates one level only. The results are ignored because mkdir also
    // fails when the folder already exists.
    mkdir(parent.c_str(), 0700);
    mkdir(folder.c_str(), 0700);
    const std::string earlier = EarlierFileOf(path);
    bool edited = false;
    const bool written = RewriteTextFile(path, [&](std::string& content) {
        std::vector<BrowserPairing> pairings = Parse(content);
        if (auto old = ReadTextFile(earlier)) {
            // On equal keys the entry in the new file wins, so merging adds no duplicate.
            for (BrowserPairing& p : ParseEarlier(*old))
                if (std::none_of(pairings.begin(), pairings.end(),
                                 [&](const auto& q) { return q.extensionKey == p.extensionKey; }))
                    pairings.push_back(std::move(p));
            WipeString(*old);
        }
        // The edit sees the merged list, so an entry still held only by the earlier file can be
        // replaced or removed as well.
        edited = edit(pairings);
        if (edited) {
            json list = json::array();
            for (const auto& p : pairings) list.push_back(ToJson(p));
            // Wiped before the assignment, which may release or reuse the old buffer while secrets
            // are still in it.
            WipeString(content);
            content = json{{"pairings", list}}.dump(1);
        }
        // Runs whether or not the edit changed anything, since the parsed list holds copies of the
        // secrets either way.
        for (auto& p : pairings) WipeString(p.hostSecret);
        return edited;
    });
    // (RewriteTextFile succeeds when nothing was to change, too.)
    const bool changed = written && edited;
    // Deleted only after the new file is written, or a failed write would lose the earlier
    // pairing. The path check keeps the file just written when both names are the same.
    if (changed && path != earlier) unlink(earlier.c_str());
    return changed;
}

std::string ConfigFolder() {
    // An empty or relative XDG_CONFIG_HOME is ignored and HOME is used instead.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return config;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config";
}

}  // namespace

std::string BrowserPairingsPath() {
    return ConfigFolder() + "/VaultCore/browser-pairings.json";
}

std::vector<BrowserPairing> LoadBrowserPairings(const std::string& path) {
    std::vector<BrowserPairing> pairings;
    if (auto text = ReadTextFile(path)) {
        pairings = Parse(*text);
        WipeString(*text);
    }
    // The path check avoids merging a file with itself. Nothing is moved on loading; the earlier
    // file stays until the first change.
    if (auto old = ReadTextFile(EarlierFileOf(path)); old && path != EarlierFileOf(path)) {
        for (BrowserPairing& p : ParseEarlier(*old))
            if (std::none_of(pairings.begin(), pairings.end(),
                             [&](const auto& q) { return q.extensionKey == p.extensionKey; }))
                pairings.push_back(std::move(p));
        WipeString(*old);
    }
    return pairings;
}

bool StoreBrowserPairing(const std::string& path, const BrowserPairing& pairing) {
    // Refused up front, because Parse would drop an incomplete entry on the next read.
    if (!Complete(pairing)) return false;
    return Edit(path, [&](std::vector<BrowserPairing>& pairings) {
        const auto same = std::find_if(pairings.begin(), pairings.end(), [&](const auto& p) {
            return p.extensionKey == pairing.extensionKey;
        });
        if (same != pairings.end()) {
            // The old secret is cleared first, as assigning a new string need not erase the old
            // characters.
            WipeString(same->hostSecret);
            *same = pairing;
        } else {
            pairings.push_back(pairing);
        }
        return true;
    });
}

bool RemoveBrowserPairing(const std::string& path, const std::string& extensionKey) {
    return Edit(path, [&](std::vector<BrowserPairing>& pairings) {
        // Wiping inside the predicate reaches each match before remove_if moves later entries over
        // it; afterwards the contents of the tail are unspecified.
        const auto gone = std::remove_if(pairings.begin(), pairings.end(), [&](auto& p) {
            if (p.extensionKey != extensionKey) return false;
            WipeString(p.hostSecret);
            return true;
        });
        // Returning false makes Edit leave the file as it is and keep the earlier one.
        if (gone == pairings.end()) return false;
        pairings.erase(gone, pairings.end());
        return true;
    });
}

// Joins inode, size and modification time of both files, with "-;" for one that stat cannot read,
// so neither present gives "-;-;". Including the earlier file makes its removal show as a change.
// The text is meant only for comparing with a previous one.
std::string BrowserPairingsState(const std::string& path) {
    std::string state;
    for (const std::string& file : {path, EarlierFileOf(path)}) {
        struct stat info {};
        if (stat(file.c_str(), &info) != 0) {
            state += "-;";
            continue;
        }
        state += std::to_string(info.st_ino) + ":" + std::to_string(info.st_size) + ":" +
                 std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) +
                 ";";
    }
    return state;
}

std::string UnusedPairingName(const std::vector<BrowserPairing>& pairings,
                              const std::string& browser) {
    const auto taken = [&](const std::string& name) {
        return std::any_of(pairings.begin(), pairings.end(),
                           [&](const auto& p) { return p.name == name; });
    };
    if (!taken(browser)) return browser;
    // With "Firefox" and "Firefox (2)" taken, 2 is refused and 3 gives "Firefox (3)". The list is
    // finite, so a free number is always reached.
    for (int n = 2;; ++n) {
        const std::string name = browser + " (" + std::to_string(n) + ")";
        if (!taken(name)) return name;
    }
}

}  // namespace platform
