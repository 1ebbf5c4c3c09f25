#include "page_browser/browser_events.h"

#include <algorithm>

namespace platform {

HRESULT BrowserEventPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (!sink || !cookie) return E_POINTER;
    *cookie = 0;
    ComPtr<IDispatch> dispatch;
    if (FAILED(
            sink->QueryInterface(DIID_DWebBrowserEvents2, dispatch.ReleaseAndGetVoidAddress())) &&
        FAILED(QueryInterfaceFor(sink, &dispatch)))
        return CONNECT_E_CANNOTCONNECT;
    *cookie = ++lastCookie_;
    sinks_.emplace_back(*cookie, std::move(dispatch));
    return S_OK;
}

HRESULT BrowserEventPoint::Unadvise(DWORD cookie) {
    auto found = std::find_if(sinks_.begin(), sinks_.end(),
                              [&](const auto& sink) { return sink.first == cookie; });
    if (found == sinks_.end()) return CONNECT_E_NOCONNECTION;
    sinks_.erase(found);
    return S_OK;
}

void BrowserEventPoint::Fire(DISPID id, DISPPARAMS& params) {
    // A sink may advise or unadvise while it is called; the snapshot keeps each alive.
    const auto sinks = sinks_;
    for (const auto& [cookie, sink] : sinks)
        sink->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

HRESULT BrowserBars::Show(const Variant& clsid, const Variant& show) {
    const Variant& id = clsid.Deref();
    const std::optional<GUID> guid = id.vt() == VT_BSTR ? ParseGuid(id.AsText()) : std::nullopt;
    if (!guid) return E_INVALIDARG;
    const Variant& flag = show.Deref();
    const bool visible = flag.vt() == VT_BOOL ? flag.AsBool() : flag.AsInt() != 0;
    std::erase(shown_, *guid);
    if (visible) shown_.push_back(*guid);
    return S_OK;
}

bool BrowserBars::IsShown(const GUID& clsid) const {
    return std::find(shown_.begin(), shown_.end(), clsid) != shown_.end();
}

}  // namespace platform
