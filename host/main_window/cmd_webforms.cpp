// VaultCore webforms DB [--user ID] [--key KEY]: logs on as "VaultCore logon" does, then shows
// the web forms manager. Prints the action picked in it with the form's id and address, or that
// none was picked; exit status 0 after an action, 1 without one or when not logged on.
#include "core/settings/settings_file.h"
#include "core/storage/session.h"
#include "core/dialogs/webforms/web_forms_dlg.h"
#include "host/main_window/db_request.h"
#include "host/commands/logon.h"
#include "platform/ui/wx_init.h"

#include <cstdio>

namespace host {
namespace {

// The manager's result codes, by code - 1.
constexpr const char* kActionNames[] = {
    "Go & Fill", "Fill Current Form",  "Go & Login",         "Login in New Window",
    "Go to",     "Fill in New Window", "Login Current Form",
};

}  // namespace

int RunWebForms(const Args& args) {
    DbRequest request;
    if (!ParseDbRequest("webforms", args, false, request)) return 1;
    int32_t rights[vc::kRightsCount] = {};
    if (!LogOn(request.path, request.key, request.userId, request.userKnown, rights)) {
        std::puts("Not logged on.");
        return 1;
    }
    int32_t result = -1, formId = -1;
    std::string address;
    RunWebFormsDlg(&result, &formId, request.path, vc::SettingsFilePath(), request.key,
                   request.userId, rights, &address);
    platform::ShutdownWx();
    if (result < 1 || result > 7 || formId < 0) {
        std::puts("No action picked.");
        return 1;
    }
    std::printf("%s: web form %d at %s\n", kActionNames[result - 1], static_cast<int>(formId),
                address.c_str());
    return 0;
}

}  // namespace host
