// Runs the real host program: VaultCore new.
#include "core/storage/template_database.h"
#include "tests/support/environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// VaultCore with `args` (each quoted for the shell); stdout and stderr kept apart.
Result RunHost(const std::vector<std::string>& args) {
    const std::string errPath = testsupport::MakeTempDir("new-run") + "/err";
    std::string command = std::string("'") + VC_BIN_DIR + "/VaultCore'";
    for (const auto& a : args) command += " '" + a + "'";
    command += " 2>'" + errPath + "'";
    Result r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[256];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.out.append(buffer, n);
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = testsupport::ReadFile(errPath);
    return r;
}

TEST(HostNew, WritesACopyOfTheTemplate) {
    const std::string path = testsupport::MakeTempDir("new") + "/fresh.spm";
    const Result r = RunHost({"new", path});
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
        const Result r = RunHost(c.args);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(testsupport::ReadFile(existing), "my records");
    EXPECT_EQ(testsupport::ReadFile(dir + "/a.spm"), "");
}

}  // namespace
