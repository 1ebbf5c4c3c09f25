/*
 * Checks WipeChosenFile, which asks for confirmation, wipes the file with a progress window and
 * reports what went wrong. Each test scripts the message boxes with a DialogDriver before the
 * call, because the call waits for their answers, and then looks at the file on disk.
 */
#include "core/settings/settings_file.h"
#include "core/dialogs/tools/wipe_progress.h"
#include "core/dialogs/tools/progress_wnd.h"

#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/timer.h>

#include <filesystem>

// What follows the file dialog of WipeFile. (The GTK file dialog passes the modal-dialog hook
// twice, so the shared driver cannot script it yet.)
namespace {

namespace fs = std::filesystem;
namespace ts = testsupport;

std::string NewFile() {
    const std::string path = ts::MakeTempDir("wipedlg") + "/diary.txt";
    // The known contents let a test tell an untouched file from a changed one.
    EXPECT_TRUE(ts::WriteFile(path, std::string(3000, 'd')));
    return path;
}

class WipeFileCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(vc::WriteSettingInt(vc::SettingNamed("Options", "wipecount"), 2));
    }
    // Runs after a failed test too, so the 2 from SetUp does not stay in the settings.
    void TearDown() override { vc::WriteSettingInt(vc::SettingNamed("Options", "wipecount"), 3); }
};

TEST_F(WipeFileCommand, WipesOnlyAfterConfirmation) {
    VC_REQUIRE_WX();
    const std::string path = NewFile();
    {
        // Each driver has its own block, so the No of this round is gone before the next one
        // answers Yes.
        ts::DialogDriver driver;
        driver.OnMessage("Do you really want to wipe file: '" + path + "'?", wxID_NO);
        vc::WipeChosenFile(path);
    }
    EXPECT_EQ(ts::ReadFile(path), std::string(3000, 'd'));
    {
        ts::DialogDriver driver;
        driver.OnMessage("A wiped file can not be retrieved!", wxID_YES);
        vc::WipeChosenFile(path);
        EXPECT_EQ(driver.Messages().size(), 1u);  // nothing after a wipe that worked
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(WipeFileCommand, MissingFileIsReported) {
    VC_REQUIRE_WX();
    const std::string path = ts::MakeTempDir("wipedlg") + "/gone.txt";
    ts::DialogDriver driver;
    // The message gives the file name alone, without its folder.
    driver.OnMessage("The file 'gone.txt' does not exist!");
    vc::WipeChosenFile(path);
    EXPECT_FALSE(fs::exists(path));
}

// Cancel in the progress window: the file stays and the user is told so.
TEST_F(WipeFileCommand, CancelledWipeSaysSoAndKeepsTheFile) {
    VC_REQUIRE_WX();
    const std::string path = NewFile();
    // WipeChosenFile does not return until the wipe has ended, so the click has to come from a
    // timer event handled while the progress window is up.
    wxTimer pressCancel;
    pressCancel.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
        // The timer fires every 5 ms, so also before the window exists and after the click. A
        // window that is already cancelled or waits for its delayed deletion is passed over, which
        // keeps Cancel from being clicked again.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* progress = dynamic_cast<vc::CProgressWnd*>(window);
                progress && !progress->Cancelled() &&
                !wxTheApp->IsScheduledForDestruction(progress))
                ts::Click(progress->cancelButton());
    });
    pressCancel.Start(5);
    ts::DialogDriver driver;
    driver.OnMessage("Do you really want to wipe", wxID_YES);
    driver.OnMessage("was cancelled");
    vc::WipeChosenFile(path);
    pressCancel.Stop();
    EXPECT_TRUE(fs::exists(path));
}

}  // namespace
