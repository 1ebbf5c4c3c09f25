#include "toolbar/toolbar_commands.h"

namespace formband {

std::unique_ptr<ToolbarCommands> MakeToolbarCommands(CMFToolbar&) {
    // The database, session and web-form commands are not part of this library yet.
    return nullptr;
}

}  // namespace formband
