// A first start from the desktop: the first-run window's choices, and a new database made in
// the New Database dialog as a user does it.
#include "host/first_run_dlg.h"
#include "host/new_database_dlg.h"
#include "core/tools/strength_meter.h"

#include "core/storage/cppsqlite3.h"
#include "core/storage/schema.h"
#include "core/storage/user_keys.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/button.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace {

using testsupport::Click;
using testsupport::FindById;
using testsupport::FindByName;
using testsupport::SetText;

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

class NewDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        VC_REQUIRE_WX();
        testsupport::WriteCheapKeyCost();
        home_ = testsupport::MakeTempDir("new-database");
        savedHome_ = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", home_.c_str(), 1);
        ASSERT_EQ(mkdir((home_ + "/Documents").c_str(), 0700), 0);
    }
    void TearDown() override { setenv("HOME", savedHome_.c_str(), 1); }

    // Shows the dialog, lets `fill` type into it and press Create, then cancels it if it is
    // still open. Returns what ShowModal returned.
    int Run(host::CNewDatabaseDlg& dlg, testsupport::DialogDriver& driver,
            const std::function<void(host::CNewDatabaseDlg&)>& fill) {
        driver.OnDialog<host::CNewDatabaseDlg>([&](host::CNewDatabaseDlg& shown) {
            fill(shown);
            Click(FindById(&shown, wxID_OK));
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
    unlink((documents + "/Passwords.spm").c_str());
    rmdir(documents.c_str());
    EXPECT_EQ(host::DefaultNewDatabasePath(), home_ + "/Passwords.spm");
}

// What cannot be made is refused with a reason; the dialog stays and no file appears.
TEST_F(NewDatabaseTest, RefusesWhatCannotBeMadeAndLeavesNoFile) {
    const std::string taken = home_ + "/Documents/taken.spm";
    std::ofstream(taken) << "someone's file";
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
        EXPECT_FALSE(Exists(home_ + "/new.spm"));
        EXPECT_FALSE(Exists(home_ + "/missing"));
    }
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

TEST_F(NewDatabaseTest, TheFirstRunWindowOffersCreateOpenAndQuit) {
    const struct {
        const char* button;
        int result;
    } kCases[] = {
        {"&Create a New Database...", host::CFirstRunDlg::ID_CREATE},
        {"&Open an Existing Database...", host::CFirstRunDlg::ID_OPEN},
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
}

}  // namespace
