// The page browser as a program of its own: "PageBrowser [address]" opens a browser window at
// the address, with the registered toolbar bands and helper objects loaded.
#include "platform/browser/band_host/band_host_frame.h"

#include <wx/app.h>
#include <wx/image.h>

namespace {

class PageBrowserApp : public wxApp {
public:
    bool OnInit() override {
        wxInitAllImageHandlers();
        const std::string address = argc > 1 ? argv[1].utf8_string() : std::string();
        auto* frame = new platform::BandHostFrame(address);
        frame->Show();
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP(PageBrowserApp);
