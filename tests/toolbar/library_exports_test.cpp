// The export table of libFormBand.so: the four entry points of an in-process server, nothing
// else.
#include "tests/support/build_folders.h"
#include "tests/support/elf_exports.h"

#include <gmock/gmock.h>

namespace {

TEST(ToolbarExports, AreTheFourServerEntryPoints) {
    const std::set<std::string> expected = {"DllCanUnloadNow", "DllGetClassObject",
                                            "DllRegisterServer", "DllUnregisterServer"};
    EXPECT_EQ(testsupport::MapExports(testsupport::SourceDir() + "/toolbar/FormBand.map"),
              expected);
    EXPECT_EQ(testsupport::DynamicExports(testsupport::BinDir() + "/libFormBand.so"), expected);
}

}  // namespace
