// VaultCore edit / new-contact / new-webform: what they refuse before any dialog opens.
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"
#include "tests/support/run_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using testsupport::RunHost;

TEST(HostRecordCommands, RefuseWhatTheRecordDialogCannotOpen) {
    const std::string path = testsupport::MakeTempDir("record_commands") + "/test.spm";
    const std::string key = vc::schema::kInitialAdminPassword;
    ASSERT_NO_FATAL_FAILURE(testsupport::UseFreshDatabase(path, 1, key));
    const int other = vc::CreateNewObject(1, 1);  // a record of a template the main window edits
    ASSERT_GT(other, 0);

    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"edit", path}, "wrong arguments"},
        {{"edit", path, "12x"}, "is not a record or folder number"},
        {{"new-contact", path, "1", "2"}, "wrong arguments"},
        {{"new-webform", path, "--folder", "2"}, "unknown option"},
        {{"edit", path, "99999", "--user", "1", "--key", key}, "no record 99999"},
        {{"edit", path, std::to_string(other), "--user", "1", "--key", key},
         "neither a contact nor a web form"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const testsupport::ProgramRun run = RunHost(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr(c.error));
    }
}

}  // namespace
