// Runs the real host program: VaultCore info.
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"
#include "tests/support/run_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

using testsupport::ProgramRun;
using testsupport::RunHost;

// The tests run `VaultCore info` on copies of the template database and compare the four lines it
// prints: schema version, users, records and web forms. One copy is used as it is, one is changed
// by direct SQL first, and unreadable files must end with status 1 and an empty normal output.
TEST(HostInfo, ReportsANewDatabase) {
    const ProgramRun r = RunHost({"info", testsupport::NewTemplateCopy("info")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "schema version: 17\nusers: 1\nrecords: 3\nweb forms: 1\n");
}

TEST(HostInfo, CountsWhatTheFileHolds) {
    const std::string path = testsupport::NewTemplateCopy("info");
    {
        // The block ends this connection's life before the program reads the file.
        vc::CppSQLite3DB db;
        db.Open(path);
        db.Execute("INSERT INTO user (name, check_string) VALUES (?, 'x')",
                   {vc::EncryptPlain("second")});
        // One more web form (template 7) and one login record (template 2).
        for (int id : {30, 31}) {
            db.Execute("INSERT INTO \"object\" (object_id, folder_id) VALUES (?, 1)", {id});
            // Field 2 holds a record's template number as encrypted text. Object 30 gets "7", a
            // web form, and object 31 gets "2", a login record.
            db.Execute("INSERT INTO object_data (field_id, object_id, value) VALUES (2, ?, ?)",
                       {id, vc::EncryptPlain(id == 30 ? "7" : "2")});
        }
        // Storing 12 shows that the version is read from the file and that reading it does not
        // upgrade the database.
        db.Execute("UPDATE param SET value = ? WHERE param_id = 'dbversion'",
                   {vc::EncryptPlain("12")});
    }
    const ProgramRun r = RunHost({"info", path});
    EXPECT_EQ(r.status, 0) << r.err;
    // The template's 1 user, 3 records and 1 web form grow by one user, two records and one web
    // form to 2, 5 and 2.
    EXPECT_EQ(r.out, "schema version: 12\nusers: 2\nrecords: 5\nweb forms: 2\n");
}

TEST(HostInfo, UnreadableFilesAreErrors) {
    const std::string dir = testsupport::MakeTempDir("info-bad");
    // Plain text without SQLite's header: the file can be opened, and the failure comes when it is
    // read as a database.
    ASSERT_TRUE(testsupport::WriteFile(dir + "/text.spm", std::string(2048, 'x')));
    const struct {
        std::vector<std::string> args;
        const char* message;
    } kCases[] = {
        {{"info", dir + "/text.spm"}, "file is not a database"},
        {{"info", dir + "/missing.spm"}, "unable to open database file"},
        {{"info"}, "expected one database path"},
    };
    for (const auto& c : kCases) {
        const ProgramRun r = RunHost(c.args);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(testsupport::ReadFile(dir + "/missing.spm"), "");
}

}  // namespace
