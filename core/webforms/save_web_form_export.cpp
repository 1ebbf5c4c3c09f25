#include "core/webforms/save_web_form_export.h"

#include "core/storage/event_log.h"
#include "core/storage/session.h"
#include "core/tools/dialog_parent.h"
#include "core/webforms/save_web_form_dlg.h"
#include "platform/wx_init.h"

#include <algorithm>

extern "C" void RunSaveWebForm(int32_t* result, std::string pageTitle, std::string pageUrl,
                               std::string dbPath, std::string masterKey, int32_t userId,
                               platform::IWebBrowser2* browser, const int32_t* rights,
                               const std::vector<vc::WebFormField>* fields) {
    if (result == nullptr) return;
    try {
        if (!platform::EnsureWxInitialized()) return;
        vc::Rights& current = vc::Session().rights;
        current = {};
        if (rights != nullptr) std::copy(rights, rights + vc::kRightsCount, current.begin());
        vc::Session().logSettings = vc::LoadLogSettings(dbPath, masterKey);
        vc::CSaveWebFormDlg dlg(vc::DialogParent(),
                                {std::move(pageTitle), std::move(pageUrl), browser, fields}, dbPath,
                                masterKey, userId);
        *result = dlg.ShowModal() == wxID_OK ? 1 : 2;
    } catch (...) {
        // nothing crosses the export
    }
}
