// Runs the real host program's demo: the toolbar saves the demo site's login form and logs in
// with it, and the run says so step by step without ever printing the password.
#include "tests/support/environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(HostDemo, SavesTheFormThenLogsInThroughTheToolbar) {
    const std::string command = std::string("'") + VC_BIN_DIR + "/VaultCore' demo 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_THAT(out, HasSubstr("the toolbar's Fill button now reads \"Demo site login\""));
    EXPECT_THAT(out, HasSubstr("the site received: POST /login username=alice password=("));
    EXPECT_THAT(out, HasSubstr("the site answered: \"Welcome"));
    EXPECT_THAT(out, Not(HasSubstr("s3cret")));
    EXPECT_THAT(out, Not(HasSubstr("unexpected dialog")));
}

}  // namespace
