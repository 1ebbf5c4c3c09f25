#include "platform/win/private_profile.h"

#include "tests/support/environment.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

using platform::GetPrivateProfileInt;
using platform::GetPrivateProfileString;
using platform::WritePrivateProfileString;

// Each line stands for one parsing case, and the raw-text checks rely on the CRLF line ends and on
// the order, with the line without "=" last in its section and a blank line before the next.
const char kFixture[] =
    "; settings written by hand\r\n"
    "[Options]\r\n"
    "wipecount=7 passes\r\n"
    "  Autorun = 0  \r\n"
    "negative=-12abc\r\n"
    "plus=+5\r\n"
    "letters=abc\r\n"
    "empty=\r\n"
    "huge=99999999999\r\n"
    "noise line without equals\r\n"
    "\r\n"
    "[General]\r\n"
    "language=1049\r\n";

struct IntCase {
    const char* section;
    const char* key;
    int defaultValue;
    int expected;
};

TEST(PrivateProfile, ReadsIntegersFromLeadingDigits) {
    const std::string path = testsupport::MakeTempDir("ini") + "/a.ini";
    ASSERT_TRUE(testsupport::WriteFile(path, kFixture));
    // The default is returned for a missing section, a missing key or an empty value. Text without
    // leading digits counts as 0, and a number too large for an int, such as 99999999999, stops at
    // 2147483647.
    const IntCase cases[] = {
        {"Options", "wipecount", 3, 7},      // digits then text
        {"OPTIONS", "AUTORUN", 1, 0},        // names match without regard to case, blanks trimmed
        {"Options", "negative", 0, -12},     // signed
        {"Options", "plus", 0, 5},           //
        {"Options", "letters", 9, 0},        // no digits: 0, not the default
        {"Options", "empty", 9, 9},          // empty value: the default
        {"Options", "huge", 0, 2147483647},  // clamped
        {"Options", "missing", 42, 42},      // missing key
        {"Nowhere", "wipecount", 3, 3},      // missing section
        {"General", "language", -1, 1049},
    };
    for (const IntCase& c : cases) {
        EXPECT_EQ(GetPrivateProfileInt(c.section, c.key, c.defaultValue, path), c.expected)
            << c.section << "/" << c.key;
    }
    EXPECT_EQ(GetPrivateProfileInt("Options", "wipecount", 3, path + ".missing"), 3);
}

TEST(PrivateProfile, ReadsTextsWithDefaultsAndTheBufferLimit) {
    const std::string dir = testsupport::MakeTempDir("ini");
    const std::string path = dir + "/a.ini";
    ASSERT_TRUE(testsupport::WriteFile(path, kFixture));
    EXPECT_EQ(GetPrivateProfileString("options", "Autorun", "x", path), "0");
    // Unlike the integer reader, which gives the default for this same empty key, the text reader
    // returns the empty value as it is.
    EXPECT_EQ(GetPrivateProfileString("Options", "empty", "x", path), "");
    EXPECT_EQ(GetPrivateProfileString("Options", "missing", "dflt", path), "dflt");
    EXPECT_EQ(GetPrivateProfileString("Options", "wipecount", "d", dir + "/none.ini"), "d");

    // The file takes the whole value; the limit of 255 bytes applies when it is read.
    const std::string longValue(300, 'v');
    ASSERT_TRUE(WritePrivateProfileString("Options", "brwpath", longValue, path));
    EXPECT_EQ(GetPrivateProfileString("Options", "brwpath", "", path), std::string(255, 'v'));
    // A cut never splits a multi-byte character: 254 ASCII bytes and a 2-byte one.
    ASSERT_TRUE(WritePrivateProfileString("Options", "brwpath", std::string(254, 'a') + "é", path));
    // The value has 256 bytes. Cutting at 255 would keep the first half of the last character, so
    // that character is dropped entirely and 254 bytes remain.
    EXPECT_EQ(GetPrivateProfileString("Options", "brwpath", "", path), std::string(254, 'a'));
}

