#include "core/dialogs/session/open_db.h"

#include "core/settings/profile_manager.h"
#include "core/dialogs/session/logon_dlg.h"
#include "core/session/logon_texts.h"
#include "core/storage/database_error.h"
#include "exports/vault_core.h"
#include "platform/win/message_box.h"

#include <utility>
#include "platform/ui/wx_init.h"

#include <algorithm>

namespace vc {

namespace {
// The last logon through the dialog used the template's initial password.
bool typedInitialPassword = false;
}  // namespace

std::optional<std::string> RunLogOnDialog(const SessionValues& session, const std::string& dbPath,
                                          int32_t& userId) {
    if (!platform::EnsureWxInitialized()) {
        platform::ShowMessageBox(kLogOnNoDisplay, "", platform::MB_OK | platform::MB_ICONERROR);
        return std::nullopt;
    }
    CLogOnDlg dialog(session, dbPath);
    const bool ok = dialog.ShowModal() == wxID_OK;
    userId = dialog.userId();
    if (!ok) return std::nullopt;
    typedInitialPassword = dialog.initialPassword();
    return dialog.masterKey();
}

bool TakeInitialPasswordNotice() {
    return std::exchange(typedInitialPassword, false);
}

void LogOnWithDialog(SessionValues& session, const std::string& dbPath, std::string& key,
                     int32_t& userId, int32_t& loggedOn) {
    loggedOn = 0;
    if (!PrepareLogOnDialog(session, dbPath, key, ShowStorageError)) return;
    int32_t selected = userId;
    if (std::optional<std::string> master = RunLogOnDialog(session, dbPath, selected)) {
        key = *master;
        userId = selected;
        loggedOn = 1;
        WriteLogonEvent(session, dbPath, userId, kLogonOk, ShowStorageError);
        return;
    }
    WriteLogonEvent(session, dbPath, selected, kLogonCancel, ShowStorageError);
}

}  // namespace vc

extern "C" void OpenDB(std::string dbPath, std::string* key, int32_t* userId, int32_t* loggedOn,
                       int32_t userKnown, int32_t* rights) {
    if (key == nullptr || userId == nullptr || loggedOn == nullptr) return;
    try {
        vc::StartApplicationProfile();
        vc::SessionValues session;
        vc::Rights loaded{};
        std::copy_n(rights ? rights : loaded.data(), vc::kRightsCount, loaded.begin());
        vc::OpenDatabase(session, dbPath, *key, *userId, *loggedOn, userKnown != 0, loaded,
                         vc::RunLogOnDialog, vc::ShowStorageError);
        if (rights != nullptr && *loggedOn == 1) std::copy(loaded.begin(), loaded.end(), rights);
    } catch (...) {
        *loggedOn = 0;
    }
}

extern "C" void GetUserInfo(std::string dbPath, std::string* key, int32_t* userId,
                            int32_t* loggedOn) {
    if (key == nullptr || userId == nullptr || loggedOn == nullptr) return;
    try {
        vc::StartApplicationProfile();
        vc::SessionValues session;
        vc::LogOnWithDialog(session, dbPath, *key, *userId, *loggedOn);
    } catch (...) {
        *loggedOn = 0;
    }
}

// The exports above have the types the contract gives them.
VC_EXPORT_MATCHES(OpenDB);
VC_EXPORT_MATCHES(GetUserInfo);
