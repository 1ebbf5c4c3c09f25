// VaultCore new DB: writes a new database file, a copy of the template database whose
// Administrator holds a random file key of its own.
#include "core/storage/schema.h"
#include "core/storage/template_database.h"
#include "host/commands/commands.h"
#include "host/commands/messages.h"

#include <cstdio>

namespace host {

int RunNew(const Args& args) {
    if (args.size() != 1) return Fail("new", "expected one database path (see VaultCore --help)");
    std::string error;
    if (!vc::CreateProtectedDatabase(args[0], &error)) return Fail("new", error);
    std::printf(
        "Created %s. Its user \"%s\" has the initial password \"%s\"; change it at the first "
        "logon, and add your own users with \"VaultCore user add %s NAME\".\n",
        args[0].c_str(), vc::schema::kAdminName, vc::schema::kInitialAdminPassword,
        args[0].c_str());
    return 0;
}

}  // namespace host
