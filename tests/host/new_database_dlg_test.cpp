// A first start from the desktop: the first-run window's choices, a new database made in the
// New Database dialog as a user does it, and a new one filled from another program's export.
#include "core/storage/cppsqlite3.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "core/storage/user_keys.h"
#include "core/dialogs/tools/strength_meter.h"
#include "host/main_window/first_run_dlg.h"
#include "host/main_window/import_dlg.h"
#include "host/main_window/main_wnd.h"
#include "host/main_window/new_database_dlg.h"
#include "host/main_window/start.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/button.h>
#include <wx/filepicker.h>
#include <wx/menu.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace {

using testsupport::Click;
using testsupport::FindById;
using testsupport::FindByName;
using testsupport::SetText;

// True for a folder as well as a file, which the check for a "missing" folder below needs.
// `struct` is required because a function is also called stat.
bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

class NewDatabaseTest : public ::testing::Test {
protected:
    // Points HOME at an empty temporary folder with a Documents folder in it, so that the default
    // path and the files made here stay out of the real home.
    void SetUp() override {
        VC_REQUIRE_WX();
        testsupport::WriteCheapKeyCost();
        home_ = testsupport::MakeTempDir("new-database");
        // Copied into a string at once, because the pointer from getenv may no longer hold the old
        // value after setenv. A null pointer must not reach the string, hence the test.
        savedHome_ = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", home_.c_str(), 1);
        ASSERT_EQ(mkdir((home_ + "/Documents").c_str(), 0700), 0);
    }
    void TearDown() override { setenv("HOME", savedHome_.c_str(), 1); }

    // Shows the dialog, lets `fill` type into it and press Create, then cancels it if it is
    // still open. Returns what ShowModal returned.
    int Run(host::CNewDatabaseDlg& dlg, testsupport::DialogDriver& driver,
            const std::function<void(host::CNewDatabaseDlg&)>& fill) {
        // Registered first, as ShowModal returns only when the dialog has ended.
        driver.OnDialog<host::CNewDatabaseDlg>([&](host::CNewDatabaseDlg& shown) {
            fill(shown);
            Click(FindById(&shown, wxID_OK));
            // After a successful Create the dialog is no longer modal and ShowModal gives wxID_OK.
            // A refusal leaves it open; it would then wait forever, so Cancel ends it and the
            // caller sees wxID_CANCEL.
            if (shown.IsModal()) Click(FindById(&shown, wxID_CANCEL));
        });
        return dlg.ShowModal();
    }

    std::string home_, savedHome_;
};

TEST_F(NewDatabaseTest, OffersPasswordsInDocumentsUnderAFreeName) {
    const std::string documents = home_ + "/Documents";
    EXPECT_EQ(host::DefaultNewDatabasePath(), documents + "/Passwords.spm");
    std::ofstream(documents + "/Passwords.spm") << "taken";
    EXPECT_EQ(host::DefaultNewDatabasePath(), documents + "/Passwords 2.spm");
    // The file goes first, since rmdir refuses a folder that is not empty. Without Documents the
    // offer falls back to the home folder itself.
    unlink((documents + "/Passwords.spm").c_str());
    rmdir(documents.c_str());
    EXPECT_EQ(host::DefaultNewDatabasePath(), home_ + "/Passwords.spm");
}

