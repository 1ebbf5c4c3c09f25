#include "page_browser/band_host/page_view_engines.h"
#include "page_browser/html_escape.h"
#include "page_browser/page_browser.h"
#include "platform/ui/wx_text.h"

#include <wx/html/htmlwin.h>

#include <algorithm>

namespace platform {
namespace {

using platform::Wx;

// One row of the page view for a form control: its name, type and value; a password's value
// is never shown.
std::string DescribeControl(IUnknown* element) {
    std::string name, type, value;
    ComPtr<IHTMLInputElement> input;
    ComPtr<IHTMLSelectElement> select;
    if (SUCCEEDED(QueryInterfaceFor(element, &input))) {
        input->get_name(&name);
        input->get_type(&type);
        input->get_value(&value);
        if (type == "checkbox" || type == "radio") {
            bool checked = false;
            input->get_checked(&checked);
            value = checked ? "[x] " + value : "[ ] " + value;
        }
    } else if (SUCCEEDED(QueryInterfaceFor(element, &select))) {
        select->get_name(&name);
        select->get_type(&type);
        select->get_value(&value);
    } else {
        return "";
    }
    if (type == "hidden") return "";
    if (type == "password") value = std::string(value.size(), '*');
    return "<tr><td>" + html::EscapeText(name) + "</td><td><i>" + html::EscapeText(type) +
           "</i></td><td>" + html::EscapeText(value) + "</td></tr>";
}

// What the page says, as markup of our own: every text escaped, its line breaks as <br>, list
// items gathered in lists. None of the page's own markup reaches the view, so the view never
// fetches an image or follows a link by itself.
std::string DescribeContent(const html::Document& document) {
    std::string html;
    bool inList = false;
    for (const html::TextBlock& block : document.Content()) {
        const bool item = block.role == html::TextBlock::Role::ListItem;
        if (item != inList) html += item ? "<ul>" : "</ul>";
        inList = item;
        // Blanks that follow a blank or start a line (preformatted text) are kept.
        std::string text;
        char previous = '\n';
        for (char c : html::EscapeText(block.text)) {
            if (c == '\n')
                text += "<br>";
            else if (c == ' ' && (previous == ' ' || previous == '\n'))
                text += "&nbsp;";
            else
                text += c;
            previous = c;
        }
        switch (block.role) {
            case html::TextBlock::Role::Heading: {
                const std::string tag = "h" + std::to_string(std::clamp(block.level, 1, 6));
                html += "<" + tag + ">" + text + "</" + tag + ">";
                break;
            }
            case html::TextBlock::Role::ListItem:
                html += "<li>" + text + "</li>";
                break;
            case html::TextBlock::Role::Paragraph:
                html += "<p>" + text + "</p>";
                break;
        }
    }
    if (inList) html += "</ul>";
    return html;
}

// The page's forms, one table each, listing the controls a user fills in.
std::string DescribeForms(IWebBrowser2* browser) {
    ComPtr<IUnknown> unknown;
    ComPtr<IHTMLDocument2> document;
    if (FAILED(browser->get_Document(unknown.ReleaseAndGetAddressOf())) ||
        FAILED(QueryInterfaceFor(unknown.Get(), &document)))
        return "";
    std::string html;
    ComPtr<IHTMLElementCollection> forms;
    int32_t formCount = 0;
    if (FAILED(document->get_forms(forms.ReleaseAndGetAddressOf())) || !forms) return html;
    forms->get_length(&formCount);
    for (int32_t f = 0; f < formCount; ++f) {
        ComPtr<IUnknown> item;
        ComPtr<IHTMLFormElement> form;
        if (FAILED(forms->item(Variant::Int(f), Variant(), item.ReleaseAndGetAddressOf())) ||
            FAILED(QueryInterfaceFor(item.Get(), &form)))
            continue;
        std::string name;
        form->get_name(&name);
        html += "<p><b>Form " + std::to_string(f + 1) +
                (name.empty() ? "" : " " + html::EscapeText(name)) +
                "</b></p><table border=1 cellpadding=2>";
        int32_t controls = 0;
        form->get_length(&controls);
        for (int32_t c = 0; c < controls; ++c) {
            ComPtr<IUnknown> control;
            if (SUCCEEDED(form->item(Variant::Int(c), Variant(), control.ReleaseAndGetAddressOf())))
                html += DescribeControl(control.Get());
        }
        html += "</table>";
    }
    return html;
}

class HeadlessPageView final : public PageView {
public:
    explicit HeadlessPageView(wxWindow* parent)
        : browser_(PageBrowser::Create()),
          view_(new wxHtmlWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxHW_SCROLLBAR_AUTO, "page")) {
        // Loads run from the window's event loop, as a real browser's do.
        browser_->SetWorkScheduler([this] {
            view_->CallAfter([this] {
                if (!shutDown_) browser_->RunPending();
            });
        });
    }
    ~HeadlessPageView() override { ShutDown(); }

    Engine Kind() const override { return Engine::Headless; }
    IWebBrowser2* Browser() const override { return browser_.Get(); }
    wxWindow* Window() const override { return view_; }
    bool IsBrowserBarShown(const GUID& clsid) const override {
        return browser_->IsBrowserBarShown(clsid);
    }
    std::string LastError() const override { return browser_->LastError(); }
    std::string Text() const override {
        wxString text = view_->ToText();
        while (text.Replace("\n\n", "\n")) {
        }
        return text.Trim().Trim(false).utf8_string();
    }

    // This browser keeps no history.
    bool CanGoBack() const override { return false; }
    bool CanGoForward() const override { return false; }
    void GoBack() override {}
    void GoForward() override {}
    void Reload() override {
        std::string url;
        browser_->get_LocationURL(&url);
        if (!url.empty()) browser_->Navigate(url, Variant(), Variant(), Variant(), Variant());
    }
    // A page without scripts opens no windows.
    void SetNewWindowHandler(std::function<void(const std::string&)>) override {}

    void DocumentShown() override {
        const std::shared_ptr<const html::Document> document = browser_->CurrentDocument();
        view_->SetPage(Wx(document ? DescribeContent(*document) + DescribeForms(browser_.Get())
                                   : "<p>No page.</p>"));
    }
    void ShutDown() override {
        if (shutDown_) return;
        browser_->Quit();
        shutDown_ = true;
        browser_->SetWorkScheduler(nullptr);
    }

private:
    ComPtr<PageBrowser> browser_;
    wxHtmlWindow* view_;
    bool shutDown_ = false;
};

}  // namespace

std::unique_ptr<PageView> MakeHeadlessPageView(wxWindow* parent) {
    return std::make_unique<HeadlessPageView>(parent);
}

}  // namespace platform
