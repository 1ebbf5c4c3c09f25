// The logon dialog as a user meets it: the user list, wrong and right passwords, the duress
// password, the keyboard panel, the options menu.
#include "core/dialogs/options/db_properties_dlg.h"
#include "core/dialogs/options/options_sheet.h"
#include "core/settings/settings_file.h"
#include "core/dialogs/options/theme.h"
#include "core/dialogs/session/logon_dlg.h"
#include "core/dialogs/session/logon_keyboard.h"
#include "core/dialogs/session/app.h"
#include "core/dialogs/session/open_db.h"
#include "core/storage/user_keys.h"
#include "tests/session/logon_fixture.h"
#include "tests/support/dialog_driver.h"

#include <gmock/gmock.h>
#include <wx/app.h>
#include <wx/bmpcbox.h>
#include <wx/html/helpctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
namespace ts = testsupport;
using namespace logontest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using vc::CLogOnDlg;
using vc::CLogOnKeyboard;

// The dialog shows this same text for a mistyped password and for the duress password, so a
// bystander cannot tell the two apart and the tests expect it in both cases.
constexpr char kWrongPasswordText[] = "The password you have typed is incorrect.";

wxTextCtrl* Password(wxDialog& dlg) {
    return ts::Find<wxTextCtrl>(&dlg, CLogOnDlg::IDC_PASSWORD);
}

wxBitmapComboBox* UserList(wxDialog& dlg) {
    return ts::Find<wxBitmapComboBox>(&dlg, CLogOnDlg::IDC_USER_LIST);
}

// A character key of the panel by its plain caption.
int Key(const std::string& plain) {
    // The position in this table is the index handed to CharacterKeyId, so the order must follow
    // the panel's own numbering: "a" is entry 26 and gives CharacterKeyId(26). The loop runs to
    // the panel's key count, so the table must have at least that many entries.
    static const char* const kPlain[] = {
        "`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "\\", "q", "w",
        "e", "r", "t", "y", "u", "i", "o", "p", "[", "]", "a", "s", "d", "f",  "g", "h",
        "j", "k", "l", ";", "'", "z", "x", "c", "v", "b", "n", "m", ",", ".",  "/"};
    for (int i = 0; i < CLogOnKeyboard::kCharacterKeys; ++i)
        if (plain == kPlain[i]) return CLogOnKeyboard::CharacterKeyId(i);
    ADD_FAILURE() << "no key " << plain;
    return -1;
}

void Press(wxDialog& dlg, int id) {
    ts::Click(ts::FindById(&dlg, id));
}

// Chooses an item of the options menu, as a click on it does.
void ChooseMenu(CLogOnDlg& dlg, int id) {
    // The event goes straight to the dialog's handler instead of through a popup menu, which would
    // wait for a real click. ProcessEvent returns after the handler has run, so callers can check
    // the effect on the next line.
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(&dlg);
    dlg.GetEventHandler()->ProcessEvent(event);
}

bool MenuChecked(CLogOnDlg& dlg, int id) {
    // The menu is built anew for each question, so its check marks show the dialog's state at this
    // moment; the temporary menu is freed at the end of the statement.
    return dlg.CreateOptionsMenu()->IsChecked(id);
}

// Shows the dialog for `path` with `script` in its modal loop; returns the modal result.
int RunDialog(const std::string& path, std::function<void(CLogOnDlg&)> script,
              ts::DialogDriver& driver) {
    driver.OnDialog<CLogOnDlg>(script);
    const vc::SessionValues session;
    CLogOnDlg dialog(session, path);
    return dialog.ShowModal();
}

using LogOnDialog = LogonDatabaseTest;

