#include "platform/win/message_box.h"
#include "platform/ui/message_box_screen.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(MessageBoxTest, RecorderSeesTextAndAnswersFromScript) {
    testsupport::MessageRecorder recorder;
    recorder.Answer(platform::IDNO);
    EXPECT_EQ(platform::ShowMessageBox("Overwrite?", "", platform::MB_YESNO), platform::IDNO);
    // The one scripted answer was used up by the question before, so this box gets IDOK.
    EXPECT_EQ(platform::ShowMessageBox("Done."), platform::IDOK);
    ASSERT_EQ(recorder.messages().size(), 2u);
    // The caption was passed as "" and is recorded as the default title.
    EXPECT_EQ(recorder.messages()[0].caption, "Zorvane Vidazave Dodazid");
    EXPECT_EQ(recorder.texts()[1], "Done.");
}

TEST(MessageBoxTest, WithoutDisplayDefaultBackendAnswersDefaultButton) {
    // Once wx runs in this process the default backend shows real boxes.
    if (wxTheApp != nullptr) GTEST_SKIP() << "wx already started in this process";
    // Copied to a string at once, since the pointer from getenv may not outlive the unsetenv
    // below.
    const char* display = std::getenv("DISPLAY");
    std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    // The second of Yes and No is the default here, hence IDNO.
    EXPECT_EQ(platform::ShowMessageBox("Sure?", "Q", platform::MB_YESNO | platform::MB_DEFBUTTON2),
              platform::IDNO);
    EXPECT_EQ(platform::ShowMessageBox("Note", "Q", platform::MB_OK), platform::IDOK);
    if (display) setenv("DISPLAY", saved.c_str(), 1);
}

// Without a backend a box goes to the process's display of boxes, and without one to a line on
// standard error answered with its default button: the command line's boxes.
TEST(MessageBoxTest, BoxesGoToTheDisplayTheProcessSet) {
    std::vector<std::string> shown;
    platform::SetMessageBoxDisplay([&](const std::string& text, const std::string& caption, long) {
        shown.push_back(caption + ": " + text);
        return static_cast<int>(platform::IDNO);
    });
    EXPECT_EQ(platform::ShowMessageBox("Go on?", "", platform::MB_YESNO), platform::IDNO);
    {
        testsupport::MessageRecorder recorder;  // a backend still comes first
        platform::ShowMessageBox("recorded");
        EXPECT_EQ(recorder.texts(), std::vector<std::string>{"recorded"});
    }
    platform::SetMessageBoxDisplay({});
    testing::internal::CaptureStderr();
    EXPECT_EQ(
        platform::ShowMessageBox("Go on?", "Wipe", platform::MB_YESNO | platform::MB_DEFBUTTON2),
        platform::IDNO);
    EXPECT_EQ(platform::ShowMessageBox("Done."), platform::IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Wipe: Go on?\nZorvane Vidazave Dodazid: Done.\n");
    platform::ShowMessageBoxesOnScreen();  // as the test program's main left it
    EXPECT_EQ(shown, std::vector<std::string>{"Zorvane Vidazave Dodazid: Go on?"});
}

}  // namespace
