#pragma once
// BandHostFrame: a browser window around the page browser. It has an address bar, the band
// area where the registered toolbar bands live, and a view of the page shown. Like the browser
// it stands in for, it creates the registered helper objects (sited on the browser) and the
// registered toolbar bands (sited on a BandSite), asks each band for its band information and
// places its window, shows and hides bands as the browser's ShowBrowserBar asks, and delivers
// the browser's events to everything advised on it.
#include "platform/browser/band_host/band_site.h"
#include "platform/browser/page_browser.h"

#include <wx/frame.h>

#include <string>
#include <vector>

class wxHtmlWindow;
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
    // empty).
    explicit BandHostFrame(const std::string& address);
    ~BandHostFrame() override;

    IWebBrowser2* Browser() const { return browser_.Get(); }
    PageBrowser& Pages() const { return *browser_.Get(); }
    const std::vector<HostedBand>& Bands() const { return bands_; }
    // Why objects could not be loaded, one line each.
    const std::vector<std::string>& LoadErrors() const { return loadErrors_; }

    // Opens `address` as typed in the address bar.
    void Open(const std::string& address);
    // Shows and hides bands as the browser was asked to, and lays them out again.
    void SyncBands();

private:
    class EventSink;

    void LoadHelperObjects();
    void LoadBands();
    void LayOutBands();
    void ShowPage();
    void OnNavigateError(const std::string& url, const std::string& reason);
    void OnClose(wxCloseEvent& event);
    void ShutDown();

    ComPtr<PageBrowser> browser_;
    ComPtr<BandSite> site_;
    ComPtr<EventSink> sink_;
    std::vector<ComPtr<IObjectWithSite>> helpers_;
    std::vector<HostedBand> bands_;
    std::vector<std::string> loadErrors_;
    wxTextCtrl* address_ = nullptr;
    wxPanel* bandArea_ = nullptr;
    wxHtmlWindow* page_ = nullptr;
    wxMenu* toolbarsMenu_ = nullptr;
    bool shutDown_ = false;
};

}  // namespace platform
