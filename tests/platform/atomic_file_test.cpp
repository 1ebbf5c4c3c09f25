/*
 * Runs the atomic file writer against a real temporary folder and checks contents, permission
 * bits, error text and what remains in the folder. In the first test the steps build on each
 * other: each write replaces the file and mode left by the step before.
 */
#include "platform/os/atomic_file.h"

#include "tests/support/environment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

namespace {

// A failed stat gives -1, which equals no real mode. The mask keeps the set-ID and sticky bits
// too, so an unexpected one would show.
int ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// The names in `folder`, so a test sees that no temporary file was left behind.
std::vector<std::string> Names(const std::string& folder) {
    // Directory order is unspecified, so comparing the result with a list is reliable only for a
    // single entry, as in these tests.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(WriteFileAtomically, WritesWholeFilesWithTheModeAskedForOrKept) {
    const std::string folder = testsupport::MakeTempDir("atomic");
    const std::string path = folder + "/file";
    const std::string big(3 << 20, 'x');  // more than one write call takes

    ASSERT_TRUE(platform::WriteFileAtomically(path, "first"));
    EXPECT_EQ(testsupport::ReadFile(path), "first");
    EXPECT_EQ(ModeOf(path), 0600) << "a new file is private";

    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(platform::WriteFileAtomically(path, big));
    EXPECT_EQ(testsupport::ReadFile(path), big);
    EXPECT_EQ(ModeOf(path), 0640) << "the replaced file's mode is kept";

    // A mode passed in wins over the one kept, so 0640 becomes 0644, and empty contents still
    // replace the 3 MiB file.
    ASSERT_TRUE(platform::WriteFileAtomically(path, "", 0644));
    EXPECT_EQ(testsupport::ReadFile(path), "");
    EXPECT_EQ(ModeOf(path), 0644);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"file"});
}

TEST(WriteFileAtomically, AFailureSaysWhyAndLeavesNothing) {
    const std::string folder = testsupport::MakeTempDir("atomic_fail");
    std::string error;
    // The parent folder is not created on the way; its absence is reported as the system's error
    // text.
    EXPECT_FALSE(platform::WriteFileAtomically(folder + "/missing/file", "x", 0600, &error));
    EXPECT_EQ(error, "No such file or directory");

    // A folder in the way of the rename: the write fails and the folder stays as it was.
    const std::string blocked = folder + "/blocked";
    std::filesystem::create_directory(blocked);
    error.clear();
    EXPECT_FALSE(platform::WriteFileAtomically(blocked, "x", 0600, &error));
    EXPECT_EQ(error, "Is a directory");
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    EXPECT_EQ(Names(folder), std::vector<std::string>{"blocked"}) << "the temporary file is gone";
}

}  // namespace
