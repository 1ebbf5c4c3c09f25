#include "core/dialogs/session/app.h"

#include "core/dialogs/session/help_viewer.h"

namespace vc {

CPasswordManagerDLLApp::CPasswordManagerDLLApp() : helpFilePath_(LibraryFolder() + kHelpFileName) {}

CPasswordManagerDLLApp::~CPasswordManagerDLLApp() {
    // The help window belongs to wx, which may be gone by now; let it go with wx.
    (void)help_.release();
}

wxHtmlHelpController& CPasswordManagerDLLApp::Help() {
    if (!help_) {
        help_ = std::make_unique<CHelpViewer>();
        help_->AddBook(wxFileName(wxString::FromUTF8(helpFilePath_)), false);
    }
    return *help_;
}

namespace {
// Made when the library loads.
CPasswordManagerDLLApp& g_app = TheApp();
}  // namespace

CPasswordManagerDLLApp& TheApp() {
    static CPasswordManagerDLLApp app;
    return app;
}

}  // namespace vc
