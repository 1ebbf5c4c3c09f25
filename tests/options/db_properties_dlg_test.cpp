// "Database Properties" as a user works it: the summary and the event-log switches written at
// OK (only what changed), Clear Log, Compact Now, and the read-only mode.
#include "core/dialogs/options/db_properties_dlg.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/params.h"
#include "core/storage/schema.h"
#include "core/storage/user_keys.h"
#include "core/storage/users.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"

#include <gmock/gmock.h>
#include <wx/checkbox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

using testsupport::Click;
using testsupport::DialogDriver;
using testsupport::FindById;
using vc::CDBPropertiesDlg;
using Summary = vc::CDBPropertiesPageSummaryDlg;
using Log = vc::CDBPropertiesPageLogDlg;

// Works the database properties dialog on a fresh database file and judges it by what the file
// holds afterwards. A test queues its scripts and message box answers on a DialogDriver, then
// calls Run(), which returns when a script has closed the dialog. The fixture's helpers open a
// connection of their own for each call, so they can look at the file before, during and after a
// run. Several tests compare the whole parameter table or the file's bytes, so that an unexpected
// write shows as well as a missing one.
const std::string kMasterKey = vc::schema::kInitialAdminPassword;

class DBPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        VC_REQUIRE_WX();
        dir_ = testsupport::MakeTempDir("dbprops");
        path_ = dir_ + "/test.spm";
        vc::SessionValues session;
        ASSERT_NO_FATAL_FAILURE(testsupport::UseFreshDatabase(path_, 1, kMasterKey, session));
    }
    // Returns the dialog's result: 1 after OK, 2 after Cancel, and 0 if the dialog set none.
    // Read-only mode is run with an empty key, as it must work without the master key.
    int32_t Run(bool readOnly = false) {
        int32_t result = 0;
        RunDBPropertiesDlg(&result, readOnly ? 1 : 0, path_, readOnly ? "" : kMasterKey);
        return result;
    }
    // Every parameter row as stored.
    std::map<std::string, std::string> Params() {
        std::map<std::string, std::string> rows;
        vc::CppSQLite3DB db;
        db.Open(path_);
        // A NULL value becomes "<null>", so a change between NULL and an empty text is still seen
        // when two snapshots are compared.
        for (auto q = db.Query("SELECT param_id, value FROM param"); !q.AtEnd(); q.Next())
            rows[q.GetText(0)] = q.GetText(1, "<null>");
        return rows;
    }
    int Count(const std::string& sql) {
        vc::CppSQLite3DB db;
        db.Open(path_);
        return db.QueryInt(sql);
    }
    // Each row carries 2000 bytes of text, so 300 rows add about 600,000 bytes, enough for a
    // compaction to make a clear difference in file size.
    void AddLogRows(int n) {
        vc::CppSQLite3DB db;
        db.Open(path_);
        for (int i = 0; i < n; ++i)
            db.Execute("INSERT INTO logfile (Event, Information) VALUES (?, ?)",
                       {vc::EncryptPlain("Logon"), std::string(2000, 'x')});
    }
    // The summary fields have consecutive ids, so index 0 is the first field and index 1 the
    // subject.
    static wxTextCtrl* Field(CDBPropertiesDlg& dlg, int index) {
        return testsupport::Find<wxTextCtrl>(&dlg, Summary::kFirstField + index);
    }

    std::string dir_, path_;
};

