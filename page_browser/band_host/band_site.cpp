#include "page_browser/band_host/band_site.h"

namespace platform {

ComPtr<BandSite> BandSite::Create(HWND window, IWebBrowser2* browser) {
    return ComPtr<BandSite>(new BandSite(window, browser));
}

HRESULT BandSite::QueryInterface(REFIID riid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (riid == IID_IUnknown || riid == IID_IOleWindow)
        *out = static_cast<IOleWindow*>(this);
    else if (riid == IID_IInputObjectSite)
        *out = static_cast<IInputObjectSite*>(this);
    else if (riid == IID_IOleCommandTarget)
        *out = static_cast<IOleCommandTarget*>(this);
    else if (riid == IID_IServiceProvider)
        *out = static_cast<IServiceProvider*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT BandSite::GetWindow(HWND* window) {
    if (!window) return E_POINTER;
    *window = window_;
    return window_ ? S_OK : E_FAIL;
}

HRESULT BandSite::QueryService(REFGUID service, REFIID riid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!(service == SID_SWebBrowserApp) || !browser_) return E_NOINTERFACE;
    return browser_->QueryInterface(riid, out);
}

}  // namespace platform
