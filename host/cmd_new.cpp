// VaultCore new DB: writes a new database file, a copy of the template database.
#include "core/storage/schema.h"
#include "core/storage/template_database.h"
#include "host/commands.h"
#include "host/messages.h"

#include <cstdio>

namespace host {

int RunNew(const Args& args) {
    if (args.size() != 1) return Fail("new", "expected one database path (see VaultCore --help)");
    std::string error;
    if (!vc::CreateDatabaseFromTemplate(args[0], &error)) return Fail("new", error);
    std::printf(
        "Created %s. Its user \"%s\" has the initial password \"%s\"; add your own users with "
        "\"VaultCore user add %s NAME PASSWORD\".\n",
        args[0].c_str(), vc::schema::kAdminName, vc::schema::kInitialAdminPassword,
        args[0].c_str());
    return 0;
}

}  // namespace host