// Three openings in a row: OK without a change, OK with four changes, and Cancel. Each is checked
// against a snapshot of the table taken before it.
TEST_F(DBPropertiesTest, OkWritesOnlyWhatChangedEncipheredUnderTheBuiltInKey) {
    // Nothing changed: nothing written.
    auto before = Params();
    {
        // Lives in a block of its own, so this driver is gone before the next one is made.
        DialogDriver driver;
        driver.OnDialog<CDBPropertiesDlg>([](CDBPropertiesDlg& dlg) {
            EXPECT_EQ(dlg.GetTitle(), "Database Properties");
            ASSERT_EQ(dlg.Tabs().GetPageCount(), 3u);
            EXPECT_EQ(dlg.Tabs().GetPageText(0), "General");
            EXPECT_EQ(dlg.Tabs().GetPageText(1), "Summary");
            EXPECT_EQ(dlg.Tabs().GetPageText(2), "Event Log");
            Click(FindById(&dlg, wxID_OK));
        });
        EXPECT_EQ(Run(), 1);
    }
    EXPECT_EQ(Params(), before);

    // Subject (with a quote) and two switches: exactly those rows change.
    DialogDriver driver;
    // Kept outside the script because the stored value is compared with it after the dialog has
    // closed.
    bool deleteEvents = false;
    driver.OnDialog<CDBPropertiesDlg>([&](CDBPropertiesDlg& dlg) {
        testsupport::SetText(Field(dlg, 1), "Family's logins");
        testsupport::SetChecked(FindById(&dlg, Log::IDC_ENABLED), false);
        // This box is stored as "logpar2". It is flipped rather than set to a fixed value, so the
        // row changes whatever the fresh database held: a ticked box ends as 0, an unticked one as
        // 1.
        auto* deleteObject = testsupport::Find<wxCheckBox>(&dlg, 5002);
        deleteEvents = !deleteObject->GetValue();
        testsupport::SetChecked(deleteObject, deleteEvents);
        auto* days = testsupport::Find<wxSpinCtrl>(&dlg, Log::IDC_DAYS);
        // Has to differ from the value in the fresh database, or "logday" would be missing from
        // the changed rows below.
        days->SetValue(30);
        Click(FindById(&dlg, wxID_OK));
    });
    EXPECT_EQ(Run(), 1);
    const auto after = Params();
    std::vector<std::string> changed;
    // For a name that was not there before, operator[] yields an empty text, so a row the dialog
    // added with a value counts as changed too.
    for (const auto& [name, value] : after)
        if (before[name] != value) changed.push_back(name);
    // The map is walked in the order of its names, so the expected list has to be alphabetical.
    EXPECT_EQ(changed, (std::vector<std::string>{"log", "logday", "logpar2", "subject"}));
    // The subject is readable without the master key, from the raw row and through the parameter
    // function with an empty key. The switches below are read with the master key.
    EXPECT_EQ(vc::DecryptPlain(after.at("subject")), "Family's logins");
    EXPECT_EQ(vc::GetDBParamString("subject", path_, ""), "Family's logins");
    EXPECT_EQ(vc::GetDBParamInt("log", path_, kMasterKey), 0);
    EXPECT_EQ(vc::GetDBParamInt("logday", path_, kMasterKey), 30);
    EXPECT_EQ(vc::GetDBParamInt("logpar2", path_, kMasterKey), deleteEvents ? 1 : 0);

    // The next opening shows what was stored; Cancel writes nothing.
    driver.OnDialog<CDBPropertiesDlg>([](CDBPropertiesDlg& dlg) {
        EXPECT_EQ(testsupport::TextOf(Field(dlg, 1)), "Family's logins");
        EXPECT_FALSE(testsupport::Find<wxCheckBox>(&dlg, Log::IDC_ENABLED)->GetValue());
        EXPECT_EQ(testsupport::Find<wxSpinCtrl>(&dlg, Log::IDC_DAYS)->GetValue(), 30);
        // Changes a field before Cancel, so the comparison afterwards has something that could
        // wrongly have been written.
        testsupport::SetText(Field(dlg, 0), "Not kept");
        Click(FindById(&dlg, wxID_CANCEL));
    });
    EXPECT_EQ(Run(), 2);
    EXPECT_EQ(Params(), after);
}

