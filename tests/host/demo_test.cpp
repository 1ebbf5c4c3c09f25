// Runs the real host program's demo: the toolbar saves the demo site's login form and logs in
// with it, and the run says so step by step without ever printing the password.
#include "tests/support/run_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(HostDemo, SavesTheFormThenLogsInThroughTheToolbar) {
    const testsupport::ProgramRun run = testsupport::RunHost({"demo"});
    const std::string out = run.out + run.err;
    EXPECT_EQ(run.status, 0) << out;
    EXPECT_THAT(out, HasSubstr("the toolbar's Fill button now reads \"Demo site login\""));
    EXPECT_THAT(out, HasSubstr("the site received: POST /login username=alice password=("));
    EXPECT_THAT(out, HasSubstr("the site answered: \"Welcome alice\" (page \"Welcome\")"));
    EXPECT_THAT(out, Not(HasSubstr("s3cret")));
    EXPECT_THAT(out, Not(HasSubstr("unexpected dialog")));
}

}  // namespace
