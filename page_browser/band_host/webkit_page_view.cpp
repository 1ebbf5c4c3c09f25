#include "page_browser/band_host/page_view_engines.h"
#include "page_browser/webkit/webkit_browser.h"

#include <wx/webview.h>

namespace platform {
namespace {

class WebKitPageView final : public PageView {
public:
    explicit WebKitPageView(wxWindow* parent) : browser_(webkit::WebKitBrowser::Create(parent)) {}
    ~WebKitPageView() override { ShutDown(); }

    Engine Kind() const override { return Engine::WebKit; }
    IWebBrowser2* Browser() const override { return browser_.Get(); }
    wxWindow* Window() const override { return browser_->View(); }
    bool IsBrowserBarShown(const GUID& clsid) const override {
        return browser_->IsBrowserBarShown(clsid);
    }
    std::string LastError() const override { return browser_->LastError(); }
    std::string Text() const override { return browser_->PageText(); }

    bool CanGoBack() const override { return View() && View()->CanGoBack(); }
    bool CanGoForward() const override { return View() && View()->CanGoForward(); }
    void GoBack() override {
        if (CanGoBack()) View()->GoBack();
    }
    void GoForward() override {
        if (CanGoForward()) View()->GoForward();
    }
    void Reload() override {
        if (View()) View()->Reload();
    }
    void SetNewWindowHandler(std::function<void(const std::string&)> handler) override {
        browser_->SetNewWindowHandler(std::move(handler));
    }
    void DocumentShown() override {}
    void ShutDown() override {
        browser_->Quit();
        browser_->Detach();
    }

private:
    wxWebView* View() const { return browser_->View(); }

    ComPtr<webkit::WebKitBrowser> browser_;
};

}  // namespace

std::unique_ptr<PageView> MakeWebKitPageView(wxWindow* parent) {
    return std::make_unique<WebKitPageView>(parent);
}

}  // namespace platform
