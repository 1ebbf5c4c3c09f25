#include "page_browser/webkit/webkit_browser.h"
#include "platform/ui/wx_text.h"

#include <cstdlib>
#include <utility>

#include <webkit2/webkit2.h>
#include <wx/app.h>
#include <wx/webview.h>

namespace platform::webkit {
namespace {

// How often the forms of a loaded page are looked at for changes.
constexpr int kFormsWatchMs = 500;

bool StartsWith(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool IsFileAddress(const std::string& url) {
    return StartsWith(url, "file:");
}

bool IsShownPage(const std::string& url) {
    return !url.empty() && url != "about:blank";
}

using platform::Utf8;

}  // namespace

ComPtr<WebKitBrowser> WebKitBrowser::Create(wxWindow* parent) {
    return ComPtr<WebKitBrowser>(new WebKitBrowser(parent));
}

WebKitBrowser::WebKitBrowser(wxWindow* parent) {
    // Pages are drawn without the graphics card's compositing, which leaves them blank on
    // displays without working OpenGL (virtual machines, remote and virtual X servers); the
    // pages this browser is for gain nothing from it. WebKit reads it when its first view is
    // made; a value the user set stays.
    static const bool drawnWithoutCompositing =
        setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0) == 0;
    (void)drawnWithoutCompositing;
    view_ = wxWebView::New(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                           wxWebViewBackendWebKit, 0, "page");
    scripts_ = std::make_shared<PageScripts>(WEBKIT_WEB_VIEW(view_->GetNativeBackend()));
    view_->EnableContextMenu(true);
    view_->Bind(wxEVT_WEBVIEW_NAVIGATING, &WebKitBrowser::OnNavigating, this);
    view_->Bind(wxEVT_WEBVIEW_NAVIGATED, &WebKitBrowser::OnNavigated, this);
    view_->Bind(wxEVT_WEBVIEW_LOADED, &WebKitBrowser::OnLoaded, this);
    view_->Bind(wxEVT_WEBVIEW_ERROR, &WebKitBrowser::OnError, this);
    view_->Bind(wxEVT_WEBVIEW_NEWWINDOW, &WebKitBrowser::OnNewWindow, this);
    view_->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == view_) Detach();
        event.Skip();
    });
    formsWatch_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { WatchForms(); });
    settleTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ScheduleFiring(); });
    // Events held back while a script waited go out from the main loop once none waits.
    scripts_->SetSettledHandler([this] { ScheduleFiring(); });
}

WebKitBrowser::~WebKitBrowser() {
    Detach();
}

void WebKitBrowser::Detach() {
    formsWatch_.Stop();
    settleTimer_.Stop();
    if (!view_) return;
    view_->Unbind(wxEVT_WEBVIEW_NAVIGATING, &WebKitBrowser::OnNavigating, this);
    view_->Unbind(wxEVT_WEBVIEW_NAVIGATED, &WebKitBrowser::OnNavigated, this);
    view_->Unbind(wxEVT_WEBVIEW_LOADED, &WebKitBrowser::OnLoaded, this);
    view_->Unbind(wxEVT_WEBVIEW_ERROR, &WebKitBrowser::OnError, this);
    view_->Unbind(wxEVT_WEBVIEW_NEWWINDOW, &WebKitBrowser::OnNewWindow, this);
    scripts_->Detach();
    scripts_->SetSettledHandler(nullptr);
    view_ = nullptr;
    heldBack_.clear();
}

std::string WebKitBrowser::PageText() {
    std::optional<nlohmann::json> text =
        scripts_->Call("return document.body ? document.body.innerText : '';");
    return text && text->is_string() ? text->get<std::string>() : std::string();
}

HRESULT WebKitBrowser::get_Document(IUnknown** document) {
    if (!document) return E_POINTER;
    *document = nullptr;
    if (!view_ || !IsShownPage(Utf8(view_->GetCurrentURL()))) return E_FAIL;
    *document = MakeDocumentObject(scripts_).Detach();
    return S_OK;
}

