// VaultCore options [DB] [--user ID] [--key KEY]: the options dialog. With DB, after logging on
// as "VaultCore logon" does, its User Management page works on that database; without one that
// page is disabled. Exit status 0, or 1 when the logon failed.
#include "core/dialogs/options/options_sheet.h"
#include "host/main_window/db_request.h"
#include "host/commands/logon.h"
#include "platform/ui/wx_init.h"

#include <cstdio>

namespace host {

int RunOptionsCommand(const Args& args) {
    DbRequest request;
    if (!ParseDbRequest("options", args, true, request)) return 1;
    if (!request.path.empty() &&
        !LogOn(request.path, request.key, request.userId, request.userKnown)) {
        std::puts("Not logged on.");
        return 1;
    }
    RunOptions(request.path, request.key, request.userId);
    platform::ShutdownWx();
    return 0;
}

}  // namespace host
