#include "platform/browser/band_host/band_host_frame.h"

#include "platform/browser/band_host/registered_objects.h"

#include <wx/button.h>
#include <wx/html/htmlwin.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace platform {
namespace {

wxString Wx(const std::string& text) {
    return wxString::FromUTF8(text);
}

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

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
    return "<tr><td>" + Escape(name) + "</td><td><i>" + Escape(type) + "</i></td><td>" +
           Escape(value) + "</td></tr>";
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
        for (char c : Escape(block.text)) {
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
        html += "<p><b>Form " + std::to_string(f + 1) + (name.empty() ? "" : " " + Escape(name)) +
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

constexpr int kFirstToolbarItem = wxID_HIGHEST + 1;

}  // namespace

// Receives the browser's events for the window itself.
class BandHostFrame::EventSink final : public RefCountedObject<IDispatch> {
public:
    // The frame is borrowed, not owned. The browser may hold its reference to the sink longer than
    // the frame is usable, so Detach clears the pointer and later events are answered with S_OK
    // and ignored.
    explicit EventSink(BandHostFrame* frame) : frame_(frame) {}
    void Detach() { frame_ = nullptr; }

    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!(riid == IID_IUnknown) && !(riid == IID_IDispatch)) return E_NOINTERFACE;
        // The caller receives a reference of its own and must release it.
        AddRef();
        *out = static_cast<IDispatch*>(this);
        return S_OK;
    }
    HRESULT GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, const std::string*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, Variant*, EXCEPINFO*,
                   UINT*) override {
        if (!frame_) return S_OK;
        const Variant* url = params ? params->Arg(1) : nullptr;
        // ChangeValue sets the text without raising a text event. The value may arrive by
        // reference, which Deref resolves before it is read as text.
        if (id == DISPID_NAVIGATECOMPLETE2 && url)
            frame_->address_->ChangeValue(Wx(url->Deref().AsText()));
        if (id == DISPID_DOCUMENTCOMPLETE) frame_->ShowPage();
        if (id == DISPID_NAVIGATEERROR && url) {
            const Variant* reason = params->Arg(2);
            frame_->OnNavigateError(url->Deref().AsText(), reason ? reason->Deref().AsText() : "");
        }
        return S_OK;
    }

private:
    BandHostFrame* frame_;
};

BandHostFrame::BandHostFrame(const std::string& address)
    : wxFrame(nullptr, wxID_ANY, "Page Browser", wxDefaultPosition, wxSize(800, 600)),
      browser_(PageBrowser::Create()) {
    auto* fileMenu = new wxMenu();
    fileMenu->Append(wxID_CLOSE, "&Close\tCtrl+W");
    auto* viewMenu = new wxMenu();
    toolbarsMenu_ = new wxMenu();
    viewMenu->AppendSubMenu(toolbarsMenu_, "&Toolbars");
    auto* menuBar = new wxMenuBar();
    menuBar->Append(fileMenu, "&File");
    menuBar->Append(viewMenu, "&View");
    SetMenuBar(menuBar);
    CreateStatusBar();

    auto* top = new wxPanel(this);
    address_ = new wxTextCtrl(top, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                              wxTE_PROCESS_ENTER, wxDefaultValidator, "address");
    auto* go = new wxButton(top, wxID_ANY, "Go", wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, "go");
    auto* addressRow = new wxBoxSizer(wxHORIZONTAL);
    addressRow->Add(address_, wxSizerFlags(1).Expand().Border(wxALL, 4));
    addressRow->Add(go, wxSizerFlags().Border(wxTOP | wxBOTTOM | wxRIGHT, 4));
    bandArea_ =
        new wxPanel(top, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "bands");
    bandArea_->SetSizer(new wxBoxSizer(wxVERTICAL));
    page_ = new wxHtmlWindow(top, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO,
                             "page");
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(addressRow, wxSizerFlags().Expand());
    column->Add(bandArea_, wxSizerFlags().Expand());
    column->Add(page_, wxSizerFlags(1).Expand());
    top->SetSizer(column);

    const auto open = [this](wxCommandEvent&) { Open(address_->GetValue().utf8_string()); };
    address_->Bind(wxEVT_TEXT_ENTER, open);
    go->Bind(wxEVT_BUTTON, open);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_CLOSE);
    Bind(wxEVT_CLOSE_WINDOW, &BandHostFrame::OnClose, this);
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        SyncBands();
        event.Skip();
    });

    site_ = BandSite::Create(bandArea_, browser_.Get());
    sink_ = ComPtr<EventSink>(new EventSink(this));
    ComPtr<IConnectionPoint> point;
    if (SUCCEEDED(browser_->FindConnectionPoint(DIID_DWebBrowserEvents2,
                                                point.ReleaseAndGetAddressOf()))) {
        DWORD cookie = 0;
        point->Advise(static_cast<IDispatch*>(sink_.Get()), &cookie);
    }
    browser_->SetWorkScheduler([this] {
        CallAfter([this] {
            if (!shutDown_) browser_->RunPending();
        });
    });

    LoadHelperObjects();
    LoadBands();
    for (const std::string& error : loadErrors_) SetStatusText(Wx(error));
    Open(address);
}