HRESULT WebKitBrowser::get_LocationURL(std::string* url) {
    if (!url) return E_POINTER;
    url->clear();
    if (view_) {
        std::string current = Utf8(view_->GetCurrentURL());
        if (IsShownPage(current)) *url = std::move(current);
    }
    return S_OK;
}

HRESULT WebKitBrowser::get_LocationName(std::string* name) {
    if (!name) return E_POINTER;
    get_LocationURL(name);
    if (view_ && !name->empty()) {
        const std::string title = Utf8(view_->GetCurrentTitle());
        if (!title.empty()) *name = title;
    }
    return S_OK;
}

HRESULT WebKitBrowser::Navigate(std::string url, Variant flags, Variant targetFrameName,
                                Variant postData, Variant headers) {
    if (quit_ || !view_) return E_FAIL;
    const Variant& post = postData.Deref();
    if (post.vt() == VT_BSTR && !post.AsText().empty()) {
        lastError_ = "This browser sends data only through a page's own forms.";
        return E_INVALIDARG;
    }
    if (!StartsWith(url, "http://") && !StartsWith(url, "https://") && !IsFileAddress(url)) {
        lastError_ = "Only http, https and file addresses can be opened.";
        return E_INVALIDARG;
    }
    openingFile_ = IsFileAddress(url) ? url : std::string();
    view_->LoadURL(wxString::FromUTF8(url));
    return S_OK;
}

HRESULT WebKitBrowser::Stop() {
    if (view_) view_->Stop();
    return S_OK;
}

HRESULT WebKitBrowser::ShowBrowserBar(Variant clsid, Variant show, Variant size) {
    return bars_.Show(clsid, show);
}

HRESULT WebKitBrowser::Quit() {
    if (quit_) return S_OK;
    ComPtr<WebKitBrowser> keepAlive(this);
    formsWatch_.Stop();
    heldBack_.clear();
    DISPPARAMS none;
    events_->Fire(DISPID_ONQUIT, none);
    quit_ = true;
    events_->Clear();
    return S_OK;
}

HRESULT WebKitBrowser::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
    if (!point) return E_POINTER;
    *point = nullptr;
    if (!(riid == DIID_DWebBrowserEvents2)) return CONNECT_E_NOCONNECTION;
    *point = events_.Get();
    (*point)->AddRef();
    return S_OK;
}

void WebKitBrowser::OnNavigating(wxWebViewEvent& event) {
    const std::string url = Utf8(event.GetURL());
    if (IsFileAddress(url)) {
        // A file page may open its neighbours; anything else reaches files only through
        // Navigate().
        const bool asked = url == openingFile_;
        const bool fromFile = view_ && IsFileAddress(Utf8(view_->GetCurrentURL()));
        if (!asked && !fromFile) {
            lastError_ = "A web page cannot open a file of this computer.";
            event.Veto();
            return;
        }
    }
    event.Skip();
}

void WebKitBrowser::OnNavigated(wxWebViewEvent& event) {
    const std::string url = Utf8(event.GetURL());
    if (!event.GetTarget().empty() || !IsShownPage(url)) return;
    loaded_ = false;
    formsWatch_.Stop();
    Fire(DISPID_NAVIGATECOMPLETE2,
         {Variant::Unknown(static_cast<IWebBrowser2*>(this)), Variant::Text(url)});
}

void WebKitBrowser::OnLoaded(wxWebViewEvent& event) {
    // The engine ends a failed load, also one given up for a newer load, with a "finished" of
    // its own. No document came of it, and the address it names may already be the newer
    // load's: announcing it would let a fill meant for the next page run on the old one.
    if (std::exchange(loadFailed_, false)) return;
    const std::string url = Utf8(event.GetURL());
    if (!event.GetTarget().empty() || !IsShownPage(url)) return;
    lastError_.clear();
    openingFile_.clear();
    loaded_ = true;
    formsSignature_ = -1;  // read again just before the event goes out
    Fire(DISPID_DOCUMENTCOMPLETE,
         {Variant::Unknown(static_cast<IWebBrowser2*>(this)), Variant::Text(url)});
    formsWatch_.Start(kFormsWatchMs);
}

