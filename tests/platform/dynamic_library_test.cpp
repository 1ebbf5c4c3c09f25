#include "platform/os/dynamic_library.h"
#include "platform/os/module_path.h"
#include "tests/support/build_folders.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

namespace {

// Resolves symbolic links, so that the comparison holds when the build folder is reached through
// one. The slash is added because the folders compared with it end in one; a path that cannot be
// resolved gives "".
std::string RealFolder(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) + "/" : "";
}

const std::string kFixture = testsupport::BinDir() + "/fixtures/libversion_2_1_345_0.so";

TEST(DynamicLibraryTest, LoadsLooksUpAndFrees) {
    platform::HMODULE module = platform::LoadLibrary(kFixture);
    ASSERT_NE(module, nullptr) << platform::LastLoadError();
    auto answer = platform::GetProcAddressAs<int (*)()>(module, "VersionFixtureAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    // The library's own folder, found from an address inside it.
    EXPECT_EQ(platform::ModuleFolderOf(reinterpret_cast<const void*>(answer)),
              RealFolder(testsupport::BinDir() + "/fixtures"));
    EXPECT_EQ(platform::GetProcAddress(module, "NoSuchExport"), nullptr);
    EXPECT_NE(platform::LastLoadError().find("NoSuchExport"), std::string::npos);
    EXPECT_TRUE(platform::FreeLibrary(module));
}

TEST(DynamicLibraryTest, MissingLibraryOrHandleFailsCleanly) {
    EXPECT_EQ(platform::LoadLibrary(testsupport::BinDir() + "/libNoSuchLibrary.so"), nullptr);
    EXPECT_NE(platform::LastLoadError().find("libNoSuchLibrary.so"), std::string::npos);
    EXPECT_EQ(platform::LoadLibrary(""), nullptr);
    EXPECT_EQ(platform::GetProcAddress(nullptr, "main"), nullptr);
    EXPECT_FALSE(platform::FreeLibrary(nullptr));
    platform::ScopedLibrary missing("libNoSuchLibrary.so");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.Get<void (*)()>("f"), nullptr);
}

TEST(ModulePathTest, TheProgramItselfAndUnknownAddresses) {
    static int inThisProgram = 0;
    EXPECT_EQ(platform::ModuleFolderOf(&inThisProgram), RealFolder(testsupport::BinDir()));
    EXPECT_EQ(platform::ModulePathOf(&inThisProgram),
              RealFolder(testsupport::BinDir()) + "platform_tests");
    EXPECT_EQ(platform::ModuleFolderOf(nullptr), "");
}

}  // namespace
