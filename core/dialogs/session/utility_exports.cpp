#include "core/dialogs/session/utility_exports.h"

#include "core/dialogs/session/about_dlg.h"
#include "core/dialogs/session/app.h"
#include "core/storage/db_operation.h"
#include "core/storage/record_fields.h"
#include "exports/vault_core.h"
#include "platform/win/private_profile.h"
#include "platform/ui/screen_fit.h"
#include "platform/os/shell_folders.h"
#include "platform/os/version_note.h"
#include "platform/ui/wx_init.h"

#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>

#include <filesystem>

namespace vc {

std::string FieldNamesFile(int32_t languageId) {
    switch (languageId) {
        case 1036:
            return LibraryFolder() + "fiellds_name_fr.txt";
        case 1049:
            return LibraryFolder() + "fiellds_name_rus.txt";
        default:
            return "";
    }
}

}  // namespace vc

extern "C" int32_t GetAppVersion(int32_t* major, int32_t* minor, int32_t* build, int32_t* fourth,
                                 std::string fileName) {
    int32_t found = 0;
    vc::exports::GuardExport([&] {
        platform::FileVersion v;
        if (!platform::ReadVersionNote(vc::LibraryFolder() + fileName, &v)) return;
        if (major) *major = v.major;
        if (minor) *minor = v.minor;
        if (build) *build = v.build;
        if (fourth) *fourth = v.fourth;
        found = 1;
    });
    return found;
}

extern "C" void GetFolderPathEx(int32_t folderId, std::string* path) {
    if (path == nullptr) return;
    path->clear();
    vc::exports::GuardExport([&] { *path = platform::GetSpecialFolderPath(folderId); });
}

extern "C" int32_t OpenHelpFile(int32_t contextId) {
    int32_t shown = 0;
    vc::exports::GuardExport([&] {
        if (!platform::EnsureWxInitialized()) return;
        wxHtmlHelpFrame* before = vc::TheApp().Help().GetFrame();
        const bool wasShown = before != nullptr && before->IsShown();
        shown = vc::TheApp().Help().Display(contextId) ? 1 : 0;
        // Opened now: on the screen, centred on the window the user asked from.
        if (wxHtmlHelpFrame* frame = vc::TheApp().Help().GetFrame(); frame != nullptr && !wasShown)
            platform::FitOnScreen(frame);
    });
    return shown;
}

extern "C" void UpdateFieldsName(int32_t languageId, std::string databasePath) {
    const char* const suffix = " in proc. UpdateFieldsName.";
    vc::exports::GuardExport([&] {
        const std::string file = vc::FieldNamesFile(languageId);
        // A missing translation has no keys: nothing to change, no connection to open.
        if (file.empty() || !std::filesystem::is_regular_file(file)) return;
        vc::RunOnDatabase(databasePath, "", vc::kDbErrorPrefix, suffix, [&](vc::DbOperation& op) {
            for (int id = 0; id < 150; ++id) {
                const std::string name =
                    platform::GetPrivateProfileString("fields", std::to_string(id), "", file);
                if (name.empty()) continue;
                // A row that cannot be renamed is reported; the others are still renamed.
                vc::ReportingDbErrors(vc::kDbErrorPrefix, suffix, [&] {
                    vc::SetFieldName(op.db, id, op.BuiltIn().EncryptString(name));
                });
            }
        });
    });
}

extern "C" void RunAboutDlg(std::string) {
    vc::exports::GuardExport([&] {
        if (!platform::EnsureWxInitialized()) return;
        vc::CAboutDlg dlg(nullptr);
        dlg.ShowModal();
    });
}

// The exports above have the types the contract gives them.
VC_EXPORT_MATCHES(GetAppVersion);
VC_EXPORT_MATCHES(GetFolderPathEx);
VC_EXPORT_MATCHES(OpenHelpFile);
VC_EXPORT_MATCHES(UpdateFieldsName);
VC_EXPORT_MATCHES(RunAboutDlg);