void WebKitBrowser::OnError(wxWebViewEvent& event) {
    loadFailed_ = true;
    const std::string url = Utf8(event.GetURL());
    lastError_ = Utf8(event.GetString());
    if (lastError_.empty()) lastError_ = "The page could not be loaded.";
    Fire(DISPID_NAVIGATEERROR, {Variant::Unknown(static_cast<IWebBrowser2*>(this)),
                                Variant::Text(url), Variant::Text(lastError_)});
}

void WebKitBrowser::OnNewWindow(wxWebViewEvent& event) {
    const std::string url = Utf8(event.GetURL());
    if (newWindow_ && (StartsWith(url, "http://") || StartsWith(url, "https://"))) newWindow_(url);
}

void WebKitBrowser::Fire(DISPID id, std::initializer_list<Variant> args) {
    if (quit_) return;
    heldBack_.push_back({id, DISPPARAMS::MakeArgs(args)});
    ScheduleFiring();
}

void WebKitBrowser::ScheduleFiring() {
    if (heldBack_.empty() || flushQueued_ || !wxTheApp) return;
    flushQueued_ = true;
    ComPtr<WebKitBrowser> self(this);
    wxTheApp->CallAfter([self] {
        self->flushQueued_ = false;
        self->FireHeldBack();
    });
}

void WebKitBrowser::FireHeldBack() {
    // While a script waits, the events wait too; the scripts' settled handler calls again.
    if (scripts_->Depth() > 0) return;
    ComPtr<WebKitBrowser> keepAlive(this);
    while (!heldBack_.empty() && !quit_ && scripts_->Depth() == 0) {
        // A document is complete for its listeners once the view has stopped loading: a form
        // sent while the engine still finishes the load can be cancelled by it.
        if (heldBack_.front().id == DISPID_DOCUMENTCOMPLETE && view_ && view_->IsBusy()) {
            if (!settleTimer_.IsRunning()) settleTimer_.StartOnce(50);
            return;
        }
        HeldEvent event = std::move(heldBack_.front());
        heldBack_.pop_front();
        // The forms the listeners will read are the ones later changes are measured against.
        if (event.id == DISPID_DOCUMENTCOMPLETE && loaded_ && formsSignature_ < 0)
            formsSignature_ = FormsSignature();
        events_->Fire(event.id, event.params);
    }
}

long long WebKitBrowser::FormsSignature() {
    std::optional<nlohmann::json> signature = scripts_->Call(
        "let n = 0;\n"
        "for (const d of vc.documents()) {\n"
        "  n = (n * 31 + d.forms.length + 1) % 1000000007;\n"
        "  for (const f of d.forms) n = (n * 31 + f.elements.length) % 1000000007;\n"
        "}\n"
        "return n;",
        {}, 2000);
    return signature && signature->is_number_integer() ? signature->get<long long>() : -1;
}

void WebKitBrowser::WatchForms() {
    if (!loaded_ || quit_ || !view_ || scripts_->Depth() > 0 || !heldBack_.empty()) return;
    const long long signature = FormsSignature();
    if (signature < 0 || !loaded_) return;
    if (signature == formsSignature_) return;
    formsSignature_ = signature;
    // The page built or changed its forms after it loaded: listeners read them again.
    Fire(DISPID_DOCUMENTCOMPLETE, {Variant::Unknown(static_cast<IWebBrowser2*>(this)),
                                   Variant::Text(Utf8(view_->GetCurrentURL()))});
}

}  // namespace platform::webkit
