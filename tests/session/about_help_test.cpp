#include "core/dialogs/session/about_dlg.h"
#include "core/dialogs/session/app.h"
#include "core/dialogs/session/utility_exports.h"
#include "platform/os/version_note.h"
#include "tests/support/build_folders.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"

#include <gtest/gtest.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace testsupport;

const std::string kFixtures = testsupport::BinDir() + "/fixtures/";

TEST(AboutBoxTest, ShowsTheVersionsOfTheHostProgramAndTheToolbar) {
    VC_REQUIRE_WX();
    // The real export: versions read from the library's folder.
    DialogDriver driver;
    driver.OnDialog<vc::CAboutDlg>([](vc::CAboutDlg& dlg) {
        EXPECT_EQ(dlg.GetTitle(), "About Zorvane Vidazave Dodazid");
        EXPECT_EQ(TextOf(FindByName(&dlg, "productName")), "Zorvane Vidazave Dodazid");
        EXPECT_EQ(TextOf(FindByName(&dlg, "toolbarName")), "Browser Toolbar");
        platform::FileVersion host;
        // The note must be readable first: VersionLine gives an empty text for a file it cannot
        // read, and two empty texts would pass the comparison below.
        ASSERT_TRUE(platform::ReadVersionNote(vc::LibraryFolder() + vc::kHostFileName, &host));
        EXPECT_EQ(TextOf(FindByName(&dlg, "hostVersion")),
                  vc::CAboutDlg::VersionLine(vc::LibraryFolder() + vc::kHostFileName));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(TextOf(FindByName(&dlg, "hostVersion")).rfind("Version ", 0), 0u);
        Click(FindById(&dlg, wxID_OK));
    });
    RunAboutDlg("ignored");
    driver.Verify();

    // Versions with and without a build number, from a folder holding copies of the fixtures.
    const std::string folder = MakeTempDir("about") + "/";
    // The dialog is given only a folder, so the fixtures must take the real file names there.
    std::filesystem::copy_file(kFixtures + "libversion_2_1_345_0.so", folder + vc::kHostFileName);
    std::filesystem::copy_file(kFixtures + "libversion_2_1_0_7.so", folder + vc::kToolbarFileName);
    vc::CAboutDlg dlg(nullptr, folder);
    // VC_SCREENSHOT_DIR keeps the picture for a look at what users see.
    const char* keep = std::getenv("VC_SCREENSHOT_DIR");
    const std::string shot = (keep ? std::string(keep) : folder) + "/about_box.png";
    driver.OnDialog<vc::CAboutDlg>([&](vc::CAboutDlg& d) {
        EXPECT_EQ(TextOf(FindByName(&d, "hostVersion")), "Version 2.1  Build: 345");
        EXPECT_EQ(TextOf(FindByName(&d, "toolbarVersion")), "Version 2.1");
        EXPECT_EQ(d.GetBackgroundColour(), *wxWHITE);
        EXPECT_TRUE(SaveScreenshot(&d, shot));
        Click(FindById(&d, wxID_OK));
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);

    // A folder without the files: no version line rather than a made-up one.
    EXPECT_EQ(vc::CAboutDlg::VersionLine(folder + "missing"), "");
}

TEST(OpenHelpFileTest, OpensTheHelpBookAtTheContext) {
    VC_REQUIRE_WX();
    DialogDriver driver;
    struct Case {
        int32_t context;
        const char* page;
    };
    for (const Case c :
         {Case{1090, "logon.htm"}, Case{1544, "toolbar.htm"}, Case{1310, "generator.htm"},
          Case{1552, "daduzudara.htm"}, Case{1040, "index.htm"}}) {
        SCOPED_TRACE(c.context);
        EXPECT_EQ(OpenHelpFile(c.context), 1);
        wxHtmlHelpFrame* frame = vc::TheApp().Help().GetFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->IsShown());
        wxHtmlWindow* page = frame->GetHelpWindow()->GetHtmlWindow();
        EXPECT_TRUE(page->GetOpenedPage().EndsWith(c.page)) << page->GetOpenedPage();
        // The page itself, not its HTML source (systems that file .htm under XHTML).
        const std::string shown = page->ToText().Strip(wxString::both).utf8_string();
        EXPECT_FALSE(shown.empty());
        EXPECT_NE(shown.front(), '<') << shown.substr(0, 80);
        EXPECT_EQ(shown.find("</"), std::string::npos) << shown.substr(0, 80);
    }
    EXPECT_EQ(OpenHelpFile(4242), 0);  // no such context
    // wx deletes a closed frame later, from its event loop, so events are pumped before the test
    // ends.
    vc::TheApp().Help().GetFrame()->Close(true);
    Pump(100);
}

}  // namespace