// What cannot be made is refused with a reason; the dialog stays and no file appears.
TEST_F(NewDatabaseTest, RefusesWhatCannotBeMadeAndLeavesNoFile) {
    const std::string taken = home_ + "/Documents/taken.spm";
    std::ofstream(taken) << "someone's file";
    // Each row has one thing wrong and the rest in order, so the expected refusal can only come
    // from that. The passwords of the fifth row differ in the last letter alone; "short" has 5
    // characters, below the 8 that pass without a question.
    const struct {
        std::string file, password, again;
        const char* refusal;
    } kCases[] = {
        {"", "long enough", "long enough", "Type the name of the new database file."},
        {taken, "long enough", "long enough", "exists already"},
        {home_ + "/missing/new.spm", "long enough", "long enough", "does not exist"},
        {home_ + "/new.spm", "", "", "Type the Administrator's password"},
        {home_ + "/new.spm", "long enough", "long enougj", "The two passwords differ."},
        {home_ + "/new.spm", "short", "short", "fewer than 8 characters"},  // answered No
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.refusal);
        testsupport::DialogDriver driver;
        // The text is a part of the expected message. wxID_NO matters for the last row, whose
        // message is a question: Yes would accept the short password.
        driver.OnMessage(c.refusal, wxID_NO);
        host::CNewDatabaseDlg dlg(nullptr);
        EXPECT_EQ(Run(dlg, driver,
                      [&](host::CNewDatabaseDlg& shown) {
                          SetText(FindByName(&shown, "file"), c.file);
                          SetText(FindByName(&shown, "password"), c.password);
                          SetText(FindByName(&shown, "again"), c.again);
                      }),
                  wxID_CANCEL);
        driver.Verify();
        // Three rows name new.spm, so none of them may leave it behind, and the row with the
        // missing folder must not create that folder either.
        EXPECT_FALSE(Exists(home_ + "/new.spm"));
        EXPECT_FALSE(Exists(home_ + "/missing"));
    }
    // Read after all the rows have run, so a write to the existing file by any of them would show.
    std::ifstream in(taken);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "someone's file") << "left as it was";
}

// The file gets its extension, and the Administrator opens it with the typed password only:
// the template's initial password no longer does.
TEST_F(NewDatabaseTest, CreatesTheFileWhoseAdministratorHasTheTypedPassword) {
    testsupport::DialogDriver driver;
    host::CNewDatabaseDlg dlg(nullptr);
    EXPECT_EQ(testsupport::TextOf(FindByName(&dlg, "file")), home_ + "/Documents/Passwords.spm");
    ASSERT_EQ(Run(dlg, driver,
                  [&](host::CNewDatabaseDlg& shown) {
                      SetText(FindByName(&shown, "file"), home_ + "/Mine");
                      SetText(FindByName(&shown, "password"), "correct horse");
                      // How strong it is shows below it.
                      auto* meter =
                          dynamic_cast<vc::CStrengthMeter*>(FindByName(&shown, "strength"));
                      ASSERT_NE(meter, nullptr);
                      EXPECT_EQ(meter->Text().rfind("Strong", 0), 0u) << meter->Text();
                      testsupport::ExpectScreenshot(&shown, "new_database_dlg.png");
                      SetText(FindByName(&shown, "again"), "correct horse");
                  }),
              wxID_OK);
    EXPECT_EQ(dlg.Path(), home_ + "/Mine.spm");
    EXPECT_EQ(dlg.TakePassword(), "correct horse");

    vc::CppSQLite3DB db;
    db.Open(dlg.Path());
    const auto admin = vc::ReadUserKeyColumns(db, vc::schema::AdminUser().id);
    ASSERT_TRUE(admin.has_value());
    EXPECT_TRUE(vc::OpenUserKey(3, *admin, "correct horse").has_value());
    EXPECT_FALSE(vc::OpenUserKey(3, *admin, vc::schema::kInitialAdminPassword).has_value());
}

