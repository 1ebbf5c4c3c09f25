#include "tests/support/dialog_driver.h"

#include "platform/win/message_box.h"
#include "tests/support/environment.h"
#include "tests/support/run_program.h"

#include <gtest/gtest-spi.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace {

using namespace testsupport;

// A small dialog of the kind the system shows: a digits-only field, a check box, a choice, a
// button that asks a question, a disabled button, OK and Cancel.
class SampleDlg : public wxDialog {
public:
    // The controls are found in three ways: by the window name "number", by a label written
    // without its "&" mnemonic, and through the public pointers. Changing a name or label here
    // therefore breaks the scripts below.
    SampleDlg() : wxDialog(nullptr, wxID_ANY, "Sample") {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        number_ = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0,
                                 wxTextValidator(wxFILTER_DIGITS), "number");
        check_ = new wxCheckBox(this, wxID_ANY, "&Remember");
        choice_ = new wxChoice(this, wxID_ANY);
        choice_->Append("Small");
        choice_->Append("Large");
        auto* ask = new wxButton(this, wxID_ANY, "&Delete");
        auto* off = new wxButton(this, wxID_ANY, "Disabled");
        off->Disable();
        for (wxWindow* w : {(wxWindow*)number_, (wxWindow*)check_, (wxWindow*)choice_,
                            (wxWindow*)ask, (wxWindow*)off})
            sizer->Add(w, wxSizerFlags().Expand().Border());
        sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), wxSizerFlags().Expand().Border());
        SetSizerAndFit(sizer);
        // Setting a wxCheckBox from code sends no event, so this counter moves when the driver
        // behaves like a user and not when it just calls SetValue.
        check_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { checkEvents_++; });
        choice_->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { chosen_ = e.GetString(); });
        // Opens a second modal loop inside the dialog's own one. The answer kept here is a
        // wxMessageBox result such as wxYES, not a window id such as wxID_YES.
        ask->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            answer_ = wxMessageBox("Delete the record?", "Sample", wxYES_NO, this);
        });
    }

    // The dialog is the parent of these controls and deletes them with itself, so the pointers are
    // valid as long as the dialog object lives.
    wxTextCtrl* number_;
    wxCheckBox* check_;
    wxChoice* choice_;
    int checkEvents_ = 0;
    wxString chosen_;
    int answer_ = 0;
};

// Walks through the full path: ShowModal starts the loop, the script fills in the controls, the
// Delete button raises a question that the driver answers, and the click on OK ends the loop.
TEST(DialogDriverTest, ScriptActsInsideTheModalLoopAndAnswersMessageBoxes) {
    VC_REQUIRE_WX();
    struct Case {
        int hookAnswer;
        int wxMessageBoxResult;
    };
    // Hook answers are window ids while wxMessageBox returns its own flags, so each case pairs the
    // two: wxID_YES has to arrive as wxYES, and wxID_NO as wxNO.
    for (const Case c : {Case{wxID_YES, wxYES}, Case{wxID_NO, wxNO}}) {
        // A new dialog and driver for each case, so the event counter and the message list start
        // empty.
        SampleDlg dlg;
        DialogDriver driver;
        driver.OnDialog<SampleDlg>([](SampleDlg& d) {
            EXPECT_TRUE(d.IsShown());
            // The letter goes through the digits-only validator like a real key press: "4a2" ends
            // up as "42".
            TypeText(FindByName(&d, "number"), "4a2");
            SetChecked(FindByLabel(&d, "Remember"), true);
            Choose(d.choice_, "Large");
            Click(FindByLabel(&d, "Delete"));
            Click(FindById(&d, wxID_OK));
        });
        driver.OnMessage("Delete the record", c.hookAnswer);
        EXPECT_EQ(dlg.ShowModal(), wxID_OK);
        driver.Verify();
        EXPECT_EQ(dlg.number_->GetValue(), "42") << "the validator keeps letters out";
        EXPECT_TRUE(dlg.check_->GetValue());
        EXPECT_EQ(dlg.checkEvents_, 1);
        EXPECT_EQ(dlg.chosen_, "Large");
        EXPECT_EQ(dlg.answer_, c.wxMessageBoxResult);
        ASSERT_EQ(driver.Messages().size(), 1u);
        EXPECT_EQ(driver.Messages()[0], "Delete the record?");
    }
}

// Answers are matched by a piece of the text, so "Overwrite" serves "Overwrite the file?". The wx
// id given to the driver comes back as the platform's own code, wxID_NO as IDNO.
TEST(DialogDriverTest, SystemMessageBoxIsAnsweredThroughTheHook) {
    VC_REQUIRE_WX();
    DialogDriver driver;
    driver.OnMessage("Overwrite", wxID_NO).OnMessage("Saved", wxID_OK);
    EXPECT_EQ(platform::ShowMessageBox("Overwrite the file?", "", platform::MB_YESNO),
              platform::IDNO);
    EXPECT_EQ(platform::ShowMessageBox("Saved."), platform::IDOK);
}

