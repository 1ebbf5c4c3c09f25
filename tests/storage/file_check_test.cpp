// The check a database file gets before a logon: whole files pass silently, damaged ones are
// named once and left as they were. The check tells what it found and shows no box itself.
#include "core/storage/file_check.h"

#include "core/storage/check_record.h"
#include "core/storage/cppsqlite3.h"

#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"
#include "tests/support/message_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Kind = vc::StorageError::Kind;

// Overwrites page `page` (counting from 1) of the file the way another program would, then
// puts its modification time back: only the change time tells.
void DamagePage(const std::string& path, int page) {
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    std::string bytes = testsupport::ReadFile(path);
    for (size_t i = 0; i < 1024; ++i) bytes.at((page - 1) * 1024 + i) = static_cast<char>(0x5A ^ i);
    ASSERT_TRUE(testsupport::WriteFile(path, bytes));
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A new database file, with page `damaged` (counting from 1; 0 for none) overwritten.
std::string NewDatabase(const std::string& name, int damaged = 0) {
    const std::string path = testsupport::NewTemplateCopy(name);
    if (damaged > 0) DamagePage(path, damaged);
    return path;
}

// Adds a row through a connection of this program.
void WriteThroughConnection(const std::string& path) {
    vc::CppSQLite3DB db;
    db.Open(path);
    db.Execute("CREATE TABLE IF NOT EXISTS scratch(x); INSERT INTO scratch VALUES (1);");
}

TEST(FileCheck, WholeFilesPassAndDamagedOnesAreNamedOnce) {
    testsupport::MessageRecorder boxes;
    EXPECT_EQ(vc::CheckDatabaseFile(NewDatabase("whole")), std::nullopt);
    const std::string notes = testsupport::MakeTempDir("notes") + "/notes.spm";
    ASSERT_TRUE(testsupport::WriteFile(notes, std::string(4096, 'n')));
    for (const std::string& path : {NewDatabase("damaged", 30), notes}) {
        SCOPED_TRACE(path);
        const std::string before = testsupport::ReadFile(path);
        const std::optional<vc::StorageError> error = vc::CheckDatabaseFile(path);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->kind, Kind::Damaged);
        EXPECT_THAT(error->text, HasSubstr("\"" + path + "\" is damaged"));
        EXPECT_EQ(testsupport::ReadFile(path), before);
    }
    EXPECT_THAT(boxes.texts(), IsEmpty());
}

// A file checked to the end is not read whole again at the next logon, however this program
// writes to it; a change by anything else brings the whole check back, and damage is caught.
TEST(FileCheck, AWholeFileIsCheckedAgainOnlyAfterAChangeFromOutside) {
    const std::string path = NewDatabase("recorded");
    EXPECT_FALSE(vc::IsRecordedWhole(path));
    WriteThroughConnection(path);
    EXPECT_FALSE(vc::IsRecordedWhole(path)) << "a write does not make an unchecked file whole";
    ASSERT_EQ(vc::CheckDatabaseFile(path), std::nullopt);
    EXPECT_TRUE(vc::IsRecordedWhole(path));
    WriteThroughConnection(path);
    WriteThroughConnection(path);
    EXPECT_TRUE(vc::IsRecordedWhole(path)) << "this program's own writes keep the record";
    EXPECT_EQ(vc::CheckDatabaseFile(path), std::nullopt);

    DamagePage(path, 30);
    EXPECT_FALSE(vc::IsRecordedWhole(path));
    const std::optional<vc::StorageError> error = vc::CheckDatabaseFile(path);
    ASSERT_TRUE(error.has_value());
    EXPECT_THAT(error->text, HasSubstr("\"" + path + "\" is damaged"));
    EXPECT_FALSE(vc::IsRecordedWhole(path));
    EXPECT_NE(vc::CheckDatabaseFile(path), std::nullopt) << "a damaged file stays damaged";
}

// A file put in place of a checked one, of the same size, is checked whole.
TEST(FileCheck, AFileCopiedOverACheckedOneIsCheckedWhole) {
    const std::string path = NewDatabase("replaced");
    const std::string damaged = NewDatabase("replacement", 30);
    ASSERT_EQ(vc::CheckDatabaseFile(path), std::nullopt);
    ASSERT_TRUE(testsupport::WriteFile(path, testsupport::ReadFile(damaged)));
    const std::optional<vc::StorageError> error = vc::CheckDatabaseFile(path);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, Kind::Damaged);
}

TEST(FileCheck, AMissingFileIsTheDatabaseError) {
    testsupport::MessageRecorder boxes;
    const std::string path = testsupport::MakeTempDir("gone") + "/missing.spm";
    const std::optional<vc::StorageError> error = vc::CheckDatabaseFile(path);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, Kind::Database);
    EXPECT_EQ(error->text,
              "Database error \xE2\x84\x96 SQLITE_CANTOPEN[14]: unable to open database file in "
              "proc. CheckDatabaseFile.");
    EXPECT_THAT(boxes.texts(), IsEmpty());
}

}  // namespace
