#include "core/settings/ini.h"
#include "core/tools/password_generator.h"
#include "core/dialogs/tools/password_generator_dlg.h"
#include "core/dialogs/tools/strength_meter.h"
#include "platform/os/dynamic_library.h"
#include "platform/os/program_clock.h"

#include "tests/support/build_folders.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>

#include <chrono>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

using vc::CPasswordGeneratorDlg;
namespace ts = testsupport;

// --- The pool, the strength and the drawing ----------------------------------------------

TEST(PasswordPool, TickedClassesInOrder) {
    // No ticked class gives an empty pool, which the strength and drawing functions below must
    // accept too.
    EXPECT_EQ(vc::PasswordPool({}), "");
    // Fields left out of the initializer are off. Digits come before special characters, and the
    // full pool adds lower case and then upper case in front.
    EXPECT_EQ(vc::PasswordPool({.numbers = true, .special = true}), "0123456789!#$%&()+=?@");
    EXPECT_EQ(vc::PasswordPool({true, true, true, true}),
              "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&()+=?@");
}

TEST(PasswordStrength, LengthTimesBitsPerCharacterRoundedDown) {
    struct Case {
        int length;
        size_t pool;
        int bits;
    };
    // Rounding applies to the product, not to the bits per character: 10000 x 6.1898 gives 61898,
    // where rounding first would give 60000. A pool of one character has log2 of 0, so it adds no
    // strength; an empty pool must give 0 although log2(0) is no finite number.
    for (const Case& c : {Case{10, 62, 59}, Case{4, 10, 13}, Case{12, 73, 74}, Case{12, 62, 71},
                          Case{10000, 73, 61898}, Case{0, 62, 0}, Case{8, 0, 0}, Case{1, 1, 0}})
        EXPECT_EQ(vc::PasswordStrengthBits(c.length, c.pool), c.bits)
            << c.length << " x log2(" << c.pool << ")";
}

// What the meters say of typed passwords: more kinds of characters and more length give more
// bits; repeats and runs give little.
TEST(EstimatedStrength, GrowsWithVarietyAndLengthNotWithRepeats) {
    const struct {
        const char* password;
        const char* word;
    } kCases[] = {
        {"", ""},
        {"abc", "Very weak"},
        {"aaaaaaaaaaaaaaaa", "Very weak"},
        {"1234567890123", "Very weak"},
        {"password", "Weak"},
        {"n3w pass", "Fair"},
        {"Tr0ub4dor&3", "Strong"},
        {"correct horse battery staple", "Very strong"},
    };
    for (const auto& c : kCases)
        EXPECT_STREQ(vc::StrengthWord(vc::EstimatedStrengthBits(c.password)), c.word)
            << c.password << ": " << vc::EstimatedStrengthBits(c.password) << " bit";
    EXPECT_GT(vc::EstimatedStrengthBits("\xC3\xA4\xC3\xB6"), vc::EstimatedStrengthBits("ab"))
        << "a character outside ASCII counts once, and for a larger pool";
}

TEST(GeneratePassword, DrawsEveryPoolCharacterAndNothingElse) {
    const std::string pool = vc::PasswordPool({.special = true});
    // The pool has 11 characters. With 3000 even draws the chance of missing one of them is
    // negligible, so comparing the sets exactly is not flaky.
    const std::string password = vc::GeneratePassword(pool, 3000);
    ASSERT_EQ(password.size(), 3000u);
    EXPECT_EQ(std::set<char>(password.begin(), password.end()),
              std::set<char>(pool.begin(), pool.end()));
    // A length of 0 and an empty pool both yield an empty password, not an error.
    EXPECT_EQ(vc::GeneratePassword(pool, 0), "");
    EXPECT_EQ(vc::GeneratePassword("", 5), "");
}

TEST(LeadingNumber, ReadsLeadingDigitsOnly) {
    EXPECT_EQ(vc::LeadingNumber("12"), 12);
    EXPECT_EQ(vc::LeadingNumber("7x3"), 7);
    EXPECT_EQ(vc::LeadingNumber(""), 0);
    EXPECT_EQ(vc::LeadingNumber("x1"), 0);
    // Too large for an int: the result stops at INT_MAX and does not wrap around.
    EXPECT_EQ(vc::LeadingNumber("99999999999999"), INT_MAX);
}

