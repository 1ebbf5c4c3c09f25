// Runs the real host program: VaultCore new.
#include "core/storage/template_database.h"
#include "tests/support/environment.h"
#include "tests/support/run_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

using testsupport::ProgramRun;
using testsupport::RunHost;

TEST(HostNew, WritesACopyOfTheTemplate) {
    const std::string path = testsupport::MakeTempDir("new") + "/fresh.spm";
    const ProgramRun r = RunHost({"new", path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr(path));
    EXPECT_THAT(r.out, HasSubstr("Administrator"));
    EXPECT_TRUE(testsupport::ReadFile(path) == vc::TemplateDatabaseBytes());
}

TEST(HostNew, RefusesWithAClearMessageAndTouchesNothing) {
    const std::string dir = testsupport::MakeTempDir("new-refused");
    const std::string existing = dir + "/existing.spm";
    ASSERT_TRUE(testsupport::WriteFile(existing, "my records"));

    const struct {
        std::vector<std::string> args;
        const char* message;
    } kCases[] = {
        {{"new", existing}, "already exists"},
        {{"new", dir + "/no/such/folder.spm"}, "No such file or directory"},
        {{"new"}, "expected one database path"},
        {{"new", dir + "/a.spm", dir + "/b.spm"}, "expected one database path"},
    };
    for (const auto& c : kCases) {
        const ProgramRun r = RunHost(c.args);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(testsupport::ReadFile(existing), "my records");
    EXPECT_EQ(testsupport::ReadFile(dir + "/a.spm"), "");
}

}  // namespace
