#include "platform/ui/wx_init.h"

#include "platform/ui/screen_fit.h"

#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>

namespace platform {
namespace {

bool g_startedHere = false;

class PlainApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

}  // namespace

bool EnsureWxInitialized() {
    if (wxTheApp != nullptr) {
        FitDialogsOnScreen();
        return true;
    }
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        return false;
    wxApp::SetInstance(new PlainApp);
    int argc = 1;
    static char name[] = "VaultCore";
    char* argv[] = {name, nullptr};
    if (!wxEntryStart(argc, argv)) {
        wxApp::SetInstance(nullptr);
        return false;
    }
    if (!wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        return false;
    }
    g_startedHere = true;
    FitDialogsOnScreen();
    return true;
}

void ShutdownWx() {
    if (!g_startedHere) return;
    g_startedHere = false;
    if (wxTheApp) wxTheApp->OnExit();
    wxEntryCleanup();
}

}  // namespace platform
