#include "core/settings/ini.h"
#include "core/settings/settings_file.h"
#include "core/tools/file_wipe.h"
#include "core/dialogs/tools/wipe_progress.h"
#include "core/dialogs/tools/progress_wnd.h"
#include "platform/ui/wx_init.h"

#include "tests/support/display.h"
#include "tests/support/environment.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace {

using vc::WipeResult;
namespace fs = std::filesystem;

// Real file operations that count writes and can be told to fail one step.
class CountingIo : public vc::WipeFileIo {
public:
    // Counts the call before deciding whether to fail it, so a refused write shows up in both
    // writes and pieceSizes although none of its bytes reach the disk.
    bool WriteAt(int fd, const char* data, size_t size, int64_t offset) override {
        ++writes;
        pieceSizes.push_back(size);
        if (writes == failWrite) return false;
        return vc::WipeFileIo::WriteAt(fd, data, size, offset);
    }
    // A refusal returns before the real removal, so the file is still there for the test to find.
    bool Remove(const std::string& path) override {
        return failRemove ? false : vc::WipeFileIo::Remove(path);
    }
    int writes = 0;
    // Counted from 1. The default -1 can't match, because writes is already at least 1 when the
    // two are compared.
    int failWrite = -1;
    bool failRemove = false;
    std::vector<size_t> pieceSizes;
};

// Records the passes and cancels after a chosen one.
class Passes : public vc::WipeObserver {
public:
    // Passes are numbered from 1, so the default -1 matches none and the wipe runs to its end.
    explicit Passes(int cancelAfter = -1) : cancelAfter_(cancelAfter) {}
    void Start(int passes) override { announced = passes; }
    bool PassDone(int pass) override {
        done.push_back(pass);
        // False asks the wipe to stop. The pass is logged first, so done includes the one that was
        // cancelled on.
        return pass != cancelAfter_;
    }
    // Stays -1 if Start is never called, which a real count of 0 could not tell apart.
    int announced = -1;
    std::vector<int> done;

private:
    int cancelAfter_;
};

// Returns a value, so it can't use the ASSERT macros, which return void. A failed write is
// reported but the caller goes on.
std::string NewFile(const std::string& content) {
    const std::string path = testsupport::MakeTempDir("wipe") + "/secret.txt";
    EXPECT_TRUE(testsupport::WriteFile(path, content));
    return path;
}

TEST(FileWipe, PassesOverwriteInPiecesThenDelete) {
    // 2500 bytes split into 1024 + 1024 + 452, and three passes repeat that split: nine writes in
    // all.
    const std::string path = NewFile(std::string(2500, 's'));
    CountingIo io;
    Passes passes;
    EXPECT_EQ(vc::WipeFileContents(path, 3, &passes, io), WipeResult::Wiped);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(passes.announced, 3);
    EXPECT_EQ(passes.done, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(io.pieceSizes,
              (std::vector<size_t>{1024, 1024, 452, 1024, 1024, 452, 1024, 1024, 452}));
}

TEST(FileWipe, NoPassesOrAnEmptyFileDeleteWithoutWriting) {
    struct Case {
        std::string content;
        int passes;
    };
    // Either reason alone is enough to skip writing: zero passes with content to overwrite, or
    // three passes over nothing. Both still count as Wiped, and a null observer is accepted.
    for (const Case& c : {Case{"secret", 0}, Case{"", 3}}) {
        const std::string path = NewFile(c.content);
        CountingIo io;
        EXPECT_EQ(vc::WipeFileContents(path, c.passes, nullptr, io), WipeResult::Wiped);
        EXPECT_EQ(io.writes, 0);
        EXPECT_FALSE(fs::exists(path));
    }
}

TEST(FileWipe, AfterOnePassEveryByteOnDiskHasOneValue) {
    const std::string original = "password=hunter2;" + std::string(3000, 'x');
    const std::string path = NewFile(original);
    // Stopping after pass 1 keeps the file, the only way to look at what a pass left on disk.
    Passes stopAfterFirst(1);
    EXPECT_EQ(vc::WipeFileContents(path, 3, &stopAfterFirst), WipeResult::Cancelled);
    const std::string after = testsupport::ReadFile(path);
    ASSERT_EQ(after.size(), original.size());  // neither truncated nor grown
    // Searching for the first byte that differs from byte 0 and finding none proves that the
    // content is uniform.
    EXPECT_EQ(after.find_first_not_of(after[0]), std::string::npos);
    EXPECT_NE(after, original);
    EXPECT_NE(static_cast<unsigned char>(after[0]), 255);  // values run 0 to 254
}

TEST(FileWipe, CancelDuringTheSecondOfThreePassesLeavesTheFile) {
    const std::string path = NewFile(std::string(100, 'a'));
    Passes cancelSecond(2);
    EXPECT_EQ(vc::WipeFileContents(path, 3, &cancelSecond), WipeResult::Cancelled);
    EXPECT_EQ(cancelSecond.done, (std::vector<int>{1, 2}));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 100u);
}

