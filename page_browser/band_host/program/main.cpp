// The browser program: "PageBrowser [--headless] [--] [address]" opens a browser window at the
// address, with the registered toolbar bands and helper objects loaded. Everything after "--"
// is an address, never an option.
#include "page_browser/band_host/band_host_frame.h"

#include <glib-unix.h>
#include <sys/prctl.h>
#include <wx/app.h>
#include <wx/image.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

class PageBrowserApp : public wxApp {
public:
    bool OnInit() override {
        // The toolbar keeps the logged-on key in this process: no core dump may carry it.
        prctl(PR_SET_DUMPABLE, 0);
        // A plain kill ends the process through exit(), not by closing its windows (which
        // would ask the page's helpers): the toolbar's end-of-process clean-up still runs, so
        // that a session this browser owns ends with it and its shared objects go with the
        // last browser.
        for (int signal : {SIGTERM, SIGHUP, SIGINT})
            g_unix_signal_add(
                signal,
                [](gpointer) -> gboolean {
                    std::exit(0);
                    return G_SOURCE_REMOVE;
                },
                nullptr);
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
