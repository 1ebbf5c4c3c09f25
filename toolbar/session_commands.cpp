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

namespace formband {

void CSessionCommands::ShowProperties() {
    if (!binding_.IsDatabaseAvailable(true)) return;
    int32_t result = 0;
    binding_.CallCore<core::RunDBPropertiesDlgFn>(core::kRunDBPropertiesDlg, [&](auto fn) {
        fn(&result, binding_.IsLoggedOn() ? 0 : 1, binding_.DatabasePath(), binding_.MasterKey());
    });
}

}  // namespace formband
