#pragma once
// A window with the WebKit browser for tests that need real pages: scripts, frames, cookies and
// a page a user types into. It counts the browser's events and waits for them by running the
// event loop. Only suites that link the WebKit engine include it.
#include "page_browser/webkit/webkit_browser.h"
#include "tests/support/dialog_driver.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace testsupport {

class WebKitWindow {
public:
    // Counts the events of one browser.
    class Counter final : public platform::RefCountedObject<platform::IDispatch> {
    public:
        platform::HRESULT QueryInterface(platform::REFIID riid, void** out) override {
            *out = nullptr;
            if (!(riid == platform::IID_IUnknown) && !(riid == platform::IID_IDispatch))
                return platform::E_NOINTERFACE;
            AddRef();
            *out = static_cast<platform::IDispatch*>(this);
            return platform::S_OK;
        }
        platform::HRESULT GetTypeInfoCount(platform::UINT* count) override {
            *count = 0;
            return platform::S_OK;
        }
        platform::HRESULT GetTypeInfo(platform::UINT, platform::LCID,
                                      platform::ITypeInfo**) override {
            return platform::E_NOTIMPL;
        }
        platform::HRESULT GetIDsOfNames(platform::REFIID, const std::string*, platform::UINT,
                                        platform::LCID, platform::DISPID*) override {
            return platform::E_NOTIMPL;
        }
        platform::HRESULT Invoke(platform::DISPID id, platform::REFIID, platform::LCID,
                                 platform::WORD, platform::DISPPARAMS* params, platform::Variant*,
                                 platform::EXCEPINFO*, platform::UINT*) override {
            const platform::Variant* url = params ? params->Arg(1) : nullptr;
            if (id == platform::DISPID_DOCUMENTCOMPLETE) {
                ++documents;
                lastDocument = url ? url->Deref().AsText() : "";
            }
            if (id == platform::DISPID_NAVIGATEERROR) ++errors;
            if (onEvent) onEvent(id);
            return platform::S_OK;
        }
        std::function<void(platform::DISPID)> onEvent;  // called after counting
        int documents = 0;
        int errors = 0;
        std::string lastDocument;
    };

    WebKitWindow() {
        frame_ = new wxFrame(nullptr, wxID_ANY, "WebKit test", wxPoint(60, 60), wxSize(800, 500));
        browser_ = platform::webkit::WebKitBrowser::Create(frame_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(browser_->View(), wxSizerFlags(1).Expand());
        frame_->SetSizer(sizer);
        frame_->Show();
        counter_ = platform::ComPtr<Counter>(new Counter());
        Advise(counter_.Get());
    }
    ~WebKitWindow() {
        browser_->Quit();
        browser_->Detach();
        frame_->Destroy();
        Pump(50);
    }
    WebKitWindow(const WebKitWindow&) = delete;
    WebKitWindow& operator=(const WebKitWindow&) = delete;

    platform::webkit::WebKitBrowser* Browser() const { return browser_.Get(); }
    wxFrame* Frame() const { return frame_; }
    const Counter& Events() const { return *counter_.Get(); }
    // Calls `handler` with every event the browser fires from now on.
    void OnEvent(std::function<void(platform::DISPID)> handler) {
        counter_->onEvent = std::move(handler);
    }

    void Advise(platform::IDispatch* sink) {
        platform::ComPtr<platform::IConnectionPoint> point;
        browser_->FindConnectionPoint(platform::DIID_DWebBrowserEvents2,
                                      point.ReleaseAndGetAddressOf());
        platform::DWORD cookie = 0;
        point->Advise(sink, &cookie);
    }

    // Opens `url` and waits until its document has loaded (not a page still on its way from
    // before); false when it did not.
    bool Open(const std::string& url, double seconds = 20) {
        const int before = counter_->documents;
        if (platform::FAILED(browser_->Navigate(url, {}, {}, {}, {}))) return false;
        return PumpUntil(
            [&] { return counter_->documents > before && counter_->lastDocument == url; }, seconds);
    }
    std::string Location() const {
        std::string url;
        browser_->get_LocationURL(&url);
        return url;
    }
    // Runs a script of the page's own world: what the page itself could do.
    std::string PageScript(const std::string& script) {
        wxString result;
        browser_->View()->RunScript(wxString::FromUTF8(script), &result);
        return result.utf8_string();
    }
    // Clicks into the element named `name` and types `text` as a user does, key by key.
    void TypeInto(const std::string& name, const std::string& text) {
        frame_->Raise();
        const std::string where =
            PageScript("(() => { const r = document.querySelector('[name=" + name +
                       "]').getBoundingClientRect(); return Math.round(r.left + 5) + ',' + "
                       "Math.round(r.top + r.height / 2); })()");
        long x = 0, y = 0;
        const size_t comma = where.find(',');
        if (comma == std::string::npos || !wxString(where.substr(0, comma)).ToLong(&x) ||
            !wxString(where.substr(comma + 1)).ToLong(&y)) {
            ADD_FAILURE() << "no element named " << name << " (" << where << ")";
            return;
        }
        wxUIActionSimulator user;
        user.MouseMove(browser_->View()->GetScreenPosition() + wxPoint(x, y));
        Pump(100);
        user.MouseClick();
        Pump(200);
        user.Text(text.c_str());
        Pump(300);
    }

private:
    wxFrame* frame_ = nullptr;
    platform::ComPtr<platform::webkit::WebKitBrowser> browser_;
    platform::ComPtr<Counter> counter_;
};

}  // namespace testsupport
