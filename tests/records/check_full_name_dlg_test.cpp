// "Check Full Name" on a file that is not a database: the reading and the writing of the title
// each show their error box, and OK keeps the dialog open with the name as it came.
#include "core/dialogs/records/check_full_name_dlg.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/session.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/fresh_database.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Click;
using testsupport::FindById;

TEST(CheckFullNameDlg, AnUnreadableDatabaseShowsBothErrorsAndOkKeepsTheDialogOpen) {
    VC_REQUIRE_WX();
    const testsupport::NonDatabaseSession session("fullname");

    testsupport::DialogDriver driver;
    driver.OnMessage("CTemplateContactPg1::SetControlsTextAndLoadObject");
    driver.OnMessage(" in function CCheckFullNameDlg::SaveObject");
    driver.OnDialog<vc::CCheckFullNameDlg>([](vc::CCheckFullNameDlg& dlg) {
        Click(FindById(&dlg, wxID_OK));
        EXPECT_TRUE(dlg.IsModal());
        Click(FindById(&dlg, wxID_CANCEL));
    });
    vc::CCheckFullNameDlg dlg(nullptr, 1, "Ann Smith");
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(dlg.FullName(), "Ann Smith");
    driver.Verify();
    ASSERT_EQ(driver.Messages().size(), 2u);
    for (const std::string& text : driver.Messages())
        EXPECT_EQ(text.rfind(vc::kErrorNoPrefix, 0), 0u) << text;
}

}  // namespace
