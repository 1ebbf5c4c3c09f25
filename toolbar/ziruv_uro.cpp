#include "toolbar/ziruv_uro.h"

#include "toolbar/type_library.h"

namespace formband {

using namespace platform;

IUnknown* CZiruvUro::FindInterface(REFIID riid) {
    if (riid == IID_IZorvaneBar || riid == IID_IDispatch) return static_cast<IZorvaneBar*>(this);
    return nullptr;
}

HRESULT CZiruvUro::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT CZiruvUro::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return CreateTypeInfo(FormBandTypeLibrary(), IID_IZorvaneBar, info);
}

HRESULT CZiruvUro::GetIDsOfNames(REFIID, const std::string* names, UINT count, LCID, DISPID* ids) {
    ComPtr<ITypeInfo> info;
    const HRESULT hr = GetTypeInfo(0, 0, info.ReleaseAndGetAddressOf());
    if (FAILED(hr)) return hr;
    return info->GetIDsOfNames(names, count, ids);
}

HRESULT CZiruvUro::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, Variant*, EXCEPINFO*, UINT*) {
    return S_OK;
}

}  // namespace formband