TEST_F(DBPropertiesTest, ClearLogEmptiesTheLogAfterYesOnly) {
    AddLogRows(3);
    DialogDriver driver;
    // The answers are used in the order they are queued: the first click on Clear Log meets No,
    // the second meets Yes.
    driver.OnMessage("Do you really want to clear event log?", wxID_NO);
    driver.OnMessage("Do you really want to clear event log?", wxID_YES);
    // Starts at a value no count can have, so the check after the run fails if the script never
    // got to counting.
    int afterNo = -1;
    driver.OnDialog<CDBPropertiesDlg>([&](CDBPropertiesDlg& dlg) {
        Click(FindById(&dlg, Log::IDC_CLEAR_LOG));
        // Counted while the dialog is still open, between the two clicks, as the second one
        // empties the table.
        afterNo = Count("SELECT count(*) FROM logfile");
        Click(FindById(&dlg, Log::IDC_CLEAR_LOG));
        // Clearing does not wait for OK: the dialog is cancelled here and the log is empty all the
        // same.
        Click(FindById(&dlg, wxID_CANCEL));
    });
    Run();
    EXPECT_EQ(afterNo, 3);
    EXPECT_EQ(Count("SELECT count(*) FROM logfile"), 0);
}

// A Clear Log that the database refuses is said and written to the log as an error, under the
// switches of the database the dialog was opened on.
TEST_F(DBPropertiesTest, AClearLogTheDatabaseRefusesIsLoggedAsAnError) {
    AddLogRows(2);
    // Sets both switches itself, so the logging of the error does not depend on what the fresh
    // database has turned on.
    ASSERT_EQ(vc::SetDBParam("log", "1", path_, kMasterKey), 1);
    ASSERT_EQ(vc::SetDBParam("logpar6", "1", path_, kMasterKey), 1);
    {
        vc::CppSQLite3DB db;
        db.Open(path_);
        // The trigger fires at the first row to be deleted. ABORT undoes the whole statement and
        // hands its text to the program as the error message, which is the text the message box is
        // matched by.
        db.Execute(
            "CREATE TRIGGER keep_log BEFORE DELETE ON logfile "
            "BEGIN SELECT RAISE(ABORT, 'the log stays'); END");
    }
    DialogDriver driver;
    driver.OnMessage("Do you really want to clear event log?", wxID_YES);
    driver.OnMessage("the log stays", wxID_OK);
    driver.OnDialog<CDBPropertiesDlg>([&](CDBPropertiesDlg& dlg) {
        Click(FindById(&dlg, Log::IDC_CLEAR_LOG));
        Click(FindById(&dlg, wxID_CANCEL));
    });
    Run();
    driver.Verify();
    // The two rows kept plus the one that records the error. Two would mean that the error was not
    // logged, and one or none that the delete went through.
    EXPECT_EQ(Count("SELECT count(*) FROM logfile"), 3);
}

// The log is filled and emptied before the dialog opens, so that the file has space to give back.
// The size on the General page is compared with the real file size before and after the
// compaction.
TEST_F(DBPropertiesTest, CompactNowShrinksTheFileAndShowsItsNewSize) {
    AddLogRows(300);
    {
        vc::CppSQLite3DB db;
        db.Open(path_);
        db.Execute("DELETE FROM logfile");
    }
    // Taken after the delete: SQLite by default keeps freed pages in the file, so it is still as
    // large as when it held the 300 rows.
    const auto before = std::filesystem::file_size(path_);
    DialogDriver driver;
    driver.OnMessage("Do you want to compact now?", wxID_YES);
    std::string shownBefore, shownAfter;
    driver.OnDialog<CDBPropertiesDlg>([&](CDBPropertiesDlg& dlg) {
        // The texts are copied while the dialog exists and compared after it has closed, when its
        // controls are gone.
        shownBefore =
            testsupport::TextOf(FindById(&dlg, vc::CDBPropertiesPageGeneralDlg::IDC_SIZE));
        Click(FindById(&dlg, CDBPropertiesDlg::IDC_COMPACT));
        shownAfter = testsupport::TextOf(FindById(&dlg, vc::CDBPropertiesPageGeneralDlg::IDC_SIZE));
        Click(FindById(&dlg, wxID_OK));
    });
    Run();
    const auto after = std::filesystem::file_size(path_);
    EXPECT_LT(after, before);
    // The shown text starts with the plain number of bytes, so everything up to the first space is
    // compared: "40960 bytes" would give "40960". Digit grouping in the dialog would break this.
    EXPECT_EQ(shownBefore.substr(0, shownBefore.find(' ')), std::to_string(before));
    EXPECT_EQ(shownAfter.substr(0, shownAfter.find(' ')), std::to_string(after));
    vc::CppSQLite3DB db;
    db.Open(path_);
    // A smaller file alone proves little, so SQLite is asked whether its structure is still whole.
    auto q = db.Query("PRAGMA integrity_check");
    EXPECT_EQ(q.GetText(0), "ok");
}