TEST_F(NewDatabaseTest, TheFirstRunWindowOffersCreateOpenImportAndQuit) {
    const struct {
        const char* button;
        int result;
    } kCases[] = {
        {"&Create a New Database...", host::CFirstRunDlg::ID_CREATE},
        {"&Open an Existing Database...", host::CFirstRunDlg::ID_OPEN},
        {"&Import from Another Program...", host::CFirstRunDlg::ID_IMPORT},
        {"&Quit", wxID_CANCEL},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.button);
        testsupport::DialogDriver driver;
        driver.OnDialog<host::CFirstRunDlg>([&](host::CFirstRunDlg& shown) {
            if (c.result == wxID_CANCEL) testsupport::ExpectScreenshot(&shown, "first_run_dlg.png");
            Click(testsupport::FindByLabel(&shown, c.button));
        });
        host::CFirstRunDlg dlg(nullptr);
        EXPECT_EQ(dlg.ShowModal(), c.result);
        driver.Verify();
    }
    host::CFirstRunDlg dlg(nullptr);
    auto* create = dynamic_cast<wxButton*>(FindById(&dlg, host::CFirstRunDlg::ID_CREATE));
    ASSERT_NE(create, nullptr);
    EXPECT_TRUE(create->IsThisEnabled());
    EXPECT_EQ(dlg.GetDefaultItem(), create) << "Return creates";
    // Alt and a letter presses one button each.
    std::set<wxChar> mnemonics;
    for (wxWindow* child : dlg.GetChildren()) {
        auto* button = dynamic_cast<wxButton*>(child);
        if (button == nullptr) continue;
        const wxString label = button->GetLabel();
        const int amp = label.Find('&');
        ASSERT_NE(amp, wxNOT_FOUND) << label << " has no mnemonic";
        EXPECT_TRUE(mnemonics.insert(wxTolower(label[amp + 1])).second)
            << label << " shares its mnemonic";
    }
    EXPECT_EQ(mnemonics.size(), std::size(kCases));
}

// "Import from Another Program...": a new database made as Create makes one, its Administrator
// logged on with the password just given, and the main window on it with the import dialog
// open; Cancel there leaves the user in the new database, Cancel in New Database goes back to
// the first-run window.
class FirstImportTest : public NewDatabaseTest {
protected:
    void TearDown() override {
        if (window_) window_->Destroy();
        testsupport::Pump(100);
        NewDatabaseTest::TearDown();
    }

    // Scripts the first-run window's Import button and the New Database dialog making `file`.
    void ScriptNewDatabase(testsupport::DialogDriver& driver, const std::string& file) {
        driver.OnDialog<host::CFirstRunDlg>([](host::CFirstRunDlg& shown) {
            Click(FindById(&shown, host::CFirstRunDlg::ID_IMPORT));
        });
        driver.OnDialog<host::CNewDatabaseDlg>([file](host::CNewDatabaseDlg& shown) {
            SetText(FindByName(&shown, "file"), file);
            SetText(FindByName(&shown, "password"), kPassword);
            SetText(FindByName(&shown, "again"), kPassword);
            Click(FindById(&shown, wxID_OK));
        });
    }

    // Chooses Import in the first-run window, makes `file` and opens the main window on it; the
    // import dialog's own script must be added before.
    void StartImporting(testsupport::DialogDriver& driver, const std::string& file) {
        ScriptNewDatabase(driver, file);
        std::optional<host::FirstRunChoice> choice = host::ChooseFirstDatabase();
        ASSERT_TRUE(choice.has_value());
        EXPECT_TRUE(choice->import);
        EXPECT_EQ(choice->path, file);
        window_ = host::OpenMainWindow(choice->path, choice->key, choice->userId, choice->userKnown,
                                       choice->import);
        driver.Verify();
        ASSERT_NE(window_, nullptr) << "the Administrator was not logged on";
        EXPECT_TRUE(choice->key.empty()) << "the password is wiped";
        EXPECT_TRUE(window_->IsShown());
        EXPECT_FALSE(window_->Locked());
        EXPECT_EQ(vc::Session().databasePath, file);
        EXPECT_EQ(vc::Session().userId, vc::schema::AdminUser().id);
    }

    // Checks that the import dialog is open over the shown main window.
    static void ExpectOverTheMainWindow(host::CImportDlg& dlg) {
        auto* owner = dynamic_cast<host::CMainWnd*>(dlg.GetParent());
        ASSERT_NE(owner, nullptr) << "the import dialog belongs to the main window";
        EXPECT_TRUE(owner->IsShownOnScreen());
        EXPECT_FALSE(owner->Locked());
    }

    // Whether the window lists a record named `name` for `address`.
    static bool Lists(const host::CMainWnd& window, const std::string& name,
                      const std::string& address) {
        const host::RecordRows& rows = window.Cached();
        for (const host::RecordRow& row : rows)
            if (rows.Name(row) == name && rows.Address(row) == address) return true;
        return false;
    }

    static constexpr char kPassword[] = "a long passphrase";
    host::CMainWnd* window_ = nullptr;
};

