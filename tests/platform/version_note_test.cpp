#include "platform/os/version_note.h"

#include "tests/support/build_folders.h"
#include "tests/support/environment.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <cstddef>
#include <cstring>

namespace {

using platform::FileVersion;
using platform::ReadVersionNote;

const std::string kFixtures = testsupport::BinDir() + "/fixtures/";

TEST(VersionNoteTest, ReadsTheNumbersEmbeddedAtBuildTime) {
    struct Case {
        const char* file;
        FileVersion expected;
    };
    // The second fixture has 0 as build and 7 as fourth number, so swapped or dropped fields show
    // up even where the first one's closing 0 would hide them.
    for (const Case& c : {Case{"libversion_2_1_345_0.so", {2, 1, 345, 0}},
                          Case{"libversion_2_1_0_7.so", {2, 1, 0, 7}}}) {
        SCOPED_TRACE(c.file);
        FileVersion v;
        ASSERT_TRUE(ReadVersionNote(kFixtures + c.file, &v));
        EXPECT_EQ(v.major, c.expected.major);
        EXPECT_EQ(v.minor, c.expected.minor);
        EXPECT_EQ(v.build, c.expected.build);
        EXPECT_EQ(v.fourth, c.expected.fourth);
    }
}

// Byte offset of our note's descriptor size field inside a fixture file.
size_t NoteDescSizeOffset(const std::string& bytes) {
    // The explicit length keeps the array's closing zero byte in the search, as the note stores
    // its owner with it.
    const std::string owner(platform::kVersionNoteOwner, sizeof(platform::kVersionNoteOwner));
    const size_t at = bytes.find(owner);
    // An ELF note starts with three 4-byte words: name size, descriptor size and type. The owner
    // name follows, so the descriptor size lies 8 bytes before it.
    return at == std::string::npos ? std::string::npos : at - 8;
}

TEST(VersionNoteTest, FilesWithoutAReadableNoteLeaveTheOutputAlone) {
    const std::string dir = testsupport::MakeTempDir("version");
    const std::string good = testsupport::ReadFile(kFixtures + "libversion_2_1_345_0.so");
    ASSERT_FALSE(good.empty());
    const size_t descSize = NoteDescSizeOffset(good);
    ASSERT_NE(descSize, std::string::npos);

    std::string hugeDesc = good;
    // Near the top of the signed 32-bit range: adding just 16 gives 0x80000000, so a bounds check
    // that adds in that type would overflow.
    const uint32_t huge = 0x7FFFFFF0;
    std::memcpy(&hugeDesc[descSize], &huge, sizeof huge);
    std::string farSections = good;
    const uint64_t far = 0x7FFFFFFFFFFFull;
    std::memcpy(&farSections[offsetof(Elf64_Ehdr, e_shoff)], &far, sizeof far);

    struct Case {
        const char* name;
        std::string bytes;  // empty: the file is not written
    };
    // The truncated copy keeps 64 bytes, exactly one Elf64_Ehdr: the header reads well, but the
    // section table it points to is missing.
    const Case cases[] = {
        {"missing", ""},
        {"text", "not an executable\n"},
        {"truncated", good.substr(0, 64)},
        {"note size beyond its section", hugeDesc},
        {"section table beyond the file", farSections},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        if (!c.bytes.empty()) {
            ASSERT_TRUE(testsupport::WriteFile(path, c.bytes));
        }
        // The nines differ from the fixtures' numbers, so a field filled in before the failure
        // would be noticed.
        FileVersion v{9, 9, 9, 9};
        EXPECT_FALSE(ReadVersionNote(path, &v));
        EXPECT_EQ(v.major, 9);
        EXPECT_EQ(v.build, 9);
    }
    // An ELF file of someone else's: this test program carries no note.
    FileVersion v;
    // The running program is a well-formed ELF file, so the refusal has to come from finding no
    // matching note, not from a broken header.
    EXPECT_FALSE(ReadVersionNote("/proc/self/exe", &v));
}

}  // namespace