TEST_F(LogOnDialog, ListsTheUsersTheVersionAllowsAndSelectsTheLastOrTheSecond) {
    // Ids follow the order of creation: the Administrator is 1, Bob 2 and Carol 3. The cases below
    // rely on these numbers.
    AddUser(path_, "Bob", "b0b", 3);
    AddUser(path_, "Carol", "c4rol", 14, "1");  // may not log on from version 5
    struct Case {
        const char* version;
        int lastUserId;
        std::vector<std::string> names;
        int selection;
        int userId;
    };
    // The selection is an index in the list, while the user id comes from the database. With
    // version 17 and last user 3, Carol is filtered out, id 3 is not found and the dialog falls
    // back to index 1, which is Bob with id 2. With version 4 and last user 99 the list has three
    // names, but the fallback is still index 1.
    const Case cases[] = {
        {"17", 1, {"Administrator", "Bob"}, 0, 1},
        {"17", 3, {"Administrator", "Bob"}, 1, 2},  // Carol is not listed: the second entry
        {"4", 3, {"Administrator", "Bob", "Carol"}, 2, 3},
        {"4", 99, {"Administrator", "Bob", "Carol"}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("version ") + c.version + ", lastuserid " +
                     std::to_string(c.lastUserId));
        // Both values are stored before RunDialog builds the dialog, because they decide which
        // names it lists and which one it selects at the start.
        SetPlainParam(path_, "dbversion", c.version);
        GeneralSettings().WriteInt("lastuserid", c.lastUserId);
        ts::DialogDriver driver;
        EXPECT_EQ(RunDialog(
                      path_,
                      [&](CLogOnDlg& dlg) {
                          wxBitmapComboBox* list = UserList(dlg);
                          std::vector<std::string> names;
                          for (unsigned i = 0; i < list->GetCount(); ++i)
                              names.push_back(list->GetString(i).utf8_string());
                          EXPECT_EQ(names, c.names);
                          EXPECT_TRUE(list->GetItemBitmap(1).IsOk());
                          EXPECT_EQ(list->GetSelection(), c.selection);
                          EXPECT_EQ(dlg.userId(), c.userId);
                          ts::Click(ts::FindById(&dlg, wxID_CANCEL));
                      },
                      driver),
                  wxID_CANCEL);
    }
}

TEST_F(LogOnDialog, ASingleListedUserWhoWasNotLastIsNotSelected) {
    // The fallback is the second entry, and a new database lists only the Administrator. With an
    // unknown last user there is nothing at index 1, so no entry is selected and the user id stays
    // at -1.
    GeneralSettings().WriteInt("lastuserid", 7);
    ts::DialogDriver driver;
    RunDialog(
        path_,
        [](CLogOnDlg& dlg) {
            EXPECT_EQ(UserList(dlg)->GetCount(), 1u);
            EXPECT_EQ(UserList(dlg)->GetSelection(), wxNOT_FOUND);
            EXPECT_EQ(dlg.userId(), -1);
            // OK without a user does nothing but stay open.
            ts::SetText(Password(dlg), kAdminPassword);
            ts::Click(ts::FindById(&dlg, wxID_OK));
            EXPECT_TRUE(dlg.IsModal());
            ts::Click(ts::FindById(&dlg, wxID_CANCEL));
        },
        driver);
    EXPECT_THAT(driver.Messages(), IsEmpty());
    // Even the Cancel leaves no event here, because there is no selected user to log it for; with
    // a user selected, a Cancel is logged.
    EXPECT_THAT(LogonEvents(path_), IsEmpty());
}

TEST_F(LogOnDialog, ChoosingAUserRemembersItAndMovesToThePassword) {
    const int bob = AddUser(path_, "Bob", "b0b");
    ts::DialogDriver driver;
    RunDialog(
        path_,
        [&](CLogOnDlg& dlg) {
            EXPECT_EQ(dlg.GetTitle().utf8_string(), "Log On to Zorvane (logon.spm)");
            // This holds only if Caps Lock is off when the test starts. The Caps Lock test further
            // down puts the key back as it found it.
            EXPECT_FALSE(ts::FindById(&dlg, CLogOnDlg::IDC_CAPS_WARNING)->IsShown());
            ts::Choose(UserList(dlg), "Bob");
            EXPECT_EQ(dlg.userId(), bob);
            EXPECT_EQ(wxWindow::FindFocus(), Password(dlg));
            ts::Click(ts::FindById(&dlg, wxID_CANCEL));
        },
        driver);
    // The choice is stored although the dialog was cancelled, so remembering the user does not
    // depend on a successful logon.
    EXPECT_EQ(GeneralSettings().GetInt("lastuserid", 0), bob);
}

