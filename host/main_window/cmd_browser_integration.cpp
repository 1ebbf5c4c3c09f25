// "VaultCore browser-integration install|uninstall": writes or removes, for this user, the
// manifests through which Chromium and Firefox start the native host of the VaultCore
// extension (vaultcore-native-host, next to this program). Each manifest names our extension
// alone.
#include "browser/native_host/native_host.h"
#include "host/commands/commands.h"
#include "host/commands/messages.h"
#include "platform/os/atomic_file.h"
#include "platform/os/module_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace host {
namespace {

constexpr char kCommand[] = "browser-integration";
constexpr char kDescription[] = "VaultCore: fills and saves the web forms of your passwords file";

struct Browser {
    const char* name;
    std::string folder;  // where this user's manifests go
    nlohmann::json allowed;
};

std::string Home() {
    const char* home = std::getenv("HOME");
    return home && *home == '/' ? home : "";
}

std::string ConfigHome() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/') return config;
    return Home().empty() ? "" : Home() + "/.config";
}

// Makes `path` and its missing parents (mode 0700 for new folders).
bool MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

// The browsers read the manifests as the user's own files.
bool WriteAtomically(const std::string& path, const std::string& text) {
    return platform::WriteFileAtomically(path, text, 0644);
}

}  // namespace

int RunBrowserIntegration(const Args& args) {
    if (args.size() != 1 || (args[0] != "install" && args[0] != "uninstall"))
        return Fail(kCommand, "expected \"install\" or \"uninstall\" (see VaultCore --help)");
    if (Home().empty()) return Fail(kCommand, "HOME is not set to a folder");
    const bool install = args[0] == "install";
    const std::string program =
        platform::ModuleFolderOf(reinterpret_cast<const void*>(&RunBrowserIntegration)) +
        "vaultcore-native-host";
    if (install && access(program.c_str(), X_OK) != 0)
        return Fail(kCommand, "the native host \"" + program + "\" is missing");

    const Browser browsers[] = {
        {"Chromium",
         ConfigHome() + "/chromium/NativeMessagingHosts",
         {{"allowed_origins",
           {std::string("chrome-extension://") + nativehost::kChromiumExtensionId + "/"}}}},
        {"Firefox",
         Home() + "/.mozilla/native-messaging-hosts",
         {{"allowed_extensions", {nativehost::kFirefoxExtensionId}}}},
    };
    for (const Browser& browser : browsers) {
        const std::string path = browser.folder + "/" + nativehost::kHostName + ".json";
        if (!install) {
            if (unlink(path.c_str()) == 0)
                std::printf("Removed the %s manifest %s\n", browser.name, path.c_str());
            else if (errno != ENOENT)
                return Fail(kCommand, "cannot remove \"" + path + "\": " + std::strerror(errno));
            continue;
        }
        nlohmann::json manifest = {{"name", nativehost::kHostName},
                                   {"description", kDescription},
                                   {"path", program},
                                   {"type", "stdio"}};
        manifest.update(browser.allowed);
        if (!MakeFolders(browser.folder) || !WriteAtomically(path, manifest.dump(2) + "\n"))
            return Fail(kCommand, "cannot write \"" + path + "\": " + std::strerror(errno));
        std::printf("Wrote the %s manifest %s\n", browser.name, path.c_str());
    }
    if (install)
        std::printf(
            "Load the VaultCore extension in the browser, open its popup and choose \"Pair with "
            "VaultCore\".\n");
    return 0;
}

}  // namespace host