// --- The dialog ---------------------------------------------------------------------------

struct Outcome {
    // Filled on Cancel as well as on OK, so a script that generates and then cancels still gets
    // its password here.
    std::string password;
    // 1 for OK, 2 for Cancel. The initial 0 is neither, so a call that never set a result stands
    // out.
    int32_t result = 0;
};

// Opens the generator through the export with a settings file of its own and runs `script`.
Outcome OpenGenerator(const std::string& settings, int32_t hideOk,
                      std::function<void(CPasswordGeneratorDlg&)> script) {
    // The script must be registered before the export is called, because that call returns only
    // once the dialog has closed.
    ts::DialogDriver driver;
    driver.OnDialog<CPasswordGeneratorDlg>(script);
    Outcome outcome;
    // A hideOk of 1 opens the dialog without its OK button, which also changes what Enter does; 0
    // shows the button.
    RunPasswordGenerator(settings, &outcome.password, &outcome.result, hideOk);
    return outcome;
}

std::string NewSettingsFile() {
    // Only names the file and writes nothing to it, so the first opening with this path starts
    // from the defaults.
    return ts::MakeTempDir("pwdgen") + "/VaultCore.ini";
}

wxCheckBox* Check(wxDialog& dlg, int id) {
    return ts::Find<wxCheckBox>(&dlg, id);
}
// The text part of the box is the current password, and its list holds the ones generated so far.
wxComboBox* Passwords(wxDialog& dlg) {
    return ts::Find<wxComboBox>(&dlg, CPasswordGeneratorDlg::IDC_PASSWORD);
}
wxWindow* Generate(wxDialog& dlg) {
    return ts::FindById(&dlg, CPasswordGeneratorDlg::IDC_GENERATE);
}
std::string Strength(wxDialog& dlg) {
    return ts::TextOf(ts::FindById(&dlg, CPasswordGeneratorDlg::IDC_STRENGTH));
}
// Scripts read the strength, the warning and the button state right after this call, so they rely
// on the dialog having reacted to the change by the time it returns.
void SetLength(wxDialog& dlg, const std::string& length) {
    ts::SetText(ts::FindById(&dlg, CPasswordGeneratorDlg::IDC_LENGTH), length);
}
// Leaves just the given class ticked. An id that matches none of the four, such as -1, unticks
// them all.
void Only(wxDialog& dlg, int classId) {
    for (int id : {CPasswordGeneratorDlg::IDC_UPPER_CASE, CPasswordGeneratorDlg::IDC_LOWER_CASE,
                   CPasswordGeneratorDlg::IDC_NUMBERS, CPasswordGeneratorDlg::IDC_SPECIAL})
        ts::SetChecked(Check(dlg, id), id == classId);
}

TEST(PasswordGeneratorDlg, FirstUseDefaultsAreShownAndSaved) {
    VC_REQUIRE_WX();
    const std::string settings = NewSettingsFile();
    std::string shown;
    const Outcome outcome = OpenGenerator(settings, 1, [&shown](CPasswordGeneratorDlg& dlg) {
        EXPECT_EQ(dlg.GetTitle(), "Password Generator");
        EXPECT_TRUE(Check(dlg, CPasswordGeneratorDlg::IDC_UPPER_CASE)->GetValue());
        EXPECT_TRUE(Check(dlg, CPasswordGeneratorDlg::IDC_LOWER_CASE)->GetValue());
        EXPECT_TRUE(Check(dlg, CPasswordGeneratorDlg::IDC_NUMBERS)->GetValue());
        EXPECT_FALSE(Check(dlg, CPasswordGeneratorDlg::IDC_SPECIAL)->GetValue());
        EXPECT_EQ(ts::TextOf(ts::FindById(&dlg, CPasswordGeneratorDlg::IDC_LENGTH)), "10");
        EXPECT_EQ(Strength(dlg), "59 bit");  // 10 characters of 62
        EXPECT_TRUE(Generate(dlg)->IsEnabled());
        EXPECT_FALSE(ts::FindById(&dlg, wxID_OK)->IsShown());
        // It opens with a password of those settings already made, and listed.
        shown = ts::TextOf(Passwords(dlg));
        EXPECT_EQ(shown.size(), 10u);
        EXPECT_EQ(shown.find_first_not_of(vc::PasswordPool({true, true, true, false})),
                  std::string::npos)
            << shown;
        EXPECT_EQ(Passwords(dlg)->GetCount(), 1u);
        ts::Click(ts::FindById(&dlg, wxID_CANCEL));
    });
    EXPECT_EQ(outcome.result, 2);
    EXPECT_EQ(outcome.password, shown);
    vc::CIni ini(settings, "PwdGen");
    EXPECT_EQ(ini.GetString("m_strLength", "missing"), "10");
    EXPECT_EQ(ini.GetInt("m_bLowerCase", -1), 1);
    EXPECT_EQ(ini.GetInt("m_bUpperCase", -1), 1);
    EXPECT_EQ(ini.GetInt("m_bNumber", -1), 1);
    EXPECT_EQ(ini.GetInt("m_bSpecial", -1), 0);
}

