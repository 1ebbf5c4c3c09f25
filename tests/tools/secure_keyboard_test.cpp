/*
 * Drives the on-screen keyboard dialog as a user would and checks the text its caller ends up
 * with. RunKeyboard gives a script to a DialogDriver and then calls the export; the script gets
 * the open dialog, clicks keys, looks at captions, caret and mask, and finishes by clicking OK or
 * Cancel so that the call can return. KeyId turns a plain caption into the control id that Press
 * clicks. One test also writes the stored showp2 setting and leaves it at 1.
 */
#include "core/settings/settings_file.h"
#include "core/dialogs/tools/secure_keyboard_dlg.h"

#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <functional>

namespace {

using vc::CSecureKeyboardDlg;
namespace ts = testsupport;

// Character keys by their plain caption ("2", "q", ...).
int KeyId(const std::string& plain) {
    // The position in this table is the key's index, so the order has to match the dialog's own
    // numbering: "2" is index 2 and "q" is index 14. The loop below runs up to kCharacterKeys, so
    // the table needs an entry for each of those indexes.
    static const char* const kPlain[] = {
        "`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "\\", "q", "w",
        "e", "r", "t", "y", "u", "i", "o", "p", "[", "]", "a", "s", "d", "f",  "g", "h",
        "j", "k", "l", ";", "'", "z", "x", "c", "v", "b", "n", "m", ",", ".",  "/"};
    for (int i = 0; i < CSecureKeyboardDlg::kCharacterKeys; ++i)
        if (plain == kPlain[i]) return CSecureKeyboardDlg::CharacterKeyId(i);
    // Not a fatal failure, because those cannot be used in a function that returns a value.
    ADD_FAILURE() << "no key " << plain;
    return -1;
}

void Press(wxDialog& dlg, int id) {
    ts::Click(ts::FindById(&dlg, id));
}

// Finds the control at the time of the call, so a test that toggles the mask does not rely on a
// pointer it took before.
wxTextCtrl* TextBox(wxDialog& dlg) {
    return ts::Find<wxTextCtrl>(&dlg, CSecureKeyboardDlg::IDC_TEXT);
}

// Opens the keyboard through the export with `start`, runs `script`, and returns the text the
// caller holds afterwards.
std::string RunKeyboard(const std::string& start, std::function<void(CSecureKeyboardDlg&)> script) {
    // The driver must know its script before the export runs, since the call does not come back
    // until the script has closed the dialog. The text goes in as the start value and comes back
    // in the same string.
    ts::DialogDriver driver;
    driver.OnDialog<CSecureKeyboardDlg>(script);
    std::string text = start;
    vc::RunSecureKeyboard(text);
    return text;
}

TEST(SecureKeyboard, ShiftAppliesToOneKeyAndCapsStays) {
    VC_REQUIRE_WX();
    EXPECT_EQ(
        RunKeyboard("",
                    [](CSecureKeyboardDlg& dlg) {
                        Press(dlg, CSecureKeyboardDlg::IDC_SHIFT);
                        EXPECT_EQ(ts::TextOf(ts::FindById(&dlg, KeyId("2"))), "@");
                        Press(dlg, KeyId("2"));
                        EXPECT_EQ(ts::TextOf(ts::FindById(&dlg, KeyId("2"))), "2");  // plain again
                        // The shift was used up by the 2, so this one comes out in lower case.
                        Press(dlg, KeyId("q"));

                        Press(dlg, CSecureKeyboardDlg::IDC_CAPS);
                        // Caps is not used up by a key: the 2 gives "@" and the q after it still
                        // gives "Q".
                        Press(dlg, KeyId("2"));
                        Press(dlg, KeyId("q"));
                        EXPECT_TRUE(dlg.shiftedLabels());           // caps stays on
                        Press(dlg, KeyId("7"));                     // shows "&&", inserts one "&"
                        Press(dlg, CSecureKeyboardDlg::IDC_SHIFT);  // caps and shift: plain
                        // Shift inverts what caps gives instead of adding to it, so the two
                        // together show the plain captions.
                        EXPECT_FALSE(dlg.shiftedLabels());
                        Press(dlg, KeyId("a"));
                        Press(dlg, CSecureKeyboardDlg::IDC_SPACE);
                        Press(dlg, KeyId("'"));  // shift was reset by "a": caps alone, shifted
                        ts::Click(ts::FindById(&dlg, wxID_OK));
                    }),
        "@q@Q&a \"");
}

TEST(SecureKeyboard, InsertsAtTheCaretOverTheSelectionAndBackspaces) {
    VC_REQUIRE_WX();
    EXPECT_EQ(RunKeyboard("abcdef",
                          [](CSecureKeyboardDlg& dlg) {
                              wxTextCtrl* text = TextBox(dlg);
                              text->SetInsertionPoint(0);
                              Press(dlg,
                                    CSecureKeyboardDlg::IDC_BACKSPACE);  // nothing before the caret
                              EXPECT_EQ(ts::TextOf(text), "abcdef");
                              // The character goes in at the caret, not at the end, and the caret
                              // moves behind it, from 0 to 1.
                              Press(dlg, KeyId("1"));
                              EXPECT_EQ(ts::TextOf(text), "1abcdef");
                              EXPECT_EQ(text->GetInsertionPoint(), 1);

                              text->SetSelection(2, 5);  // "bcd"
                              // The x takes the place of the three selected characters and the
                              // caret lands behind it, at 3. The backspace that follows therefore
                              // removes the x and nothing else.
                              Press(dlg, KeyId("x"));
                              EXPECT_EQ(ts::TextOf(text), "1axef");
                              EXPECT_EQ(text->GetInsertionPoint(), 3);
                              Press(dlg, CSecureKeyboardDlg::IDC_BACKSPACE);
                              EXPECT_EQ(ts::TextOf(text), "1aef");
                              EXPECT_EQ(text->GetInsertionPoint(), 2);

                              // Positions 1 to 3 of "1aef" hold "ae". With a selection, backspace
                              // deletes just that and leaves the 1 before it alone.
                              text->SetSelection(1, 3);
                              Press(dlg, CSecureKeyboardDlg::IDC_BACKSPACE);
                              EXPECT_EQ(ts::TextOf(text), "1f");
                              EXPECT_EQ(text->GetInsertionPoint(), 1);
                              ts::Click(ts::FindById(&dlg, wxID_OK));
                          }),
              "1f");
}

TEST(SecureKeyboard, CancelReturnsTheCallersText) {
    VC_REQUIRE_WX();
    EXPECT_EQ(RunKeyboard("keep",
                          [](CSecureKeyboardDlg& dlg) {
                              // The text in the dialog is changed first, so getting "keep" back
                              // shows that Cancel drops edits.
                              Press(dlg, KeyId("z"));
                              Press(dlg, CSecureKeyboardDlg::IDC_BACKSPACE);
                              Press(dlg, CSecureKeyboardDlg::IDC_BACKSPACE);
                              ts::Click(ts::FindById(&dlg, wxID_CANCEL));
                          }),
              "keep");
}

TEST(SecureKeyboard, ShowTextTogglesTheMaskAndIsRemembered) {
    VC_REQUIRE_WX();
    constexpr const vc::Setting& showp2 = vc::SettingNamed("General", "showp2");
    // Written first so that the test starts from a known state: with 1 the box is ticked and the
    // text readable.
    ASSERT_TRUE(vc::WriteSettingInt(showp2, 1));
    RunKeyboard("secret", [](CSecureKeyboardDlg& dlg) {
        auto* box = ts::Find<wxCheckBox>(&dlg, CSecureKeyboardDlg::IDC_SHOW_TEXT);
        EXPECT_TRUE(box->GetValue());
        EXPECT_FALSE(TextBox(dlg)->HasFlag(wxTE_PASSWORD));
        TextBox(dlg)->SetInsertionPoint(3);
        ts::SetChecked(box, false);
        EXPECT_TRUE(TextBox(dlg)->HasFlag(wxTE_PASSWORD));
        Press(dlg, KeyId("9"));  // the caret survived the masking
        // The 9 lands at position 3, between "sec" and "ret".
        EXPECT_EQ(ts::TextOf(TextBox(dlg)), "sec9ret");
        ts::Click(ts::FindById(&dlg, wxID_CANCEL));
    });
    // The dialog was cancelled, yet the setting went from 1 to 0: the choice of mask is stored
    // apart from the text and does not depend on OK.
    EXPECT_EQ(vc::ReadSettingInt(showp2), 0);
    RunKeyboard("", [](CSecureKeyboardDlg& dlg) {
        EXPECT_FALSE(ts::Find<wxCheckBox>(&dlg, CSecureKeyboardDlg::IDC_SHOW_TEXT)->GetValue());
        EXPECT_TRUE(TextBox(dlg)->HasFlag(wxTE_PASSWORD));
        ts::Click(ts::FindById(&dlg, wxID_CANCEL));
    });
    // Keeps the masked state from carrying over into dialogs opened later.
    ASSERT_TRUE(vc::WriteSettingInt(showp2, 1));
}

// The keyboard on screen, painted (VC_SCREENSHOT_DIR keeps the picture).
TEST(SecureKeyboard, Screenshot) {
    VC_REQUIRE_WX();
    RunKeyboard("p4ss", [](CSecureKeyboardDlg& dlg) {
        // With caps on, the picture shows the shifted captions.
        Press(dlg, CSecureKeyboardDlg::IDC_CAPS);
        ts::Pump(300);
        ts::ExpectScreenshot(&dlg, "secure_keyboard.png");
        ts::Click(ts::FindById(&dlg, wxID_CANCEL));
    });
}

}  // namespace
