// Runs the real host program: VaultCore user add / user list.
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/schema.h"
#include "host/commands/commands.h"
#include "tests/support/build_folders.h"
#include "tests/support/environment.h"
#include "tests/support/fault_sweep.h"
#include "tests/support/run_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

// The command, called in this process for the fault sweep (host/cli/main.cpp lists it).
namespace host {
// This repeats the declaration by hand, so a change to the parameters in the definition shows up
// only when the test program is linked.
int RunUser(const Args& args);
}

namespace {

namespace fs = std::filesystem;

using testsupport::ProgramRun;
using testsupport::RunHost;

// A database file with the user and parameter tables, optionally at a given logon scheme.
std::string MakeDatabase(int scheme = 0) {
    // SQLITE_OPEN_CREATE brings the file into being; the handle is closed at once, and the
    // project's own database class then opens the file and adds the tables.
    const std::string path = testsupport::MakeTempDir("db") + "/users.spm";
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_close(raw);
    vc::CppSQLite3DB db;
    db.Open(path);
    db.Execute(vc::schema::kCreateUser);
    db.Execute(vc::schema::kCreateParam);
    db.Execute(vc::schema::kCreateUserParam);
    // Scheme 0 writes no autversion row, which leaves a file that says nothing about its scheme;
    // the tests use it as a scheme-1 file. Any other value is stored as encrypted text, so
    // MakeDatabase(2) stores EncryptPlain("2"), and Scheme() has to decrypt it again.
    if (scheme)
        db.Execute("INSERT INTO param (param_id, value, is_encrypted) VALUES ('autversion', ?, 0)",
                   {vc::EncryptPlain(std::to_string(scheme))});
    return path;
}

// The columns as they are stored: name and custom_2 are still encrypted here, and the tests
// decrypt them where they compare.
struct UserRow {
    std::string name, checkString, custom1, custom2, custom4, custom5;
};

// The ASSERT macros work only in functions that return void, so a missing row is recorded with
// EXPECT and the message names the user id.
UserRow ReadUser(const std::string& path, int id) {
    vc::CppSQLite3DB db;
    db.Open(path);
    auto q = db.Query(
        "SELECT name, check_string, custom_1, custom_2, custom_4, custom_5 FROM user "
        "WHERE user_id = ?",
        {id});
    EXPECT_FALSE(q.AtEnd()) << "no user " << id;
    return {q.GetText(0), q.GetText(1), q.GetText(2), q.GetText(3), q.GetText(4), q.GetText(5)};
}

// Gives 0 when the file has no autversion row, the counterpart of MakeDatabase(0). atoi also gives
// 0 for text that is not a number, so a value that decrypts wrongly does not pass for scheme 2.
int Scheme(const std::string& path) {
    vc::CppSQLite3DB db;
    db.Open(path);
    auto q = db.Query("SELECT value FROM param WHERE param_id = 'autversion'");
    return q.AtEnd() ? 0 : std::atoi(vc::DecryptPlain(q.GetText(0)).c_str());
}

TEST(HostUserTest, SchemeOneUserLogsOnWithThePassword) {
    const std::string path = MakeDatabase();
    const ProgramRun add = RunHost({"user", "add", path, "Alice O'Neil", "pa ss"});
    ASSERT_EQ(add.status, 0) << add.err;
    // The password from standard input ("-"): its first line, without the line end.
    const ProgramRun piped = testsupport::RunProgram(
        "sh", {"-c", "printf 'b0b pw\\nrest\\n' | \"$0\" user add \"$1\" bob -",
               testsupport::BinDir() + "/VaultCore", path});
    EXPECT_EQ(piped.status, 0) << piped.err;

    const UserRow alice = ReadUser(path, 1);
    EXPECT_EQ(vc::DecryptPlain(alice.name), "Alice O'Neil");
    EXPECT_EQ(alice.custom1, "0");
    EXPECT_EQ(vc::DecryptPlain(alice.custom2), "1/1/1/1/0/1/0/0/0/0/0");
    EXPECT_EQ(alice.custom4, "");
    EXPECT_EQ(alice.custom5, "");
    const std::string master = vc::ResolveMasterKey(1, "pa ss", alice.custom4, alice.custom5);
    EXPECT_TRUE(vc::VerifyCheckString(master, alice.checkString));
    EXPECT_FALSE(vc::VerifyCheckString("pa  ss", alice.checkString));
    EXPECT_TRUE(vc::VerifyCheckString("b0b pw", ReadUser(path, 2).checkString));

    const ProgramRun list = RunHost({"user", "list", path});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, "1\tAlice O'Neil\n2\tbob\n");
}

