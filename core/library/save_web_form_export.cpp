#include "core/library/save_web_form_export.h"

#include "core/storage/event_log.h"
#include "core/storage/session.h"
#include "core/dialogs/tools/dialog_parent.h"
#include "core/dialogs/webforms/save_web_form_dlg.h"
#include "core/webforms/web_form_capture.h"
#include "exports/vault_core.h"
#include "platform/win/message_box.h"
#include "platform/ui/wx_init.h"

#include <algorithm>

namespace {

constexpr char kSaveWebFormCaption[] = "Save Web Form";
constexpr char kNoFormOnPage[] =
    "This page has no form to save. Open the page with the login form and try again.";

}  // namespace

extern "C" void RunSaveWebForm(int32_t* result, std::string pageTitle, std::string pageUrl,
                               std::string dbPath, std::string masterKey, int32_t userId,
                               platform::IWebBrowser2* browser, const int32_t* rights,
                               const std::vector<vc::WebFormField>* fields) {
    if (result == nullptr) return;
    vc::exports::GuardExport([&] {
        if (!platform::EnsureWxInitialized()) return;
        // The dialog's session: what this call was given.
        vc::SessionValues session;
        session.databasePath = dbPath;
        session.masterKey = masterKey;
        session.userId = userId;
        if (rights != nullptr) std::copy(rights, rights + vc::kRightsCount, session.rights.begin());
        session.logSettings = vc::LoadLogSettings(dbPath, masterKey);
        std::vector<vc::WebFormField> inputs;
        if (browser != nullptr)
            inputs = vc::ReadBrowserFields(*browser);
        else if (fields != nullptr)
            inputs = *fields;
        // A page without inputs would be stored as an empty web form that fills nothing.
        if (inputs.empty()) {
            platform::ShowMessageBox(kNoFormOnPage, kSaveWebFormCaption,
                                     platform::MB_OK | platform::MB_ICONINFORMATION);
            *result = 2;
            return;
        }
        vc::CSaveWebFormDlg dlg(vc::DialogParent(), session,
                                {std::move(pageTitle), std::move(pageUrl), std::move(inputs)});
        *result = dlg.ShowModal() == wxID_OK ? 1 : 2;
    });
}

// The export above has the type the contract gives it.
VC_EXPORT_MATCHES(RunSaveWebForm);
