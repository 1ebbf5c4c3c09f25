#include "toolbar/toolbar_commands.h"

#include "toolbar/form_commands.h"

namespace formband {

std::unique_ptr<ToolbarCommands> MakeToolbarCommands(CMFToolbar& toolbar) {
    // The session and database commands, with the web-form commands on top.
    return std::make_unique<CFormCommands>(toolbar);
}

}  // namespace formband