TEST(PrivateProfile, WritesKeepCommentsUnknownLinesAndSpelling) {
    const std::string path = testsupport::MakeTempDir("ini") + "/a.ini";
    ASSERT_TRUE(testsupport::WriteFile(path, kFixture));
    // Section and key are given in another case than in the file. The line is found all the same
    // and keeps its spelling "Autorun", while the blanks around it are gone.
    ASSERT_TRUE(WritePrivateProfileString("options", "autorun", "1", path));
    ASSERT_TRUE(WritePrivateProfileString("Options", "dbpath", "/tmp/x.spm", path));
    // No such section exists yet, so the write has to add one.
    ASSERT_TRUE(WritePrivateProfileString("BackUp", "path", "/b", path));

    const std::string after = testsupport::ReadFile(path);
    EXPECT_NE(after.find("; settings written by hand\r\n"), std::string::npos);
    EXPECT_NE(after.find("noise line without equals\r\n"), std::string::npos);
    EXPECT_NE(after.find("Autorun=1\r\n"), std::string::npos) << after;
    // The new key joins its section, before the blank line that ends it.
    EXPECT_NE(after.find("without equals\r\ndbpath=/tmp/x.spm\r\n\r\n[General]"), std::string::npos)
        << after;
    EXPECT_EQ(GetPrivateProfileString("BACKUP", "PATH", "", path), "/b");
    EXPECT_EQ(GetPrivateProfileInt("General", "language", 0, path), 1049);

    EXPECT_TRUE(platform::DeletePrivateProfileKey("Options", "DBPATH", path));
    EXPECT_EQ(GetPrivateProfileString("Options", "dbpath", "gone", path), "gone");
    // Deleting a key that is already gone succeeds as well.
    EXPECT_TRUE(platform::DeletePrivateProfileKey("Options", "dbpath", path));
}

TEST(PrivateProfile, CreatesTheFileAndRefusesWhatWouldBreakIt) {
    const std::string dir = testsupport::MakeTempDir("ini");
    const std::string path = dir + "/new.ini";
    ASSERT_TRUE(WritePrivateProfileString("Options", "wipecount", "5", path));
    EXPECT_EQ(GetPrivateProfileInt("Options", "wipecount", 3, path), 5);

    // A line break in a value would let it plant other keys; such writes fail and change nothing.
    const std::string before = testsupport::ReadFile(path);
    // Three refusals: a line break in the value, "=" in the key and "]" in the section name. Each
    // would be read back as something other than what was written.
    EXPECT_FALSE(WritePrivateProfileString("Options", "dbpath", "x\n[Options]\nautorun=0", path));
    EXPECT_FALSE(WritePrivateProfileString("Options", "a=b", "1", path));
    EXPECT_FALSE(WritePrivateProfileString("Opt]ions", "a", "1", path));
    EXPECT_EQ(testsupport::ReadFile(path), before);

    // The folder is not created: the write fails and nothing appears.
    EXPECT_FALSE(WritePrivateProfileString("Options", "a", "1", dir + "/no/such/x.ini"));
}

// Two processes rewrite one file many times, each its own keys: every key of both survives.
TEST(PrivateProfile, ConcurrentWritersLoseNoKey) {
    const std::string path = testsupport::MakeTempDir("ini") + "/shared.ini";
    constexpr int kKeys = 150;
    // Key number i gets the value i, which lets the final loop tell a wrong value from a lost one.
    // The first failed write ends the run.
    auto writer = [&](const char* prefix) {
        for (int i = 0; i < kKeys; ++i) {
            if (!WritePrivateProfileString("Options", prefix + std::to_string(i), std::to_string(i),
                                           path))
                return false;
        }
        return true;
    };
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit so that it does not return into the test runner or run the
    // parent's exit handlers. Its result travels back as the exit status.
    if (child == 0) _exit(writer("child") ? 0 : 1);
    // Runs while the child is writing, so the two rewrite the file in competition. Waiting for the
    // child first would remove the overlap this test is about.
    const bool parentOk = writer("parent");
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status to look at, so that case is ruled out first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(parentOk);
    for (int i = 0; i < kKeys; ++i) {
        // The default of -1 is no value that was written, so a lost key cannot pass unnoticed.
        EXPECT_EQ(GetPrivateProfileInt("Options", "child" + std::to_string(i), -1, path), i);
        EXPECT_EQ(GetPrivateProfileInt("Options", "parent" + std::to_string(i), -1, path), i);
    }
}

}  // namespace
