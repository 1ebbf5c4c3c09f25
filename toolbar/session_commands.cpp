/*
 * Carries out the session commands that take more than one call to the binding. Opening and
 * creating a database follow one pattern: only when the binding reports success do PageChanged and
 * RefillAllForms run, both virtual, so a derived class's versions take effect.
 */
#include "toolbar/session_commands.h"

#include "toolbar/mf_toolbar.h"

namespace formband {

// The callback captures `this`, so it must not be called after this object is gone.
SessionView CSessionCommands::View() {
    return {&toolbar_, [this](bool unlocked) {
                toolbar_.ShowSessionImage(unlocked ? kImageUnlocked : kImageLocked);
            }};
}

void CSessionCommands::OpenDatabase() {
    if (!binding_.OpenDatabase(View())) return;
    PageChanged();
    RefillAllForms();
}

void CSessionCommands::NewDatabase() {
    if (!binding_.NewDatabase(View())) return;
    PageChanged();
    RefillAllForms();
}

void CSessionCommands::SendSupportMail(SupportMail kind) {
    binding_.SendSupportMail(kind, &toolbar_);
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
