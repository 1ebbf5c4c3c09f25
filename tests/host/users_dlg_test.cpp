// User administration and changing one's password from the main window, as a user does it:
// the menu, the dialogs, the messages, and what a later logon finds.
#include "host/main_window/change_password_dlg.h"
#include "core/dialogs/tools/strength_meter.h"
#include "host/main_window/main_wnd.h"
#include "host/main_window/user_dlg.h"
#include "host/main_window/users_dlg.h"

#include "core/session/open_database.h"
#include "core/storage/database_error.h"
#include "core/storage/encryption.h"
#include "core/storage/params.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/users.h"
#include "platform/win/host_session_objects.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using host::CMainWnd;
using testsupport::Click;
using testsupport::FindByLabel;
using testsupport::FindByName;

constexpr char kAdminKey[] = "admin";  // the template administrator's initial password
constexpr int kAdmin = 1;
// Together these name one value in the template, which the password test reads back under the new
// key and expects to be 01/15/2024 09:30:00.
constexpr int kSampleRecord = 5;
constexpr int kCreatedField = 3;  // under the master key

// Opens a connection of its own, so it sees what has been committed to the file even while a
// dialog is still open. The user must exist, since the row is read without a check for the end of
// the result.
std::string CheckString(const std::string& path, int userId) {
    vc::CppSQLite3DB db;
    db.Open(path);
    return db.Query("SELECT check_string FROM user WHERE user_id = ?", {userId}).GetText(0);
}

// With VC_SCREENSHOT_DIR set, saves what the window shows there.
void Screenshot(wxWindow* window, const std::string& name) {
    // Without the variable this does nothing, so no test may rely on the 300 ms of event handling
    // that come with a screenshot.
    if (const char* out = std::getenv("VC_SCREENSHOT_DIR")) {
        testsupport::Pump(300);
        EXPECT_TRUE(testsupport::SaveScreenshot(window, std::string(out) + "/" + name));
    }
}

std::string Cell(wxListCtrl* list, long row, int column) {
    return list->GetItemText(row, column).utf8_string();
}

// A fresh template database, its administrator logged on in the main window.
class UserCommands : public ::testing::Test {
protected:
    void SetUp() override {
        VC_REQUIRE_WX();
        path_ = testsupport::MakeTempDir("users_dlg") + "/test.spm";
        // A fatal failure inside MakeTemplateCopy leaves only that function; this wrapper makes
        // SetUp stop too, before the rights are read from a file that may not be there.
        ASSERT_NO_FATAL_FAILURE(testsupport::MakeTemplateCopy(path_));
        // The rights are loaded here but the window is opened by each test, so a test can change
        // rights_ before OpenWindow hands them to the window.
        rights_ = vc::LoadUserParam(kAdmin, path_);
    }

    // window_ stays null when SetUp stopped early or the test works without a main window.
    // wxWidgets deletes a top-level window only after Destroy() has returned, during event
    // handling, so the events are pumped before the next test begins.
    void TearDown() override {
        if (window_) {
            window_->Hide();
            window_->Destroy();
        }
        testsupport::Pump(200);
    }

    void OpenWindow(const std::string& key) {
        window_ = new CMainWnd(path_, key, kAdmin, rights_);
        window_->Show();
        testsupport::Pump(200);
    }

    // Sends the menu event straight to the window, without asking whether the item is enabled. A
    // modal dialog runs inside ProcessWindowEvent, so the call returns only after the dialogs it
    // opened are closed.
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(window_);
        window_->ProcessWindowEvent(event);
        testsupport::Pump(50);
    }

    // The enabled state comes from update-UI handlers, which otherwise run when the program is
    // idle or a menu opens. They are run by hand here so that the answer is not left over from an
    // earlier state.
    bool MenuEnabled(int id) {
        window_->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        wxMenuBar* bar = window_->GetMenuBar();
        for (size_t i = 0; i < bar->GetMenuCount(); ++i) bar->GetMenu(i)->UpdateUI();
        return bar->IsEnabled(id);
    }

    std::string path_;
    vc::Rights rights_{};
    CMainWnd* window_ = nullptr;
};