TEST_F(LogOnDialog, WrongPasswordsAreLoggedAndReportedUntilTheRightOne) {
    const int bob = AddUser(path_, "Bob", "b0b");
    GeneralSettings().WriteInt("lastuserid", bob);
    ts::DialogDriver driver;
    driver.OnMessage(kWrongPasswordText).OnMessage(kWrongPasswordText);
    driver.OnDialog<CLogOnDlg>([](CLogOnDlg& dlg) {
        for (const char* wrong : {"bob", "B0B"}) {
            ts::SetText(Password(dlg), wrong);
            ts::Click(ts::FindById(&dlg, wxID_OK));
            EXPECT_TRUE(dlg.IsModal());
            EXPECT_EQ(ts::TextOf(Password(dlg)), wrong);  // the typed text stays, selected
            long from = -1, to = -1;
            Password(dlg)->GetSelection(&from, &to);
            EXPECT_EQ(from, 0);
            EXPECT_EQ(to, static_cast<long>(std::string(wrong).size()));
        }
        ts::SetText(Password(dlg), "b0b");
        ts::Click(ts::FindById(&dlg, wxID_OK));
    });
    std::string key = "before";
    int32_t userId = 0, loggedOn = 0;
    vc::SessionValues session;
    vc::LogOnWithDialog(session, path_, key, userId, loggedOn);
    EXPECT_EQ(loggedOn, 1);
    EXPECT_EQ(userId, bob);
    vc::CppSQLite3DB db;
    db.Open(path_);
    EXPECT_EQ(vc::OpenUserKey(3, vc::ReadUserKeyColumns(db, bob).value(), "b0b"), key)
        << "the logon moved Bob to a file key of his own";
    EXPECT_EQ(driver.Messages().size(), 2u);
    EXPECT_THAT(LogonEvents(path_), ElementsAre(Pair(bob, "Wrong password"),
                                                Pair(bob, "Wrong password"), Pair(bob, "OK")));
}

TEST_F(LogOnDialog, CancelLeavesKeyAndUserAndLogsTheSelectedUser) {
    ts::DialogDriver driver;
    driver.OnDialog<CLogOnDlg>([](CLogOnDlg& dlg) { ts::Click(ts::FindById(&dlg, wxID_CANCEL)); });
    std::string key = "kept";
    int32_t userId = 42, loggedOn = 1;
    vc::SessionValues session;
    vc::LogOnWithDialog(session, path_, key, userId, loggedOn);
    EXPECT_EQ(loggedOn, 0);
    EXPECT_EQ(key, "kept");
    EXPECT_EQ(userId, 42);
    EXPECT_THAT(LogonEvents(path_), ElementsAre(Pair(1, "Cancel")));
}

// The duress password and what the database configures for it.
class Duress : public LogOnDialog {
protected:
    void SetUp() override {
        LogOnDialog::SetUp();
        // A skip inside the base SetUp returns only from that function, so without this check the
        // rest of the setup would still run.
        if (IsSkipped()) return;
        const std::string dir = testsupport::MakeTempDir("duress");
        backups_ = dir + "/backups [1]/";  // glob characters in the folder name match themselves
        fs::create_directories(backups_);
        for (const char* name : {"a.buspm", "2024-01-01.buspm", "keep.txt"})
            ASSERT_TRUE(testsupport::WriteFile(backups_ + name, "backup"));
        ASSERT_TRUE(vc::WriteSettingText(vc::SettingNamed("BackUp", "path"), backups_));
        listed_ = dir + "/secret.txt";
        ASSERT_TRUE(testsupport::WriteFile(listed_, "secret"));
        // The password "ddp" and the switch "ddsdof" are left unset here, so each test chooses its
        // own duress password and whether the database file is wiped as well.
        SetPlainParam(path_, "dddf&fpath1", listed_);
        SetPlainParam(path_, "ddsdbf", "1");
    }

    // Types `password` once, then cancels; returns whether the dialog logged on.
    bool TypeOnce(const std::string& password, bool expectWrong) {
        ts::DialogDriver driver;
        if (expectWrong) driver.OnMessage(kWrongPasswordText);
        driver.OnDialog<CLogOnDlg>([&](CLogOnDlg& dlg) {
            ts::SetText(Password(dlg), password);
            ts::Click(ts::FindById(&dlg, wxID_OK));
            if (dlg.IsModal()) ts::Click(ts::FindById(&dlg, wxID_CANCEL));
        });
        std::string key;
        int32_t userId = 0, loggedOn = 0;
        vc::SessionValues session;
        vc::LogOnWithDialog(session, path_, key, userId, loggedOn);
        return loggedOn == 1;
    }

    std::string backups_, listed_;
};

