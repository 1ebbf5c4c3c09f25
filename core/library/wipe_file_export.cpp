// WipeFile: the user picks a file, confirms, and the file is wiped with a progress window.
#include "core/dialogs/tools/dialog_parent.h"
#include "core/dialogs/tools/wipe_progress.h"
#include "core/tools/wipe_texts.h"
#include "exports/vault_core.h"
#include "platform/win/message_box.h"
#include "platform/ui/wx_init.h"

#include <wx/filedlg.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace vc {
namespace {

// Replaces the first "%s" of `format` with `value`.
std::string FormatText(const char* format, const std::string& value) {
    std::string text = format;
    if (size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, value);
    return text;
}

// The filter in the file dialog's form: the trailing "||" of the stored text ends the list.
wxString DialogFilter() {
    std::string filter = kWipeFilter;
    while (!filter.empty() && filter.back() == '|') filter.pop_back();
    return wxString::FromUTF8(filter);
}

}  // namespace

void WipeChosenFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        const std::string name = std::filesystem::path(path).filename().string();
        platform::ShowMessageBox(FormatText(kWipeMissingFile, name), "",
                                 platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    if (platform::ShowMessageBox(FormatText(kWipeConfirm, path), "",
                                 platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES)
        return;
    switch (WipeFileWithProgress(path, false, -1)) {
        case WipeResult::Wiped:
            break;
        case WipeResult::Cancelled:
            platform::ShowMessageBox(FormatText(kWipeCancelled, path), "",
                                     platform::MB_OK | platform::MB_ICONINFORMATION);
            break;
        case WipeResult::Failed:
            platform::ShowMessageBox(FormatText(kWipeFailed, path), "",
                                     platform::MB_OK | platform::MB_ICONINFORMATION);
            break;
    }
}

void RunWipeFile() {
    if (!platform::EnsureWxInitialized()) return;
    wxFileDialog dialog(DialogParent(), wxString::FromUTF8(kWipeDialogTitle), "", "",
                        DialogFilter(), wxFD_OPEN);
    if (dialog.ShowModal() != wxID_OK) return;
    WipeChosenFile(dialog.GetPath().utf8_string());
}

}  // namespace vc

extern "C" void WipeFile() {
    vc::exports::GuardExport([&] { vc::RunWipeFile(); });
}

// The export above has the type the contract gives it.
VC_EXPORT_MATCHES(WipeFile);
