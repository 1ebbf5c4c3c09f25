// The command lines of the commands that log on (host/command_line.h): what each refuses and
// the exact line it says it with.
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::CurrentEnvironment;
using testsupport::RunHost;

// Drives the host program through a table of faulty command lines, one process per row. Each run
// gets an environment without the key descriptor variable and must end with status 1, print
// nothing on standard output and write exactly one expected line on standard error. The commands
// do not share one wording: logon, import, export, webforms and properties put a colon after the
// program name, while open, edit and new-contact do not, so a row has to spell out its whole
// message.
TEST(HostCommandLine, EachCommandRefusesABadLineInItsOwnWords) {
    struct Case {
        std::vector<std::string> args;
        // Held without the final newline, which the comparison below adds.
        const char* error;
    };
    // Rows that differ by one argument pin which check answers: "--user" with nothing after it
    // lacks a value, while "--user x" has one that is not a number. "1x" shows that leading digits
    // are not enough. The row with "--key secret" expects a message that does not repeat the value
    // given.
    const Case cases[] = {
        {{"logon"}, "VaultCore: logon: expected a database path (see VaultCore --help)"},
        {{"logon", "a.spm", "b.spm"},
         "VaultCore: logon: expected one database path (see VaultCore --help)"},
        {{"logon", "a.spm", "--user"},
         "VaultCore: logon: --user needs a value (see VaultCore --help)"},
        {{"logon", "a.spm", "--user", "x"}, "VaultCore: logon: --user takes a user id (a number)"},
        {{"logon", "a.spm", "--key", "-"},
         "VaultCore: logon: no key to read: \"-\" needs VAULTCORE_KEY_FD"},
        {{"logon", "--bogus"},
         "VaultCore: logon: unknown option \"--bogus\" (see VaultCore --help)"},
        {{"open", "a.spm", "b.spm"}, "VaultCore open: unexpected \"b.spm\" (see VaultCore --help)"},
        // The first fault is the one told.
        {{"open", "a.spm", "b.spm", "--bogus"},
         "VaultCore open: unexpected \"b.spm\" (see VaultCore --help)"},
        {{"open", "--user", "1x"}, "VaultCore open: --user takes a user id (a number)"},
        {{"open", "a.spm", "--bogus"},
         "VaultCore open: unknown option \"--bogus\" (see VaultCore --help)"},
        {{"edit", "a.spm"}, "VaultCore edit: wrong arguments (see VaultCore --help)"},
        {{"edit", "a.spm", "1", "2"}, "VaultCore edit: wrong arguments (see VaultCore --help)"},
        {{"edit", "a.spm", "1", "--key", "-"},
         "VaultCore edit: no key to read: \"-\" needs VAULTCORE_KEY_FD"},
        {{"new-contact", "a.spm", "1", "2"},
         "VaultCore new-contact: wrong arguments (see VaultCore --help)"},
        {{"import", "a.spm"},
         "VaultCore: import: expected a database path and a file (see VaultCore --help)"},
        {{"import", "a.spm", "f.csv", "extra"},
         "VaultCore: import: expected a database path and a file (see VaultCore --help)"},
        {{"import", "a.spm", "f.csv", "--key", "secret"},
         "VaultCore: import: --key takes \"-\" and the key on the descriptor named by "
         "VAULTCORE_KEY_FD"},
        {{"import", "a.spm", "f.csv", "--format"},
         "VaultCore: import: --format needs a value (see VaultCore --help)"},
        {{"export", "a.spm", "f.xml", "--skip-matches"},
         "VaultCore: export: unknown option \"--skip-matches\" (see VaultCore --help)"},
        // After its database, the dialog commands take nothing but --user and --key.
        {{"webforms", "a.spm", "--bogus"},
         "VaultCore: webforms: unexpected \"--bogus\" (see VaultCore --help)"},
        {{"webforms", "--bogus"},
         "VaultCore: webforms: unknown option \"--bogus\" (see VaultCore --help)"},
        {{"properties", "a.spm", "--key", "-"},
         "VaultCore: properties: no key to read: \"-\" needs VAULTCORE_KEY_FD"},
    };
    // The rows with "--key -" expect to hear that VAULTCORE_KEY_FD is needed. Were it inherited
    // from the shell that runs the tests, that refusal would no longer be the expected answer.
    const std::vector<std::string> noKeyDescriptor = CurrentEnvironment({}, {"VAULTCORE_KEY_FD"});
    for (const Case& c : cases) {
        // The rows share the same checks, so a failure can be told apart only by the arguments
        // printed here.
        SCOPED_TRACE(testing::PrintToString(c.args));
        const testsupport::ProgramRun run = RunHost(c.args, noKeyDescriptor);
        EXPECT_EQ(run.status, 1);
        // Compares the whole stream, not a part of it: a second line, a warning or a missing
        // newline fails the row.
        EXPECT_EQ(run.err, std::string(c.error) + "\n");
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