TEST_F(UserCommands, AddChangeAndRemoveAUser) {
    OpenWindow(kAdminKey);
    ASSERT_TRUE(MenuEnabled(CMainWnd::ID_USERS));
    int annId = 0;
    testsupport::DialogDriver driver;
    driver.OnDialog<host::CUsersDlg>([&](host::CUsersDlg& dlg) {
        auto* list = dynamic_cast<wxListCtrl*>(FindByName(&dlg, "users"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(Cell(list, 0, 0), vc::schema::kAdminName);
        EXPECT_EQ(Cell(list, 0, 1), "Administer users, Edit records, Delete web forms");
        // Every column is seen whole, the buttons beside the list.
        int columns = 0;
        for (int c = 0; c < list->GetColumnCount(); ++c) columns += list->GetColumnWidth(c);
        EXPECT_GE(list->GetClientSize().x, columns);
        // (with room for the cell's padding, which GTK draws inside the column)
        EXPECT_LE(list->GetTextExtent(list->GetItemText(0, 1)).x + list->FromDIP(24),
                  list->GetColumnWidth(1));
        EXPECT_GE(FindByLabel(&dlg, "Add...")->GetPosition().x, list->GetRect().GetRight());
        Screenshot(&dlg, "users_dlg.png");

        Click(FindByLabel(&dlg, "Add..."));  // the CUserDlg script below
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(Cell(list, 1, 0), "Ann");
        EXPECT_EQ(Cell(list, 1, 1), "Edit records, Delete web forms");
        EXPECT_EQ(Cell(list, 1, 2), "Hidden");
        annId = dlg.Users().at(1).id;
        EXPECT_TRUE(vc::VerifyCheckString("ann's pw", CheckString(path_, annId)));

        testsupport::SelectListItem(list, 1);
        Click(FindByLabel(&dlg, "Rights..."));
        EXPECT_EQ(Cell(list, 1, 1), "Administer users, Edit records, Delete web forms");
        EXPECT_EQ(Cell(list, 1, 2), "Listed");

        // Nobody removes themselves; Ann goes after the question.
        testsupport::SelectListItem(list, 0);
        Click(FindByLabel(&dlg, "Remove"));
        testsupport::SelectListItem(list, 1);
        Click(FindByLabel(&dlg, "Remove"));
        EXPECT_EQ(list->GetItemCount(), 1);
        Click(FindByLabel(&dlg, "Close"));
    });
    driver.OnDialog<host::CUserDlg>([&](host::CUserDlg& dlg) {
        EXPECT_EQ(dlg.GetTitle(), "Add User");
        testsupport::SetText(FindByName(&dlg, "name"), "Ann");
        testsupport::SetText(FindByName(&dlg, "password"), "ann's pw");
        testsupport::SetText(FindByName(&dlg, "again"), "ann's pv");
        // A new user does not administer users unless given the right.
        EXPECT_EQ(testsupport::TextOf(FindByName(&dlg, "administer")), "Administer users");
        EXPECT_FALSE(dynamic_cast<wxCheckBox*>(FindByName(&dlg, "administer"))->GetValue());
        EXPECT_TRUE(dynamic_cast<wxCheckBox*>(FindByName(&dlg, "edit"))->GetValue());
        testsupport::SetChecked(FindByName(&dlg, "listed"), false);
        Screenshot(&dlg, "user_dlg.png");
        Click(testsupport::FindById(&dlg, wxID_OK));  // the passwords differ: it stays
        // A short one needs a yes; the meter under it says how weak it is.
        testsupport::SetText(FindByName(&dlg, "password"), "ann");
        testsupport::SetText(FindByName(&dlg, "again"), "ann");
        auto* meter = dynamic_cast<vc::CStrengthMeter*>(FindByName(&dlg, "strength"));
        ASSERT_NE(meter, nullptr);
        EXPECT_EQ(meter->Text().rfind("Very weak", 0), 0u) << meter->Text();
        Click(testsupport::FindById(&dlg, wxID_OK));
        EXPECT_TRUE(dlg.IsModal());
        testsupport::SetText(FindByName(&dlg, "password"), "ann's pw");
        testsupport::SetText(FindByName(&dlg, "again"), "ann's pw");
        Click(testsupport::FindById(&dlg, wxID_OK));
    });
    driver.OnMessage("The two passwords differ", wxID_OK);
    driver.OnMessage("The password has fewer than 8 characters", wxID_NO);
    driver.OnDialog<host::CUserDlg>([&](host::CUserDlg& dlg) {
        EXPECT_EQ(dlg.GetTitle(), "User Rights");
        EXPECT_EQ(testsupport::TextOf(FindByName(&dlg, "name")), "Ann");
        EXPECT_EQ(FindByName(&dlg, "password"), nullptr);
        testsupport::SetChecked(FindByName(&dlg, "administer"), true);
        testsupport::SetChecked(FindByName(&dlg, "listed"), true);
        Click(testsupport::FindById(&dlg, wxID_OK));
    });
    driver.OnMessage("You are logged on as", wxID_OK);
    driver.OnMessage("Remove the user \"Ann\"?", wxID_YES);
    Command(CMainWnd::ID_USERS);
    driver.Verify();
    ASSERT_GT(annId, kAdmin);

    // Ann can no longer log on.
    std::string key = "ann's pw";
    int32_t userId = annId;
    int32_t loggedOn = 0;
    vc::Rights rights{};
    vc::OpenDatabase(
        path_, key, userId, loggedOn, true, rights,
        [](const std::string&, int32_t&) { return std::nullopt; }, vc::ShowStorageError);
    EXPECT_NE(loggedOn, 1);
}

// Only a user who may administer users reaches the dialog.
TEST_F(UserCommands, UsersNeedsTheRight) {
    // This has to come before OpenWindow, which passes the rights to the window's constructor.
    rights_[vc::kRightAdministerUsers] = 0;
    OpenWindow(kAdminKey);
    EXPECT_FALSE(MenuEnabled(CMainWnd::ID_USERS));
    EXPECT_TRUE(MenuEnabled(CMainWnd::ID_CHANGE_PASSWORD));
    testsupport::DialogDriver driver;  // any dialog would fail the test
    // The item is disabled, but Command() sends the event regardless, so this tests that the
    // command itself refuses and not just that the menu is grey.
    Command(CMainWnd::ID_USERS);
}

// Scheme 1: the window and the toolbar's session go on with the new key; the values read
// back under it.
TEST_F(UserCommands, ChangePasswordMovesTheWindowToTheNewKey) {
    OpenWindow(kAdminKey);
    testsupport::DialogDriver driver;
    driver.OnDialog<host::CChangePasswordDlg>([&](host::CChangePasswordDlg& dlg) {
        const std::string plan = testsupport::TextOf(FindByName(&dlg, "plan"));
        EXPECT_NE(plan.find("in one step: 3 records"), std::string::npos) << plan;
        const auto fill = [&](const char* old, const char* fresh, const char* again) {
            testsupport::SetText(FindByName(&dlg, "old"), old);
            testsupport::SetText(FindByName(&dlg, "new"), fresh);
            testsupport::SetText(FindByName(&dlg, "again"), again);
            Click(testsupport::FindById(&dlg, wxID_OK));
        };
        // The meter below the new password follows what is typed there.
        auto* meter = dynamic_cast<vc::CStrengthMeter*>(FindByName(&dlg, "strength"));
        ASSERT_NE(meter, nullptr);
        EXPECT_EQ(meter->Text(), "");
        testsupport::SetText(FindByName(&dlg, "new"), "abc");
        EXPECT_EQ(meter->Text().rfind("Very weak", 0), 0u) << meter->Text();
        EXPECT_GE(meter->GetPosition().y, FindByName(&dlg, "new")->GetRect().GetBottom());
        EXPECT_LE(meter->GetRect().GetBottom(), FindByName(&dlg, "again")->GetPosition().y);
        fill("admin", "", "");
        EXPECT_TRUE(dlg.IsModal()) << "an empty password is refused";
        fill("admin", "n3w pass", "n3w pas");
        EXPECT_EQ(meter->Text().rfind("Fair", 0), 0u) << meter->Text();
        fill("nope", "n3w pass", "n3w pass");
        Screenshot(&dlg, "change_password_dlg.png");
        fill("admin", "n3w pass", "n3w pass");
    });
    driver.OnMessage("Type the new password: every user needs one.", wxID_OK);
    driver.OnMessage("The two new passwords differ", wxID_OK);
    driver.OnMessage("The old password is wrong.", wxID_OK);
    Command(CMainWnd::ID_CHANGE_PASSWORD);
    driver.Verify();

    EXPECT_EQ(vc::Session().masterKey, "n3w pass");
    EXPECT_FALSE(window_->Locked());
    if (window_->HoldsSession()) {
        const auto held = platform::ReadLiveHostSession();
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(held->masterKey, "n3w pass");
    }
    EXPECT_EQ(vc::GetObjectFieldValue(kSampleRecord, kCreatedField, path_, "n3w pass"),
              "01/15/2024 09:30:00");
    EXPECT_TRUE(vc::VerifyCheckString("n3w pass", CheckString(path_, kAdmin)));
}

// Scheme 2: the dialog says that only the private key changes, and the key stays.
TEST_F(UserCommands, ChangePasswordInSchemeTwoKeepsTheKey) {
    {
        vc::CppSQLite3DB db;
        db.Open(path_);
        // Turns the scheme-1 template into a scheme-2 file. The existing key "admin" is wrapped
        // under the password "first", so the records and the check string, which depend only on
        // the key, stay valid without being rewritten. The scope closes the connection before the
        // dialog works on the file.
        vc::WriteDBParam(db, "autversion", "2", "");
        const vc::UserCredentials c = vc::MakeCredentials(2, "first", kAdminKey);
        db.Execute("UPDATE user SET custom_4 = ?, custom_5 = ? WHERE user_id = 1",
                   {c.custom4, c.custom5});
    }
    testsupport::DialogDriver driver;
    driver.OnDialog<host::CChangePasswordDlg>([&](host::CChangePasswordDlg& dlg) {
        // rfind with start position 0 can match only at the beginning, so this checks that the
        // text starts with these words.
        EXPECT_EQ(testsupport::TextOf(FindByName(&dlg, "plan")).rfind("Your private key", 0), 0u);
        testsupport::SetText(FindByName(&dlg, "old"), "first");
        testsupport::SetText(FindByName(&dlg, "new"), "second");
        testsupport::SetText(FindByName(&dlg, "again"), "second");
        // A short password is taken only when the user says so after the warning.
        Click(testsupport::FindById(&dlg, wxID_OK));
        // "second" has 6 characters, below the 8 the warning asks for. The No to the first warning
        // must leave the dialog open with its fields filled, since the next click does not enter
        // them again.
        EXPECT_TRUE(dlg.IsModal());
        Click(testsupport::FindById(&dlg, wxID_OK));
    });
    // The same message is expected twice with different answers: No for the first click on OK, Yes
    // for the second.
    driver.OnMessage("The new password has fewer than 8 characters", wxID_NO);
    driver.OnMessage("The new password has fewer than 8 characters", wxID_YES);
    // The dialog is run without a main window, so window_ stays null in this test and the result
    // is read from the dialog itself.
    host::CChangePasswordDlg dlg(nullptr, path_, kAdmin, kAdminKey);
    ASSERT_EQ(dlg.ShowModal(), wxID_OK);
    // Unlike in scheme 1, the key handed back is the old one: only its wrapping has changed.
    EXPECT_EQ(dlg.MasterKey(), kAdminKey);
    vc::CppSQLite3DB db;
    db.Open(path_);
    auto q = db.Query("SELECT custom_4, custom_5 FROM user WHERE user_id = 1");
    // Read from the file again: the new password must unwrap the same master key from the
    // rewritten custom_4 and custom_5.
    EXPECT_EQ(vc::ResolveMasterKey(2, "second", q.GetText(0), q.GetText(1)), kAdminKey);
}

}  // namespace
