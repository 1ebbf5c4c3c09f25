// "VaultCore toolbar register|unregister": registers the browser toolbar found next to this
// program (libFormBand.so) with the browsers of this machine, or removes it, through the
// library's own registration entry points, and says what it registered, where, and how to
// start the browser that shows it.
#include "exports/vault_core.h"
#include "host/commands/commands.h"
#include "host/commands/messages.h"
#include "platform/win/com/hresult.h"
#include "platform/os/dynamic_library.h"
#include "platform/os/module_path.h"
#include "platform/win/registry.h"

#include <cstdio>

namespace host {
namespace {
constexpr char kCommand[] = "toolbar";
}  // namespace

int RunToolbar(const Args& args) {
    if (args.size() != 1 || (args[0] != "register" && args[0] != "unregister"))
        return Fail(kCommand, "expected \"register\" or \"unregister\" (see VaultCore --help)");
    const bool doRegister = args[0] == "register";
    const std::string folder = platform::ModuleFolderOf(reinterpret_cast<const void*>(&RunToolbar));
    const std::string library = folder + vc::exports::kToolbarFileName;
    platform::ScopedLibrary toolbar(library);
    if (!toolbar)
        return Fail(kCommand, "cannot load the browser toolbar \"" + library +
                                  "\": " + platform::LastLoadError());
    const char* entry = doRegister ? "DllRegisterServer" : "DllUnregisterServer";
    const auto run = toolbar.Get<platform::HRESULT (*)()>(entry);
    if (!run) return Fail(kCommand, "\"" + library + "\" is no browser toolbar (no " + entry + ")");
    const platform::HRESULT hr = run();
    if (platform::FAILED(hr)) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
        return Fail(kCommand, std::string(doRegister ? "registering" : "unregistering") +
                                  " the browser toolbar failed (" + code + ")");
    }
    using platform::Hive;
    // Where the registration is kept: the folder of the settings files, not their inner names.
    std::string where = platform::registry::HiveFilePath(Hive::LocalMachine);
    where = where.substr(0, where.rfind('/'));
    if (doRegister)
        std::printf(
            "Registered the browser toolbar %s\n(the registration is kept in %s).\nThe browser "
            "shows it: %sPageBrowser [ADDRESS]\n",
            library.c_str(), where.c_str(), folder.c_str());
    else
        std::printf("Removed the browser toolbar %s\n(from %s).\n", library.c_str(), where.c_str());
    return 0;
}

}  // namespace host
