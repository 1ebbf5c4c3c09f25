#pragma once
// WebKitBrowser: the browser interface over a WebKit view (WebKitGTK through wxWebView), the
// browser users run. The view draws the page, the user types into it, and its scripts run; the
// document model reaches the live page through scripts of ours (webkit_dom.h).
//
// Events, to every sink advised on the DWebBrowserEvents2 connection point:
//   NavigateComplete2  when a page of the window (not of a frame) starts to show
//   DocumentComplete   when it has loaded, and again whenever the forms of the page or of its
//                      same-origin frames change later (a page that builds its login form by
//                      script), so listeners read the forms again
//   NavigateError      when a load fails
//   OnQuit             from Quit()
// Events go out from the main loop, never from inside the engine's own notification, and one
// that comes while one of our scripts waits for its answer is held back until no script
// waits, so a listener never runs inside another listener's page call.
//
// Navigate() loads http, https and file addresses. Neither a page nor a redirect or form
// submission of an http page leads to a file address: only Navigate() itself opens one.
//
// Used on the thread of the main loop.
#include "page_browser/browser_events.h"
#include "page_browser/webkit/webkit_dom.h"

#include <wx/timer.h>

#include <deque>
#include <functional>
#include <string>

class wxWebView;
class wxWebViewEvent;
class wxWindow;

namespace platform::webkit {

class WebKitBrowser final : public PageObject<IWebBrowser2, IConnectionPointContainer> {
public:
    // The browser with its view, a new child of `parent`.
    static ComPtr<WebKitBrowser> Create(wxWindow* parent);

    wxWebView* View() const { return view_; }
    bool IsBrowserBarShown(const GUID& clsid) const { return bars_.IsShown(clsid); }
    // Why the last refused or failed navigation did not happen ("" after a page loaded).
    const std::string& LastError() const { return lastError_; }
    // What to do when the page asks for a new window (a link with a target, window.open).
    void SetNewWindowHandler(std::function<void(const std::string& url)> handler) {
        newWindow_ = std::move(handler);
    }
    // The text the page shows, as a user would copy it.
    std::string PageText();
    // The view is going away: events stop, the document model's objects fail from now on.
    void Detach();

    // IWebBrowser2
    HRESULT get_Document(IUnknown** document) override;
    HRESULT get_LocationURL(std::string* url) override;
    HRESULT get_LocationName(std::string* name) override;
    // `postData` is refused (E_INVALIDARG): a page sends its forms itself.
    HRESULT Navigate(std::string url, Variant flags, Variant targetFrameName, Variant postData,
                     Variant headers) override;
    HRESULT Stop() override;
    HRESULT ShowBrowserBar(Variant clsid, Variant show, Variant size) override;
    HRESULT Quit() override;

    // IConnectionPointContainer
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

private:
    explicit WebKitBrowser(wxWindow* parent);
    ~WebKitBrowser() override;

    void OnNavigating(wxWebViewEvent& event);
    void OnNavigated(wxWebViewEvent& event);
    void OnLoaded(wxWebViewEvent& event);
    void OnError(wxWebViewEvent& event);
    void OnNewWindow(wxWebViewEvent& event);
    // Queues an event to go out from the main loop once no script of ours waits.
    void Fire(DISPID id, std::initializer_list<Variant> args);
    void ScheduleFiring();
    void FireHeldBack();
    // A number that changes when the forms of the page change; -1 when it cannot be read.
    long long FormsSignature();
    void WatchForms();

    struct HeldEvent {
        DISPID id;
        DISPPARAMS params;
    };

    wxWebView* view_ = nullptr;
    ScriptChannel scripts_;
    ComPtr<BrowserEventPoint> events_{new BrowserEventPoint()};
    BrowserBars bars_;
    std::deque<HeldEvent> heldBack_;
    bool flushQueued_ = false;
    std::function<void(const std::string&)> newWindow_;
    std::string lastError_;
    std::string openingFile_;  // the file address Navigate() was asked for
    bool loaded_ = false;      // a page has loaded and not been left since
    bool loadFailed_ = false;  // the last load failed; the engine's "finished" for it is due
    long long formsSignature_ = -1;
    wxTimer formsWatch_;
    wxTimer settleTimer_;  // tries a held-back document again once the view is idle
    bool quit_ = false;
};

}  // namespace platform::webkit