TEST(PasswordGeneratorDlg, NumbersOnlyGivesDigitsAndEveryPasswordIsListed) {
    VC_REQUIRE_WX();
    std::string last;
    const Outcome outcome =
        OpenGenerator(NewSettingsFile(), 1, [&last](CPasswordGeneratorDlg& dlg) {
            Only(dlg, CPasswordGeneratorDlg::IDC_NUMBERS);
            SetLength(dlg, "4");
            EXPECT_EQ(Strength(dlg), "13 bit");
            ts::Click(Generate(dlg));
            const std::string first = ts::TextOf(Passwords(dlg));
            EXPECT_EQ(first.size(), 4u);
            EXPECT_EQ(first.find_first_not_of("0123456789"), std::string::npos) << first;
            ts::Click(Generate(dlg));
            last = ts::TextOf(Passwords(dlg));
            // After the one it opened with.
            ASSERT_EQ(Passwords(dlg)->GetCount(), 3u);
            EXPECT_EQ(Passwords(dlg)->GetString(1).utf8_string(), first);
            EXPECT_EQ(Passwords(dlg)->GetString(2).utf8_string(), last);
            // Choosing an earlier one makes it the password; Cancel hands that back.
            ts::Choose(Passwords(dlg), 1);
            last = first;
            ts::Click(ts::FindById(&dlg, wxID_CANCEL));
        });
    EXPECT_EQ(outcome.result, 2);
    EXPECT_EQ(outcome.password, last);
}

// The meter under the password tells how strong the password shown is: generated, chosen from
// the list or edited by hand.
TEST(PasswordGeneratorDlg, TheMeterShowsTheStrengthOfThePasswordShown) {
    VC_REQUIRE_WX();
    OpenGenerator(NewSettingsFile(), 0, [](CPasswordGeneratorDlg& dlg) {
        ASSERT_NE(dlg.Meter(), nullptr);
        // The dialog opens with a password made, and the meter tells its strength.
        EXPECT_NE(dlg.Meter()->Text(), "");
        Only(dlg, CPasswordGeneratorDlg::IDC_NUMBERS);
        SetLength(dlg, "4");
        ts::Click(Generate(dlg));
        EXPECT_EQ(dlg.Meter()->Text().rfind("Very weak", 0), 0u) << dlg.Meter()->Text();
        SetLength(dlg, "40");
        ts::SetChecked(Check(dlg, CPasswordGeneratorDlg::IDC_LOWER_CASE), true);
        ts::Click(Generate(dlg));
        EXPECT_EQ(dlg.Meter()->Text().rfind("Very strong", 0), 0u) << dlg.Meter()->Text();
        // The four digits made first, chosen again from the list.
        int digits = -1;
        for (unsigned i = 0; i < Passwords(dlg)->GetCount(); ++i)
            if (Passwords(dlg)->GetString(i).length() == 4) digits = static_cast<int>(i);
        ASSERT_GE(digits, 0);
        ts::Choose(Passwords(dlg), digits);
        EXPECT_EQ(dlg.Meter()->Text().rfind("Very weak", 0), 0u) << dlg.Meter()->Text();
        ts::SetText(Passwords(dlg), "Tr0ub4dor&3");
        EXPECT_EQ(dlg.Meter()->Text().rfind("Strong", 0), 0u) << dlg.Meter()->Text();
        EXPECT_GE(dlg.Meter()->GetPosition().y, Passwords(dlg)->GetRect().GetBottom());
        ts::Click(ts::FindById(&dlg, wxID_CANCEL));
    });
}

