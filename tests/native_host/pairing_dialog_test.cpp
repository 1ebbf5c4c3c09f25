// The pairing window as the user sees it: the browser, the code and the name it is kept under,
// the sentence about replacing this browser's pairing only when it does (the other browsers
// paired are said to stay), and no pairing by Return or Escape.
#include "browser/native_host/pairing_dialog.h"

#include "tests/support/dialog_driver.h"

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>

namespace {

using nativehost::CPairingDialog;
using ::testing::HasSubstr;

// Every text the dialog shows, one after another (each on one line, as it reads unwrapped).
std::string TextsOf(wxWindow& window) {
    std::string texts;
    for (wxWindow* child : window.GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child)) {
            std::string text = label->GetLabel().utf8_string();
            std::replace(text.begin(), text.end(), '\n', ' ');
            texts += text + "\n";
        }
    return texts;
}

TEST(PairingDialog, NamesTheBrowserAndTheCodeAndPairsOnlyOnAClickOnYes) {
    VC_REQUIRE_WX();
    const struct {
        bool replaces;
        const char* others;
        const char* said;       // the sentence about the name, the replacement, the others
        int keyBeforeTheClick;  // a key that must not answer
        bool clickYes;
    } kCases[] = {
        {false, "", "VaultCore keeps this browser as \"Firefox (2)\"", WXK_RETURN, true},
        {true, "", "This browser is paired already, as \"Firefox (2)\": the new pairing replaces",
         WXK_NUMPAD_ENTER, true},
        {false, "Chromium, Firefox", "The browsers paired already stay paired: Chromium, Firefox.",
         WXK_RETURN, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.replaces ? "replacing" : "first pairing");
        testsupport::DialogDriver driver;
        driver.OnDialog<CPairingDialog>([&](CPairingDialog& dialog) {
            EXPECT_EQ(dialog.GetTitle(), CPairingDialog::kTitle);
            const std::string texts = TextsOf(dialog);
            EXPECT_THAT(texts, HasSubstr("The VaultCore extension of Firefox asks"));
            EXPECT_EQ(testsupport::TextOf(testsupport::FindByName(&dialog, "code")), "482 913");
            EXPECT_EQ(testsupport::FindByName(&dialog, "replaces") != nullptr, c.replaces);
            EXPECT_THAT(texts, HasSubstr(c.said));
            EXPECT_NE(dialog.GetDefaultItem(), dialog.YesButton()) << "Yes is no default";
            if (*c.others) testsupport::ExpectScreenshot(&dialog, "pairing_dialog.png");
            // Return (or Enter) anywhere but on Yes answers nothing.
            testsupport::PressKey(dialog.NoButton(), c.keyBeforeTheClick);
            testsupport::PressKey(&dialog, c.keyBeforeTheClick);
            EXPECT_TRUE(dialog.IsModal());
            testsupport::Click(c.clickYes ? dialog.YesButton() : dialog.NoButton());
        });
        CPairingDialog dialog("Firefox", {"482 913", c.replaces, "Firefox (2)", c.others});
        EXPECT_EQ(dialog.Ask(), c.clickYes);
        driver.Verify();
    }
}

TEST(PairingDialog, EscapeAnswersNo) {
    VC_REQUIRE_WX();
    testsupport::DialogDriver driver;
    driver.OnDialog<CPairingDialog>([](CPairingDialog& dialog) {
        testsupport::PressKey(&dialog, WXK_ESCAPE);
        testsupport::Pump(50);
        if (dialog.IsModal()) {
            ADD_FAILURE() << "Escape did not close the window";
            testsupport::Click(dialog.NoButton());
        }
    });
    CPairingDialog dialog("Chromium", {"000 001", false, "Chromium", ""});
    EXPECT_FALSE(dialog.Ask());
}

}  // namespace
