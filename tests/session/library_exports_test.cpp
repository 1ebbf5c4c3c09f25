// The export table of libVaultCore.so: exactly the functions core/VaultCore.map lists, by name,
// and nothing of what the library is built from (its components, Crypto++, the C++ runtime).
#include "tests/support/build_folders.h"
#include "tests/support/elf_exports.h"

#include <gmock/gmock.h>

namespace {

TEST(LibraryExports, AreExactlyTheMapsNames) {
    const std::set<std::string> listed =
        testsupport::MapExports(testsupport::SourceDir() + "/core/VaultCore.map");
    ASSERT_EQ(listed.size(), 30u);  // the library's whole set of exports
    EXPECT_THAT(listed, ::testing::Contains("OpenDB"));
    EXPECT_THAT(listed, ::testing::Contains("RunSaveWebForm"));
    const std::set<std::string> exported =
        testsupport::DynamicExports(testsupport::BinDir() + "/libVaultCore.so");
    EXPECT_EQ(exported, listed);
}

}  // namespace
