#pragma once
// What both browser engines share: the DWebBrowserEvents2 connection point through which a
// browser fires its events, and the record of which browser bars it was asked to show.
#include "page_browser/browser_interfaces.h"
#include "page_browser/page_objects.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace platform {

// The advised sinks, each held through IDispatch, called in the order they advised.
class BrowserEventPoint final : public PageObject<IConnectionPoint> {
public:
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;

    // Calls every sink with event `id` and `params`.
    void Fire(DISPID id, DISPPARAMS& params);
    // Lets go of every sink (sinks usually hold the browser too: this ends that cycle).
    void Clear() { sinks_.clear(); }

private:
    std::vector<std::pair<DWORD, ComPtr<IDispatch>>> sinks_;
    DWORD lastCookie_ = 0;
};

// The browser bars a browser shows, as ShowBrowserBar asked.
class BrowserBars {
public:
    // ShowBrowserBar's arguments: a class id as text, and a boolean or integer.
    HRESULT Show(const Variant& clsid, const Variant& show);
    bool IsShown(const GUID& clsid) const;

private:
    std::vector<GUID> shown_;
};

}  // namespace platform