BandHostFrame::~BandHostFrame() {
    ShutDown();
}

void BandHostFrame::LoadHelperObjects() {
    for (const CLSID& clsid : RegisteredHelperObjects()) {
        ComPtr<IObjectWithSite> helper;
        std::string error;
        if (FAILED(CreateRegisteredObject(clsid, &helper, &error))) {
            loadErrors_.push_back(error);
            continue;
        }
        // A helper object is sited on the browser itself; it may well answer E_FAIL, being
        // no band, and stays loaded all the same.
        helper->SetSite(static_cast<IWebBrowser2*>(browser_.Get()));
        helpers_.push_back(std::move(helper));
    }
}

void BandHostFrame::LoadBands() {
    for (const RegisteredBand& registered : RegisteredToolbarBands()) {
        HostedBand hosted;
        hosted.clsid = registered.clsid;
        hosted.title = registered.title;
        std::string error;
        ComPtr<IObjectWithSite> withSite;
        if (FAILED(CreateRegisteredObject(registered.clsid, &hosted.band, &error)) ||
            FAILED(hosted.band.As(&withSite))) {
            loadErrors_.push_back(error.empty() ? registered.title + " is no band" : error);
            continue;
        }
        if (FAILED(withSite->SetSite(static_cast<IOleWindow*>(site_.Get()))) ||
            FAILED(hosted.band->GetWindow(&hosted.window)) || !hosted.window) {
            withSite->SetSite(nullptr);
            loadErrors_.push_back(registered.title + " could not be placed in the window");
            continue;
        }
        hosted.window->Reparent(bandArea_);
        hosted.window->Hide();
        // A browser shows its registered toolbars until they are switched off.
        if (!browser_->IsBrowserBarShown(registered.clsid))
            browser_->ShowBrowserBar(Variant::Text(FormatGuid(registered.clsid)),
                                     Variant::Bool(true), Variant());
        const int item = kFirstToolbarItem + static_cast<int>(bands_.size());
        toolbarsMenu_->AppendCheckItem(item, Wx(registered.title));
        Bind(
            wxEVT_MENU,
            [this, clsid = registered.clsid](wxCommandEvent& event) {
                browser_->ShowBrowserBar(Variant::Text(FormatGuid(clsid)),
                                         Variant::Bool(event.IsChecked()), Variant());
                SyncBands();
            },
            item);
        bands_.push_back(std::move(hosted));
    }
    SyncBands();
}

