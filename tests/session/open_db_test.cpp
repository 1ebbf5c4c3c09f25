// OpenDB: silent logons, the dialog branches, the write test and database errors.
#include "core/dialogs/session/logon_dlg.h"
#include "core/dialogs/session/open_db.h"
#include "core/settings/profile_manager.h"
#include "core/settings/settings_file.h"
#include "core/storage/database_error.h"
#include "platform/win/registry.h"
#include "core/storage/file_check.h"
#include "core/storage/params.h"
#include "core/storage/file_key.h"
#include "core/storage/schema.h"
#include "core/storage/user_keys.h"
#include "tests/session/logon_fixture.h"
#include "tests/storage/keyed_file.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/fault_sweep.h"
#include "tests/support/fault_vfs.h"
#include "tests/support/message_recorder.h"

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <wx/bmpcbox.h>
#include <wx/textctrl.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
namespace ts = testsupport;
using namespace logontest;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Pair;
using vc::CLogOnDlg;

struct Result {
    std::string key;
    int32_t userId = 0;
    int32_t loggedOn = -1;
    std::array<int32_t, 11> rights{};
};

Result Open(const std::string& path, const std::string& key, int32_t userId, bool known) {
    Result r;
    r.key = key;
    r.userId = userId;
    r.rights.fill(-7);
    OpenDB(path, &r.key, &r.userId, &r.loggedOn, known ? 1 : 0, r.rights.data());
    return r;
}

// Every test watches for dialogs: those that must not show one, too.
using OpenDatabase = LogonDatabaseTest;