// The file stops being a database while the dialog is open: OK shows the error box once and
// still closes the dialog with OK.
TEST_F(DBPropertiesTest, OkOnAnUnwritableDatabaseShowsTheErrorAndCloses) {
    DialogDriver driver;
    driver.OnMessage(" in proc. CDBPropertiesDlg::OnOK.");
    driver.OnDialog<CDBPropertiesDlg>([&](CDBPropertiesDlg& dlg) {
        auto* logDays = testsupport::Find<wxSpinCtrl>(&dlg, Log::IDC_DAYS);
        ASSERT_NE(logDays, nullptr);
        // A change is needed for OK to write at all: without one it would leave the file alone and
        // never meet the error.
        logDays->SetValue(logDays->GetValue() + 1);
        // Overwritten only now, after the dialog has read its values from the sound database.
        ASSERT_TRUE(testsupport::WriteFile(path_, "plain text, no database\n"));
        Click(FindById(&dlg, wxID_OK));
    });
    EXPECT_EQ(Run(), 1);
    driver.Verify();
    ASSERT_EQ(driver.Messages().size(), 1u);
    // rfind with position 0 finds the prefix only at the very start, so this is a "starts with"
    // check.
    EXPECT_EQ(driver.Messages()[0].rfind(vc::kDbErrorPrefix, 0), 0u) << driver.Messages()[0];
}

// The dialog on screen, painted (see ExpectScreenshot; VC_SCREENSHOT_DIR keeps the picture, and
// VC_SCREENSHOT_TAB, 0-2, picks the tab: the screen is read once per process under Xvfb).
// The General page says what protects the file: the old form for a template copy; after the
// Administrator moved, the key derivation and cipher, and who is still in the old form. The
// text wraps inside the page, all of it shown.
TEST_F(DBPropertiesTest, TheProtectionRowSaysWhatProtectsTheFileAndWhoIsStillToMove) {
    {
        vc::CppSQLite3DB db;
        db.Open(path_);
        // A second user who never moves in this test, so that the text has somebody to name at the
        // end.
        vc::AddUser(db, "Bea", vc::MakeCredentials(1, "bea's own", ""),
                    vc::ParseRights(vc::kDefaultRights), true);
    }
    // Opens the dialog, measures the row and returns its text. It is called twice, before and
    // after user 1 moves to the new form.
    const auto shown = [&] {
        std::string text;
        DialogDriver driver;
        driver.OnDialog<CDBPropertiesDlg>([&](CDBPropertiesDlg& dlg) {
            auto* row = testsupport::Find<wxTextCtrl>(
                &dlg, vc::CDBPropertiesPageGeneralDlg::IDC_PROTECTION);
            if (row == nullptr) return;
            // Lets pending events run first, so that the sizes measured below are those of the
            // finished layout.
            testsupport::Pump(800);
            text = row->GetValue().utf8_string();
            const wxRect page = row->GetParent()->GetClientRect();
            EXPECT_LE(row->GetRect().GetRight(), page.GetRight()) << "cut off at the right";
            EXPECT_GE(row->GetSize().y, 3 * row->GetCharHeight()) << "room for three lines";
            Click(FindById(&dlg, wxID_CANCEL));
        });
        Run();
        return text;
    };
    // While nobody has moved, the whole file is in the old form and there is no list of users
    // still to come.
    EXPECT_THAT(shown(),
                ::testing::AllOf(::testing::StartsWith("Old form"),
                                 ::testing::Not(::testing::HasSubstr("until they log on"))));
    {
        vc::CppSQLite3DB db;
        db.Open(path_);
        const std::string password = kMasterKey;
        vc::MoveUserToFileKey(db, 1, password, &password);
    }
    const std::string moved = shown();
    EXPECT_THAT(moved, ::testing::HasSubstr("Argon2id"));
    EXPECT_THAT(moved, ::testing::HasSubstr("XChaCha20-Poly1305"));
    // The text ends with Bea alone, so user 1, who has just moved, is no longer among those
    // waiting.
    EXPECT_THAT(moved, ::testing::EndsWith("until they log on: Bea"));
}

