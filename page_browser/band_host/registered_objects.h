#pragma once
// What the registry says a browser window should load: the registered toolbar bands, the
// browser helper objects, and the creation of either from its in-process server library
// (HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32) through DllGetClassObject.
#include "platform/win/com/unknown.h"

#include <string>
#include <vector>

namespace platform {

struct RegisteredBand {
    CLSID clsid;
    std::string title;  // the value's data, e.g. for a View menu
};

// The bands listed under HKEY_LOCAL_MACHINE\Software\Microsoft\Internet Explorer\Toolbar
// (one value per band, named by its class id), in registration order.
std::vector<RegisteredBand> RegisteredToolbarBands();

// The helper objects: the subkeys that are class ids of HKEY_LOCAL_MACHINE
// "Software\Microsoft\Windows\CurrentVersion\Explorer\Browser Helper Objects".
std::vector<CLSID> RegisteredHelperObjects();

// Loads the server library registered for `clsid` (kept loaded for the life of the process)
// and creates an object of it, asked for `riid`. On failure *out is null and `error` (when
// given) says why.
HRESULT CreateRegisteredObject(const CLSID& clsid, REFIID riid, void** out,
                               std::string* error = nullptr);

template <class T>
HRESULT CreateRegisteredObject(const CLSID& clsid, ComPtr<T>* out, std::string* error = nullptr) {
    return CreateRegisteredObject(clsid, T::iid, out->ReleaseAndGetVoidAddress(), error);
}

}  // namespace platform