TEST(PasswordGeneratorDlg, GenerateNeedsAClassAndALengthOtherThanZero) {
    VC_REQUIRE_WX();
    OpenGenerator(NewSettingsFile(), 1, [](CPasswordGeneratorDlg& dlg) {
        SetLength(dlg, "0");
        EXPECT_FALSE(Generate(dlg)->IsEnabled());
        EXPECT_EQ(Strength(dlg), "0 bit");
        SetLength(dlg, "");
        EXPECT_TRUE(Generate(dlg)->IsEnabled());
        ts::Click(Generate(dlg));  // an empty password, not listed
        EXPECT_EQ(ts::TextOf(Passwords(dlg)), "");
        EXPECT_EQ(Passwords(dlg)->GetCount(), 1u);  // the one it opened with

        SetLength(dlg, "12");
        EXPECT_EQ(Strength(dlg), "71 bit");
        ts::SetChecked(Check(dlg, CPasswordGeneratorDlg::IDC_SPECIAL), true);
        EXPECT_EQ(Strength(dlg), "74 bit");  // the pool counts: 73 characters
        Only(dlg, -1);
        EXPECT_FALSE(Generate(dlg)->IsEnabled());
        EXPECT_EQ(Strength(dlg), "0 bit");
        ts::Click(ts::FindById(&dlg, wxID_CANCEL));
    });
}

TEST(PasswordGeneratorDlg, EnterGeneratesWhileOkIsHidden) {
    VC_REQUIRE_WX();
    std::string generated;
    const Outcome outcome =
        OpenGenerator(NewSettingsFile(), 1, [&generated](CPasswordGeneratorDlg& dlg) {
            // No button is clicked here, so the text that appears can only come from Enter.
            ts::PressKey(Passwords(dlg), WXK_RETURN);
            generated = ts::TextOf(Passwords(dlg));
            EXPECT_EQ(generated.size(), 10u);
            EXPECT_TRUE(dlg.IsModal());  // still open
            ts::Click(ts::FindById(&dlg, wxID_CANCEL));
        });
    EXPECT_EQ(outcome.result, 2);
    EXPECT_EQ(outcome.password, generated);
}

TEST(PasswordGeneratorDlg, EnterIsOkWhenOkIsShownAndOkTakesTheEditedText) {
    VC_REQUIRE_WX();
    const Outcome outcome = OpenGenerator(NewSettingsFile(), 0, [](CPasswordGeneratorDlg& dlg) {
        wxWindow* ok = ts::FindById(&dlg, wxID_OK);
        ASSERT_TRUE(ok->IsShown());
        EXPECT_TRUE(ok->IsEnabled()) << "it opens with a password to take";
        // An empty field is no password: neither OK nor Enter ends the dialog with it.
        ts::SetText(Passwords(dlg), "");
        EXPECT_FALSE(ok->IsEnabled());
        ts::PressKey(Passwords(dlg), WXK_RETURN);
        EXPECT_TRUE(dlg.IsModal());
        ts::Click(Generate(dlg));
        EXPECT_TRUE(ok->IsEnabled());
        ts::SetText(Passwords(dlg), "typed by hand");
        ts::PressKey(Passwords(dlg), WXK_RETURN);
    });
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.password, "typed by hand");
}

TEST(PasswordGeneratorDlg, SettingsAreRememberedBetweenOpenings) {
    VC_REQUIRE_WX();
    const std::string settings = NewSettingsFile();
    // Every change here goes against a default, so the second opening can't pass by falling back
    // to the defaults.
    OpenGenerator(settings, 1, [](CPasswordGeneratorDlg& dlg) {
        ts::SetChecked(Check(dlg, CPasswordGeneratorDlg::IDC_SPECIAL), true);
        ts::SetChecked(Check(dlg, CPasswordGeneratorDlg::IDC_UPPER_CASE), false);
        SetLength(dlg, "16");
        ts::Click(ts::FindById(&dlg, wxID_CANCEL));
    });
    OpenGenerator(settings, 1, [](CPasswordGeneratorDlg& dlg) {
        EXPECT_FALSE(Check(dlg, CPasswordGeneratorDlg::IDC_UPPER_CASE)->GetValue());
        EXPECT_TRUE(Check(dlg, CPasswordGeneratorDlg::IDC_SPECIAL)->GetValue());
        EXPECT_EQ(ts::TextOf(ts::FindById(&dlg, CPasswordGeneratorDlg::IDC_LENGTH)), "16");
        // 26 lower-case letters, 10 digits and 11 special characters make 47; 16 x 5.55 = 88.9,
        // rounded down.
        EXPECT_EQ(Strength(dlg), "88 bit");  // 16 x log2(47)
        ts::Click(ts::FindById(&dlg, wxID_CANCEL));
    });
}

