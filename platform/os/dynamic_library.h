#pragma once
// Loading a shared library at run time under the names the calling code knows from Windows:
// LoadLibrary / GetProcAddress / FreeLibrary on dlopen / dlsym / dlclose. A library is loaded
// with its symbols resolved at once and kept to itself (RTLD_NOW | RTLD_LOCAL), so a missing
// symbol shows as a failed load, not as a crash later.
#include <string>

namespace platform {

using HMODULE = void*;

// Loads the library at `path` (a bare name is searched the way the dynamic loader searches).
// Returns nullptr when it cannot be loaded; LastLoadError() then tells why.
HMODULE LoadLibrary(const std::string& path);

// The address of the exported symbol, or nullptr when the library does not export it.
void* GetProcAddress(HMODULE module, const std::string& name);

// The function pointer type F of an export, or nullptr.
template <class F>
F GetProcAddressAs(HMODULE module, const std::string& name) {
    return reinterpret_cast<F>(GetProcAddress(module, name));
}

// Drops one reference taken by LoadLibrary. Returns false for a null or unknown handle.
bool FreeLibrary(HMODULE module);

// The loader's message for the last failure of this thread's LoadLibrary / GetProcAddress.
std::string LastLoadError();

// Loads a library for one scope and frees it at the end of it.
class ScopedLibrary {
public:
    explicit ScopedLibrary(const std::string& path) : module_(LoadLibrary(path)) {}
    ~ScopedLibrary() {
        if (module_) FreeLibrary(module_);
    }
    ScopedLibrary(const ScopedLibrary&) = delete;
    ScopedLibrary& operator=(const ScopedLibrary&) = delete;

    explicit operator bool() const { return module_ != nullptr; }
    HMODULE get() const { return module_; }
    template <class F>
    F Get(const std::string& name) const {
        return module_ ? GetProcAddressAs<F>(module_, name) : nullptr;
    }

private:
    HMODULE module_;
};

}  // namespace platform
