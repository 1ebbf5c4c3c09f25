#pragma once
// The core library as a loaded unit: its application object (the constants every part of the
// library shares are in core/settings/product.h). The object is made when the library loads and
// holds no window and no wx application of its own; a window is preceded by
// platform::EnsureWxInitialized().
#include "core/settings/product.h"

#include <memory>
#include <string>

class wxHtmlHelpController;

namespace vc {

class CPasswordManagerDLLApp {
public:
    CPasswordManagerDLLApp();
    ~CPasswordManagerDLLApp();
    CPasswordManagerDLLApp(const CPasswordManagerDLLApp&) = delete;
    CPasswordManagerDLLApp& operator=(const CPasswordManagerDLLApp&) = delete;

    const std::string& RegistryKey() const { return registryKey_; }
    const std::string& ProfileName() const { return profileName_; }
    // The library's folder followed by kHelpFileName.
    const std::string& HelpFilePath() const { return helpFilePath_; }

    // The help viewer, made on first use (wx must be running) and kept while the library is
    // loaded, so that the help window it opens stays open after the call that opened it.
    wxHtmlHelpController& Help();

private:
    std::string registryKey_ = kRegistryKeyBase;
    std::string profileName_ = kProfileName;
    std::string helpFilePath_;
    std::unique_ptr<wxHtmlHelpController> help_;
};

// The one application object of the process.
CPasswordManagerDLLApp& TheApp();

}  // namespace vc
