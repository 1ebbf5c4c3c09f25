// The session client's file dialogs, as a logon without a passwords file shows them.
#include "session_client/dialogs/database_dialogs.h"
#include "tests/session_client/file_dialog_script.h"
#include "tests/session_client/session_fixture.h"
#include "tests/support/dialog_driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/filedlg.h>

namespace formband {
namespace {

using ::testing::HasSubstr;

// (session_test.cpp gives this test program its own shared-memory objects.)

// The file dialogs' tests take the display; the fixture's other tests need none.
class DatabaseDialogsTest : public SessionClientTest {};

TEST_F(DatabaseDialogsTest, WithoutADatabaseTheFirstCommandAsksForOneThenLogsOn) {
    VC_REQUIRE_WX();
    auto binding = Load(dir_ + "/gone.spm");
    EXPECT_FALSE(binding->IsDatabaseAvailable());
    setenv("FAKE_CORE_OPENDB", "1 2 k2", 1);
    testsupport::DialogDriver driver;
    driver.OnDialogTitled("", FileDialogScript(kOpenDatabaseTitle, [&](wxFileDialog& dlg) {
                              dlg.SetPath(wxString::FromUTF8(database_));
                              dlg.EndModal(wxID_OK);
                          }));
    EXPECT_EQ(binding->EnsureSession(DialogSessionView(nullptr)), 1);
    driver.Verify();
    EXPECT_EQ(binding->DatabasePath(), database_);
    EXPECT_THAT(CoreCalls(), HasSubstr("OpenDB " + database_));
}

}  // namespace
}  // namespace formband
