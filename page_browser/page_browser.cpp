#include "page_browser/page_browser.h"

#include <algorithm>
#include <sstream>

namespace platform {
namespace {

// More loads than this in one RunPending means a page keeps sending the browser elsewhere.
constexpr int kMaxLoadsPerRun = 64;

// "Name: value" lines of Navigate's headers argument.
std::vector<std::pair<std::string, std::string>> ParseHeaders(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> headers;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) continue;
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        headers.emplace_back(line.substr(0, colon), value);
    }
    return headers;
}

}  // namespace

ComPtr<PageBrowser> PageBrowser::Create() {
    return ComPtr<PageBrowser>(new PageBrowser());
}

PageBrowser::PageBrowser() : events_(new BrowserEventPoint()) {}

PageBrowser::~PageBrowser() {
    if (document_) document_->SetSubmitHandler(nullptr);
}

HRESULT PageBrowser::get_Document(IUnknown** document) {
    if (!document) return E_POINTER;
    *document = nullptr;
    if (!document_) return E_FAIL;
    *document = MakeDocumentObject(document_).Detach();
    return S_OK;
}

HRESULT PageBrowser::get_LocationURL(std::string* url) {
    if (!url) return E_POINTER;
    *url = document_ ? document_->Url() : std::string();
    return S_OK;
}

HRESULT PageBrowser::get_LocationName(std::string* name) {
    if (!name) return E_POINTER;
    *name = !document_                   ? std::string()
            : document_->Title().empty() ? document_->Url()
                                         : document_->Title();
    return S_OK;
}

HRESULT PageBrowser::Navigate(std::string url, Variant flags, Variant targetFrameName,
                              Variant postData, Variant headers) {
    PageRequest request;
    request.url = std::move(url);
    const Variant& post = postData.Deref();
    if (post.vt() == VT_BSTR && !post.AsText().empty()) {
        request.method = "POST";
        request.body = post.AsText();
    }
    const Variant& extra = headers.Deref();
    if (extra.vt() == VT_BSTR) {
        for (auto& [name, value] : ParseHeaders(extra.AsText())) {
            if (name == "Content-Type" || name == "content-type")
                request.contentType = value;
            else
                request.headers.emplace_back(name, value);
        }
    }
    if (quit_) return E_FAIL;
    return Queue(std::move(request)) ? S_OK : E_INVALIDARG;
}

HRESULT PageBrowser::Stop() {
    queue_.clear();
    return S_OK;
}

HRESULT PageBrowser::ShowBrowserBar(Variant clsid, Variant show, Variant size) {
    return bars_.Show(clsid, show);
}

HRESULT PageBrowser::Quit() {
    if (quit_) return S_OK;
    ComPtr<PageBrowser> keepAlive(this);
    queue_.clear();
    Fire(DISPID_ONQUIT, {});
    quit_ = true;
    // Sinks usually hold the browser too: letting go of them ends that cycle.
    events_->Clear();
    return S_OK;
}

HRESULT PageBrowser::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
    if (!point) return E_POINTER;
    *point = nullptr;
    if (!(riid == DIID_DWebBrowserEvents2)) return CONNECT_E_NOCONNECTION;
    *point = events_.Get();
    (*point)->AddRef();
    return S_OK;
}

bool PageBrowser::IsBrowserBarShown(const GUID& clsid) const {
    return bars_.IsShown(clsid);
}

bool PageBrowser::Queue(PageRequest request) {
    if (std::string refused = CheckLoadable(request.url, request.from); !refused.empty()) {
        lastError_ = std::move(refused);
        return false;
    }
    queue_.push_back(std::move(request));
    if (scheduler_) scheduler_();
    return true;
}

int PageBrowser::RunPending() {
    if (running_) return 0;
    ComPtr<PageBrowser> keepAlive(this);
    running_ = true;
    int loads = 0;
    while (!queue_.empty() && loads < kMaxLoadsPerRun && !quit_) {
        PageRequest request = std::move(queue_.front());
        queue_.pop_front();
        ++loads;
        const PageResponse response = LoadPage(request);
        if (!response.ok) {
            lastError_ = response.error;
            Fire(DISPID_NAVIGATEERROR, {Variant::Unknown(static_cast<IWebBrowser2*>(this)),
                                        Variant::Text(request.url), Variant::Text(response.error)});
            continue;
        }
        Show(response);
    }
    if (loads == kMaxLoadsPerRun && !queue_.empty()) {
        queue_.clear();
        lastError_ = "The page keeps navigating; the browser stopped it.";
    }
    running_ = false;
    return loads;
}

void PageBrowser::Show(const PageResponse& response) {
    if (document_) document_->SetSubmitHandler(nullptr);
    document_ = html::Document::Parse(response.body, response.url);
    document_->SetSubmitHandler([this, page = response.url](const html::Submission& submission) {
        PageRequest request;
        request.from = page;
        request.method = submission.method;
        request.url = submission.url;
        request.body = submission.body;
        request.contentType = submission.contentType;
        return !quit_ && Queue(std::move(request));
    });
    lastError_.clear();
    const std::string url = document_->Url();
    Fire(DISPID_NAVIGATECOMPLETE2,
         {Variant::Unknown(static_cast<IWebBrowser2*>(this)), Variant::Text(url)});
    Fire(DISPID_DOCUMENTCOMPLETE,
         {Variant::Unknown(static_cast<IWebBrowser2*>(this)), Variant::Text(url)});
}

void PageBrowser::Fire(DISPID id, std::initializer_list<Variant> args) {
    DISPPARAMS params = DISPPARAMS::MakeArgs(args);
    events_->Fire(id, params);
}

}  // namespace platform
