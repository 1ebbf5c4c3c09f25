#include "platform/ui/message_box.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <cstdlib>

namespace {

TEST(MessageBoxTest, RecorderSeesTextAndAnswersFromScript) {
    testsupport::MessageRecorder recorder;
    recorder.Answer(platform::IDNO);
    EXPECT_EQ(platform::ShowMessageBox("Overwrite?", "", platform::MB_YESNO), platform::IDNO);
    EXPECT_EQ(platform::ShowMessageBox("Done."), platform::IDOK);
    ASSERT_EQ(recorder.messages().size(), 2u);
    EXPECT_EQ(recorder.messages()[0].caption, "Zorvane Vidazave Dodazid");
    EXPECT_EQ(recorder.texts()[1], "Done.");
}

TEST(MessageBoxTest, WithoutDisplayDefaultBackendAnswersDefaultButton) {
    // Once wx runs in this process the default backend shows real boxes.
    if (wxTheApp != nullptr) GTEST_SKIP() << "wx already started in this process";
    const char* display = std::getenv("DISPLAY");
    std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    EXPECT_EQ(platform::ShowMessageBox("Sure?", "Q", platform::MB_YESNO | platform::MB_DEFBUTTON2),
              platform::IDNO);
    EXPECT_EQ(platform::ShowMessageBox("Note", "Q", platform::MB_OK), platform::IDOK);
    if (display) setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
