// The check a database file gets before a logon: whole files pass silently, damaged ones are
// named once and left as they were.
#include "core/storage/file_check.h"

#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"
#include "tests/support/message_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A new database file, with page `damaged` (counting from 1; 0 for none) overwritten.
std::string NewDatabase(const std::string& name, int damaged = 0) {
    const std::string path = testsupport::NewTemplateCopy(name);
    if (damaged > 0) {
        std::string bytes = testsupport::ReadFile(path);
        // Pages are taken as 1024 bytes, so page 30 covers offsets 29696 to 30719. at() throws if
        // the file is shorter, so a page that does not exist cannot go unnoticed.
        for (size_t i = 0; i < 1024; ++i)
            bytes.at((damaged - 1) * 1024 + i) = static_cast<char>(0x5A ^ i);
        // Fatal gtest assertions need a void function, so this one is non-fatal.
        EXPECT_TRUE(testsupport::WriteFile(path, bytes));
    }
    return path;
}

TEST(FileCheck, WholeFilesPassAndDamagedOnesAreNamedOnce) {
    {
        testsupport::MessageRecorder boxes;
        EXPECT_EQ(vc::CheckDatabaseFile(NewDatabase("whole")), 1);
        EXPECT_THAT(boxes.texts(), IsEmpty());
    }
    const std::string notes = testsupport::MakeTempDir("notes") + "/notes.spm";
    // A run of the letter n has no SQLite header, so this stands for a file that is not a database
    // at all.
    ASSERT_TRUE(testsupport::WriteFile(notes, std::string(4096, 'n')));
    for (const std::string& path : {NewDatabase("damaged", 30), notes}) {
        SCOPED_TRACE(path);
        // Read before the check, so the comparison at the end shows that the check left the bytes
        // alone.
        const std::string before = testsupport::ReadFile(path);
        testsupport::MessageRecorder boxes;
        EXPECT_EQ(vc::CheckDatabaseFile(path), 0);
        ASSERT_EQ(boxes.texts().size(), 1u);
        EXPECT_THAT(boxes.texts()[0], HasSubstr("\"" + path + "\" is damaged"));
        EXPECT_EQ(testsupport::ReadFile(path), before);
    }
}

// A missing file gives 0 like a damaged one; the box tells them apart by carrying the open error.
TEST(FileCheck, AMissingFileIsTheDatabaseErrorBox) {
    testsupport::MessageRecorder boxes;
    EXPECT_EQ(vc::CheckDatabaseFile(testsupport::MakeTempDir("gone") + "/missing.spm"), 0);
    EXPECT_THAT(boxes.texts(),
                ElementsAre(HasSubstr("unable to open database file in proc. CheckDatabaseFile.")));
}

}  // namespace
