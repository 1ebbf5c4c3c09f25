#include "toolbar/session_commands.h"

#include "session_client/dialogs/database_dialogs.h"
#include "toolbar/database_commands.h"
#include "toolbar/mf_toolbar.h"

namespace formband {

SessionView CSessionCommands::View() {
    return DialogSessionView(&toolbar_, [this](bool unlocked) {
        toolbar_.ShowSessionImage(unlocked ? kImageUnlocked : kImageLocked);
    });
}

void CSessionCommands::OpenDatabase() {
    if (!formband::OpenDatabase(binding_, &toolbar_, View())) return;
    PageChanged();
    RefillAllForms();
}

void CSessionCommands::NewDatabase() {
    if (!formband::NewDatabase(binding_, &toolbar_, View())) return;
    PageChanged();
    RefillAllForms();
}

void CSessionCommands::StartHostProgram() {
    formband::StartHostProgram(binding_);
}

void CSessionCommands::SendSupportMail(SupportMail kind) {
    formband::SendSupportMail(binding_, kind, &toolbar_);
}

}  // namespace formband

namespace formband {

void CSessionCommands::ShowProperties() {
    if (!CheckDatabase(binding_)) return;
    int32_t result = 0;
    binding_.CallCore<core::RunDBPropertiesDlgFn>(core::kRunDBPropertiesDlg, [&](auto fn) {
        fn(&result, binding_.IsLoggedOn() ? 0 : 1, binding_.DatabasePath(), binding_.MasterKey());
    });
}

}  // namespace formband
