#include "platform/os/dynamic_library.h"

#include <dlfcn.h>

namespace platform {
namespace {

thread_local std::string t_lastError;

void Remember(const char* error) {
    t_lastError = error ? error : "";
}

}  // namespace

HMODULE LoadLibrary(const std::string& path) {
    if (path.empty()) {
        t_lastError = "empty library path";
        return nullptr;
    }
    HMODULE module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) Remember(dlerror());
    return module;
}

void* GetProcAddress(HMODULE module, const std::string& name) {
    if (module == nullptr) {
        t_lastError = "no library";
        return nullptr;
    }
    dlerror();
    void* address = dlsym(module, name.c_str());
    if (address == nullptr) Remember(dlerror());
    return address;
}

bool FreeLibrary(HMODULE module) {
    if (module == nullptr) return false;
    if (dlclose(module) != 0) {
        Remember(dlerror());
        return false;
    }
    return true;
}

std::string LastLoadError() {
    return t_lastError;
}

}  // namespace platform