// Passwords come from the system's random source, not from a clock-seeded sequence.
TEST(PasswordGeneratorDlg, TwoDialogsGiveDifferentPasswords) {
    VC_REQUIRE_WX();
    const std::string settings = NewSettingsFile();
    // Both openings run the same script on the same settings, so only the random draw can make the
    // results differ. At 24 characters out of 62, a chance match is out of the question.
    auto generateOne = [](CPasswordGeneratorDlg& dlg) {
        SetLength(dlg, "24");
        ts::Click(Generate(dlg));
        ts::Click(ts::FindById(&dlg, wxID_CANCEL));
    };
    const std::string first = OpenGenerator(settings, 1, generateOne).password;
    const std::string second = OpenGenerator(settings, 1, generateOne).password;
    EXPECT_EQ(first.size(), 24u);
    EXPECT_NE(first, second);
}

// Returns "" when the clipboard can't be opened, holds no text or can't be read, as well as when
// it has been cleared. The locker closes the clipboard again on return.
std::string ClipboardText() {
    wxTextDataObject data;
    wxClipboardLocker lock;
    if (!lock || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || !wxTheClipboard->GetData(data))
        return "";
    return data.GetText().utf8_string();
}

void PutOnClipboard(const std::string& text) {
    wxClipboardLocker lock;
    // The locker offers only operator! to test it, hence the double negative.
    ASSERT_FALSE(!lock);
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
}

// A settings file whose copied passwords leave the clipboard after one second.
std::string QuickClearSettings() {
    const std::string settings = NewSettingsFile();
    // Written before the first opening, since the dialog gets its settings from this file.
    vc::CIni(settings, "PwdGen").WriteInt("clearclipboard", 1);
    return settings;
}

TEST(PasswordGeneratorDlg, ACopiedPasswordLeavesTheClipboardAfterTheDelay) {
    VC_REQUIRE_WX();
    std::string copied;
    OpenGenerator(QuickClearSettings(), 1, [&copied](CPasswordGeneratorDlg& dlg) {
        ts::Click(Generate(dlg));
        ts::Click(ts::FindById(&dlg, CPasswordGeneratorDlg::IDC_COPY));
        copied = dlg.password();
        EXPECT_EQ(ClipboardText(), copied);
        ts::Click(ts::FindById(&dlg, wxID_CANCEL));
    });
    ASSERT_FALSE(copied.empty());
    EXPECT_EQ(ClipboardText(), copied);  // still there right after the dialog closed
    platform::AdvanceProgramClock(std::chrono::seconds(1));
    EXPECT_TRUE(ts::PumpUntil([] { return ClipboardText().empty(); }, 5))
        << "still on the clipboard: " << ClipboardText();
}

TEST(PasswordGeneratorDlg, WhatTheUserCopiedAfterThePasswordStays) {
    VC_REQUIRE_WX();
    OpenGenerator(QuickClearSettings(), 1, [](CPasswordGeneratorDlg& dlg) {
        ts::Click(Generate(dlg));
        ts::Click(ts::FindById(&dlg, CPasswordGeneratorDlg::IDC_COPY));
        ts::Click(ts::FindById(&dlg, wxID_CANCEL));
    });
    PutOnClipboard("a note of the user's");
    platform::AdvanceProgramClock(std::chrono::seconds(1));
    ts::Pump(500);  // the clearer looks at the clock every 100 ms
    EXPECT_EQ(ClipboardText(), "a note of the user's");
}