TEST_F(Duress, WipesTheConfiguredFilesAndTheDatabaseWithoutRecreatingIt) {
    SetPlainParam(path_, "ddp", "panic!");
    SetPlainParam(path_, "ddsdof", "1");
    // The duress password, then the right one in the same dialog: once the file is gone, every
    // password is wrong and nothing opens (or makes) a database there.
    ts::DialogDriver driver;
    driver.OnMessage(kWrongPasswordText).OnMessage(kWrongPasswordText);
    driver.OnDialog<CLogOnDlg>([](CLogOnDlg& dlg) {
        for (const char* password : {"panic!", kAdminPassword}) {
            ts::SetText(Password(dlg), password);
            ts::Click(ts::FindById(&dlg, wxID_OK));
            EXPECT_TRUE(dlg.IsModal()) << password;
        }
        ts::Click(ts::FindById(&dlg, wxID_CANCEL));
    });
    std::string key;
    int32_t userId = 0, loggedOn = 0;
    vc::SessionValues session;
    vc::LogOnWithDialog(session, path_, key, userId, loggedOn);
    EXPECT_EQ(loggedOn, 0);
    EXPECT_EQ(driver.Messages().size(), 2u);
    EXPECT_FALSE(fs::exists(backups_ + "a.buspm"));
    EXPECT_FALSE(fs::exists(backups_ + "2024-01-01.buspm"));
    EXPECT_TRUE(fs::exists(backups_ + "keep.txt"));
    EXPECT_FALSE(fs::exists(listed_));
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(Duress, ARightPasswordThatIsAlsoTheDuressPasswordLogsOnAfterTheWipe) {
    SetPlainParam(path_, "ddp", kAdminPassword);  // 5 characters; "ddsdof" is not set
    // One password does both jobs: the files are wiped and the logon still succeeds, without the
    // message about a wrong password. The database has to survive the wipe for this to work, which
    // is why "ddsdof" stays unset.
    EXPECT_TRUE(TypeOnce(kAdminPassword, false));
    EXPECT_FALSE(fs::exists(listed_));
    EXPECT_TRUE(fs::exists(path_));
    // The log shows an ordinary logon and nothing about the wipe.
    EXPECT_THAT(LogonEvents(path_), ElementsAre(Pair(1, "OK")));
}

TEST_F(Duress, AFourCharacterDuressPasswordNeverActs) {
    // Four characters is just under the limit: the five-character password of the test above does
    // act. Everything is switched on here, so the length alone holds the wipe back, and the entry
    // is handled and logged as any wrong password.
    SetPlainParam(path_, "ddp", "abcd");
    SetPlainParam(path_, "ddsdof", "1");
    EXPECT_FALSE(TypeOnce("abcd", true));
    EXPECT_TRUE(fs::exists(listed_));
    EXPECT_TRUE(fs::exists(backups_ + "a.buspm"));
    EXPECT_TRUE(fs::exists(path_));
    EXPECT_THAT(LogonEvents(path_), ElementsAre(Pair(1, "Wrong password"), Pair(1, "Cancel")));
}

TEST_F(LogOnDialog, KeyboardKeysTypeWithShiftForOneKeyCapsUntilReleasedAndEditTheText) {
    GeneralSettings().WriteInt("showkeyboard", 1);
    ts::DialogDriver driver;
    const int result = RunDialog(
        path_,
        [](CLogOnDlg& dlg) {
            ASSERT_TRUE(dlg.keyboardShown());
            wxTextCtrl* password = Password(dlg);
            Press(dlg, CLogOnKeyboard::IDC_SHIFT);
            // Shift changes the captions on the keys as well as what they type, so the caption
            // tells whether Shift is still on.
            EXPECT_EQ(ts::TextOf(ts::FindById(&dlg, Key("a"))), "A");
            Press(dlg, Key("a"));
            EXPECT_EQ(ts::TextOf(password), "A");
            EXPECT_EQ(ts::TextOf(ts::FindById(&dlg, Key("a"))), "a");  // Shift went off

            // Caps and Shift cancel out, giving "a"; that key uses up Shift, so the next one types
            // "B" under Caps alone. With Caps off and Shift on again, "7" gives "&", and the space
            // completes "AaB& ".
            Press(dlg, CLogOnKeyboard::IDC_CAPS);
            Press(dlg, CLogOnKeyboard::IDC_SHIFT);
            Press(dlg, Key("a"));  // Caps and Shift: plain
            Press(dlg, Key("b"));  // Caps alone
            Press(dlg, CLogOnKeyboard::IDC_CAPS);
            Press(dlg, CLogOnKeyboard::IDC_SHIFT);
            Press(dlg, Key("7"));
            Press(dlg, CLogOnKeyboard::IDC_SPACE);
            EXPECT_EQ(ts::TextOf(password), "AaB& ");

            // Keys type at the caret and not at the end: "1" at position 1 makes "A1aB& ". The "z"
            // then replaces positions 3 to 5, which leaves "A1az " with the caret at 4, right
            // after the new character.
            password->SetInsertionPoint(1);
            Press(dlg, Key("1"));
            password->SetSelection(3, 5);  // "B&"
            Press(dlg, Key("z"));
            EXPECT_EQ(ts::TextOf(password), "A1az ");
            EXPECT_EQ(password->GetInsertionPoint(), 4);
            // Clicking a key must not keep the focus on the panel, or the user could not go on
            // typing on the real keyboard.
            EXPECT_EQ(wxWindow::FindFocus(), password);

            // Space uses up a one-shot Shift like any character key.
            password->SetInsertionPointEnd();
            Press(dlg, CLogOnKeyboard::IDC_SHIFT);
            Press(dlg, CLogOnKeyboard::IDC_SPACE);
            Press(dlg, Key("q"));
            // The "q" is lower case because the space before it has used up Shift.
            EXPECT_EQ(ts::TextOf(password), "A1az  q");

            // Backspace removes the character before the caret, or the selection.
            password->SetInsertionPoint(2);
            // With the caret at 2 the "1" goes and the caret moves back to 1. Positions 2 to 5 of
            // "Aaz  q" are the "z" and both spaces, so one press on the selection leaves "Aaq".
            Press(dlg, CLogOnKeyboard::IDC_BACKSPACE);
            EXPECT_EQ(ts::TextOf(password), "Aaz  q");
            EXPECT_EQ(password->GetInsertionPoint(), 1);
            password->SetSelection(2, 5);
            Press(dlg, CLogOnKeyboard::IDC_BACKSPACE);
            EXPECT_EQ(ts::TextOf(password), "Aaq");
            password->SetInsertionPoint(0);
            Press(dlg, CLogOnKeyboard::IDC_BACKSPACE);  // nothing before the caret
            EXPECT_EQ(ts::TextOf(password), "Aaq");
            EXPECT_EQ(wxWindow::FindFocus(), password);

            // Enter logs on as OK does.
            ts::SetText(password, kAdminPassword);
            Press(dlg, CLogOnKeyboard::IDC_ENTER);
        },
        driver);
    EXPECT_EQ(result, wxID_OK);
}

TEST_F(LogOnDialog, OnScreenKeyboardTogglesThePanelByItsHeightAndIsRemembered) {
    ts::DialogDriver driver;
    RunDialog(
        path_,
        [](CLogOnDlg& dlg) {
            EXPECT_FALSE(dlg.keyboardShown());
            EXPECT_FALSE(MenuChecked(dlg, CLogOnDlg::ID_ONSCREEN_KEYBOARD));
            const int height = dlg.GetSize().y;
            ChooseMenu(dlg, CLogOnDlg::ID_ONSCREEN_KEYBOARD);
            EXPECT_TRUE(dlg.keyboardShown());
            EXPECT_TRUE(ts::FindById(&dlg, CLogOnKeyboard::IDC_SPACE)->IsShownOnScreen());
            // The window grows by exactly the panel's share and shrinks back by the same amount,
            // so repeated toggling does not make its height drift.
            EXPECT_EQ(dlg.GetSize().y, height + CLogOnKeyboard::kKeyboardShare);
            EXPECT_TRUE(MenuChecked(dlg, CLogOnDlg::ID_ONSCREEN_KEYBOARD));
            ChooseMenu(dlg, CLogOnDlg::ID_ONSCREEN_KEYBOARD);
            EXPECT_FALSE(dlg.keyboardShown());
            EXPECT_EQ(dlg.GetSize().y, height);
            // The third toggle leaves the panel on as the dialog closes, so that the second dialog
            // below can show that the state was stored.
            ChooseMenu(dlg, CLogOnDlg::ID_ONSCREEN_KEYBOARD);
            ts::Click(ts::FindById(&dlg, wxID_CANCEL));
        },
        driver);
    EXPECT_EQ(GeneralSettings().GetInt("showkeyboard", 0), 1);
    RunDialog(
        path_,
        [](CLogOnDlg& dlg) {
            EXPECT_TRUE(dlg.keyboardShown());
            ts::Click(ts::FindById(&dlg, wxID_CANCEL));
        },
        driver);
}

TEST_F(LogOnDialog, ShowPasswordUnmasksTheTypedTextForThisLogonOnly) {
    ts::DialogDriver driver;
    RunDialog(
        path_,
        [](CLogOnDlg& dlg) {
            std::unique_ptr<wxMenu> menu = dlg.CreateOptionsMenu();
            // The two switches, a separator, "Startup Options..." and "Properties".
            ASSERT_EQ(menu->GetMenuItemCount(), 5u);
            EXPECT_TRUE(menu->FindItemByPosition(2)->IsSeparator());
            EXPECT_EQ(menu->GetLabelText(CLogOnDlg::ID_ONSCREEN_KEYBOARD), "On-screen Keyboard");
            EXPECT_EQ(menu->GetLabelText(CLogOnDlg::ID_SHOW_PASSWORD), "Show Password");
            EXPECT_TRUE(Password(dlg)->HasFlag(wxTE_PASSWORD));
            ts::TypeText(Password(dlg), "s3cret");
            ChooseMenu(dlg, CLogOnDlg::ID_SHOW_PASSWORD);
            // The field is looked up again after each toggle, so these checks hold whether the
            // dialog restyles the control or puts a new one in its place. In either case the typed
            // text and the focus must survive.
            EXPECT_FALSE(Password(dlg)->HasFlag(wxTE_PASSWORD));
            EXPECT_EQ(ts::TextOf(Password(dlg)), "s3cret");
            EXPECT_TRUE(MenuChecked(dlg, CLogOnDlg::ID_SHOW_PASSWORD));
            EXPECT_EQ(wxWindow::FindFocus(), Password(dlg));
            ChooseMenu(dlg, CLogOnDlg::ID_SHOW_PASSWORD);
            EXPECT_TRUE(Password(dlg)->HasFlag(wxTE_PASSWORD));
            EXPECT_FALSE(MenuChecked(dlg, CLogOnDlg::ID_SHOW_PASSWORD));
            ChooseMenu(dlg, CLogOnDlg::ID_SHOW_PASSWORD);  // left plain when closing
            ts::Click(ts::FindById(&dlg, wxID_CANCEL));
        },
        driver);
    // The next logon starts masked, even with the old setting asking for plain text.
    ResetLogonSettings(1, 0, 1);
    RunDialog(
        path_,
        [](CLogOnDlg& dlg) {
            EXPECT_TRUE(Password(dlg)->HasFlag(wxTE_PASSWORD));
            EXPECT_FALSE(MenuChecked(dlg, CLogOnDlg::ID_SHOW_PASSWORD));
            ts::Click(ts::FindById(&dlg, wxID_CANCEL));
        },
        driver);
}

// Every control gets at least the height it asks for, and the keyboard's lowest row lies
// inside the window: nothing is squeezed into a strip or cut off.
void ExpectNothingSqueezed(CLogOnDlg& dlg) {
    for (int id : {int(wxID_OK), int(wxID_CANCEL), int(CLogOnDlg::IDC_PASSWORD)}) {
        wxWindow* control = ts::FindById(&dlg, id);
        EXPECT_GE(control->GetSize().y, control->GetBestSize().y) << "control " << id;
    }
    // The client area must hold at least the minimum size the sizer works out for its contents; in
    // a smaller one, controls would overlap or be cut off.
    EXPECT_GE(dlg.GetClientSize().y, dlg.GetSizer()->GetMinSize().y);
    // The keys of a hidden panel have no place in the layout, so their positions would say
    // nothing.
    if (!dlg.keyboardShown()) return;
    for (int id : {int(CLogOnKeyboard::IDC_SPACE), int(CLogOnKeyboard::IDC_ENTER)}) {
        wxWindow* key = ts::FindById(&dlg, id);
        // A key's own position is relative to the panel that holds it, so it is converted through
        // screen coordinates before it is compared with the dialog's client area.
        const wxRect inDialog(dlg.ScreenToClient(key->GetScreenPosition()), key->GetSize());
        EXPECT_TRUE(wxRect(dlg.GetClientSize()).Contains(inDialog)) << "key " << id;
        // GetRect is relative to the parent, so this compares the key with its panel: a key can
        // lie inside the dialog and still be clipped by a panel that is too low.
        EXPECT_LE(key->GetRect().GetBottom(), key->GetParent()->GetClientSize().y) << "key " << id;
    }
}

TEST_F(LogOnDialog, LaysOutAtItsNaturalSizeWithAndWithoutTheKeyboard) {
    ts::DialogDriver driver;
    // Starting with and without the panel and toggling once in each run covers four layouts: both
    // as first built and both as reached by resizing an open dialog.
    for (int shown : {0, 1}) {
        SCOPED_TRACE(shown);
        GeneralSettings().WriteInt("showkeyboard", shown);
        RunDialog(
            path_,
            [shown](CLogOnDlg& dlg) {
                ts::Pump(200);
                ExpectNothingSqueezed(dlg);
                if (const char* out = std::getenv("VC_SCREENSHOT_DIR"))
                    ts::SaveScreenshot(&dlg, std::string(out) + "/logon_dialog_keyboard" +
                                                 std::to_string(shown) + ".png");
                ChooseMenu(dlg, CLogOnDlg::ID_ONSCREEN_KEYBOARD);
                ts::Pump(200);
                ExpectNothingSqueezed(dlg);
                // The second toggle puts the panel back to the state it had when the dialog
                // opened.
                ChooseMenu(dlg, CLogOnDlg::ID_ONSCREEN_KEYBOARD);
                ts::Click(ts::FindById(&dlg, wxID_CANCEL));
            },
            driver);
    }
}

TEST_F(LogOnDialog, TheCapsLockWarningFollowsTheCapsLockKey) {
    ts::DialogDriver driver;
    RunDialog(
        path_,
        [](CLogOnDlg& dlg) {
            wxWindow* warning = ts::FindById(&dlg, CLogOnDlg::IDC_CAPS_WARNING);
            EXPECT_EQ(warning->IsShown(), wxGetKeyState(WXK_CAPITAL));
            const bool before = wxGetKeyState(WXK_CAPITAL);
            wxUIActionSimulator keyboard;
            for (bool expected : {!before, before}) {
                Password(dlg)->SetFocus();
                keyboard.Char(WXK_CAPITAL);
                // The key goes through the X server before the dialog hears of it.
                EXPECT_TRUE(ts::PumpUntil([&] { return warning->IsShown() == expected; }, 5));
            }
            ts::Click(ts::FindById(&dlg, wxID_CANCEL));
        },
        driver);
}

TEST_F(LogOnDialog, F1OpensTheLogonHelp) {
    ts::DialogDriver driver;
    RunDialog(
        path_,
        [](CLogOnDlg& dlg) {
            // The help window runs its own modal loop over the dialog: look at it and
            // close it from inside that loop.
            std::string page;
            // The callback has to be queued before F1 is pressed, since the key press does not
            // return while the help window is open. It fills "page" by reference, which is still
            // in scope because the callback runs during that key press.
            wxTheApp->CallAfter([&page] {
                wxHtmlHelpFrame* frame = vc::TheApp().Help().GetFrame();
                // Without a help frame "page" stays empty, and the check after the key press fails
                // instead of this callback crashing.
                if (frame == nullptr) return;
                page = frame->GetHelpWindow()->GetHtmlWindow()->GetOpenedPage().utf8_string();
                frame->Close(true);
            });
            ts::PressKey(Password(dlg), WXK_F1);
            EXPECT_THAT(page, ::testing::EndsWith("logon.htm"));
            ts::Click(ts::FindById(&dlg, wxID_CANCEL));
        },
        driver);
    ts::Pump(100);
}

// The dialog with its keyboard on screen, painted (VC_SCREENSHOT_DIR keeps the picture).
TEST_F(LogOnDialog, Screenshot) {
    AddUser(path_, "Bob", "b0b", 3);
    GeneralSettings().WriteInt("showkeyboard", 1);
    ts::DialogDriver driver;
    RunDialog(
        path_,
        [](CLogOnDlg& dlg) {
            // Shift lasts for one key, so "p" types a capital and "4" is typed plain. The picture
            // then shows the panel with Shift already off.
            Press(dlg, CLogOnKeyboard::IDC_SHIFT);
            Press(dlg, Key("p"));
            Press(dlg, Key("4"));
            dlg.Move(0, 0);  // a known place: the grab is taken where wx thinks the window is
            ts::Pump(300);
            ts::ExpectScreenshot(&dlg, "logon_dialog.png");
            ts::Click(ts::FindById(&dlg, wxID_CANCEL));
        },
        driver);
}

}  // namespace

