#pragma once
// The core library as a loaded unit: its application object and the constants every part of
// the library shares. The object is made when the library loads and holds no window and no wx
// application of its own; a window is preceded by platform::EnsureWxInitialized().
#include "exports/vault_core.h"

#include <memory>
#include <string>

class wxHtmlHelpController;

namespace vc {

inline constexpr char kProductName[] = "Zorvane Vidazave Dodazid";
inline constexpr char kProductWord[] = "Zorvane";
// Our binaries, all looked for in the library's own folder.
inline constexpr const auto& kLibraryFileName = exports::kCoreLibraryFileName;
inline constexpr const auto& kHostFileName = exports::kHostFileName;
inline constexpr const auto& kToolbarFileName = exports::kToolbarFileName;
// The help book (a wxHTML help project), relative to the library's folder.
inline constexpr char kHelpFileName[] = "help/VaultCore.hhp";
// Stored times: always UTC when written.
inline constexpr char kDateTimeFormat[] = "%m/%d/%Y %H:%M:%S";
inline constexpr char kSectionGeneral[] = "General";
inline constexpr char kSectionBackUp[] = "BackUp";
inline constexpr char kDatabaseExtension[] = "spm";
inline constexpr char kBackupExtension[] = ".buspm";
// Where the profile calls of the application go (the current user's software key).
inline constexpr char kRegistryKeyBase[] = "Brontigo\\Vidazave Dodazid";
inline constexpr char kProfileName[] = "Zorvane Vidazave Dodazid";

// The folder of the library's own file (or of the program it is linked into), ending "/".
std::string LibraryFolder();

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
