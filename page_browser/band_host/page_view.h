#pragma once
// PageView: the part of a browser window that shows pages, over one of the two engines of the
// browser interfaces. This is the one place where an engine is chosen:
//   WebKit    the page as a browser draws it; the user types into it and its scripts run
//   Headless  the page browser without scripts (page_browser/page_browser.h); the view
//             shows what the page says and its forms as a table, for tests and tools without
//             a real browser
#include "page_browser/browser_interfaces.h"

#include <functional>
#include <memory>
#include <string>

class wxWindow;

namespace platform {

class PageView {
public:
    enum class Engine { WebKit, Headless };
    // The engine a browser window uses unless told otherwise.
    static constexpr Engine kDefaultEngine = Engine::WebKit;

    // The view with its browser, a new child of `parent` named "page".
    static std::unique_ptr<PageView> Create(Engine engine, wxWindow* parent);
    virtual ~PageView() = default;

    virtual Engine Kind() const = 0;
    // The browser of this view; it fires its events to the sinks advised on it.
    virtual IWebBrowser2* Browser() const = 0;
    virtual wxWindow* Window() const = 0;
    virtual bool IsBrowserBarShown(const GUID& clsid) const = 0;
    // Why the last refused or failed navigation did not happen.
    virtual std::string LastError() const = 0;
    // The text the page shows, one block a line.
    virtual std::string Text() const = 0;

    virtual bool CanGoBack() const = 0;
    virtual bool CanGoForward() const = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Reload() = 0;
    // Called when the page asks for a window of its own for an address.
    virtual void SetNewWindowHandler(std::function<void(const std::string& url)> handler) = 0;
    // The browser has loaded a document: the view catches up with it.
    virtual void DocumentShown() = 0;
    // The window is closing: no more loads or events.
    virtual void ShutDown() = 0;
};

}  // namespace platform
