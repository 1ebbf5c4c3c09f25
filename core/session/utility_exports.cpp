#include "core/session/utility_exports.h"

#include "core/session/about_dlg.h"
#include "core/session/app.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "exports/vault_core.h"
#include "platform/private_profile.h"
#include "platform/shell_folders.h"
#include "platform/version_note.h"
#include "platform/wx_init.h"

#include <wx/html/helpctrl.h>

#include <filesystem>

namespace vc {

// The name is joined to the folder without a separator, so LibraryFolder has to end with one.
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
    try {
        platform::FileVersion v;
        if (!platform::ReadVersionNote(vc::LibraryFolder() + fileName, &v)) return 0;
        if (major) *major = v.major;
        if (minor) *minor = v.minor;
        if (build) *build = v.build;
        if (fourth) *fourth = v.fourth;
        return 1;
    } catch (...) {
        return 0;
    }
}

extern "C" void GetFolderPathEx(int32_t folderId, std::string* path) {
    if (path == nullptr) return;
    try {
        *path = platform::GetSpecialFolderPath(folderId);
    } catch (...) {
        path->clear();
    }
}

extern "C" int32_t OpenHelpFile(int32_t contextId) {
    try {
        if (!platform::EnsureWxInitialized()) return 0;
        return vc::TheApp().Help().Display(contextId) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

extern "C" void UpdateFieldsName(int32_t languageId, std::string databasePath) {
    const char* const suffix = " in proc. UpdateFieldsName.";
    try {
        const std::string file = vc::FieldNamesFile(languageId);
        // A missing translation has no keys: nothing to change, no connection to open.
        if (file.empty() || !std::filesystem::is_regular_file(file)) return;
        vc::CppSQLite3DB db;
        try {
            db.Open(databasePath);
        } catch (const vc::CppSQLite3Exception& e) {
            vc::ShowDatabaseError(vc::kDbErrorPrefix, e, suffix);
            return;
        }
        for (int id = 0; id < 150; ++id) {
            const std::string name =
                platform::GetPrivateProfileString("fields", std::to_string(id), "", file);
            if (name.empty()) continue;
            try {
                db.Execute("UPDATE field SET name = ? WHERE  field_id = ?;",
                           {vc::EncryptPlain(name), id});
            } catch (const vc::CppSQLite3Exception& e) {
                vc::ShowDatabaseError(vc::kDbErrorPrefix, e, suffix);
            }
        }
    } catch (...) {
    }
}

extern "C" void RunAboutDlg(std::string) {
    try {
        if (!platform::EnsureWxInitialized()) return;
        vc::CAboutDlg dlg(nullptr);
        dlg.ShowModal();
    } catch (...) {
    }
}

// The exports above have the types the contract gives them.
VC_EXPORT_MATCHES(GetAppVersion);
VC_EXPORT_MATCHES(GetFolderPathEx);
VC_EXPORT_MATCHES(OpenHelpFile);
VC_EXPORT_MATCHES(UpdateFieldsName);
VC_EXPORT_MATCHES(RunAboutDlg);
