// The program's side of its window part: loading it (once, for the rest of the run) and calling
// its entry points.
#include "host/commands/window_part.h"

#include "core/session/logon_texts.h"
#include "exports/vault_core.h"
#include "host/commands/logon.h"
#include "platform/win/message_box.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace host {
namespace {

constexpr const auto& kWindowPart = vc::exports::kWindowPartFileName;

// The loaded window part; nullptr, after `error` is set, when it cannot be loaded.
void* WindowPart(std::string& error) {
    // Both statics outlive the call: a loaded part is reused, and a failed load leaves its text
    // here, so later calls report the same error without trying again.
    static void* part = nullptr;
    static std::string loadError;
    if (part == nullptr && loadError.empty()) {
        std::error_code ec;
        // Resolves the link to the running program, so the part is looked for beside the real
        // executable, whatever the current directory.
        const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", ec);
        const std::string path = (program.parent_path() / kWindowPart).string();
        // RTLD_NOW makes unresolved functions fail here, where the error can be reported, instead
        // of at a later call.
        part = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (part == nullptr) {
            const char* why = dlerror();
            loadError = why ? why : path + " cannot be loaded";
        }
    }
    error = loadError;
    return part;
}

// Looks up `name` in the part, loading it on first use; nullptr comes with `error` set. dlsym
// checks no types, so `Function` must match the exported definition.
template <class Function>
Function* EntryPoint(const char* name, std::string& error) {
    void* part = WindowPart(error);
    if (part == nullptr) return nullptr;
    auto* entry = reinterpret_cast<Function*>(dlsym(part, name));
    if (entry == nullptr) error = std::string(kWindowPart) + " has no " + name;
    return entry;
}

}  // namespace

int RunInWindowPart(const std::string& name, const Args& args) {
    std::string error;
    auto* run = EntryPoint<decltype(VaultCoreWindowCommand)>("VaultCoreWindowCommand", error);
    if (run == nullptr) {
        std::fprintf(stderr, "VaultCore: %s: the window part cannot be loaded: %s\n", name.c_str(),
                     error.c_str());
        return 1;
    }
    // The entry point gets addresses of the caller's objects, and its result becomes the
    // command's.
    return run(&name, &args);
}

std::optional<std::string> ShowLogOnDialog(const std::string& path, int32_t& userId) {
    std::string error;
    auto* dialog = EntryPoint<decltype(VaultCoreLogOnDialog)>("VaultCoreLogOnDialog", error);
    if (dialog == nullptr) {
        platform::ShowMessageBox("The logon dialog cannot be shown: " + error, "",
                                 platform::MB_OK | platform::MB_ICONERROR);
        return std::nullopt;
    }
    std::string key;
    // 1 yields the key, even an empty one, so callers must test the optional and not the text. -1
    // reports the missing display first; another value, such as 0, gives nullopt without a box.
    switch (dialog(&path, &userId, &key)) {
        case 1:
            return key;
        case -1:
            platform::ShowMessageBox(vc::kLogOnNoDisplay, "",
                                     platform::MB_OK | platform::MB_ICONERROR);
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace host
