// Saving a record whose changes cannot be logged: the values are saved, and the lost events
// are said in one box, not in one box for every field the user changed.
#include "core/dialogs/records/template_dlg.h"
#include "core/dialogs/records/template_page.h"
#include "core/storage/cppsqlite3.h"
#include "tests/records/record_fixture.h"
#include "tests/support/dialog_driver.h"

#include <gmock/gmock.h>
#include <wx/textctrl.h>

#include <string>

namespace {

using testsupport::DialogDriver;

using PageEventsTest = recordtest::RecordTest;

TEST_F(PageEventsTest, ALostEventLogIsSaidOnceForAllTheChangedFields) {
    VC_REQUIRE_WX();
    const int contact = vc::CreateNewObject(vc::kContactTemplate, 1);
    ASSERT_GT(contact, 0);
    {
        vc::CppSQLite3DB db;
        db.Open(path_);
        db.Execute(
            "CREATE TRIGGER refuse_events BEFORE INSERT ON logfile BEGIN SELECT RAISE(ABORT, "
            "'the event log is full'); END");
    }
    const int fields[] = {17, 19, 20};  // nickname, job title, company
    DialogDriver driver;
    driver.OnDialog<vc::CTemplateDlg>([&](vc::CTemplateDlg& dlg) {
        auto* page = dynamic_cast<vc::CTemplateFieldsPage*>(dlg.Tab().Pages().at(0));
        ASSERT_NE(page, nullptr);
        for (int field : fields)
            testsupport::SetText(dynamic_cast<wxTextCtrl*>(page->ControlOf(field)),
                                 "typed " + std::to_string(field));
        testsupport::Click(testsupport::FindById(&dlg, wxID_OK));
    });
    driver.OnMessage("the event log is full");
    const Run run = Open(vc::kContactTemplate, contact, false);
    EXPECT_EQ(run.result, 1);
    ASSERT_EQ(driver.Messages().size(), 1u) << testing::PrintToString(driver.Messages());
    EXPECT_THAT(driver.Messages()[0], ::testing::HasSubstr("the event log is full"));
    for (int field : fields) EXPECT_EQ(Value(contact, field), "typed " + std::to_string(field));
}

}  // namespace