TEST_F(OpenDatabase, KnownUserWithTheRightKeyLogsOnWithoutDialogAndUpgrades) {
    const int bob = AddUser(path_, "Bob", "b0b");
    Exec(path_, "DROP INDEX field_name_index");  // the upgrade makes it again
    ts::MessageRecorder boxes;
    ts::DialogDriver noDialog;  // any dialog fails the test
    const Result r = Open(path_, "b0b", bob, true);
    EXPECT_EQ(r.loggedOn, 1);
    EXPECT_EQ(r.userId, bob);
    EXPECT_TRUE(vc::IsFileKey(r.key)) << "the first logon moves the user to a file key";
    EXPECT_EQ(ts::FileKeyOf(path_, bob, "b0b"), r.key);
    EXPECT_THAT(r.rights, ElementsAre(0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_THAT(LogonEvents(path_), ElementsAre(Pair(bob, "OK")));
    EXPECT_EQ(
        QueryInt(path_, "SELECT count(*) FROM sqlite_master WHERE name = ?", {"field_name_index"}),
        1);
    EXPECT_THAT(boxes.texts(), IsEmpty());
}

// The first logon of a program registers the library's profile key and points the profile
// manager at the settings file.
TEST_F(OpenDatabase, StartsTheApplicationProfile) {
    const std::string key = "Software\\Brontigo\\Vidazave Dodazid";
    platform::registry::DeleteTree(platform::Hive::CurrentUser, key);
    vc::CProfileManager::SetProfileFileName("");
    const int bob = AddUser(path_, "Bob", "b0b");
    EXPECT_EQ(Open(path_, "b0b", bob, true).loggedOn, 1);
    EXPECT_TRUE(platform::registry::KeyExists(platform::Hive::CurrentUser, key));
    EXPECT_EQ(vc::CProfileManager::ProfileFileName(), vc::SettingsFilePath());
}

// Logons that need no dialog: each case prepares a fresh database, is given a key and perhaps a
// user, and must log on the user it names, writing one logon event. The first logon moves the
// user to a file key, which the password the case names unwraps from then on; the second logon
// with the same key needs no dialog either.
TEST_F(OpenDatabase, SilentLogonsLogOnTheRightUserWithTheRightKey) {
    const struct {
        const char* name;
        // Prepares `path`; returns the user who must be logged on.
        std::function<int(const std::string& path)> prepare;
        const char* key;  // the key given
        bool known;       // the user is given (the prepared one), or 0
        const char* password;
    } kCases[] = {
        {"a known user's key \"NULL\" is the empty key",
         [](const std::string& path) { return AddUser(path, "Nobody", ""); }, "NULL", true, ""},
        {"the single user of scheme 1 with the empty key opens with any key",
         [](const std::string& path) {
             SetUserKey(path, 1, "");
             return 1;
         },
         "whatever", false, ""},
        {"the single user of scheme 2 gets the unwrapped master key",
         [](const std::string& path) {
             MakeScheme2User(path, 1, "open sesame", "the real master key");
             return 1;
         },
         "open sesame", false, "open sesame"},
        // From version 5 a user with custom_1 other than 0 may not log on, even as user 1.
        {"the one user who may log on is the one logged on",
         [](const std::string& path) {
             SetUserKey(path, 1, "");
             Exec(path, "UPDATE user SET custom_1 = '1' WHERE user_id = 1");
             return AddUser(path, "Bob", "");
         },
         "", false, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = NewDatabase();
        const int user = c.prepare(path);
        ts::DialogDriver noDialog;
        const Result r = Open(path, c.key, c.known ? user : 0, c.known);
        EXPECT_EQ(r.loggedOn, 1);
        EXPECT_EQ(r.userId, user);
        EXPECT_TRUE(vc::IsFileKey(r.key));
        EXPECT_EQ(ts::FileKeyOf(path, user, c.password), r.key);
        EXPECT_THAT(LogonEvents(path), ElementsAre(Pair(user, "OK")));
        const Result again = Open(path, c.key, c.known ? user : 0, c.known);
        EXPECT_EQ(again.loggedOn, 1);
        EXPECT_EQ(again.key, r.key);
    }
    // Nobody chose the single user: all rights.
    const std::string path = NewDatabase();
    SetUserKey(path, 1, "");
    ts::DialogDriver noDialog;
    EXPECT_THAT(Open(path, "whatever", 0, false).rights, Each(1));
}

// The first logon through the dialog with the typed password: a user of the second scheme gets
// the file key under that password at once (their old key columns go), the values they could
// read come back sealed under the file key, and the user who shares nothing stays as they were.
TEST_F(OpenDatabase, TheDialogsLogonMovesTheUserUnderTheTypedPassword) {
    MakeScheme2User(path_, 1, "open sesame", "the real master key");
    const int bob = AddUser(path_, "Bob", "b0b");
    vc::Session().databasePath = path_;
    const int record = keyedfile::AddLogin("the real master key", "Bank", "s3cret!");
    vc::Session() = {};
    const std::string bobsBefore =
        QueryText(path_, "SELECT check_string FROM user WHERE user_id = ?", {bob});
    GeneralSettings().WriteInt("lastuserid", 1);
    ts::DialogDriver driver;
    driver.OnDialog<CLogOnDlg>([](CLogOnDlg& dlg) {
        ts::SetText(ts::FindById(&dlg, CLogOnDlg::IDC_PASSWORD), "open sesame");
        ts::Click(ts::FindById(&dlg, wxID_OK));
    });
    const Result r = Open(path_, "", 0, false);
    ASSERT_EQ(r.loggedOn, 1);
    EXPECT_EQ(r.userId, 1);
    EXPECT_TRUE(vc::IsFileKey(r.key));
    EXPECT_EQ(ts::FileKeyOf(path_, 1, "open sesame"), r.key);
    EXPECT_EQ(QueryText(path_, "SELECT custom_4 || custom_5 FROM user WHERE user_id = 1"), "");
    const std::string stored = QueryText(
        path_, "SELECT value FROM object_data WHERE object_id = ? AND field_id = 10", {record});
    EXPECT_TRUE(vc::IsSealed(stored));
    vc::CEncryption cipher;
    cipher.SetKey(r.key);
    std::string plain;
    EXPECT_TRUE(cipher.Decipher(stored, plain));
    EXPECT_EQ(plain, "s3cret!");
    EXPECT_EQ(QueryText(path_, "SELECT check_string FROM user WHERE user_id = ?", {bob}),
              bobsBefore);
}

// A move that fails ends the logon as a failed upgrade does: one box, nobody logged on, the file
// as it was; the next logon moves.
TEST_F(OpenDatabase, AFailedMoveEndsTheLogonAndLeavesTheFileAsItWas) {
    Exec(path_,
         "CREATE TRIGGER refuse BEFORE UPDATE OF check_string ON user BEGIN "
         "SELECT RAISE(ABORT, 'refused'); END");
    const std::string before = ts::FileDump(path_);
    {
        ts::MessageRecorder boxes;
        ts::DialogDriver noDialog;
        const Result r = Open(path_, kAdminPassword, 1, true);
        EXPECT_EQ(r.loggedOn, 0);
        ASSERT_EQ(boxes.texts().size(), 1u);
        EXPECT_THAT(boxes.texts()[0], HasSubstr("could not be moved to the stronger protection"));
        EXPECT_THAT(boxes.texts()[0], HasSubstr("refused"));
    }
    EXPECT_EQ(ts::FileDump(path_), before);
    Exec(path_, "DROP TRIGGER refuse");
    ts::DialogDriver noDialog;
    const Result r = Open(path_, kAdminPassword, 1, true);
    EXPECT_EQ(r.loggedOn, 1);
    EXPECT_EQ(ts::FileKeyOf(path_, 1, kAdminPassword), r.key);
}

TEST_F(OpenDatabase, AKnownUserWhoMayNotLogOnGetsTheDialog) {
    const int bob = AddUser(path_, "Bob", "b0b", 0, "1");
    AddUser(path_, "Carol", "c4rol");
    ts::DialogDriver driver;
    driver.OnDialog<CLogOnDlg>([](CLogOnDlg& dlg) { ts::Click(ts::FindById(&dlg, wxID_CANCEL)); });
    const Result r = Open(path_, "b0b", bob, true);
    EXPECT_EQ(r.loggedOn, 0);
    EXPECT_THAT(LogonEvents(path_), ElementsAre(Pair(1, "Cancel")));
}

TEST_F(OpenDatabase, WhenNobodyMayLogOnNobodyIsLoggedOn) {
    // User 1 barred, with the empty key it would otherwise open silently with; then a second
    // barred user as well.
    SetUserKey(path_, 1, "");
    Exec(path_, "UPDATE user SET custom_1 = '1'");
    for (const bool secondUser : {false, true}) {
        if (secondUser) AddUser(path_, "Bob", "b0b", 0, "1");
        for (const bool known : {true, false}) {
            SCOPED_TRACE(std::string(secondUser ? "two users, " : "one user, ") +
                         (known ? "known" : "unknown"));
            Exec(path_, "DELETE FROM logfile");
            ts::MessageRecorder boxes;
            ts::DialogDriver driver;
            driver.OnDialog<CLogOnDlg>([](CLogOnDlg& dlg) {
                // An empty list; OK with user 1's empty key does nothing.
                EXPECT_EQ(ts::Find<wxBitmapComboBox>(&dlg, CLogOnDlg::IDC_USER_LIST)->GetCount(),
                          0u);
                EXPECT_EQ(dlg.userId(), -1);
                ts::Click(ts::FindById(&dlg, wxID_OK));
                EXPECT_TRUE(dlg.IsModal());
                ts::Click(ts::FindById(&dlg, wxID_CANCEL));
            });
            const Result r = Open(path_, "NULL", 1, known);
            EXPECT_EQ(r.loggedOn, 0);
            EXPECT_THAT(r.rights, Each(-7));
            EXPECT_THAT(LogonEvents(path_), ElementsAre(Pair(::testing::_, "Cancel")));
            EXPECT_THAT(boxes.texts(), IsEmpty());
        }
    }
}

TEST_F(OpenDatabase, AWrongKnownKeyFallsThroughToTheDialog) {
    const int bob = AddUser(path_, "Bob", "b0b");
    GeneralSettings().WriteInt("lastuserid", bob);
    ts::DialogDriver driver;
    driver.OnDialog<CLogOnDlg>([](CLogOnDlg& dlg) {
        ts::SetText(ts::FindById(&dlg, CLogOnDlg::IDC_PASSWORD), "b0b");
        ts::Click(ts::FindById(&dlg, wxID_OK));
    });
    const Result r = Open(path_, "stale key", 1, true);
    EXPECT_EQ(r.loggedOn, 1);
    EXPECT_EQ(r.userId, bob);
    EXPECT_EQ(ts::FileKeyOf(path_, bob, "b0b"), r.key);
    EXPECT_TRUE(vc::IsFileKey(r.key));
    EXPECT_THAT(r.rights, ElementsAre(0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0));
}

TEST_F(OpenDatabase, ACancelledDialogKeepsTheCallersKeyAndUser) {
    AddUser(path_, "Bob", "b0b");
    ts::DialogDriver driver;
    driver.OnDialog<CLogOnDlg>([](CLogOnDlg& dlg) { ts::Click(ts::FindById(&dlg, wxID_CANCEL)); });
    const Result r = Open(path_, "kept", 5, false);
    EXPECT_EQ(r.loggedOn, 0);
    EXPECT_EQ(r.key, "kept");
    EXPECT_EQ(r.userId, 5);
    EXPECT_THAT(r.rights, Each(-7));  // written only on success
    EXPECT_THAT(LogonEvents(path_), ElementsAre(Pair(1, "Cancel")));
}

TEST_F(OpenDatabase, AFileThatCannotBeWrittenReportsOnceAndLogsNobodyOn) {
    const std::string dir = testsupport::MakeTempDir("bad");
    const std::string missing = dir + "/missing.spm";
    const std::string notDb = dir + "/notes.spm";
    ASSERT_TRUE(testsupport::WriteFile(notDb, std::string(4096, 'x')));
    SetUserKey(path_, 1, "");  // would open silently if it were writable
    testsupport::MakeReadOnly(path_);
    struct Case {
        std::string path;
        std::string box;
    };
    const Case cases[] = {
        {path_, "File read-only."},
        {missing, "unable to open database file"},
        {notDb, "[26]"},  // not a database
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string before = testsupport::ReadFile(c.path);
        ts::MessageRecorder boxes;
        ts::DialogDriver noDialog;
        const Result r = Open(c.path, "", 1, true);
        EXPECT_EQ(r.loggedOn, 0);
        ASSERT_EQ(boxes.texts().size(), 1u);
        EXPECT_THAT(boxes.texts()[0], HasSubstr(c.box));
        EXPECT_EQ(testsupport::ReadFile(c.path), before);
    }
    EXPECT_FALSE(fs::exists(missing));
    chmod(path_.c_str(), 0644);
}

// The logon itself shows no box: what ended it reaches its caller's report, as a value with its
// kind and the text the box shows.
TEST_F(OpenDatabase, WhatEndsTheLogonReachesTheCallersReport) {
    using Kind = vc::StorageError::Kind;
    const std::string dir = testsupport::MakeTempDir("told");
    const std::string notDb = dir + "/notes.spm";
    ASSERT_TRUE(testsupport::WriteFile(notDb, std::string(4096, 'n')));
    testsupport::MakeReadOnly(path_);
    const struct {
        std::string path;
        Kind kind;
        std::string text;
    } cases[] = {
        {path_, Kind::ReadOnly, "File read-only."},
        {dir + "/missing.spm", Kind::Database,
         std::string(vc::kDbErrorPrefix) +
             "SQLITE_CANTOPEN[14]: unable to open database file in proc. CheckDatabaseFile."},
        {notDb, Kind::Damaged, "\"" + notDb + "\" is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ts::MessageRecorder boxes;
        std::vector<vc::StorageError> told;
        std::string key;
        int32_t userId = 1, loggedOn = -1;
        vc::Rights rights{};
        vc::OpenDatabase(
            c.path, key, userId, loggedOn, true, rights,
            [](const std::string&, int32_t&) -> std::optional<std::string> {
                ADD_FAILURE() << "the logon dialog was asked for";
                return std::nullopt;
            },
            [&told](const vc::StorageError& error) { told.push_back(error); });
        EXPECT_EQ(loggedOn, 0);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].kind, c.kind);
        EXPECT_THAT(told[0].text, HasSubstr(c.text));
        EXPECT_THAT(boxes.texts(), IsEmpty());
    }
    chmod(path_.c_str(), 0644);
}

TEST_F(OpenDatabase, ADatabaseErrorAfterTheWriteTestIsReportedAsAFailedLogon) {
    Exec(path_, "DROP TABLE user");
    ts::MessageRecorder boxes;
    const Result r = Open(path_, "k", 3, true);
    EXPECT_EQ(r.loggedOn, 0);
    EXPECT_THAT(boxes.texts(), ElementsAre("SQLITE_ERROR[1]: no such table: userin proc. OpenDB"));
    EXPECT_THAT(LogonEvents(path_), IsEmpty()) << "nothing is written after a database error";
}

TEST_F(OpenDatabase, AFileLockedByAnotherConnectionIsWaitedFor) {
    vc::CppSQLite3DB holder;
    holder.Open(path_);
    holder.Execute("BEGIN EXCLUSIVE; UPDATE param SET value = value WHERE param_id = 'log';");
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        holder.Execute("COMMIT;");
    });
    ts::MessageRecorder boxes;
    const Result r = Open(path_, kAdminPassword, 1, true);
    release.join();
    EXPECT_EQ(r.loggedOn, 1);
    EXPECT_THAT(boxes.texts(), IsEmpty());
}

