// The four entry points of the in-process server: registration, unregistration, the class
// object of ZiruvUro and the unload test. No exception leaves them.
#include "platform/ui/message_box_screen.h"
#include "platform/win/com/module.h"
#include "platform/win/com/object.h"
#include "platform/win/com/registrar.h"
#include "platform/win/registry.h"
#include "toolbar/identifiers.h"
#include "toolbar/type_library.h"
#include "toolbar/ziruv_uro.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

using namespace platform;

namespace formband {
namespace {

// The toolbar's message boxes are shown on the screen.
[[maybe_unused]] const bool kBoxesOnScreen = ShowMessageBoxesOnScreen();

// The registration script, embedded at build time from toolbar/res/FormBand.rgs.
const char kRegistrationScript[] =
#include "toolbar/FormBand_rgs.inc"
    ;

// The longest module path the registration accepts.
constexpr size_t kMaxModulePath = 259;

// This library's full path, for %MODULE%. Fails for a path longer than kMaxModulePath.
HRESULT ModulePath(std::string* path) {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&ModulePath), &info) == 0 || !info.dli_fname)
        return E_FAIL;
    char resolved[PATH_MAX];
    *path = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
    if (path->size() > kMaxModulePath) return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    return S_OK;
}

HRESULT RunScript(bool doRegister) {
    std::string path;
    HRESULT hr = doRegister ? ModulePath(&path) : S_OK;
    if (FAILED(hr)) return hr;
    hr = RunRegistrarScript(kRegistrationScript, {{"MODULE", path}}, doRegister);
    if (FAILED(hr)) return hr;
    return doRegister ? RegisterTypeLib(FormBandTypeLibrary(), path)
                      : UnRegisterTypeLib(FormBandTypeLibrary());
}

}  // namespace
}  // namespace formband

extern "C" {

__attribute__((visibility("default"))) HRESULT DllRegisterServer() {
    try {
        // The browser lists its toolbars under this key; a failure here does not stop
        // registration.
        registry::SetString(Hive::LocalMachine, formband::kToolbarKey,
                            FormatGuid(formband::CLSID_ZiruvUro), formband::kProgramTitle);
        return formband::RunScript(true);
    } catch (...) {
        return E_FAIL;
    }
}

__attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
    try {
        registry::CreateKey(Hive::LocalMachine, formband::kToolbarKey);
        registry::DeleteValue(Hive::LocalMachine, formband::kToolbarKey,
                              FormatGuid(formband::CLSID_ZiruvUro));
        return formband::RunScript(false);
    } catch (...) {
        return E_FAIL;
    }
}

__attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid,
                                                                 void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!(clsid == formband::CLSID_ZiruvUro)) return CLASS_E_CLASSNOTAVAILABLE;
    return ClassFactory<formband::CZiruvUro>::Instance().QueryInterface(riid, out);
}

__attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
    return ModuleLockCount() == 0 ? S_OK : S_FALSE;
}

}  // extern "C"
