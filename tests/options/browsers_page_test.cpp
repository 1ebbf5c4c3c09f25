// The Browsers page of the options as a user works it: it lists the paired browsers by their
// names, Remove takes the selected one off the list, and only OK removes its pairing.
#include "core/dialogs/options/browsers_page.h"
#include "core/dialogs/options/options_sheet.h"
#include "core/storage/session.h"
#include "platform/os/browser_pairings.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/listctrl.h>

#include <cstdlib>
#include <functional>

namespace {

using ::testing::ElementsAre;
using vc::COptionsSheet;
using vc::CPropertyOptionBrowsers;

// Runs the options sheet on its list of paired browsers, against a temporary configuration folder
// filled with three pairings before each test. A script is registered first and runs while the
// sheet is open. It compares two views: the rows the list shows, and the names read back from the
// pairing file. The difference between the two is the point, since a removal shows in the list at
// once but reaches the file only when the sheet is closed with OK.
class BrowsersPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        VC_REQUIRE_WX();
        const char* config = std::getenv("XDG_CONFIG_HOME");
        saved_ = config ? config : "";
        // Comes before the pairings are stored, so that they land in the temporary folder and not
        // in the configuration of whoever runs the tests.
        setenv("XDG_CONFIG_HOME", testsupport::MakeTempDir("browsers-config").c_str(), 1);
        vc::Session() = {};
        // Gives each pairing a key of its own, extension-1 to extension-3, so the two Chromium
        // entries differ in more than their name.
        int key = 0;
        for (const char* name : {"Chromium", "Firefox", "Chromium (2)"}) {
            platform::BrowserPairing pairing;
            pairing.extensionKey = "extension-" + std::to_string(++key);
            pairing.hostPublic = "public";
            pairing.hostSecret = "secret";
            pairing.name = name;
            // This is midnight UTC on the 2nd, a full day into the year, so the date column reads
            // 2027 in every time zone.
            pairing.pairedAt = 1798848000;  // early in January 2027
            ASSERT_TRUE(platform::StoreBrowserPairing(platform::BrowserPairingsPath(), pairing));
        }
    }
    // A variable that was not set comes back as an empty one, which the XDG rules treat the same
    // way.
    void TearDown() override { setenv("XDG_CONFIG_HOME", saved_.c_str(), 1); }

    // Opens the options on the Browsers page and runs `script` on its list and the sheet.
    void OnBrowsersPage(const std::function<void(COptionsSheet&, wxListCtrl&)>& script) {
        testsupport::DialogDriver driver;
        driver.OnDialog<COptionsSheet>([&](COptionsSheet& sheet) {
            for (vc::COptionPage* page : sheet.OptionPages())
                if (dynamic_cast<CPropertyOptionBrowsers*>(page)) sheet.ShowPage(page);
            auto* list =
                testsupport::Find<wxListCtrl>(&sheet, CPropertyOptionBrowsers::IDC_BROWSERS);
            ASSERT_NE(list, nullptr);
            script(sheet, *list);
        });
        // Returns once the script has closed the sheet, so the handler has to be registered before
        // this call.
        RunOptions("", "", 1);
        driver.Verify();
    }

    static std::vector<std::string> Names(wxListCtrl& list) {
        std::vector<std::string> names;
        for (long row = 0; row < list.GetItemCount(); ++row)
            names.push_back(list.GetItemText(row, 0).utf8_string());
        return names;
    }
    // Reads the file anew on each call, so it tells what is stored even while the sheet is still
    // open.
    static std::vector<std::string> Kept() {
        std::vector<std::string> names;
        for (const auto& p : platform::LoadBrowserPairings(platform::BrowserPairingsPath()))
            names.push_back(p.name);
        return names;
    }

    std::string saved_;
};

TEST_F(BrowsersPageTest, ListsThePairedBrowsersAndRemovesOnlyAtOk) {
    // Cancel has to go first: the OK round expects all three names again, which also proves that
    // Cancel removed nothing.
    for (const int button : {wxID_CANCEL, wxID_OK}) {
        SCOPED_TRACE(button == wxID_OK ? "OK" : "Cancel");
        OnBrowsersPage([&](COptionsSheet& sheet, wxListCtrl& list) {
            EXPECT_THAT(Names(list), ElementsAre("Chromium", "Firefox", "Chromium (2)"));
            EXPECT_EQ(list.GetItemText(1, 1).utf8_string().substr(0, 4), "2027");
            wxWindow* remove = testsupport::FindById(&sheet, CPropertyOptionBrowsers::IDC_REMOVE);
            EXPECT_FALSE(remove->IsEnabled()) << "nothing is chosen yet";
            testsupport::SelectListItem(&list, 1);
            EXPECT_TRUE(remove->IsEnabled());
            if (button == wxID_OK) testsupport::ExpectScreenshot(&sheet, "options_browsers.png");
            testsupport::Click(remove);
            // Row 1 is gone, and "Chromium (2)" keeps its number although it moved up.
            EXPECT_THAT(Names(list), ElementsAre("Chromium", "Chromium (2)"));
            EXPECT_EQ(Kept().size(), 3u) << "nothing is removed before OK";
            testsupport::Click(testsupport::FindById(&sheet, button));
        });
    }
    EXPECT_THAT(Kept(), ElementsAre("Chromium", "Chromium (2)"));
}

}  // namespace
