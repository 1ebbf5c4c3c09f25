// The icon chooser and the comments editor through their exports, as the host program uses them.
#include "core/dialogs/records/choose_icon_dlg.h"
#include "core/dialogs/records/edit_comments_dlg.h"
#include "core/dialogs/art/tree_icons.h"
#include "tests/support/dialog_driver.h"

#include <gtest/gtest.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <memory>

namespace {

using testsupport::Click;
using testsupport::DialogDriver;
using testsupport::Find;
using testsupport::FindById;
using vc::CChooseIconDlg;
using vc::CEditCommentsDlg;

// Blank pictures are enough, since the tests look at how many there are and not at what they show.
// The caller owns the list and must keep it alive while the dialog uses the raw pointer.
std::unique_ptr<wxImageList> Strip(int count) {
    auto images = std::make_unique<wxImageList>(16, 16);
    for (int i = 0; i < count; ++i) images->Add(wxBitmap(16, 16));
    return images;
}

// The last three images of the list are not offered: of 20 images, 17 can be picked, with indexes
// 0 to 16.
TEST(ChooseIconDlg, OffersAllButTheLastThreeAndReturnsTheChoice) {
    VC_REQUIRE_WX();
    const auto images = Strip(20);
    // A row gives the index passed in, what the user picks and clicks, and the index and ok flag
    // expected back.
    struct Case {
        const char* what;
        int start;
        long select;  // -1: none
        int button;   // wxID_OK, IDC_NO_ICON or wxID_CANCEL
        int32_t index;
        int32_t ok;
    };
    // OK with nothing selected gives 0, the first icon, while No Icon gives -1 and still counts as
    // accepted. Cancel drops the pick of 9 and leaves the 5 that was passed in.
    const Case cases[] = {
        {"OK on a picked icon", 3, 9, wxID_OK, 9, 1},
        {"OK without a selection", -1, -1, wxID_OK, 0, 1},
        {"No Icon", 5, -1, CChooseIconDlg::IDC_NO_ICON, -1, 1},
        {"Cancel", 5, 9, wxID_CANCEL, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogDriver driver;
        driver.OnDialog<CChooseIconDlg>([&c](CChooseIconDlg& dlg) {
            EXPECT_EQ(dlg.GetTitle(), "Icons");
            auto* list = Find<wxListCtrl>(&dlg, CChooseIconDlg::IDC_ICONS);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->GetItemCount(), 17);
            // The icon passed in is selected on opening; GetNextItem gives -1 when nothing is, as
            // for a start of -1.
            EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED),
                      c.start < 0 ? -1 : c.start);
            if (c.select >= 0) testsupport::SelectListItem(list, c.select);
            Click(FindById(&dlg, c.button));
        });
        int32_t index = c.start;
        // Starts at a value that is neither 0 nor 1, so the flag checked below must have been set
        // by the export.
        int32_t ok = -1;
        RunChooseIconDlg(&index, images.get(), 0, &ok);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST(ChooseIconDlg, NoIconCanBeDisabled) {
    VC_REQUIRE_WX();
    const auto images = Strip(5);
    DialogDriver driver;
    driver.OnDialog<CChooseIconDlg>([](CChooseIconDlg& dlg) {
        EXPECT_FALSE(FindById(&dlg, CChooseIconDlg::IDC_NO_ICON)->IsEnabled());
        // Five images less the three held back leave two, so the index 1 passed in below is the
        // last one that can be picked.
        EXPECT_EQ(Find<wxListCtrl>(&dlg, CChooseIconDlg::IDC_ICONS)->GetItemCount(), 2);
        Click(FindById(&dlg, wxID_OK));
    });
    int32_t index = 1;
    int32_t ok = 0;
    // The third argument, 1 here and 0 in the other calls, disables the No Icon button. OK without
    // a new pick returns the icon selected at the start.
    RunChooseIconDlg(&index, images.get(), 1, &ok);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(ok, 1);
}

TEST(EditCommentsDlg, KeepsLineBreaksOnOkAndTheTextOnCancel) {
    VC_REQUIRE_WX();
    DialogDriver driver;
    driver.OnDialog<CEditCommentsDlg>([](CEditCommentsDlg& dlg) {
        EXPECT_EQ(dlg.GetTitle(), "Edit Comments");
        auto* edit = Find<wxTextCtrl>(&dlg, CEditCommentsDlg::IDC_COMMENTS);
        ASSERT_NE(edit, nullptr);
        // The "\r\n" in the comment counts as one line break in the edit, not two.
        EXPECT_EQ(edit->GetNumberOfLines(), 2);
        edit->AppendText("\nthird");
        Click(FindById(&dlg, wxID_OK));
    });
    std::string comment = "first\r\nsecond";
    int32_t result = 0;
    RunEditCommentsDlg(&result, &comment);
    EXPECT_EQ(result, 1);
    // Both breaks come back as "\r\n": the old one is not doubled, and the bare "\n" appended in
    // the edit is converted.
    EXPECT_EQ(comment, "first\r\nsecond\r\nthird");

    driver.OnDialog<CEditCommentsDlg>([](CEditCommentsDlg& dlg) {
        testsupport::SetText(FindById(&dlg, CEditCommentsDlg::IDC_COMMENTS), "gone");
        Click(FindById(&dlg, wxID_CANCEL));
    });
    RunEditCommentsDlg(&result, &comment);
    // The result still held 1 from the first run, so 2 was written by this one. The comment is the
    // text accepted before, without "gone".
    EXPECT_EQ(result, 2);
    EXPECT_EQ(comment, "first\r\nsecond\r\nthird");
}

TEST(EditCommentsDlg, ReopensAtTheSizeItWasClosedWith) {
    VC_REQUIRE_WX();
    DialogDriver driver;
    driver.OnDialog<CEditCommentsDlg>([](CEditCommentsDlg& dlg) {
        dlg.SetSize(640, 420);
        testsupport::Pump(50);
        // Cancel is enough for the size to be remembered, although it discards the text.
        Click(FindById(&dlg, wxID_CANCEL));
    });
    driver.OnDialog<CEditCommentsDlg>([](CEditCommentsDlg& dlg) {
        EXPECT_EQ(dlg.GetSize(), wxSize(640, 420));
        Click(FindById(&dlg, wxID_CANCEL));
    });
    std::string comment;
    int32_t result = 0;
    RunEditCommentsDlg(&result, &comment);
    RunEditCommentsDlg(&result, &comment);
}

// The two dialogs on screen, painted (see ExpectScreenshot; VC_SCREENSHOT_DIR keeps the
// pictures, of which the second may show the screen as it was first read in the process).
TEST(SmallDialogs, Screenshots) {
    VC_REQUIRE_WX();
    const auto images = std::make_unique<wxImageList>(16, 16);
    for (const wxBitmapBundle& icon : vc::TreeIconBundles()) images->Add(icon.GetBitmap({16, 16}));
    DialogDriver driver;
    driver.OnDialog<CChooseIconDlg>([](CChooseIconDlg& dlg) {
        testsupport::ExpectScreenshot(&dlg, "choose_icon.png");
        Click(FindById(&dlg, wxID_CANCEL));
    });
    driver.OnDialog<CEditCommentsDlg>([](CEditCommentsDlg& dlg) {
        testsupport::ExpectScreenshot(&dlg, "edit_comments.png");
        Click(FindById(&dlg, wxID_CANCEL));
    });
    int32_t index = 2;
    int32_t ok = 0;
    RunChooseIconDlg(&index, images.get(), 0, &ok);
    std::string comment = "First line\r\nSecond line";
    RunEditCommentsDlg(&ok, &comment);
}

}  // namespace
