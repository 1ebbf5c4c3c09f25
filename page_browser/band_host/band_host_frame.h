#pragma once
// BandHostFrame: a browser window. It has Back, Forward, Reload and Stop, an address bar, the
// band area where the registered toolbar bands live, and the page view of its engine
// (page_view.h); the window's title names the page, its status line what the browser does. Like the
// browser it stands in for, it creates the registered helper objects (sited on the browser) and the
// registered toolbar bands (sited on a BandSite), asks each band for its band information and
// places its window, shows and hides bands as the browser's ShowBrowserBar asks, and delivers
// the browser's events to everything advised on it. Like every browser it gives the keyboard to
// the page once a document has loaded, unless the user is typing a new address.
#include "page_browser/band_host/band_site.h"
#include "page_browser/band_host/page_view.h"

#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

class wxButton;
class wxPanel;
class wxTextCtrl;

namespace platform {

class BandHostFrame : public wxFrame {
public:
    struct HostedBand {
        CLSID clsid;
        std::string title;
        ComPtr<IDeskBand> band;
        DESKBANDINFO info;  // the last band information the band gave
        wxWindow* window = nullptr;
        bool visible = false;
    };

    // Creates the window, loads helper objects and bands, and opens `address` (nothing when
    // empty). A page that asks for a new window gets one of the same engine.
    explicit BandHostFrame(const std::string& address,
                           PageView::Engine engine = PageView::kDefaultEngine);
    ~BandHostFrame() override;

    IWebBrowser2* Browser() const { return view_->Browser(); }
    PageView& View() const { return *view_; }
    const std::vector<HostedBand>& Bands() const { return bands_; }
    // Why objects could not be loaded, one line each.
    const std::vector<std::string>& LoadErrors() const { return loadErrors_; }

    // Opens `address` as typed in the address bar (see CompleteAddress).
    void Open(const std::string& address);
    // Shows and hides bands as the browser was asked to, and lays them out again.
    void SyncBands();

private:
    class EventSink;

    void LoadHelperObjects();
    void LoadBands();
    void LayOutBands();
    void ShowPage();
    // The address bar has the keyboard and the user has typed into it since the last Open.
    bool IsTypingAddress() const;
    void ShowTitle();
    void OnNavigateError(const std::string& url, const std::string& reason);
    void OnClose(wxCloseEvent& event);
    void ShutDown();

    PageView::Engine engine_;
    std::unique_ptr<PageView> view_;
    ComPtr<BandSite> site_;
    ComPtr<EventSink> sink_;
    std::vector<ComPtr<IObjectWithSite>> helpers_;
    std::vector<HostedBand> bands_;
    std::vector<std::string> loadErrors_;
    wxTextCtrl* address_ = nullptr;
    wxPanel* bandArea_ = nullptr;
    wxButton* back_ = nullptr;
    wxButton* forward_ = nullptr;
    wxMenu* toolbarsMenu_ = nullptr;
    bool shutDown_ = false;
    // The user has typed into the address bar since the last address was opened: a page that
    // finishes loading then leaves the keyboard there.
    bool typingAddress_ = false;
};

// The address to load for what a user typed: a path is a file address, an address without a
// scheme is https (http for this machine's own addresses), anything else stays as typed.
std::string CompleteAddress(const std::string& typed);

}  // namespace platform