TEST(GetUserInfoExport, AMissingFileIsReportedOnceWithoutDialog) {
    VC_REQUIRE_WX();
    ResetLogonSettings();
    const std::string path = testsupport::MakeTempDir("gui") + "/gone.spm";
    ts::MessageRecorder boxes;
    ts::DialogDriver noDialog;
    std::string key = "k";
    int32_t userId = 4, loggedOn = 1;
    GetUserInfo(path, &key, &userId, &loggedOn);
    EXPECT_EQ(loggedOn, 0);
    EXPECT_EQ(key, "k");
    EXPECT_EQ(userId, 4);
    EXPECT_EQ(boxes.texts().size(), 1u);
    EXPECT_FALSE(fs::exists(path));
}

// Overwrites page `page` (counting from 1, pages of 1024 bytes) of the file with garbage.
void DamagePage(const std::string& path, int page) {
    std::string bytes = ts::ReadFile(path);
    ASSERT_GE(bytes.size(), static_cast<size_t>(page) * 1024);
    for (size_t i = 0; i < 1024; ++i) bytes[(page - 1) * 1024 + i] = static_cast<char>(0xA5 ^ i);
    ASSERT_TRUE(ts::WriteFile(path, bytes));
}

TEST_F(OpenDatabase, ADamagedFileIsNamedAndNeverWrittenTo) {
    SetUserKey(path_, 1, "");  // would open silently if it were whole
    const int pages = static_cast<int>(ts::ReadFile(path_).size() / 1024);
    DamagePage(path_, pages / 2);
    const std::string before = ts::ReadFile(path_);
    for (bool dialogOnly : {false, true}) {
        SCOPED_TRACE(dialogOnly ? "GetUserInfo" : "OpenDB");
        ts::MessageRecorder boxes;
        ts::DialogDriver noDialog;
        Result r;
        if (dialogOnly)
            GetUserInfo(path_, &r.key, &r.userId, &r.loggedOn);
        else
            r = Open(path_, "", 1, true);
        EXPECT_EQ(r.loggedOn, 0);
        ASSERT_EQ(boxes.texts().size(), 1u);
        EXPECT_THAT(boxes.texts()[0], HasSubstr("\"" + path_ + "\" is damaged"));
        EXPECT_THAT(boxes.texts()[0], HasSubstr("Restore it from your latest backup copy."));
        EXPECT_EQ(ts::ReadFile(path_), before);
    }
}

