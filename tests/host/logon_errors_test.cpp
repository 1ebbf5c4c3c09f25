// What ends a logon on the command line is said on its terminal in the words of the box the
// window shows, one line per box, before the command's own verdict.
#include "core/storage/schema.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"
#include "tests/support/run_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using ::testing::HasSubstr;
using testsupport::ProgramRun;
using testsupport::RunHost;

// Overwrites page `page` (counting from 1) of the file, as a failing disk or another program
// would.
void DamagePage(const std::string& path, int page) {
    std::string bytes = testsupport::ReadFile(path);
    for (size_t i = 0; i < 1024; ++i) bytes.at((page - 1) * 1024 + i) = static_cast<char>(0x5A ^ i);
    ASSERT_TRUE(testsupport::WriteFile(path, bytes));
}

TEST(HostLogonErrors, TheFileCheckAndTheWriteTestSpeakOnTheTerminal) {
    const std::string readOnly = testsupport::NewTemplateCopy("logon-readonly");
    testsupport::MakeReadOnly(readOnly);
    const std::string damaged = testsupport::NewTemplateCopy("logon-damaged");
    DamagePage(damaged, 30);
    const struct {
        std::string path;
        std::string line;
    } cases[] = {
        {readOnly, "VaultCore: logon: File read-only.\n"},
        {damaged,
         "VaultCore: logon: The database file \"" + damaged + "\" is damaged and cannot be used ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string before = testsupport::ReadFile(c.path);
        const ProgramRun logon =
            RunHost({"logon", c.path, "--user", "1", "--key", vc::schema::kInitialAdminPassword});
        EXPECT_EQ(logon.status, 2) << logon.err;
        EXPECT_EQ(logon.out, "Not logged on.\n");
        EXPECT_THAT(logon.err, HasSubstr(c.line));
        EXPECT_THAT(logon.err, HasSubstr("VaultCore: logon: the logon was cancelled or refused\n"));
        EXPECT_EQ(testsupport::ReadFile(c.path), before);
    }
}

}  // namespace
