// The toolbar's database commands, which ask the user around the session client's binding:
// New and Open with their file dialogs and boxes, the chooser shown when there is no passwords
// file, starting the host program without one, and the support mails
// (tests/session_client/session_fixture.h: the stand-in core library and the settings).
#include "platform/os/shared_memory.h"
#include "platform/win/private_profile.h"
#include "platform/win/session_objects.h"
#include "session_client/core_binding.h"
#include "session_client/database_files.h"
#include "session_client/dialogs/database_dialogs.h"
#include "session_client/shared_session.h"
#include "tests/session_client/file_dialog_script.h"
#include "tests/session_client/session_fixture.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"
#include "tests/support/message_recorder.h"
#include "tests/support/shared_memory_scope.h"
#include "toolbar/database_commands.h"
#include "toolbar/identifiers.h"
#include "toolbar/no_database_dlg.h"
#include "toolbar/support_mail.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <string>

namespace formband {
namespace {

using ::testing::HasSubstr;

// This test program's shared-memory objects are its own, and are removed at its end.
const bool kScope = testsupport::UsePrivateSharedMemory(
    "toolbar-tests",
    {platform::kHostPathObject, platform::kHostUserIdObject, platform::kHostKeyObject,
     platform::kToolbarPathObject, platform::kToolbarUserIdObject, platform::kToolbarKeyObject,
     "ZorvaneFormBandSharedSession"});

class ToolbarSessionTest : public SessionClientTest {};

// --- New and Open ------------------------------------------------------------------------------

TEST_F(ToolbarSessionTest, NewWritesTheTemplateAppendsTheExtensionAndTranslates) {
    VC_REQUIRE_WX();
    platform::WritePrivateProfileString("General", "language", "1049", settings_);
    setenv("FAKE_CORE_OPENDB", "1 5 k", 1);
    auto binding = Load(database_);
    ASSERT_EQ(binding->EnsureSession(), 1);

    testsupport::DialogDriver driver;
    driver.OnDialogTitled("", FileDialogScript(kNewDatabaseTitle, [&](wxFileDialog& dlg) {
                              EXPECT_EQ(dlg.GetFilename().utf8_string(), "Passwords.spm");
                              std::string folder = dlg.GetDirectory().utf8_string();
                              if (!folder.empty() && folder.back() == '/') folder.pop_back();
                              EXPECT_EQ(folder, dir_) << "the documents folder";
                              dlg.SetPath(wxString::FromUTF8(dir_ + "/Mine"));
                              dlg.EndModal(wxID_OK);
                          }));
    ASSERT_TRUE(NewDatabase(*binding, nullptr, DialogSessionView(nullptr)));
    driver.Verify();

    const std::string made = dir_ + "/Mine.spm";
    EXPECT_EQ(binding->DatabasePath(), made);
    EXPECT_TRUE(testsupport::ReadFile(made) ==
                testsupport::ReadFile(testsupport::BinDir() + "/template.spm"));
    EXPECT_THAT(CoreCalls(), HasSubstr("UpdateFieldsName 1049 " + made));
    EXPECT_EQ(platform::GetPrivateProfileString("Options", "iedbpath", "", settings_), made);
    // The user of the previous file is not taken to the new one.
    EXPECT_FALSE(binding->IsLoggedOn());
    EXPECT_EQ(SharedMasterKey(), "");
}

TEST_F(ToolbarSessionTest, NewThatCannotWriteSaysSoAndKeepsTheCurrentDatabase) {
    VC_REQUIRE_WX();
    auto binding = Load(database_);
    // No template database next to the library this time.
    ASSERT_EQ(unlink((folder_ + "template.spm").c_str()), 0);
    testsupport::DialogDriver driver;
    driver.OnDialogTitled("", FileDialogScript(kNewDatabaseTitle, [&](wxFileDialog& dlg) {
                              dlg.SetPath(wxString::FromUTF8(dir_ + "/x.spm"));
                              dlg.EndModal(wxID_OK);
                          }));
    driver.OnMessage("could not be created");
    EXPECT_FALSE(NewDatabase(*binding, nullptr, DialogSessionView(nullptr)));
    driver.Verify();
    EXPECT_EQ(binding->DatabasePath(), database_);
    EXPECT_FALSE(DatabaseFileExists(dir_ + "/x.spm"));
}

// The template file is enciphered with the compiled values: a copy would not open while a
// setting overrides them, so New says so and asks nothing.
TEST_F(ToolbarSessionTest, NewIsRefusedWhileACipherSettingIsOverridden) {
    VC_REQUIRE_WX();
    auto binding = Load(database_);
    for (const char* setting : {"builtinkey", "checkphrase"}) {
        platform::WritePrivateProfileString("Keys", setting, "another value", settings_);
        testsupport::DialogDriver driver;
        driver.OnMessage(std::string("The setting Keys/") + setting + " is in force");
        EXPECT_FALSE(NewDatabase(*binding, nullptr, DialogSessionView(nullptr))) << setting;
        driver.Verify();
        platform::DeletePrivateProfileKey("Keys", setting, settings_);
        EXPECT_EQ(binding->DatabasePath(), database_);
    }
}
// A command that needs a passwords file and finds none offers to open or create one, says why
// there is none, and the file chosen is the one the next browser starts with.
TEST_F(ToolbarSessionTest, WithoutADatabaseTheUserOpensOrCreatesOneAndItIsRemembered) {
    VC_REQUIRE_WX();
    setenv("FAKE_CORE_OPENDB", "1 2 k2", 1);
    const std::string made = dir_ + "/First.spm";
    const struct {
        const char* remembered;  // the setting before
        int choice;              // the button pressed in the chooser
        const char* fileDialog;  // the file dialog that follows, "" for none
        std::string chosen;      // the file chosen there, or "" when none is remembered
    } kCases[] = {
        {"", wxID_OPEN, kOpenDatabaseTitle, database_},
        {"/gone/old.spm", wxID_NEW, kNewDatabaseTitle, made},
        {"", wxID_CANCEL, "", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.fileDialog);
        platform::WritePrivateProfileString("Options", "iedbpath", c.remembered, settings_);
        auto binding = std::make_unique<CoreBinding>(folder_, settings_);
        ASSERT_FALSE(binding->IsDatabaseAvailable());
        testsupport::DialogDriver driver;
        driver.OnDialogTitled(kProgramTitle, [&](wxDialog& dialog) {
            wxString why = testsupport::FindByName(&dialog, "why")->GetLabel();
            why.Replace("\n", " ");
            EXPECT_EQ(why.utf8_string(), NoDatabaseText(c.remembered));
            EXPECT_NE(testsupport::FindByLabel(&dialog, "&Open a passwords file…"), nullptr);
            EXPECT_NE(testsupport::FindByLabel(&dialog, "&Create a new passwords file…"), nullptr);
            testsupport::Click(testsupport::FindById(&dialog, c.choice));
        });
        if (*c.fileDialog)
            driver.OnDialogTitled("", FileDialogScript(c.fileDialog, [&](wxFileDialog& dlg) {
                                      dlg.SetPath(wxString::FromUTF8(c.chosen));
                                      dlg.EndModal(wxID_OK);
                                  }));
        EXPECT_EQ(EnsureDatabase(*binding, nullptr, DialogSessionView(nullptr)), !c.chosen.empty());
        driver.Verify();
        EXPECT_EQ(binding->DatabasePath(), c.chosen);
        EXPECT_EQ(CoreBinding(folder_, settings_).DatabasePath(), c.chosen) << "remembered";
    }
    EXPECT_NE(NoDatabaseText("").find("No passwords file is chosen yet."), std::string::npos);
    EXPECT_NE(NoDatabaseText("/gone/old.spm").find("\"/gone/old.spm\" cannot be found"),
              std::string::npos);
}
TEST_F(ToolbarSessionTest, HostProgramIsNotStartedWithoutADatabaseFile) {
    testsupport::MessageRecorder messages;
    auto binding = Load(dir_ + "/gone.spm");
    // The binding only reports it; the toolbar's command says so.
    EXPECT_FALSE(binding->StartHostProgram());
    EXPECT_TRUE(messages.texts().empty());
    EXPECT_FALSE(StartHostProgram(*binding));
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(messages.texts()[0], "The passwords file \"" + dir_ +
                                       "/gone.spm\" cannot be found: it may have been moved, "
                                       "renamed or deleted, or be on a disk that is not connected. "
                                       "Open it where it is now, or create a new passwords file.");
    EXPECT_EQ(messages.messages()[0].caption, "Zorvane Vidazave Dodazid");
}

// --- Support mails -----------------------------------------------------------------------------

TEST_F(ToolbarSessionTest, SupportMailsCarryVersionAndForABugTheSystem) {
    auto binding = Load(database_);
    SendSupportMail(*binding, SupportMail::InformationRequest, nullptr);
    SendSupportMail(*binding, SupportMail::BugReport, nullptr);
    const std::string calls = CoreCalls();
    EXPECT_THAT(calls, HasSubstr(std::string("SendEmail ") + kSupportAddress +
                                 " | Vidazave Dodazid - Information Request | 0 | Hello Vidazave "
                                 "Dodazid developers,\n\rI'm using Zorvane Vidazave Dodazid "
                                 "Version 2.1 Build: 345\n\rand would like to obtain some more "
                                 "information about your program. \n"));
    EXPECT_THAT(calls, HasSubstr("| Vidazave Dodazid - Bug Report | 0 | Hello Vidazave Dodazid "
                                 "developers,\n\rI'm using Zorvane Vidazave Dodazid Version 2.1 "
                                 "Build: 345\n\rand would like to report a bug.\n\r\n\rThe bug "
                                 "description: \n\r\n\rSteps to reproduce the bug:\n\r\n\r\n\r\n\r"
                                 "My operating system - " +
                                 OperatingSystemText()));
    EXPECT_EQ(VersionText(2, 1, 0), "2.1");
}
}  // namespace
}  // namespace formband
