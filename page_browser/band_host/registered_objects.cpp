#include "page_browser/band_host/registered_objects.h"

#include "platform/os/dynamic_library.h"
#include "platform/win/registry.h"

#include <map>

namespace platform {
namespace {

constexpr char kToolbarKey[] = "Software\\Microsoft\\Internet Explorer\\Toolbar";
constexpr char kHelperObjectsKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects";

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);

// Server libraries stay loaded: their objects and windows may live as long as the process.
std::map<std::string, HMODULE>& LoadedServers() {
    static std::map<std::string, HMODULE> servers;
    return servers;
}

HRESULT Fail(std::string* error, std::string why, HRESULT hr) {
    if (error) *error = std::move(why);
    return hr;
}

}  // namespace

std::vector<RegisteredBand> RegisteredToolbarBands() {
    std::vector<RegisteredBand> bands;
    for (const std::string& name : registry::ValueNames(Hive::LocalMachine, kToolbarKey)) {
        const std::optional<GUID> clsid = ParseGuid(name);
        if (!clsid) continue;
        bands.push_back(
            {*clsid, registry::GetString(Hive::LocalMachine, kToolbarKey, name).value_or(name)});
    }
    return bands;
}

std::vector<CLSID> RegisteredHelperObjects() {
    std::vector<CLSID> helpers;
    for (const std::string& name : registry::SubKeys(Hive::LocalMachine, kHelperObjectsKey))
        if (const std::optional<GUID> clsid = ParseGuid(name)) helpers.push_back(*clsid);
    return helpers;
}

HRESULT CreateRegisteredObject(const CLSID& clsid, REFIID riid, void** out, std::string* error) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const std::string key = "CLSID\\" + FormatGuid(clsid) + "\\InprocServer32";
    const std::optional<std::string> path = registry::GetString(Hive::ClassesRoot, key, "");
    if (!path || path->empty() || path->front() != '/')
        return Fail(error, "no server library registered for " + FormatGuid(clsid),
                    CLASS_E_CLASSNOTAVAILABLE);

    HMODULE& module = LoadedServers()[*path];
    if (!module) module = LoadLibrary(*path);
    if (!module) {
        LoadedServers().erase(*path);
        return Fail(error, "cannot load " + *path + ": " + LastLoadError(),
                    CLASS_E_CLASSNOTAVAILABLE);
    }
    const auto getClassObject = GetProcAddressAs<GetClassObjectFn>(module, "DllGetClassObject");
    if (!getClassObject) return Fail(error, *path + " has no DllGetClassObject", E_FAIL);

    ComPtr<IClassFactory> factory;
    HRESULT hr = getClassObject(clsid, IID_IClassFactory, factory.ReleaseAndGetVoidAddress());
    if (FAILED(hr) || !factory) return Fail(error, *path + " offers no class object", hr);
    hr = factory->CreateInstance(nullptr, riid, out);
    if (FAILED(hr)) return Fail(error, *path + " could not create the object", hr);
    return S_OK;
}

}  // namespace platform
