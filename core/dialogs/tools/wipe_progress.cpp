#include "core/dialogs/tools/wipe_progress.h"

#include "core/dialogs/tools/progress_wnd.h"
#include "core/settings/settings_file.h"
#include "core/tools/wipe_texts.h"
#include "platform/ui/wx_init.h"

namespace vc {
namespace {

// Shows the passes in a progress window and reports its Cancel button.
class ProgressObserver : public WipeObserver {
public:
    ~ProgressObserver() override {
        if (window_) window_->Destroy();
    }
    void Start(int passes) override {
        window_ = new CProgressWnd(nullptr, kWipeProgressTitle);
        window_->SetText(kWipeProgressMessage);
        window_->SetRange(0, passes);
        window_->SetStep(1);
    }
    bool PassDone(int) override {
        window_->StepIt();
        return window_->PeekAndPump();
    }

private:
    CProgressWnd* window_ = nullptr;
};

}  // namespace

WipeResult WipeFileWithProgress(const std::string& path, bool quiet, int passCount) {
    const int passes =
        passCount == -1 ? ReadSettingInt(SettingNamed("Options", "wipecount")) : passCount;
    if (quiet || !platform::EnsureWxInitialized()) return WipeFileContents(path, passes);
    ProgressObserver progress;
    return WipeFileContents(path, passes, &progress);
}

bool WipeFileSecurely(const std::string& path, bool quiet, int passCount) {
    return WipeFileWithProgress(path, quiet, passCount) == WipeResult::Wiped;
}

}  // namespace vc
