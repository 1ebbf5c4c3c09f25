#pragma once
// PageBrowser: the built-in browser behind IWebBrowser2. It shows one page at a time, parsed
// into a mutable document whose forms can be filled and submitted for real.
//
// Navigate() and form submissions only queue a load; RunPending() carries the queue out, in
// order: it loads each page, makes it the current document and fires NavigateComplete2 and
// DocumentComplete to every sink advised on the DWebBrowserEvents2 connection point. A load
// that fails leaves the current page as it was and fires NavigateError. So a caller can ask for
// a page and arrange what to do once it is there before anything happens, as with a real
// browser; what sinks queue while events fire runs in the same RunPending call. A window
// hosting the browser runs the queue from its event loop through the work scheduler.
//
// Used on one thread.
#include "page_browser/browser_events.h"
#include "page_browser/browser_interfaces.h"
#include "page_browser/dom_objects.h"
#include "page_browser/page_loader.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class PageBrowser final : public PageObject<IWebBrowser2, IConnectionPointContainer> {
public:
    static ComPtr<PageBrowser> Create();

    // Runs the queued loads, and those queued meanwhile, up to a limit that stops pages which
    // keep navigating. Returns the number of loads run.
    int RunPending();
    bool HasPending() const { return !queue_.empty(); }
    // Called whenever a load is queued (for instance to post RunPending to an event loop).
    void SetWorkScheduler(std::function<void()> scheduler) { scheduler_ = std::move(scheduler); }

    // The document of the page shown; nullptr before the first page.
    std::shared_ptr<const html::Document> CurrentDocument() const { return document_; }
    // Why the last refused or failed navigation did not happen ("" after a successful load).
    const std::string& LastError() const { return lastError_; }
    // Whether ShowBrowserBar last showed the bar of `clsid`.
    bool IsBrowserBarShown(const GUID& clsid) const;

    // IWebBrowser2
    HRESULT get_Document(IUnknown** document) override;
    HRESULT get_LocationURL(std::string* url) override;
    HRESULT get_LocationName(std::string* name) override;
    HRESULT Navigate(std::string url, Variant flags, Variant targetFrameName, Variant postData,
                     Variant headers) override;
    HRESULT Stop() override;
    HRESULT ShowBrowserBar(Variant clsid, Variant show, Variant size) override;
    HRESULT Quit() override;

    // IConnectionPointContainer
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

private:
    PageBrowser();
    ~PageBrowser() override;

    bool Queue(PageRequest request);
    void Show(const PageResponse& response);
    void Fire(DISPID id, std::initializer_list<Variant> args);

    ComPtr<BrowserEventPoint> events_;
    std::shared_ptr<html::Document> document_;
    std::deque<PageRequest> queue_;
    std::function<void()> scheduler_;
    std::string lastError_;
    BrowserBars bars_;
    bool running_ = false;
    bool quit_ = false;
};

}  // namespace platform
