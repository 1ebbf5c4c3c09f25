// Opening a login record and saving it in its dialog under a failing disk: every read, write,
// sync and lock position (a sample in CI), once and from then on. OK writes the changed fields
// in one transaction, then one event per field.
#include "core/storage/event_log.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "core/dialogs/records/template_dlg.h"
#include "core/dialogs/records/template_pg_general.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"
#include "tests/support/fault_sweep.h"
#include "tests/support/fresh_database.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLoginTemplate = 2;

// The login's fields stand on the dialog's first page.
wxWindow* FieldOf(vc::CTemplateDlg& dlg, int fieldId) {
    auto* page = dynamic_cast<vc::CTemplatePgGeneral*>(dlg.Tab().Pages().at(0));
    if (page == nullptr) return nullptr;
    page->EnsureLoaded();
    return page->ControlOf(fieldId);
}

TEST(RecordDlgFaults, SavingALoginSurvivesADiskFaultAtEveryPosition) {
    VC_REQUIRE_WX();
    const std::string start = testsupport::MakeTempDir("login-faults") + "/start.spm";
    ASSERT_NO_FATAL_FAILURE(testsupport::MakeTemplateCopy(start));
    const vc::SessionValues saved = vc::Session();
    const auto logOn = [](const std::string& path) {
        vc::Session().databasePath = path;
        vc::Session().masterKey = vc::schema::kInitialAdminPassword;
        vc::Session().userId = 1;
        vc::Session().rights.fill(1);
        vc::Session().logSettings.fill(1);  // every event written
    };
    logOn(start);
    const int login = vc::CreateNewObject(kLoginTemplate, 1);
    vc::SetObjectFieldValue("Bank", login, 1);
    vc::Session() = saved;
    ASSERT_GT(login, 0);
    const std::vector<std::pair<int, std::string>> typed = {
        {9, "alice"}, {10, "n3w pass"}, {11, "https://bank.example/"}};

    std::unique_ptr<vc::CTemplateDlg> dialog;
    testsupport::WritePath path;
    path.name = "save a login";
    path.prepare = [&start](const std::string& copy) {
        ASSERT_TRUE(testsupport::WriteFile(copy, testsupport::ReadFile(start)));
    };
    path.run = [&](const std::string& copy, std::vector<std::string>&) {
        logOn(copy);
        dialog = std::make_unique<vc::CTemplateDlg>(nullptr, login, kLoginTemplate, false, 1);
        testsupport::DialogDriver driver;
        driver.OnDialog<vc::CTemplateDlg>([&](vc::CTemplateDlg& dlg) {
            for (const auto& [field, text] : typed) testsupport::SetText(FieldOf(dlg, field), text);
            testsupport::Click(testsupport::FindById(&dlg, wxID_OK));
            // A refused save keeps the dialog open; the sweep then leaves it.
            if (dlg.IsModal()) dlg.EndModal(wxID_CANCEL);
        });
        const bool ok = dialog->ShowModal() == wxID_OK;
        // A record the dialog could not read opens no dialog: its box has said why.
        driver.Forget();
        dialog.reset();
        vc::Session() = saved;
        return ok;
    };
    // The record's change time and the events' times differ from run to run.
    path.dumpQueries = {{"object_data",
                         "SELECT field_id, object_id, CASE WHEN field_id IN (3, 5) THEN '' ELSE "
                         "value END FROM object_data ORDER BY rowid"},
                        {"logfile",
                         "SELECT Event, Object, Information, User, custom_1, custom_2, custom_3 "
                         "FROM logfile ORDER BY rowid"}};
    // The values commit first, then each change's event.
    path.committedStates = [&](const std::string& copy) {
        std::vector<std::string> states;
        logOn(copy);
        vc::Session().logSettings.fill(0);
        {
            vc::CTemplateDlg dlg(nullptr, login, kLoginTemplate, false, 1);
            testsupport::DialogDriver driver;
            driver.OnDialog<vc::CTemplateDlg>([&](vc::CTemplateDlg& open) {
                for (const auto& [field, text] : typed)
                    testsupport::SetText(FieldOf(open, field), text);
                testsupport::Click(testsupport::FindById(&open, wxID_OK));
            });
            dlg.ShowModal();
        }
        states.push_back(testsupport::FileDump(copy, path.dumpQueries));
        logOn(copy);
        for (const auto& [field, text] : typed) {
            vc::WriteLogFileEvent(copy, vc::kEventDataChanged, 1, "Bank", login, "", text, field);
            states.push_back(testsupport::FileDump(copy, path.dumpQueries));
        }
        vc::Session() = saved;
        return states;
    };
    const testsupport::SweepFigures figures = testsupport::SweepFaults(path);
    vc::Session() = saved;
    EXPECT_GT(figures.positions, 0);
    EXPECT_EQ(figures.broken, 0) << testing::PrintToString(figures.problems);
}

}  // namespace
