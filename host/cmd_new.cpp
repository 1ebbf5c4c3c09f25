// VaultCore new DB: writes a new database file, a copy of the template database.
#include "core/storage/schema.h"
#include "core/storage/template_database.h"
#include "host/commands.h"

#include <cstdio>

namespace host {

int RunNew(const Args& args) {
    if (args.size() != 1) {
        std::fputs("VaultCore new: expected one database path (see VaultCore --help)\n", stderr);
        return 1;
    }
    std::string error;
    if (!vc::CreateDatabaseFromTemplate(args[0], &error)) {
        std::fprintf(stderr, "VaultCore new: %s\n", error.c_str());
        return 1;
    }
    std::printf(
        "Created %s. Its user \"%s\" has the initial password \"%s\"; add your own users with "
        "\"VaultCore user add %s NAME PASSWORD\".\n",
        args[0].c_str(), vc::schema::kAdminName, vc::schema::kInitialAdminPassword,
        args[0].c_str());
    return 0;
}

}  // namespace host
