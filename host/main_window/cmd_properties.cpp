// VaultCore properties DB [--user ID] [--key KEY]: the database's properties after logging on as
// "VaultCore logon" does; without a logon (Cancel in the logon dialog) they are shown read-only.
// Exit status 0 after OK, 1 after Cancel or an error.
#include "core/dialogs/options/db_properties_dlg.h"
#include "host/main_window/db_request.h"
#include "host/commands/logon.h"
#include "host/commands/messages.h"
#include "platform/ui/wx_init.h"

#include <cstdio>
#include <filesystem>

namespace host {

int RunProperties(const Args& args) {
    DbRequest request;
    if (!ParseDbRequest("properties", args, false, request)) return 1;
    std::error_code error;
    if (!std::filesystem::is_regular_file(request.path, error))
        return Fail("properties", "\"" + request.path + "\": there is no such database file");
    const bool loggedOn = LogOn(request.path, request.key, request.userId, request.userKnown);
    if (!loggedOn) std::puts("Not logged on: the properties are shown read-only.");
    int32_t result = 2;
    RunDBPropertiesDlg(&result, loggedOn ? 0 : 1, request.path, loggedOn ? request.key : "");
    platform::ShutdownWx();
    return result == 1 ? 0 : 1;
}

}  // namespace host