TEST(HostUserTest, SchemeTwoKeyUnwrapsThroughTheLogon) {
    const std::string path = MakeDatabase(2);
    // Without --scheme the file's own scheme is used.
    for (const auto& args :
         {std::vector<std::string>{"user", "add", path, "carol", "s3cret!"},
          std::vector<std::string>{"user", "add", path, "dave", "other", "--scheme", "2"}})
        ASSERT_EQ(RunHost(args).status, 0);

    // In scheme 2 the check string belongs to a separate master key, which the password only
    // unwraps from custom_4 and custom_5. The password "s3cret!" therefore fails against the check
    // string, while the 32 letters and digits it unwraps pass.
    const UserRow carol = ReadUser(path, 1);
    const std::string master = vc::ResolveMasterKey(2, "s3cret!", carol.custom4, carol.custom5);
    EXPECT_EQ(master.size(), 32u);
    EXPECT_TRUE(std::all_of(master.begin(), master.end(), [](char c) { return std::isalnum(c); }))
        << master;
    EXPECT_TRUE(vc::VerifyCheckString(master, carol.checkString));
    EXPECT_FALSE(vc::VerifyCheckString("s3cret!", carol.checkString));
    // A wrong password, here one that differs only in the case of its first letter, is reported
    // through the returned value kOpenKeyFailure, so callers have to compare the result before
    // using it as a key.
    EXPECT_EQ(vc::ResolveMasterKey(2, "S3cret!", carol.custom4, carol.custom5),
              vc::kOpenKeyFailure);

    const UserRow dave = ReadUser(path, 2);
    const std::string daveMaster = vc::ResolveMasterKey(2, "other", dave.custom4, dave.custom5);
    EXPECT_TRUE(vc::VerifyCheckString(daveMaster, dave.checkString));
    // Each of the two users has a master key of their own, although both were added to the same
    // file.
    EXPECT_NE(daveMaster, master);
    EXPECT_EQ(Scheme(path), 2);
}

