// The browser program: "PageBrowser [--headless] [--] [address]" opens a browser window at the
// address, with the registered toolbar bands and helper objects loaded. Everything after "--"
// is an address, never an option.
#include "platform/browser/band_host/band_host_frame.h"

#include <wx/app.h>
#include <wx/image.h>

#include <cstdio>

namespace {

class PageBrowserApp : public wxApp {
public:
    bool OnInit() override {
        wxInitAllImageHandlers();
        platform::PageView::Engine engine = platform::PageView::kDefaultEngine;
        std::string address;
        bool options = true;
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i].utf8_string();
            if (options && arg == "--") {
                options = false;
            } else if (options && arg == "--headless") {
                engine = platform::PageView::Engine::Headless;
            } else if (options && arg.rfind("-", 0) == 0) {
                std::fprintf(stderr, "PageBrowser: unknown option %s\n", arg.c_str());
                return false;
            } else if (address.empty()) {
                address = arg;
            }
        }
        auto* frame = new platform::BandHostFrame(address, engine);
        frame->Show();
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP(PageBrowserApp);
