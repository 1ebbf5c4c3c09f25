/*
 * Runs one browser window around a page view: it builds the menus, address row, band area and
 * page, then connects an event listener, helper objects and toolbar bands to the browser before
 * the first address is opened. Commands go from menu items and buttons to the view or browser;
 * news comes back through the sink, which updates address, title, status line and focus. The view
 * knows which bands should show, and SyncBands copies that into bands_, the Toolbars menu and the
 * layout. ShutDown takes it all apart once, in a fixed order; after it, shutDown_ stops commands,
 * idle work and Open.
 */
#include "page_browser/band_host/band_host_frame.h"

#include "page_browser/band_host/registered_objects.h"
#include "platform/ui/screen_fit.h"
#include "platform/ui/wx_text.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/webview.h>

#include <algorithm>
#include <functional>

namespace platform {
namespace {

using platform::Wx;

// The menu item of bands_[i] has the id kFirstToolbarItem + i. LoadBands and SyncBands both count
// on this, so bands_ must keep its order while the menu exists.
constexpr int kFirstToolbarItem = wxID_HIGHEST + 1;
constexpr int kOpenLocation = wxID_HIGHEST + 100;

}  // namespace

// Receives the browser's events for the window itself.
class BandHostFrame::EventSink final : public RefCountedObject<IDispatch> {
public:
    explicit EventSink(BandHostFrame* frame) : frame_(frame) {}
    // The sink is reference-counted and may outlive the frame it points to. Once detached, Invoke
    // answers S_OK and touches nothing.
    void Detach() { frame_ = nullptr; }

    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!(riid == IID_IUnknown) && !(riid == IID_IDispatch)) return E_NOINTERFACE;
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
        // Argument 1 is the address in both events that read it. An event without it changes
        // neither the address bar nor the status line; a completed document needs no arguments.
        const Variant* url = params ? params->Arg(1) : nullptr;
        // An address the user is typing is not replaced by the one of the page arriving.
        if (id == DISPID_NAVIGATECOMPLETE2 && url && !frame_->IsTypingAddress())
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

BandHostFrame::BandHostFrame(const std::string& address, PageView::Engine engine)
    : wxFrame(nullptr, wxID_ANY, "Page Browser", wxDefaultPosition,
              FitSize(wxSize(900, 700), WorkAreaOf(nullptr))),
      engine_(engine) {
    auto* fileMenu = new wxMenu();
    fileMenu->Append(kOpenLocation, "Open &Location...\tCtrl+L");
    fileMenu->AppendSeparator();
    fileMenu->Append(wxID_CLOSE, "&Close\tCtrl+W");
    auto* viewMenu = new wxMenu();
    toolbarsMenu_ = new wxMenu();
    viewMenu->AppendSubMenu(toolbarsMenu_, "&Toolbars");
    viewMenu->AppendSeparator();
    viewMenu->Append(wxID_STOP, "&Stop\tEsc");
    viewMenu->Append(wxID_REFRESH, "&Reload\tF5");
    auto* goMenu = new wxMenu();
    goMenu->Append(wxID_BACKWARD, "&Back\tAlt+Left");
    goMenu->Append(wxID_FORWARD, "&Forward\tAlt+Right");
    auto* menuBar = new wxMenuBar();
    menuBar->Append(fileMenu, "&File");
    menuBar->Append(viewMenu, "&View");
    menuBar->Append(goMenu, "&Go");
    SetMenuBar(menuBar);
    CreateStatusBar();

    auto* top = new wxPanel(this);
    const auto button = [top](wxWindowID id, const char* label, const char* name) {
        return new wxButton(top, id, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT,
                            wxDefaultValidator, name);
    };
    back_ = button(wxID_BACKWARD, "<", "back");
    back_->SetToolTip("Back");
    forward_ = button(wxID_FORWARD, ">", "forward");
    forward_->SetToolTip("Forward");
    auto* reload = button(wxID_REFRESH, "Reload", "reload");
    auto* stop = button(wxID_STOP, "Stop", "stop");
    address_ = new wxTextCtrl(top, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                              wxTE_PROCESS_ENTER, wxDefaultValidator, "address");
    auto* go = button(wxID_ANY, "Go", "go");
    auto* addressRow = new wxBoxSizer(wxHORIZONTAL);
    for (wxWindow* control : std::initializer_list<wxWindow*>{back_, forward_, reload, stop})
        addressRow->Add(control, wxSizerFlags().Border(wxLEFT | wxTOP | wxBOTTOM, 4));
    addressRow->Add(address_, wxSizerFlags(1).CenterVertical().Border(wxALL, 4));
    addressRow->Add(go, wxSizerFlags().Border(wxTOP | wxBOTTOM | wxRIGHT, 4));
    bandArea_ =
        new wxPanel(top, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "bands");
    // LayOutBands fetches this sizer through GetSizer, so it must be set before LoadBands runs.
    bandArea_->SetSizer(new wxBoxSizer(wxVERTICAL));
    view_ = PageView::Create(engine, top);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(addressRow, wxSizerFlags().Expand());
    column->Add(bandArea_, wxSizerFlags().Expand());
    column->Add(view_->Window(), wxSizerFlags(1).Expand());
    top->SetSizer(column);

    // Enter in the address bar and the Go button share this. Go has no command id of its own, so
    // it is bound directly and not through bindCommand.
    const auto open = [this](wxCommandEvent&) { Open(address_->GetValue().utf8_string()); };
    address_->Bind(wxEVT_TEXT_ENTER, open);
    // Only the user's typing sends this: the window sets the address with ChangeValue.
    address_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { typingAddress_ = true; });
    go->Bind(wxEVT_BUTTON, open);
    // Buttons and menu items share their ids: one handler each serves both.
    const auto bindCommand = [this](wxWindowID id, std::function<void()> action) {
        // Button events travel up from the panel to the frame, so binding on the frame reaches
        // both kinds of control. The check is needed because wx deletes a closed frame later, and
        // a command may still arrive in between.
        const auto run = [this, action](wxCommandEvent&) {
            if (!shutDown_) action();
        };
        Bind(wxEVT_BUTTON, run, id);
        Bind(wxEVT_MENU, run, id);
    };
    bindCommand(wxID_BACKWARD, [this] { view_->GoBack(); });
    bindCommand(wxID_FORWARD, [this] { view_->GoForward(); });
    bindCommand(wxID_REFRESH, [this] { view_->Reload(); });
    bindCommand(wxID_STOP, [this] {
        view_->Browser()->Stop();
        SetStatusText("Stopped");
    });
    bindCommand(kOpenLocation, [this] {
        address_->SetFocus();
        address_->SelectAll();
    });
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_CLOSE);
    Bind(wxEVT_CLOSE_WINDOW, &BandHostFrame::OnClose, this);
    // Visibility can also change through the browser's ShowBrowserBar without the Toolbars menu,
    // so it is compared again at idle time. The Back and Forward buttons are kept current the same
    // way.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        SyncBands();
        if (!shutDown_) {
            back_->Enable(view_->CanGoBack());
            forward_->Enable(view_->CanGoForward());
        }
        event.Skip();
    });
    view_->Window()->Bind(wxEVT_WEBVIEW_TITLE_CHANGED, [this](wxWebViewEvent&) { ShowTitle(); });
    view_->SetNewWindowHandler([this](const std::string& url) {
        // No pointer is kept: a wx frame destroys itself when it is closed.
        auto* frame = new BandHostFrame(url, engine_);
        frame->Show();
    });

    site_ = BandSite::Create(bandArea_, Browser());
    sink_ = ComPtr<EventSink>(new EventSink(this));
    ComPtr<IConnectionPointContainer> container;
    ComPtr<IConnectionPoint> point;
    if (SUCCEEDED(QueryInterfaceFor(Browser(), &container)) &&
        SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2,
                                                 point.ReleaseAndGetAddressOf()))) {
        DWORD cookie = 0;
        point->Advise(static_cast<IDispatch*>(sink_.Get()), &cookie);
    }

    // The sink is advised by now, and helpers and bands are in place before Open, so all of them
    // are there for the first navigation.
    LoadHelperObjects();
    LoadBands();
    for (const std::string& error : loadErrors_) SetStatusText(Wx(error));
    Open(address);
}

