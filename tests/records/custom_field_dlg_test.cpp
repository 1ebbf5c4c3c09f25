// "New Field" on a file that is not a database: the catalogue and the name's type cannot be
// read and the field cannot be stored; each shows its error box and OK keeps the dialog open.
#include "core/dialogs/records/custom_field_dlg.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/session.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/fresh_database.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>

namespace {

using testsupport::Click;
using testsupport::FindById;
using D = vc::CCustomFieldDlg;

TEST(CustomFieldDlg, AnUnreadableDatabaseShowsEachErrorAndOkKeepsTheDialogOpen) {
    VC_REQUIRE_WX();
    const testsupport::NonDatabaseSession session("customfield");

    testsupport::DialogDriver driver;
    driver.OnMessage(" in proc. CCustomFieldDlg::OnInitDialog.");
    driver.OnMessage(" in function CCustomFieldDlg::OnCbnSelchangeCfNameTxt.");
    driver.OnMessage(" in proc. CCustomFieldDlg::OnOK.");
    driver.OnDialog<D>([](D& dlg) {
        auto* name = testsupport::Find<wxComboBox>(&dlg, D::IDC_NAME);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->GetCount(), 0u);
        name->SetValue("PIN");
        wxCommandEvent chosen(wxEVT_COMBOBOX, D::IDC_NAME);
        chosen.SetEventObject(name);
        name->ProcessWindowEvent(chosen);
        Click(FindById(&dlg, wxID_OK));
        EXPECT_TRUE(dlg.IsModal());
        Click(FindById(&dlg, wxID_CANCEL));
    });
    D dlg(nullptr, 1, -1);
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    driver.Verify();
    ASSERT_EQ(driver.Messages().size(), 3u);
    for (const std::string& text : driver.Messages())
        EXPECT_EQ(text.rfind(vc::kDbErrorPrefix, 0), 0u) << text;
}

}  // namespace
