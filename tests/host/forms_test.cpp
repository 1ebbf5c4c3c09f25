// Runs the real host program: VaultCore forms.
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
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

Result RunHost(const std::vector<std::string>& args) {
    const std::string errPath = testsupport::MakeTempDir("forms-run") + "/err";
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

TEST(HostForms, ListsTheFormsOfAPageOrAll) {
    const std::string path = testsupport::MakeTempDir("forms") + "/db.spm";
    ASSERT_TRUE(vc::CreateDatabaseFromTemplate(path));
    vc::Session() = {};
    vc::Session().databasePath = path;
    vc::Session().masterKey = vc::schema::kInitialAdminPassword;
    std::vector<int> ids;
    for (const auto& [name, url] : std::vector<std::pair<std::string, std::string>>{
             {"Bank\tmain", "https://bank.com/login"}, {"Other", "https://other.org/"}}) {
        ids.push_back(vc::CreateNewObject(7, 1));
        vc::SetObjectFieldValue(name, ids.back(), 1);
        vc::SetObjectFieldValue(url, ids.back(), 100);
    }

    Result r = RunHost({"forms", path, "https://www.bank.com/account"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::to_string(ids[0]) + "\tBank main\n");

    // Without an address: every web form, the template's sample one first.
    r = RunHost({"forms", path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "11\tExample Sign-in (sample)\n" + std::to_string(ids[0]) + "\tBank main\n" +
                         std::to_string(ids[1]) + "\tOther\n");
}

TEST(HostForms, ReportsAMissingDatabaseOrBadArguments) {
    Result r = RunHost({"forms", testsupport::MakeTempDir("forms") + "/none.spm", "http://a.b/"});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("VaultCore forms: cannot read"));
    EXPECT_EQ(r.out, "");
    r = RunHost({"forms"});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("expected a database path"));
}

}  // namespace