// Covers a frame destroyed without a close event; after OnClose this does nothing.
BandHostFrame::~BandHostFrame() {
    ShutDown();
}

// One helper that cannot be created leaves its reason in loadErrors_ and the others still load.
// helpers_ keeps the references through which ShutDown takes the site away again.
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
        helper->SetSite(Browser());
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
            // A failed As fills in no error text, so that case gets one here.
            loadErrors_.push_back(error.empty() ? registered.title + " is no band" : error);
            continue;
        }
        if (FAILED(withSite->SetSite(static_cast<IOleWindow*>(site_.Get()))) ||
            FAILED(hosted.band->GetWindow(&hosted.window)) || !hosted.window) {
            // The band may have accepted the site before its window failed, so the site is taken
            // back before the band is dropped.
            withSite->SetSite(nullptr);
            loadErrors_.push_back(registered.title + " could not be placed in the window");
            continue;
        }
        hosted.window->Reparent(bandArea_);
        // Hidden to match visible == false; the SyncBands at the end then sees the difference and
        // shows the band.
        hosted.window->Hide();
        // A browser shows its registered toolbars until they are switched off.
        if (!view_->IsBrowserBarShown(registered.clsid))
            Browser()->ShowBrowserBar(Variant::Text(FormatGuid(registered.clsid)),
                                      Variant::Bool(true), Variant());
        // The size before push_back is the index this band will get. Rejected bands have already
        // been skipped and leave no gap: if the second of three fails, the third becomes bands_[1]
        // with item kFirstToolbarItem + 1.
        const int item = kFirstToolbarItem + static_cast<int>(bands_.size());
        toolbarsMenu_->AppendCheckItem(item, Wx(registered.title));
        Bind(
            wxEVT_MENU,
            [this, clsid = registered.clsid](wxCommandEvent& event) {
                // The click only asks the browser; SyncBands then reads the answer back, so menu
                // and band follow the view's state. The class id is captured by value because
                // `registered` ends with the loop.
                Browser()->ShowBrowserBar(Variant::Text(FormatGuid(clsid)),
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
        const bool wanted = view_->IsBrowserBarShown(hosted.clsid);
        // Only a difference causes work, which keeps the idle-time calls cheap and stops the
        // layout from being redone without need.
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
    // Deletes the old row sizers but only detaches the windows, which are added again below.
    rows->Clear(false);
    wxBoxSizer* row = nullptr;
    for (size_t i = 0; i < bands_.size(); ++i) {
        HostedBand& hosted = bands_[i];
        if (!hosted.visible) continue;
        // Starting from zeros, a field the band leaves alone means no minimum size and no break.
        hosted.info = DESKBANDINFO{};
        hosted.info.dwMask = DBIM_MINSIZE | DBIM_MAXSIZE | DBIM_INTEGRAL | DBIM_ACTUAL |
                             DBIM_TITLE | DBIM_MODEFLAGS | DBIM_BKCOLOR;
        hosted.band->GetBandInfo(static_cast<DWORD>(i), DBIF_VIEWMODE_NORMAL, &hosted.info);
        // A band that asks for a break starts a row of its own.
        if (!row || (hosted.info.dwModeFlags & DBIMF_BREAK)) {
            // The first visible band gets a row without asking. With three visible bands of which
            // only the third sets DBIMF_BREAK, the rows are {1, 2} and {3}.
            row = new wxBoxSizer(wxHORIZONTAL);
            rows->Add(row, wxSizerFlags().Expand());
        }
        // A band of variable height gets at least the height its window needs.
        const int height = std::max(hosted.info.ptMinSize.y, hosted.window->GetBestSize().y);
        // A band with a minimum height of 22 whose window needs 30 gets 30; the width is the
        // band's own minimum.
        hosted.window->SetMinSize(wxSize(hosted.info.ptMinSize.x, height));
        row->Add(hosted.window, wxSizerFlags(1).Expand());
    }
    // The parent is laid out, not just the band area, because a change in the area's height moves
    // the page below it.
    bandArea_->GetParent()->Layout();
}

void BandHostFrame::Open(const std::string& address) {
    const std::string url = CompleteAddress(address);
    if (url.empty() || shutDown_) return;
    address_->ChangeValue(Wx(url));
    // Cleared before Navigate, so that events of this navigation may update the address bar and
    // pass the keyboard to the page.
    typingAddress_ = false;
    // Only a refusal at once is seen here; later failures arrive through the sink and end in the
    // same OnNavigateError.
    if (FAILED(Browser()->Navigate(url, Variant(), Variant(), Variant(), Variant())))
        OnNavigateError(url, view_->LastError());
    else
        SetStatusText("Loading " + Wx(url) + "...");
}

void BandHostFrame::ShowPage() {
    view_->DocumentShown();
    // Keys typed now go to the page (and Enter no longer loads the address again).
    if (!IsTypingAddress()) view_->Window()->SetFocus();
    ShowTitle();
    SetStatusText("Done");
}

bool BandHostFrame::IsTypingAddress() const {
    // The flag stays set when the user leaves the address bar without opening anything, so focus
    // is checked too.
    return typingAddress_ && address_->HasFocus();
}

void BandHostFrame::ShowTitle() {
    std::string url, title;
    Browser()->get_LocationURL(&url);
    Browser()->get_LocationName(&title);
    // A title equal to the address counts as none. "News" gives "News - Page Browser", an untitled
    // page shows its address instead, and with neither the window is just "Page Browser".
    SetTitle(Wx(title.empty() || title == url
                    ? (url.empty() ? "Page Browser" : url + " - Page Browser")
                    : title + " - Page Browser"));
}

void BandHostFrame::OnNavigateError(const std::string& url, const std::string& reason) {
    SetStatusText(Wx(url + ": " + reason));
}

void BandHostFrame::OnClose(wxCloseEvent& event) {
    ShutDown();
    // Skipping lets wx's default handling go on to destroy the frame.
    event.Skip();
}

void BandHostFrame::ShutDown() {
    if (shutDown_) return;
    // The browser says goodbye to its listeners first, then the bands and helper objects
    // leave their sites.
    Browser()->Quit();
    // Set only after Quit, while the sink is still attached, so events sent during Quit can still
    // reach the window.
    shutDown_ = true;
    sink_->Detach();
    for (HostedBand& hosted : bands_) {
        // Each band closes its window while it still has its site, and only then loses the site.
        hosted.band->CloseDW(0);
        ComPtr<IObjectWithSite> withSite;
        if (SUCCEEDED(hosted.band.As(&withSite))) withSite->SetSite(nullptr);
    }
    for (ComPtr<IObjectWithSite>& helper : helpers_) helper->SetSite(nullptr);
    // The references are released while the site and view still exist; those two are shut down
    // last because bands and helpers were attached to them.
    bands_.clear();
    helpers_.clear();
    site_->Detach();
    view_->ShutDown();
}

std::string CompleteAddress(const std::string& typed) {
    std::string address = typed;
    // For blank input the search finds nothing and returns npos, so the whole text is erased; the
    // next line then computes npos + 1 == 0 and erases from the start of an empty string.
    address.erase(0, address.find_first_not_of(" \t"));
    address.erase(address.find_last_not_of(" \t") + 1);
    if (address.empty()) return address;
    if (address.front() == '/') return "file://" + address;
    if (address.find("://") != std::string::npos) return address;
    const bool local = address.rfind("localhost", 0) == 0 || address.rfind("127.", 0) == 0;
    return (local ? "http://" : "https://") + address;
}

}  // namespace platform
