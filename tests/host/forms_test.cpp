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

// Fills a new database with three web forms and compares what the program lists for a page
// address, and without one, character for character. With an address, each line holds the record's
// id, its name and whether it fills or asks, separated by tabs; without one the last column is
// left out. The second test covers a database that is not there and a missing path.
TEST(HostForms, ListsTheFormsOfAPageOrAll) {
    const std::string path = testsupport::MakeTempDir("forms") + "/db.spm";
    vc::SessionValues session;
    ASSERT_NO_FATAL_FAILURE(
        testsupport::UseFreshDatabase(path, 1, vc::schema::kInitialAdminPassword, session));
    std::vector<int> ids;
    for (const auto& [name, url] :
         std::vector<std::pair<std::string, std::string>>{{"Bank\tmain", "https://bank.com/login"},
                                                          {"Other", "https://other.org/"},
                                                          {"Www", "https://www.bank.com/signin"}}) {
        ids.push_back(vc::CreateNewObject(session, 7, 1));
        vc::SetObjectFieldValue(session, name, ids.back(), 1);
        vc::SetObjectFieldValue(session, url, ids.back(), 100);
    }
    // The tab inside the saved name "Bank\tmain" is expected as a space, because a tab in the
    // output separates columns.
    const std::string bank = std::to_string(ids[0]) + "\tBank main\t";
    const std::string www = std::to_string(ids[2]) + "\tWww\t";

    // Listed by site; filled without a question only on the saved origin (or its https).
    for (const auto& [page, expected] : std::vector<std::pair<std::string, std::string>>{
             {"https://www.bank.com/account", bank + "asks\n" + www + "fills\n"},
             {"https://bank.com/", bank + "fills\n" + www + "asks\n"},
             {"http://bank.com/", bank + "asks\n" + www + "asks\n"},
             {"https://bank.com:8443/", bank + "asks\n" + www + "asks\n"},
             {"file:///home/me/bank.com/login.html", ""},
             {"about:blank", ""},
             {"https://other.net/", ""}}) {
        ProgramRun r = RunHost({"forms", path, page});
        // A page with no matching form is not an error: the status stays 0 and the output is
        // empty.
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expected) << page;
    }

    // Without an address: every web form, the template's sample one first, without a column.
    ProgramRun r = RunHost({"forms", path});
    EXPECT_EQ(r.status, 0) << r.err;
    // Id 11 belongs to the sample record that a new database already holds; the others follow in
    // the order they were created.
    EXPECT_EQ(r.out, "11\tExample Sign-in (sample)\n" + std::to_string(ids[0]) + "\tBank main\n" +
                         std::to_string(ids[1]) + "\tOther\n" + std::to_string(ids[2]) + "\tWww\n");
}

TEST(HostForms, ReportsAMissingDatabaseOrBadArguments) {
    ProgramRun r =
        RunHost({"forms", testsupport::MakeTempDir("forms") + "/none.spm", "http://a.b/"});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("VaultCore: forms: cannot read"));
    // The failure goes to standard error only, so a caller reading the list never takes a message
    // for a form.
    EXPECT_EQ(r.out, "");
    r = RunHost({"forms"});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("expected a database path"));
}

}  // namespace
