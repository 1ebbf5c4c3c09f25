#include "toolbar/toolbar_commands.h"

#include "toolbar/session_commands.h"

namespace formband {

std::unique_ptr<ToolbarCommands> MakeToolbarCommands(CMFToolbar& toolbar) {
    // The session and database commands; the web-form commands are not part of it yet.
    return std::make_unique<CSessionCommands>(toolbar);
}

}  // namespace formband
