// Runs the real host program: VaultCore forms.
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"
#include "tests/support/run_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

using testsupport::ProgramRun;
using testsupport::RunHost;

TEST(HostForms, ListsTheFormsOfAPageOrAll) {
    const std::string path = testsupport::MakeTempDir("forms") + "/db.spm";
    ASSERT_NO_FATAL_FAILURE(
        testsupport::UseFreshDatabase(path, 1, vc::schema::kInitialAdminPassword));
    std::vector<int> ids;
    for (const auto& [name, url] : std::vector<std::pair<std::string, std::string>>{
             {"Bank\tmain", "https://bank.com/login"}, {"Other", "https://other.org/"}}) {
        ids.push_back(vc::CreateNewObject(7, 1));
        vc::SetObjectFieldValue(name, ids.back(), 1);
        vc::SetObjectFieldValue(url, ids.back(), 100);
    }

    ProgramRun r = RunHost({"forms", path, "https://www.bank.com/account"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::to_string(ids[0]) + "\tBank main\n");

    // Without an address: every web form, the template's sample one first.
    r = RunHost({"forms", path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "11\tExample Sign-in (sample)\n" + std::to_string(ids[0]) + "\tBank main\n" +
                         std::to_string(ids[1]) + "\tOther\n");
}

TEST(HostForms, ReportsAMissingDatabaseOrBadArguments) {
    ProgramRun r =
        RunHost({"forms", testsupport::MakeTempDir("forms") + "/none.spm", "http://a.b/"});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("VaultCore: forms: cannot read"));
    EXPECT_EQ(r.out, "");
    r = RunHost({"forms"});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("expected a database path"));
}

}  // namespace