namespace {

// "Startup Options..." opens the options with the Startup page alone; "Properties" shows the
// database's properties read-only (nobody is logged on yet); both return to the logon.
TEST_F(LogOnDialog, OptionsMenuOpensStartupOptionsAndReadOnlyProperties) {
    ts::DialogDriver driver;
    // Both handlers are registered before the logon dialog opens, because the two windows appear
    // inside its script: each ChooseMenu returns only after the window it opened has been closed.
    driver.OnDialog<vc::COptionsSheet>([](vc::COptionsSheet& sheet) {
        // The count is asserted, not just expected, because the next line reads the first page.
        ASSERT_EQ(sheet.OptionPages().size(), 1u);
        EXPECT_EQ(sheet.OptionPages()[0]->Caption(), "General Preferences::Startup");
        EXPECT_EQ(sheet.GetTitle(), "Options");
        ts::Click(ts::FindById(&sheet, wxID_CANCEL));
    });
    driver.OnDialog<vc::CDBPropertiesDlg>([](vc::CDBPropertiesDlg& dlg) {
        // Compacting would change the database, so it is disabled here along with editing of the
        // title.
        EXPECT_FALSE(ts::FindById(&dlg, vc::CDBPropertiesDlg::IDC_COMPACT)->IsEnabled());
        auto* title = ts::Find<wxTextCtrl>(&dlg, vc::CDBPropertiesPageSummaryDlg::kFirstField);
        ASSERT_NE(title, nullptr);
        EXPECT_FALSE(title->IsEditable());
        ts::Click(ts::FindById(&dlg, wxID_OK));
    });
    const int result = RunDialog(
        path_,
        [](CLogOnDlg& dlg) {
            std::unique_ptr<wxMenu> menu = dlg.CreateOptionsMenu();
            EXPECT_EQ(menu->GetLabelText(CLogOnDlg::ID_STARTUP_OPTIONS), "Startup Options...");
            EXPECT_EQ(menu->GetLabelText(CLogOnDlg::ID_PROPERTIES), "Properties");
            ChooseMenu(dlg, CLogOnDlg::ID_STARTUP_OPTIONS);
            ChooseMenu(dlg, CLogOnDlg::ID_PROPERTIES);
            EXPECT_TRUE(dlg.IsShown());
            ts::Click(ts::FindById(&dlg, wxID_CANCEL));
        },
        driver);
    EXPECT_EQ(result, wxID_CANCEL);
}

// The dialog takes the theme of the settings file; the desktop's own look for theme 4 and any
// value outside 1-3.
TEST_F(LogOnDialog, FollowsTheThemeSetting) {
    // Each call stores the theme and then opens a new dialog, whose background is read while it is
    // up; the colour is copied out before the dialog closes.
    const auto background = [this](int stored) {
        vc::WriteSettingInt(vc::SettingNamed("General", "theme"), stored);
        wxColour colour;
        ts::DialogDriver driver;
        RunDialog(
            path_,
            [&colour](CLogOnDlg& dlg) {
                colour = dlg.GetBackgroundColour();
                ts::Click(ts::FindById(&dlg, wxID_CANCEL));
            },
            driver);
        return colour;
    };
    // The desktop's own colour is not known in advance, so the one shown under theme 4 serves as
    // the reference for the out-of-range values.
    const wxColour native = background(4);
    EXPECT_EQ(background(1), vc::ThemeBackground(1));
    EXPECT_EQ(background(3), vc::ThemeBackground(3));
    // If the themes shared one colour, a dialog that ignored the setting could pass the checks
    // above.
    EXPECT_NE(vc::ThemeBackground(1), vc::ThemeBackground(2));
    // 9 and 0 lie on either side of the range 1 to 3, so both ends of the fallback are covered.
    EXPECT_EQ(background(9), native);
    EXPECT_EQ(background(0), native);
}

}  // namespace