// A logon under a failing disk: every read, write, sync and lock position (a sample in CI),
// once and from then on. The write test must fail where writing fails.
TEST_F(OpenDatabase, LogonSurvivesADiskFaultAtEveryPosition) {
    ts::WritePath logon;
    logon.name = "logon";
    // A new database: its user holds a file key already, so the logon moves nothing (the move
    // has a sweep of its own).
    const std::string made = ts::MakeTempDir("logon-sweep") + "/new.spm";
    ASSERT_FALSE(ts::MakeProtectedCopy(made).empty());
    const std::string fresh = ts::ReadFile(made);
    logon.prepare = [&fresh](const std::string& path) { ASSERT_TRUE(ts::WriteFile(path, fresh)); };
    logon.run = [](const std::string& path, std::vector<std::string>&) {
        ts::DialogDriver noDialog;
        return Open(path, vc::schema::kInitialAdminPassword, 1, true).loggedOn == 1;
    };
    // Event times differ from run to run.
    logon.dumpQueries = {
        {"logfile", "SELECT event_id, Event, Object, Information, User FROM logfile ORDER BY 1"}};
    const ts::SweepFigures figures = ts::SweepFaults(logon);
    EXPECT_GT(figures.positions, 0);
    EXPECT_EQ(figures.broken, 0) << testing::PrintToString(figures.problems);
}

