// Runs the real host program's demo: the toolbar saves the demo site's login form and logs in
// with it, and the run says so step by step without ever printing the password, leaving no
// shared object behind.
#include "platform/os/shared_memory.h"
#include "tests/support/run_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The shared objects of the demo run as process `pid`: "<folder>/demo-<pid>.<name>" (other
// demos running on the machine meanwhile have objects of their own).
std::set<std::string> DemoObjects(int pid) {
    const std::string prefix = "demo-" + std::to_string(pid) + ".";
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(platform::SharedMemoryFolder())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) names.insert(name);
    }
    return names;
}

TEST(HostDemo, SavesTheFormThenLogsInThroughTheToolbar) {
    const testsupport::ProgramRun run = testsupport::RunHost({"demo"});
    const std::string out = run.out + run.err;
    EXPECT_EQ(run.status, 0) << out;
    EXPECT_THAT(out, HasSubstr("the window shows the page on the screen"));
    EXPECT_THAT(out, HasSubstr("the toolbar's Fill button now reads \"Demo site login\""));
    EXPECT_THAT(out, HasSubstr("the site received: POST /login username=alice password=("));
    EXPECT_THAT(out, HasSubstr("the site answered: \"Welcome alice\" (page \"Welcome\")"));
    EXPECT_THAT(out, Not(HasSubstr("s3cret")));
    EXPECT_THAT(out, Not(HasSubstr("unexpected dialog")));
    // Every shared object it made (the session's, the key among them) is gone.
    ASSERT_GT(run.pid, 0);
    EXPECT_THAT(DemoObjects(run.pid), ::testing::IsEmpty());
}

// The README's first command on a machine without a display: the demo starts itself again
// under xvfb-run and still logs in.
TEST(HostDemo, RunsItselfUnderXvfbWithoutADisplay) {
    const testsupport::ProgramRun run = testsupport::RunHost(
        {"demo"}, testsupport::CurrentEnvironment({}, {"DISPLAY", "WAYLAND_DISPLAY"}));
    const std::string out = run.out + run.err;
    EXPECT_EQ(run.status, 0) << out;
    EXPECT_THAT(out, HasSubstr("the site answered: \"Welcome alice\" (page \"Welcome\")"));
    EXPECT_THAT(out, HasSubstr("Done: the toolbar logged in"));
}

}  // namespace