void BandHostFrame::SyncBands() {
    if (shutDown_) return;
    bool changed = false;
    for (size_t i = 0; i < bands_.size(); ++i) {
        HostedBand& hosted = bands_[i];
        const bool wanted = browser_->IsBrowserBarShown(hosted.clsid);
        if (wanted == hosted.visible) continue;
        hosted.visible = wanted;
        hosted.band->ShowDW(wanted);
        toolbarsMenu_->Check(kFirstToolbarItem + static_cast<int>(i), wanted);
        changed = true;
    }
    if (changed) LayOutBands();
}

void BandHostFrame::LayOutBands() {
    wxSizer* rows = bandArea_->GetSizer();
    // Takes the items out without destroying the band windows, which are placed again below; the
    // old row sizers are deleted.
    rows->Clear(false);
    wxBoxSizer* row = nullptr;
    for (size_t i = 0; i < bands_.size(); ++i) {
        HostedBand& hosted = bands_[i];
        if (!hosted.visible) continue;
        // Band information is asked for anew at each layout, since a band may change its sizes or
        // its wish for a break. The mask tells it which fields to fill.
        hosted.info = DESKBANDINFO{};
        hosted.info.dwMask = DBIM_MINSIZE | DBIM_MAXSIZE | DBIM_INTEGRAL | DBIM_ACTUAL |
                             DBIM_TITLE | DBIM_MODEFLAGS | DBIM_BKCOLOR;
        hosted.band->GetBandInfo(static_cast<DWORD>(i), DBIF_VIEWMODE_NORMAL, &hosted.info);
        // A band that asks for a break starts a row of its own.
        if (!row || (hosted.info.dwModeFlags & DBIMF_BREAK)) {
            row = new wxBoxSizer(wxHORIZONTAL);
            rows->Add(row, wxSizerFlags().Expand());
        }
        // A band of variable height gets at least the height its window needs.
        const int height = std::max(hosted.info.ptMinSize.y, hosted.window->GetBestSize().y);
        hosted.window->SetMinSize(wxSize(hosted.info.ptMinSize.x, height));
        row->Add(hosted.window, wxSizerFlags(1).Expand());
    }
    // The parent is laid out, not just the band area, because the page view below has to give up
    // or take over the changed height.
    bandArea_->GetParent()->Layout();
}

void BandHostFrame::Open(const std::string& address) {
    if (address.empty()) return;
    std::string url = address;
    if (url.front() == '/') url = "file://" + url;
    if (FAILED(browser_->Navigate(url, Variant(), Variant(), Variant(), Variant())))
        OnNavigateError(url, browser_->LastError());
}

void BandHostFrame::ShowPage() {
    // The window's title and address bar name the page; the view shows what it says.
    const std::shared_ptr<const html::Document> document = browser_->CurrentDocument();
    page_->SetPage(Wx(document ? DescribeContent(*document) + DescribeForms(browser_.Get())
                               : "<p>No page.</p>"));
    std::string title;
    browser_->get_LocationName(&title);
    SetTitle(Wx(title.empty() ? "Page Browser" : title + " - Page Browser"));
    SetStatusText("Done");
}

void BandHostFrame::OnNavigateError(const std::string& url, const std::string& reason) {
    SetStatusText(Wx(url + ": " + reason));
}

void BandHostFrame::OnClose(wxCloseEvent& event) {
    ShutDown();
    // Skipping passes the event to the default handler, which destroys the window.
    event.Skip();
}

void BandHostFrame::ShutDown() {
    if (shutDown_) return;
    // The browser says goodbye to its listeners first, then the bands and helper objects
    // leave their sites.
    browser_->Quit();
    shutDown_ = true;
    sink_->Detach();
    for (HostedBand& hosted : bands_) {
        hosted.band->CloseDW(0);
        ComPtr<IObjectWithSite> withSite;
        if (SUCCEEDED(hosted.band.As(&withSite))) withSite->SetSite(nullptr);
    }
    for (ComPtr<IObjectWithSite>& helper : helpers_) helper->SetSite(nullptr);
    bands_.clear();
    helpers_.clear();
    site_->Detach();
    browser_->SetWorkScheduler(nullptr);
}

}  // namespace platform