// The first logon of a template copy moves the Administrator: under a failing disk the file is
// left as it was or fully moved, and the logon either fails with one box or succeeds.
TEST_F(OpenDatabase, AMovingLogonSurvivesADiskFaultAtEveryPosition) {
    ts::WritePath logon;
    logon.name = "logon that moves";
    const std::string fresh = ts::ReadFile(path_);
    logon.prepare = [&fresh](const std::string& path) { ASSERT_TRUE(ts::WriteFile(path, fresh)); };
    logon.run = [](const std::string& path, std::vector<std::string>&) {
        ts::DialogDriver noDialog;
        return Open(path, kAdminPassword, 1, true).loggedOn == 1;
    };
    // The move commits, then the Logon event.
    logon.committedStates = [](const std::string& path) {
        const std::string password = kAdminPassword;
        EXPECT_TRUE(
            vc::MoveKeyAtLogon(path, 1, password, &password, vc::ShowStorageError).has_value());
        std::vector<std::string> states = {ts::FileDump(path, keyedfile::ShapeQueries())};
        vc::WriteLogonEvent(path, 1, "OK", vc::ShowStorageError);
        states.push_back(ts::FileDump(path, keyedfile::ShapeQueries()));
        return states;
    };
    logon.dumpQueries = keyedfile::ShapeQueries();
    const ts::SweepFigures figures = ts::SweepFaults(logon);
    EXPECT_GT(figures.positions, 0);
    EXPECT_EQ(figures.broken, 0) << testing::PrintToString(figures.problems);
}

TEST_F(OpenDatabase, TheWriteTestReachesTheDisk) {
    ts::FaultVfs vfs;
    vfs.Arm(ts::FaultOp::Write, 1, true);
    ts::MessageRecorder boxes;
    ts::DialogDriver noDialog;
    const Result r = Open(path_, vc::schema::kInitialAdminPassword, 1, true);
    vfs.Disarm();
    EXPECT_EQ(r.loggedOn, 0);
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_THAT(boxes.texts()[0], HasSubstr("disk I/O error in function SetDBParam."));
    EXPECT_THAT(LogonEvents(path_), IsEmpty());
}

}  // namespace
