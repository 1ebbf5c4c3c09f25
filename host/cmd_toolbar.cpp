// "VaultCore toolbar register|unregister": registers the browser toolbar found next to this
// program (libFormBand.so) with the browsers of this machine, or removes it, through the
// library's own registration entry points.
#include "host/commands.h"
#include "platform/com/hresult.h"
#include "platform/dynamic_library.h"
#include "platform/module_path.h"

#include <cstdio>

namespace host {

int RunToolbar(const Args& args) {
    if (args.size() != 1 || (args[0] != "register" && args[0] != "unregister")) {
        std::fputs("usage: VaultCore toolbar register|unregister\n", stderr);
        return 1;
    }
    const std::string library =
        platform::ModuleFolderOf(reinterpret_cast<const void*>(&RunToolbar)) + "libFormBand.so";
    platform::ScopedLibrary toolbar(library);
    if (!toolbar) {
        std::fprintf(stderr, "cannot load %s: %s\n", library.c_str(),
                     platform::LastLoadError().c_str());
        return 1;
    }
    const char* entry = args[0] == "register" ? "DllRegisterServer" : "DllUnregisterServer";
    const auto run = toolbar.Get<platform::HRESULT (*)()>(entry);
    if (!run) {
        std::fprintf(stderr, "%s has no %s\n", library.c_str(), entry);
        return 1;
    }
    const platform::HRESULT hr = run();
    if (platform::FAILED(hr)) {
        std::fprintf(stderr, "%s failed (0x%08X)\n", entry, static_cast<unsigned>(hr));
        return 1;
    }
    return 0;
}

}  // namespace host