TEST(FileWipe, FailedWriteOrDeleteReportsFailureAndLeavesTheFile) {
    const std::string path = NewFile(std::string(5000, 'a'));
    CountingIo failingWrite;
    // 5000 bytes take five writes per pass (four of 1024 and one of 904), so write 7 is the second
    // piece of pass two.
    failingWrite.failWrite = 7;  // in the second pass
    EXPECT_EQ(vc::WipeFileContents(path, 3, nullptr, failingWrite), WipeResult::Failed);
    EXPECT_EQ(failingWrite.writes, 7);
    EXPECT_TRUE(fs::exists(path));

    // Works on the same path, which exists only because the failed wipe above did not delete it.
    CountingIo failingRemove;
    failingRemove.failRemove = true;
    EXPECT_EQ(vc::WipeFileContents(path, 1, nullptr, failingRemove), WipeResult::Failed);
    EXPECT_TRUE(fs::exists(path));
}

// A file the user may not write is left alone. The superuser may write any file, so then the
// wipe runs in a child process that has given up its rights.
TEST(FileWipe, ReadOnlyFileFailsAndStays) {
    const std::string dir = testsupport::MakeTempDir("readonly");
    const std::string path = dir + "/locked.txt";
    ASSERT_TRUE(testsupport::WriteFile(path, "keep me"));
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        // The unprivileged child must be able to pass through the root directory (0711) and may
        // change entries in its own (0777). That leaves the file's 0444 mode as the obstacle, and
        // a wipe that went on to delete the file would succeed and be noticed.
        ASSERT_EQ(::chmod(testsupport::TestRoot().c_str(), 0711), 0);
        ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user id is given up, the process may no longer change its
        // group. Exit code 2 means the rights could not be dropped, 1 a wrong wipe result, 0 the
        // expected failure.
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(2);
        // _exit ends the child without running the exit handlers or flushing the output buffers it
        // inherited from the test runner.
        _exit(vc::WipeFileContents(path, 3) == WipeResult::Failed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(testsupport::ReadFile(path), "keep me");
}

TEST(FileWipe, QuietWipeUsesTheGivenCount) {
    const std::string path = NewFile("abc");
    EXPECT_TRUE(vc::WipeFileSecurely(path, true, 7));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(vc::WipeFileSecurely(testsupport::MakeTempDir("wipe") + "/no/such/file", true, 3));
}

// ---- The progress window --------------------------------------------------------------------

void Click(wxButton* button) {
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

vc::CProgressWnd* OpenProgressWindow() {
    // Destroy only schedules a top-level window for deletion, so a closed one can linger in this
    // list. Skipping those makes a null result mean that no window is open.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* progress = dynamic_cast<vc::CProgressWnd*>(window);
            progress && !wxTheApp->IsScheduledForDestruction(progress))
            return progress;
    return nullptr;
}

#define REQUIRE_DISPLAY() \
    VC_REQUIRE_DISPLAY_FOR(platform::EnsureWxInitialized(), "no display (use xvfb-run)")

TEST(ProgressWindow, CancelDuringAWipeWithTheConfiguredPassCount) {
    REQUIRE_DISPLAY();
    // The count -1 passed below makes the wipe take this setting.
    ASSERT_TRUE(vc::WriteSettingInt(vc::SettingNamed("Options", "wipecount"), 2));
    const std::string path = NewFile(std::string(4000, 'q'));
    std::string captionAfterFirstPass;
    // Queued before the blocking call, and run when the wipe lets events through. The 50% caption
    // shows that this happens between the two passes.
    wxTheApp->CallAfter([&] {
        vc::CProgressWnd* window = OpenProgressWindow();
        ASSERT_NE(window, nullptr);
        captionAfterFirstPass = window->GetTitle().utf8_string();
        Click(window->cancelButton());
    });
    EXPECT_EQ(vc::WipeFileWithProgress(path, false, -1), WipeResult::Cancelled);
    EXPECT_EQ(captionAfterFirstPass, "Progress [50%]");  // one of two configured passes
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(OpenProgressWindow(), nullptr);
    // Puts back 3 for whatever reads the same settings file later.
    ASSERT_TRUE(vc::WriteSettingInt(vc::SettingNamed("Options", "wipecount"), 3));
}

TEST(ProgressWindow, KeepsItsPositionInTheSettingsFile) {
    REQUIRE_DISPLAY();
    vc::CIni placement(vc::SettingsFilePath(), "Settings");
    ASSERT_TRUE(placement.WriteInt("X", 40));
    ASSERT_TRUE(placement.WriteInt("Y", 60));
    auto* window = new vc::CProgressWnd(nullptr, "Progress");
    wxYield();
    EXPECT_EQ(window->GetPosition(), wxPoint(40, 60));
    // One step in a range of four gives the 25% in the title.
    window->SetRange(0, 4);
    window->SetStep(1);
    window->StepIt();
    EXPECT_EQ(window->GetTitle(), "Progress [25%]");
    EXPECT_TRUE(window->PeekAndPump());
    window->Move(70, 90);
    wxYield();
    window->Destroy();
    EXPECT_EQ(placement.GetInt("X", -1), 70);
    EXPECT_EQ(placement.GetInt("Y", -1), 90);

    // Off the screen: centred instead.
    ASSERT_TRUE(placement.WriteInt("X", 100000));
    window = new vc::CProgressWnd(nullptr, "Progress");
    wxYield();
    // The centred position depends on the screen's size, so only bounds are checked, not an exact
    // value.
    EXPECT_NE(window->GetPosition().x, 100000);
    EXPECT_GT(window->GetPosition().x, 0);
    window->Destroy();
}

}  // namespace