TEST(HostUserTest, SwitchingSchemeOnlyWhenEveryUserCanStillLogOn) {
    // An empty scheme-1 file moves to scheme 2 with its first user...
    const std::string empty = MakeDatabase(1);
    // The switch is allowed here because the file has no users yet, so nobody's stored credentials
    // depend on the old scheme.
    ASSERT_EQ(RunHost({"user", "add", empty, "erin", "pw", "--scheme", "2"}).status, 0);
    EXPECT_EQ(Scheme(empty), 2);
    // ...whose keys then also allow further scheme-2 users, but not a move back.
    EXPECT_EQ(RunHost({"user", "add", empty, "frank", "pw", "--scheme", "1"}).status, 1);

    // A file with a scheme-1 user stays at scheme 1, untouched.
    const std::string used = MakeDatabase();
    ASSERT_EQ(RunHost({"user", "add", used, "gina", "pw"}).status, 0);
    // The whole file is compared, not just its rows: a committed write that left the rows alike
    // would still move the change counter in SQLite's header and show up here.
    const std::string before = testsupport::ReadFile(used);
    const ProgramRun refused = RunHost({"user", "add", used, "hank", "pw", "--scheme", "2"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("scheme"), std::string::npos) << refused.err;
    EXPECT_EQ(testsupport::ReadFile(used), before);
    // The list confirms the refusal from the outside: gina is still there and hank was not added.
    EXPECT_EQ(RunHost({"user", "list", used}).out, "1\tgina\n");
}

TEST(HostUserTest, BadInputIsOneLineAndLeavesFilesAlone) {
    const std::string db = MakeDatabase();
    // ivy has to exist before the cases run, since two of them try to take her name, once in the
    // same letters and once as "IVY".
    ASSERT_EQ(RunHost({"user", "add", db, "ivy", "pw"}).status, 0);
    const std::string dir = testsupport::MakeTempDir("bad");
    const std::string missing = dir + "/missing.spm";
    const std::string text = dir + "/notes.spm";
    // 3000 letters "n" make a file that exists and has some size but lacks the header every SQLite
    // database starts with.
    ASSERT_TRUE(testsupport::WriteFile(text, std::string(3000, 'n')));
    const std::string noTables = MakeDatabase();
    {
        // The inner scope closes this connection before the host program opens the file and before
        // its bytes are recorded.
        vc::CppSQLite3DB d;
        d.Open(noTables);
        d.Execute("DROP TABLE user");
    }

    // A file with a page of garbage in its middle: logon refuses it, and so does every write.
    const std::string damaged = testsupport::MakeTempDir("damaged") + "/vault.spm";
    // The damaged file starts as a complete database made by the program itself, so the
    // overwritten page is the only thing wrong with it.
    ASSERT_EQ(RunHost({"new", damaged}).status, 0);
    {
        std::string bytes = testsupport::ReadFile(damaged);
        const size_t page = 1;  // the second page: the root of the first table
        // With page = 1 this overwrites bytes 1024 to 2047. The first page, with the header and
        // the schema, stays intact, so the file still looks like a database when opened and the
        // damage lies deeper. The offsets rely on a page size of 1024 and on a file of at least
        // 2048 bytes.
        for (size_t i = 0; i < 1024; ++i) bytes[page * 1024 + i] = static_cast<char>(0xA5 ^ i);
        ASSERT_TRUE(testsupport::WriteFile(damaged, bytes));
    }
    const std::string damagedBytes = testsupport::ReadFile(damaged);
    EXPECT_THAT(RunHost({"user", "add", damaged, "jo", "pw"}).err,
                ::testing::HasSubstr("is damaged"));

    // None of these calls may write, so their order does not matter, and the files they share are
    // compared once after the loop. A new case that succeeds would break the byte comparison as
    // well as its own status check.
    const std::vector<std::vector<std::string>> cases = {
        {"user", "add", damaged, "jo", "pw"},
        {"user"},
        {"user", "remove", db},
        {"user", "add", db, "jo", "pw", "extra"},
        {"user", "add", db, "", "pw"},
        {"user", "add", db, "jo", "pw", "--scheme", "3"},
        {"user", "add", db, "jo", "pw", "--scheme"},
        {"user", "add", db, "jo", "pw", "--force"},
        {"user", "add", db, "ivy", "another"},  // the name is taken
        {"user", "add", db, "IVY", "another"},  // taken but for letter case
        {"user", "add", db, "jo", ""},          // no password
        {"user", "add", db, "jo"},              // no terminal to ask on
        {"user", "add", missing, "jo", "pw"},
        {"user", "list", missing},
        {"user", "add", text, "jo", "pw"},
        {"user", "list", text},
        {"user", "add", noTables, "jo", "pw"},
        {"user", "list"},
    };
    // Taken after the setup, so that ivy's row and the dropped table count as the starting state.
    const std::string dbBytes = testsupport::ReadFile(db);
    const std::string noTablesBytes = testsupport::ReadFile(noTables);
    for (const auto& args : cases) {
        const ProgramRun run = RunHost(args);
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_EQ(run.status, 1) << joined;
        EXPECT_EQ(run.out, "") << joined;
        EXPECT_FALSE(run.err.empty()) << joined;
        // Exactly one line end: the complaint must not be followed by the usage text or by a
        // second message from a lower layer.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << joined << run.err;
    }
    // Naming a missing file must not create it, which a database opened with SQLite's create flag
    // would do.
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(testsupport::ReadFile(text), std::string(3000, 'n'));
    EXPECT_EQ(testsupport::ReadFile(db), dbBytes);
    EXPECT_EQ(testsupport::ReadFile(noTables), noTablesBytes);
    EXPECT_EQ(testsupport::ReadFile(damaged), damagedBytes);
}

TEST(HostUserTest, BuiltInKeySettingIsHonoured) {
    const std::string path = MakeDatabase();
    const std::string key = "0123456789abcdefghijklmnopqrstuv";
    // The setting reaches only the child process. This test process keeps its default key, so
    // DecryptPlain below still stands for a program without the setting.
    const auto withKey = testsupport::EnvironmentWithKeySettings({"builtinkey=" + key});
    ASSERT_EQ(RunHost({"user", "add", path, "kim", "pw"}, withKey).status, 0);
    vc::CEncryption cipher;
    cipher.SetKey(key);
    EXPECT_EQ(cipher.DecryptString(ReadUser(path, 1).name), "kim");
    // The opposite check: if the setting were ignored, the name would be readable with the default
    // key, and the line above alone would not say why it failed.
    EXPECT_NE(vc::DecryptPlain(ReadUser(path, 1).name), "kim");
    EXPECT_EQ(RunHost({"user", "list", path}, withKey).out, "1\tkim\n");
}

TEST(HostUserTest, ListEscapesControlBytesOfStoredNames) {
    const std::string path = MakeDatabase();
    {
        vc::CppSQLite3DB db;
        db.Open(path);
        // The row is written with SQL directly, so the name reaches the list without passing
        // through "user add". Its check string is empty, and listing has to work without one.
        db.Execute("INSERT INTO user (user_id, name, check_string) VALUES (1, ?, '')",
                   {vc::EncryptPlain("eve\x1B]0;owned\x07\x1B[2J\nroot")});
    }
    const ProgramRun run = RunHost({"user", "list", path});
    EXPECT_EQ(run.status, 0);
    // The line feed inside the name is escaped too. Printed raw, it would put "root" on a line of
    // its own, where it could be taken for another entry.
    EXPECT_EQ(run.out, "1\teve\\x1B]0;owned\\x07\\x1B[2J\\x0Aroot\n");
}

// Adding a user under a failing disk: every read, write, sync and lock position (a sample in
// CI), once and from then on.
TEST(HostUserTest, AddSurvivesADiskFaultAtEveryPosition) {
    testsupport::WritePath add;
    add.name = "user add";
    // Copies a newly made database, tables but no users, to the path the sweep hands in. The
    // ASSERT leaves only this lambda.
    add.prepare = [](const std::string& path) {
        ASSERT_TRUE(testsupport::WriteFile(path, testsupport::ReadFile(MakeDatabase())));
    };
    // Runs in this process and not through RunHost. RunUser takes the arguments after the word
    // "user", so the list starts with "add".
    add.run = [](const std::string& path, std::vector<std::string>& messages) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = host::RunUser({"add", path, "jo", "pw"});
        // The text is not needed, but it has to be fetched: that ends the capture, and googletest
        // allows only one capture of standard output at a time, so the next run could not start
        // its own.
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        if (!err.empty()) messages.push_back(err);
        // Turns the exit status into the sweep's success flag: only 0 counts as a user added.
        return status == 0;
    };
    const testsupport::SweepFigures figures = testsupport::SweepFaults(add);
    // A sweep that found no position to fail at would also report nothing broken, so the count has
    // to be checked first.
    EXPECT_GT(figures.positions, 0);
    EXPECT_EQ(figures.broken, 0) << testing::PrintToString(figures.problems);
}

}  // namespace
