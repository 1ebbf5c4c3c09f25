#include "toolbar/session_commands.h"

#include "toolbar/mf_toolbar.h"

namespace formband {

void CSessionCommands::OpenDatabase() {
    if (!binding_.OpenDatabase(&toolbar_)) return;
    PageChanged();
    RefillAllForms();
}

void CSessionCommands::NewDatabase() {
    if (!binding_.NewDatabase(&toolbar_)) return;
    PageChanged();
    RefillAllForms();
}

void CSessionCommands::SendSupportMail(SupportMail kind) {
    binding_.SendSupportMail(kind == SupportMail::BugReport ? SupportMailKind::BugReport
                                                            : SupportMailKind::InformationRequest,
                             &toolbar_);
}

}  // namespace formband
