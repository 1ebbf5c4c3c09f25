#pragma once
// BandSite: what a toolbar band meets in the browser window that hosts it: the window to
// create its own windows in (IOleWindow), focus notices (IInputObjectSite), and the way to the
// window's browser (IOleCommandTarget, and from it IServiceProvider with SID_SWebBrowserApp).
// It does not answer IWebBrowser2 itself: a site is no browser.
#include "page_browser/browser_interfaces.h"
#include "page_browser/dom_objects.h"
#include "platform/win/com/band.h"

namespace platform {

class BandSite final
    : public RefCountedObject<IOleWindow, IInputObjectSite, IOleCommandTarget, IServiceProvider> {
public:
    static ComPtr<BandSite> Create(HWND window, IWebBrowser2* browser);

    HRESULT QueryInterface(REFIID riid, void** out) override;
    // IOleWindow
    HRESULT GetWindow(HWND* window) override;
    HRESULT ContextSensitiveHelp(BOOL enterMode) override { return S_OK; }
    // IInputObjectSite
    HRESULT OnFocusChangeIS(IUnknown* object, BOOL setFocus) override { return S_OK; }
    // IServiceProvider: SID_SWebBrowserApp gives the browser.
    HRESULT QueryService(REFGUID service, REFIID riid, void** out) override;

    // Forgets the browser (when the window closes).
    void Detach() { browser_.Reset(); }

private:
    BandSite(HWND window, IWebBrowser2* browser) : window_(window), browser_(browser) {}

    HWND window_;
    ComPtr<IWebBrowser2> browser_;
};

}  // namespace platform
