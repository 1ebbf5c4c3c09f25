#pragma once
// CZiruvUro, the toolbar's creatable class (ProgID "FormBand.ZiruvUro"). This file holds what
// the server needs of it: its dual interface IZorvaneBar, whose type information comes from the
// type library. The band, site and input interfaces and the browser events join it with the
// band window.
#include "platform/com/dispatch.h"
#include "toolbar/identifiers.h"

namespace formband {

struct IZorvaneBar : platform::IDispatch {
    static constexpr const platform::IID& iid = IID_IZorvaneBar;

protected:
    ~IZorvaneBar() = default;
};

class CZiruvUro : public IZorvaneBar {
public:
    // For platform::ComObject: the interfaces besides IUnknown.
    platform::IUnknown* FindInterface(platform::REFIID riid);

    platform::HRESULT GetTypeInfoCount(platform::UINT* count) override;
    platform::HRESULT GetTypeInfo(platform::UINT index, platform::LCID lcid,
                                  platform::ITypeInfo** info) override;
    platform::HRESULT GetIDsOfNames(platform::REFIID riid, const std::string* names,
                                    platform::UINT count, platform::LCID lcid,
                                    platform::DISPID* ids) override;
    // Calls of the browser's events; none is handled yet.
    platform::HRESULT Invoke(platform::DISPID id, platform::REFIID riid, platform::LCID lcid,
                             platform::WORD flags, platform::DISPPARAMS* params,
                             platform::Variant* result, platform::EXCEPINFO* excepInfo,
                             platform::UINT* argErr) override;
};

}  // namespace formband