TEST(DialogDriverTest, MisuseAndSurprisesFailTheTest) {
    VC_REQUIRE_WX();
    // A dialog nobody expected is cancelled without being shown.
    {
        SampleDlg dlg;
        int result = 0;
        // The driver lives inside the checked statement, so a failure reported as late as its
        // destructor is still caught. The dialog and the result stay outside because they are read
        // afterwards.
        EXPECT_NONFATAL_FAILURE(
            {
                DialogDriver driver;
                result = dlg.ShowModal();
            },
            "SampleDlg \"Sample\"; closed with wxID_CANCEL");
        EXPECT_EQ(result, wxID_CANCEL);
    }
    // A dialog shown while no driver watches would hang the test: it is cancelled too.
    {
        SampleDlg dlg;
        int result = 0;
        EXPECT_NONFATAL_FAILURE(result = dlg.ShowModal(), "shown with no DialogDriver active");
        EXPECT_EQ(result, wxID_CANCEL);
    }
    // A script that never ran.
    EXPECT_NONFATAL_FAILURE(
        {
            DialogDriver driver;
            driver.OnMessage("never shown");
        },
        "none was shown");
    // A user cannot click a disabled button.
    {
        SampleDlg dlg;
        DialogDriver driver;
        // The two refused clicks are failures but do not stop the script, so it still reaches the
        // click on Cancel that lets ShowModal return.
        driver.OnDialog<SampleDlg>([](SampleDlg& d) {
            EXPECT_NONFATAL_FAILURE(Click(FindByLabel(&d, "Disabled")), "is disabled");
            EXPECT_NONFATAL_FAILURE(Click(FindByLabel(&d, "No such")), "no such control");
            Click(FindById(&d, wxID_CANCEL));
        });
        EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    }
}

// The script does nothing, so the dialog would stay open for good. With a limit of 1 second the
// driver reports the failure and cancels the dialog, and the test takes about that long.
TEST(DialogDriverTest, WatchdogEndsADialogItsScriptLeftOpen) {
    VC_REQUIRE_WX();
    SampleDlg dlg;
    int result = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            DialogDriver driver(1);
            driver.OnDialog<SampleDlg>([](SampleDlg&) {});
            result = dlg.ShowModal();
        },
        "still open 1 s after its script");
    EXPECT_EQ(result, wxID_CANCEL);
}

TEST(DialogDriverTest, ScreenshotShowsTheDialog) {
    VC_REQUIRE_WX();
    SampleDlg dlg;
    const std::string path = MakeTempDir("shot") + "/sample.png";
    bool saved = false;
    DialogDriver driver;
    // The picture has to be taken inside the script, while the dialog is on screen. The outcome is
    // kept in a variable and asserted once the loop has ended.
    driver.OnDialog<SampleDlg>([&](SampleDlg& d) {
        saved = SaveScreenshot(&d, path);
        Click(FindById(&d, wxID_CANCEL));
    });
    dlg.ShowModal();
    ASSERT_TRUE(saved);
    wxImage image(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(image.IsOk());
    // GetSize covers the whole window with its title bar and border, so a picture of the client
    // area alone would not match.
    EXPECT_EQ(image.GetSize(), dlg.GetSize());
    // Not a blank grab: the controls draw in more than one colour.
    const unsigned char* p = image.GetData();
    bool varied = false;
    // The data holds three bytes, red, green and blue, for each pixel. The loop starts at the
    // second pixel, compares with the first and stops at the first difference.
    for (int i = 3; i < image.GetWidth() * image.GetHeight() * 3 && !varied; i += 3)
        varied = p[i] != p[0] || p[i + 1] != p[1] || p[i + 2] != p[2];
    EXPECT_TRUE(varied);
}

// A window test that finds no display skips, except under CI, where it fails: a run whose
// window tests all skipped must not pass. One that runs where ctest withholds the display (a
// test it did not count as a window test) always fails. (This test program runs one of its
// window tests again in a process without a display.)
TEST(DisplayRequirement, MissingDisplaySkipsLocallyAndFailsUnderCi) {
    const std::vector<std::string> args = {
        "--gtest_filter=DialogDriverTest.ScriptActsInsideTheModalLoopAndAnswersMessageBoxes"};
    const struct {
        std::vector<std::string> set;
        int status;
        const char* said;
    } cases[] = {
        {{}, 0, "[  SKIPPED ]"},
        {{"CI="}, 0, "[  SKIPPED ]"},
        {{"CI=true"}, 1, "no display (use xvfb-run) (CI is set)"},
        {{"VC_TEST_WITHOUT_DISPLAY=1"}, 1, "a window test outside the display lock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set.empty() ? "(nothing set)" : c.set.front());
        const std::vector<std::string> unset = {"DISPLAY", "WAYLAND_DISPLAY", "CI",
                                                "VC_TEST_WITHOUT_DISPLAY"};
        const ProgramRun run = RunProgram("/proc/self/exe", args, CurrentEnvironment(c.set, unset));
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
    }
}

}  // namespace