TEST(PasswordGeneratorDlg, ThePasswordIsMonospacedAndShortLengthsWarn) {
    VC_REQUIRE_WX();
    OpenGenerator(NewSettingsFile(), 1, [](CPasswordGeneratorDlg& dlg) {
        EXPECT_TRUE(Passwords(dlg)->GetFont().IsFixedWidth());
        wxWindow* warning = ts::FindById(&dlg, CPasswordGeneratorDlg::IDC_SHORT_WARNING);
        ASSERT_NE(warning, nullptr);
        // Lengths 1 to 7 warn and 8 is the first that doesn't; 0 and an empty length give no
        // warning either. The order matters: "8" follows two short lengths, so it also checks that
        // a warning already shown is hidden again.
        for (const auto& [length, warns] : std::vector<std::pair<std::string, bool>>{{"10", false},
                                                                                     {"7", true},
                                                                                     {"1", true},
                                                                                     {"8", false},
                                                                                     {"0", false},
                                                                                     {"", false}}) {
            SetLength(dlg, length);
            EXPECT_EQ(warning->IsShown(), warns) << "length \"" << length << "\"";
        }
        ts::Click(ts::FindById(&dlg, wxID_CANCEL));
    });
}

TEST(PasswordGeneratorDlg, ClassesThatGiveNoCharactersAreNotRemembered) {
    VC_REQUIRE_WX();
    const std::string settings = NewSettingsFile();
    // Stores digits as the only class, a choice that differs from the defaults and can be
    // recognised in the third opening.
    OpenGenerator(settings, 1, [](CPasswordGeneratorDlg& dlg) {
        Only(dlg, CPasswordGeneratorDlg::IDC_NUMBERS);
        ts::Click(ts::FindById(&dlg, wxID_CANCEL));
    });
    OpenGenerator(settings, 1, [](CPasswordGeneratorDlg& dlg) {
        // Unticks everything but also changes the length, to show that the two are saved
        // independently of each other.
        Only(dlg, -1);
        SetLength(dlg, "12");
        ts::Click(ts::FindById(&dlg, wxID_CANCEL));
    });
    OpenGenerator(settings, 1, [](CPasswordGeneratorDlg& dlg) {
        // The digits come from the first opening and the length 12 from the second. Lower case
        // staying off rules out a return to the defaults.
        EXPECT_TRUE(Check(dlg, CPasswordGeneratorDlg::IDC_NUMBERS)->GetValue());
        EXPECT_FALSE(Check(dlg, CPasswordGeneratorDlg::IDC_LOWER_CASE)->GetValue());
        EXPECT_EQ(ts::TextOf(ts::FindById(&dlg, CPasswordGeneratorDlg::IDC_LENGTH)), "12");
        EXPECT_TRUE(Generate(dlg)->IsEnabled());
        ts::Click(ts::FindById(&dlg, wxID_CANCEL));
    });
}

// In the library the help button is there (the help opener is linked in) and the export
// answers as the toolbar calls it.
TEST(PasswordGeneratorDlg, LibraryExportHasHelp) {
    VC_REQUIRE_WX();
    platform::ScopedLibrary core(testsupport::BinDir() + "/libVaultCore.so");
    ASSERT_TRUE(core) << platform::LastLoadError();
    using Export = void (*)(std::string, std::string*, int32_t*, int32_t);
    const auto run = core.Get<Export>("RunPasswordGenerator");
    ASSERT_NE(run, nullptr);
    ts::DialogDriver driver;
    driver.OnDialogTitled("Password Generator", [](wxDialog& dlg) {
        EXPECT_TRUE(ts::FindById(&dlg, CPasswordGeneratorDlg::IDC_HELP)->IsShown());
        ts::Click(Generate(dlg));
        ts::Click(ts::FindById(&dlg, wxID_CANCEL));
    });
    std::string password;
    int32_t result = 0;
    run(NewSettingsFile(), &password, &result, 1);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(password.size(), 10u);
}

// The generator on screen, painted (VC_SCREENSHOT_DIR keeps the picture).
TEST(PasswordGeneratorDlg, Screenshot) {
    VC_REQUIRE_WX();
    OpenGenerator(NewSettingsFile(), 1, [](CPasswordGeneratorDlg& dlg) {
        ts::Click(Generate(dlg));
        ts::Click(Generate(dlg));
        // Gives the window time to paint before the picture is taken.
        ts::Pump(300);
        ts::ExpectScreenshot(&dlg, "password_generator.png");
        ts::Click(ts::FindById(&dlg, wxID_CANCEL));
    });
}

}  // namespace