TEST_F(DBPropertiesTest, Screenshot) {
    const char* tabText = std::getenv("VC_SCREENSHOT_TAB");
    // Text that is no number counts as 0, the same as when the variable is missing: the General
    // tab.
    const int tab = tabText ? std::atoi(tabText) : 0;
    DialogDriver driver;
    driver.OnDialog<CDBPropertiesDlg>([&](CDBPropertiesDlg& dlg) {
        dlg.Tabs().SetSelection(tab);
        testsupport::ExpectScreenshot(&dlg, "db_properties_" + std::to_string(tab) + ".png");
        Click(FindById(&dlg, wxID_CANCEL));
    });
    Run();
}

TEST_F(DBPropertiesTest, CompactingAFileInUseSaysSoAndLeavesItAsItWas) {
    AddLogRows(50);
    {
        vc::CppSQLite3DB db;
        db.Open(path_);
        db.Execute("DELETE FROM logfile");
    }
    // Read before the second connection opens the file, as the state to compare with at the end.
    const std::string bytes = testsupport::ReadFile(path_);
    // Another program in the middle of reading the file.
    vc::CppSQLite3DB other;
    other.Open(path_);
    // BEGIN alone takes no lock in SQLite. The query after it takes the shared lock, and the open
    // transaction holds it until COMMIT, so the compaction finds the file in use.
    other.Execute("BEGIN");
    other.QueryInt("SELECT count(*) FROM param");
    const std::string error = vc::CompactDatabase(path_);
    EXPECT_NE(error.find("in use by another program"), std::string::npos) << error;
    EXPECT_NE(error.find("The file is unchanged."), std::string::npos);
    other.Execute("COMMIT");
    // Compares every byte, which would also show a rewrite that left the contents equal.
    EXPECT_EQ(testsupport::ReadFile(path_), bytes);
}

TEST_F(DBPropertiesTest, ReadOnlyModeChangesNothing) {
    // With rows in the log, Clear Log cannot be disabled merely because there is nothing to clear.
    AddLogRows(2);
    const auto before = Params();
    const std::string bytes = testsupport::ReadFile(path_);
    DialogDriver driver;
    driver.OnDialog<CDBPropertiesDlg>([](CDBPropertiesDlg& dlg) {
        EXPECT_FALSE(FindById(&dlg, CDBPropertiesDlg::IDC_COMPACT)->IsEnabled());
        EXPECT_FALSE(FindById(&dlg, Log::IDC_CLEAR_LOG)->IsEnabled());
        EXPECT_FALSE(FindById(&dlg, Log::IDC_ENABLED)->IsEnabled());
        for (int i = 0; i < 7; ++i) EXPECT_FALSE(Field(dlg, i)->IsEditable());
        // Whatever reaches the controls, OK writes nothing.
        Field(dlg, 0)->ChangeValue("Changed");
        // Setting a value from code works on a disabled control too, so OK really does find values
        // that differ from the stored ones.
        testsupport::Find<wxCheckBox>(&dlg, Log::IDC_ENABLED)->SetValue(false);
        Click(FindById(&dlg, wxID_OK));
    });
    // OK still answers 1 in read-only mode, so the result does not tell the caller whether
    // anything was written.
    EXPECT_EQ(Run(true), 1);
    EXPECT_EQ(Params(), before);
    // Stricter than comparing the parameters: a new log row or a value written again would change
    // the bytes as well.
    EXPECT_EQ(testsupport::ReadFile(path_), bytes);
}

}  // namespace
