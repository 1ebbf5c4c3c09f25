// The DaduzUdara notation and its editor: every template the editor can produce reads back as
// the tokens it was made of; the menus offer the keys in order and exactly the fields that may
// be typed; the typing speed and the leading delay follow each other.
#include "core/settings/settings_file.h"
#include "core/dialogs/options/theme.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/tools/daduz_udara.h"
#include "core/dialogs/tools/daduz_udara_dlg.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"
#include "tests/support/message_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

namespace {

using Kind = vc::DaduzUdaraToken::Kind;
using Tokens = std::vector<vc::DaduzUdaraToken>;
using vc::CDaduzUdaraDlg;
namespace ts = testsupport;

TEST(DaduzUdaraNotation, TemplatesReadBackAsTheirTokens) {
    struct Case {
        const char* text;
        Tokens tokens;
    };
    const Case cases[] = {
        {"", {}},
        {"plain text", {{Kind::Text, "plain text"}}},
        {"<User name>{TAB}<Password>{ENTER}",
         {{Kind::Field, "User name"},
          {Kind::Key, "TAB"},
          {Kind::Field, "Password"},
          {Kind::Key, "ENTER"}}},
        {"{DELAY=250}abc{F12}", {{Kind::Delay, "250"}, {Kind::Text, "abc"}, {Kind::Key, "F12"}}},
        // Braces and brackets that are no token stay text.
        {"{enter}{F13}{ {} a<b c>", {{Kind::Text, "{enter}{F13}{ {} a"}, {Kind::Field, "b c"}}},
        {"<>< <x\ny> 1 < 2", {{Kind::Text, "<>< <x\ny> 1 < 2"}}},
        {"a{{TAB}}", {{Kind::Text, "a{"}, {Kind::Key, "TAB"}, {Kind::Text, "}"}}},
        // A delay is a token only at the very beginning.
        {"x{DELAY=5}", {{Kind::Text, "x{DELAY=5}"}}},
        {"{DELAY=}{DELAY=x}", {{Kind::Text, "{DELAY=}{DELAY=x}"}}},
        {"<Ünïcödé name>{PRTSC}", {{Kind::Field, "Ünïcödé name"}, {Kind::Key, "PRTSC"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vc::ParseDaduzUdara(c.text), c.tokens);
        EXPECT_EQ(vc::WriteDaduzUdara(c.tokens), c.text);
    }
    // Every special key on its own.
    for (const char* key : vc::DaduzUdaraKeys()) {
        const Tokens tokens = vc::ParseDaduzUdara(key);
        ASSERT_EQ(tokens.size(), 1u) << key;
        EXPECT_EQ(tokens[0].kind, Kind::Key) << key;
        EXPECT_EQ(vc::WriteDaduzUdara(tokens), key);
    }
}

TEST(DaduzUdaraNotation, TheDelayIsTheLeadingTokenOnly) {
    EXPECT_EQ(vc::DaduzUdaraDelay("{DELAY=120}<a>"), 120);
    EXPECT_EQ(vc::DaduzUdaraDelay("<a>{DELAY=120}"), 0);
    EXPECT_EQ(vc::DaduzUdaraDelay("Press DELAY now"), 0);
    EXPECT_EQ(vc::WithDaduzUdaraDelay("<a>", 40), "{DELAY=40}<a>");
    EXPECT_EQ(vc::WithDaduzUdaraDelay("{DELAY=40}<a>", 7), "{DELAY=7}<a>");
    // Text that mentions DELAY is left alone; the token goes in front.
    EXPECT_EQ(vc::WithDaduzUdaraDelay("DELAY {DELAY=3}", 9), "{DELAY=9}DELAY {DELAY=3}");
}

class DaduzUdaraDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = ts::MakeTempDir("daduz") + "/test.spm";
        ASSERT_NO_FATAL_FAILURE(
            ts::UseFreshDatabase(path_, 1, vc::schema::kInitialAdminPassword, session_));
        record_ = vc::CreateNewObject(session_, 7, 1);
        ASSERT_GT(record_, 0);
    }
    // Runs the export with `text`; returns the result and leaves the text in `text`.
    int Run(std::string& text) {
        int32_t result = 0;
        RunDaduzUdaraDlg(&result, &text, record_, path_);
        return result;
    }
    static std::vector<std::string> Entries(wxMenu* menu) {
        std::vector<std::string> entries;
        if (menu == nullptr) return entries;
        for (wxMenuItem* item : menu->GetMenuItems())
            entries.push_back(item->GetItemLabelText().utf8_string());
        return entries;
    }
    static void Choose(CDaduzUdaraDlg& dlg, wxMenu* menu, const std::string& entry) {
        ASSERT_NE(menu, nullptr);
        const int id = menu->FindItem(wxString::FromUTF8(entry));
        ASSERT_NE(id, wxNOT_FOUND) << entry;
        wxCommandEvent event(wxEVT_MENU, id);
        dlg.ProcessWindowEvent(event);
    }

    std::string path_;
    vc::SessionValues session_;
    int record_ = -1;
};

TEST_F(DaduzUdaraDlgTest, MenusInsertKeysAndFieldsAndTheTextReadsBack) {
    VC_REQUIRE_WX();
    vc::SetObjectFieldValue(session_, "My bank", record_, 1);
    vc::SetObjectFieldValue(session_, "https://bank.example/", record_, 100);
    vc::SetObjectFieldValue(session_, "", record_, 7);  // empty: not offered
    ASSERT_GT(vc::InsertCustomField(session_, record_, "alice", "username", "text", 1, 1), 0);
    ASSERT_GT(vc::InsertCustomField(session_, record_, "", "empty one", "string", 0, 1), 0);
    ASSERT_GT(
        vc::InsertCustomField(session_, record_, "01/02/2020 00:00:00", "a date", "date", 0, 1), 0);

    ts::DialogDriver driver;
    driver.OnDialog<CDaduzUdaraDlg>([](CDaduzUdaraDlg& dlg) {
        EXPECT_EQ(dlg.GetTitle(), "DaduzUdara template");
        auto* text = ts::Find<wxTextCtrl>(&dlg, CDaduzUdaraDlg::IDC_TEMPLATE);
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(ts::FindById(&dlg, CDaduzUdaraDlg::IDC_CUSTOM_FIELD)->IsEnabled());

        const auto keys = Entries(dlg.PrepareMenu(CDaduzUdaraDlg::Menu::Keys));
        ASSERT_EQ(keys.size(), 31u);
        EXPECT_EQ(keys.front(), "{ENTER}");
        EXPECT_EQ(keys[15], "{LEFT}");
        EXPECT_EQ(keys.back(), "{BREAK}");
        // Name and address: the other fields are empty, dates, or kept off the menu.
        EXPECT_EQ(Entries(dlg.PrepareMenu(CDaduzUdaraDlg::Menu::GeneralFields)),
                  (std::vector<std::string>{"Name", "WebForm URL"}));
        EXPECT_EQ(Entries(dlg.PrepareMenu(CDaduzUdaraDlg::Menu::CustomFields)),
                  std::vector<std::string>{"username"});

        text->SetInsertionPointEnd();
        Choose(dlg, dlg.PrepareMenu(CDaduzUdaraDlg::Menu::CustomFields), "username");
        Choose(dlg, dlg.PrepareMenu(CDaduzUdaraDlg::Menu::Keys), "{TAB}");
        ts::TypeText(text, "x{y}");
        Choose(dlg, dlg.PrepareMenu(CDaduzUdaraDlg::Menu::GeneralFields), "Name");
        // A selection is replaced by the entry.
        text->SetSelection(0, 6);
        Choose(dlg, dlg.PrepareMenu(CDaduzUdaraDlg::Menu::Keys), "{ESC}");
        Choose(dlg, dlg.PrepareMenu(CDaduzUdaraDlg::Menu::Keys), "{ENTER}");
        ts::Click(ts::FindById(&dlg, wxID_OK));
    });
    std::string text = "Hello ";
    EXPECT_EQ(Run(text), 1);
    EXPECT_EQ(text, "{ESC}{ENTER}<username>{TAB}x{y}<Name>");
    EXPECT_EQ(vc::ParseDaduzUdara(text), (Tokens{{Kind::Key, "ESC"},
                                                 {Kind::Key, "ENTER"},
                                                 {Kind::Field, "username"},
                                                 {Kind::Key, "TAB"},
                                                 {Kind::Text, "x{y}"},
                                                 {Kind::Field, "Name"}}));
}

// A file that is not a database: the field menus are refused with the error box each time they
// are asked for (once when the dialog opens, for the custom-field button); the keys still work.
TEST(DaduzUdaraDlg, AnUnreadableDatabaseLeavesOnlyTheKeysMenu) {
    VC_REQUIRE_WX();
    const std::string path = ts::MakeTempDir("daduz") + "/notes.spm";
    ASSERT_TRUE(ts::WriteFile(path, "plain text, no database\n"));
    ts::MessageRecorder recorder;
    auto* dlg = new CDaduzUdaraDlg(nullptr, 1, "", path);
    EXPECT_FALSE(ts::FindById(dlg, CDaduzUdaraDlg::IDC_CUSTOM_FIELD)->IsEnabled());
    EXPECT_EQ(dlg->PrepareMenu(CDaduzUdaraDlg::Menu::GeneralFields), nullptr);
    EXPECT_NE(dlg->PrepareMenu(CDaduzUdaraDlg::Menu::Keys), nullptr);
    dlg->Destroy();
    ASSERT_EQ(recorder.texts().size(), 2u);
    for (const std::string& text : recorder.texts()) {
        EXPECT_THAT(text, ::testing::StartsWith(vc::kErrorNoPrefix));
        EXPECT_THAT(text, ::testing::HasSubstr("not a database"));
        EXPECT_THAT(text, ::testing::EndsWith(" in function CDaduzUdaraDlg::OnBnClickedCustom()"));
    }
}

TEST_F(DaduzUdaraDlgTest, TypingSpeedAndLeadingDelayFollowEachOther) {
    VC_REQUIRE_WX();
    ts::DialogDriver driver;
    driver.OnMessage("Please enter an integer.", wxID_OK);
    driver.OnDialog<CDaduzUdaraDlg>([](CDaduzUdaraDlg& dlg) {
        // No custom field with a value: nothing to offer.
        EXPECT_FALSE(ts::FindById(&dlg, CDaduzUdaraDlg::IDC_CUSTOM_FIELD)->IsEnabled());
        wxWindow* speed = ts::FindById(&dlg, CDaduzUdaraDlg::IDC_SPEED);
        wxWindow* text = ts::FindById(&dlg, CDaduzUdaraDlg::IDC_TEMPLATE);
        EXPECT_EQ(ts::TextOf(speed), "0");
        ts::SetText(speed, "35");
        EXPECT_EQ(ts::TextOf(text), "{DELAY=35}<a>{TAB}");
        ts::SetText(speed, "350");
        EXPECT_EQ(ts::TextOf(text), "{DELAY=350}<a>{TAB}");
        ts::SetText(speed, "");  // nothing to read: refused, the template stays
        EXPECT_EQ(ts::TextOf(text), "{DELAY=350}<a>{TAB}");
        ts::SetText(text, "{DELAY=12}<b>");
        EXPECT_EQ(ts::TextOf(speed), "12");
        ts::Click(ts::FindById(&dlg, wxID_CANCEL));
    });
    std::string text = "<a>{TAB}";
    EXPECT_EQ(Run(text), 2);
    // Cancel hands the text back too; the caller ignores it.
    EXPECT_EQ(text, "{DELAY=12}<b>");
}

// A field menu offers at most 60 entries (one command id each), in field order.
TEST_F(DaduzUdaraDlgTest, AFieldMenuOffersSixtyEntries) {
    VC_REQUIRE_WX();
    for (int i = 1; i <= 61; ++i)
        ASSERT_GT(vc::InsertCustomField(session_, record_, "v", "field " + std::to_string(i),
                                        "string", 0, 1),
                  0);
    auto* dlg = new CDaduzUdaraDlg(nullptr, record_, "", path_);
    const auto entries = Entries(dlg->PrepareMenu(CDaduzUdaraDlg::Menu::CustomFields));
    ASSERT_EQ(entries.size(), 60u);
    EXPECT_EQ(entries.back(), "field 60");
    dlg->Destroy();
}

// The editor follows the theme of the settings file.
TEST_F(DaduzUdaraDlgTest, FollowsTheTheme) {
    VC_REQUIRE_WX();
    const vc::Setting& theme = vc::SettingNamed("General", "theme");
    const int before = vc::ReadSettingInt(theme);
    ASSERT_TRUE(vc::WriteSettingInt(theme, 2));
    auto* dlg = new CDaduzUdaraDlg(nullptr, record_, "", path_);
    EXPECT_EQ(dlg->GetBackgroundColour(), vc::ThemeBackground(2));
    dlg->Destroy();
    vc::WriteSettingInt(theme, before);
}

// The editor on screen, painted (VC_SCREENSHOT_DIR keeps the picture).
TEST_F(DaduzUdaraDlgTest, Screenshot) {
    VC_REQUIRE_WX();
    ts::DialogDriver driver;
    driver.OnDialog<CDaduzUdaraDlg>([](CDaduzUdaraDlg& dlg) {
        ts::ExpectScreenshot(&dlg, "daduz_udara.png");
        ts::Click(ts::FindById(&dlg, wxID_CANCEL));
    });
    std::string text = "{DELAY=20}<Name>{TAB}<username>{ENTER}";
    Run(text);
}

}  // namespace