TEST_F(FirstImportTest, ImportsABrowsersPasswordsIntoTheNewDatabase) {
    const std::string csv = home_ + "/Chrome Passwords.csv";
    std::ofstream(csv) << "name,url,username,password,note\n"
                          "mail.example,https://mail.example/,me@mail.example,pw-mail,\n"
                          "shop.example,https://shop.example/login,buyer,pw-shop,gift card\n";
    const std::string file = home_ + "/Documents/Passwords.spm";
    testsupport::DialogDriver driver;
    int recordsBefore = -1;
    driver.OnDialog<host::CImportDlg>([&](host::CImportDlg& dlg) {
        ExpectOverTheMainWindow(dlg);
        recordsBefore = vc::WhatObjects(file);
        auto* picker = dynamic_cast<wxFilePickerCtrl*>(FindByName(&dlg, "file"));
        ASSERT_NE(picker, nullptr);
        picker->SetPath(wxString::FromUTF8(csv));
        wxFileDirPickerEvent changed(wxEVT_FILEPICKER_CHANGED, picker, picker->GetId(),
                                     picker->GetPath());
        picker->GetEventHandler()->ProcessEvent(changed);
        Click(FindById(&dlg, wxID_OK));
    });
    driver.OnMessage("Imported 2 entries: 2 logins", wxID_OK);
    ASSERT_NO_FATAL_FAILURE(StartImporting(driver, file));

    EXPECT_EQ(vc::WhatObjects(file), recordsBefore + 2);
    EXPECT_TRUE(Lists(*window_, "mail.example", "https://mail.example/"));
    EXPECT_TRUE(Lists(*window_, "shop.example", "https://shop.example/login"));
    // Opened again later, the file takes the password given in New Database.
    vc::CppSQLite3DB db;
    db.Open(file);
    const auto admin = vc::ReadUserKeyColumns(db, vc::schema::AdminUser().id);
    ASSERT_TRUE(admin.has_value());
    EXPECT_TRUE(vc::OpenUserKey(3, *admin, kPassword).has_value());
}

TEST_F(FirstImportTest, CancelInTheImportDialogLeavesTheNewDatabaseOpen) {
    const std::string file = home_ + "/Documents/Passwords.spm";
    testsupport::DialogDriver driver;
    int recordsBefore = -1;
    driver.OnDialog<host::CImportDlg>([&](host::CImportDlg& dlg) {
        ExpectOverTheMainWindow(dlg);
        recordsBefore = vc::WhatObjects(file);
        Click(FindById(&dlg, wxID_CANCEL));
    });
    ASSERT_NO_FATAL_FAILURE(StartImporting(driver, file));
    EXPECT_TRUE(driver.Messages().empty()) << "no summary after Cancel";
    EXPECT_EQ(vc::WhatObjects(file), recordsBefore);
    EXPECT_EQ(window_->GetTitle(), "VaultCore - Passwords.spm");
    // The window goes on as any other: File > Import... is there for a second try.
    EXPECT_NE(window_->GetMenuBar()->FindMenuItem("File", "Import..."), wxNOT_FOUND);
}

TEST_F(FirstImportTest, CancelInNewDatabaseGoesBackToTheFirstRunWindow) {
    testsupport::DialogDriver driver;
    driver.OnDialog<host::CFirstRunDlg>(
        [](host::CFirstRunDlg& shown) { Click(FindById(&shown, host::CFirstRunDlg::ID_IMPORT)); });
    driver.OnDialog<host::CNewDatabaseDlg>(
        [](host::CNewDatabaseDlg& shown) { Click(FindById(&shown, wxID_CANCEL)); });
    driver.OnDialog<host::CFirstRunDlg>(
        [](host::CFirstRunDlg& shown) { Click(FindById(&shown, wxID_CANCEL)); });
    EXPECT_FALSE(host::ChooseFirstDatabase().has_value()) << "Quit the second time";
    driver.Verify();
    EXPECT_FALSE(Exists(home_ + "/Documents/Passwords.spm"));
}

}  // namespace
