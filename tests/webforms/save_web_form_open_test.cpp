// "Open" in the list of "Save Web Form": a form saved through the toolbar opens in the record
// dialog with what was captured, and the list shows the edit after OK.
#include "core/dialogs/records/custom_fields_list_ctrl.h"
#include "core/dialogs/records/template_dlg.h"
#include "core/dialogs/records/template_pg_custom.h"
#include "core/storage/event_log.h"
#include "core/storage/params.h"
#include "core/dialogs/webforms/save_web_form_dlg.h"
#include "core/library/save_web_form_export.h"
#include "tests/support/dialog_driver.h"
#include "tests/webforms/web_form_fixture.h"

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

namespace {

using testsupport::Click;
using testsupport::DialogDriver;
using testsupport::FindById;
using vc::CSaveWebFormDlg;
using vc::CTemplateDlg;
using webformtest::kMasterKey;

// Saves a form through the toolbar's export, then opens it from the list of a second save dialog,
// edits its name and checks the list, the record and the event log. The dialogs are modal, so the
// handlers given to DialogDriver run inside Save and must be registered before it is called. The
// record dialog opens while the second save dialog is still up, which nests its handler within the
// other one.
class SaveWebFormOpenTest : public webformtest::WebFormTest {
protected:
    // Returns what the export reports: 1 after a new form is saved, 2 when the dialog ends with
    // Cancel. The fields are passed in directly, so no browser is needed.
    int Save(const std::vector<vc::WebFormField>& fields) {
        int32_t result = 0;
        vc::Rights rights{};
        // Grants every right, so that no step is refused for lack of one.
        rights.fill(1);
        RunSaveWebForm(&result, "Demo Login", kUrl, path_, kMasterKey, 1, nullptr, rights.data(),
                       &fields);
        return result;
    }
    static wxTextCtrl* Edit(CTemplateDlg& dlg, int fieldId) {
        // The record's own fields are on the first tab. A page or control of another type gives
        // null.
        auto* page = dynamic_cast<vc::CTemplateFieldsPage*>(dlg.Tab().Pages().at(0));
        return page ? dynamic_cast<wxTextCtrl*>(page->ControlOf(fieldId)) : nullptr;
    }
    static constexpr const char* kUrl = "http://127.0.0.1:8080/login";
};

TEST_F(SaveWebFormOpenTest, OpensTheCapturedFormAndRefreshesTheList) {
    VC_REQUIRE_WX();
    // Set before any dialog runs, because the last check counts on the edit being logged.
    ASSERT_EQ(vc::SetDBParam("logpar3", "1", path_, kMasterKey), 1);  // "Edit object" events on
    const std::vector<vc::WebFormField> fields = {{"username", "alice", "text"},
                                                  {"password", "s3cret", "password"}};
    DialogDriver driver;
    driver.OnDialog<CSaveWebFormDlg>([](CSaveWebFormDlg& dlg) { Click(FindById(&dlg, wxID_OK)); });
    ASSERT_EQ(Save(fields), 1);

    int opened = -1;
    driver.OnDialog<CSaveWebFormDlg>([&](CSaveWebFormDlg& dlg) {
        auto* list = testsupport::Find<wxListCtrl>(&dlg, CSaveWebFormDlg::IDC_FORMS);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItemCount(), 1);
        // The row's item data is the record's id, kept for the database checks after the dialogs
        // have closed.
        opened = static_cast<int>(list->GetItemData(0));
        testsupport::SelectListItem(list, 0);
        const auto menu = dlg.CreateListMenu();
        ASSERT_NE(menu->FindItem(CSaveWebFormDlg::ID_FORM_OPEN), nullptr);
        wxCommandEvent open(wxEVT_MENU, CSaveWebFormDlg::ID_FORM_OPEN);
        // Returns only after the record dialog has closed, so the next line already sees the
        // refreshed row.
        dlg.ProcessWindowEvent(open);
        EXPECT_EQ(list->GetItemText(0), "Demo Login, edited");
        // The edit was stored by the record dialog's own OK, so cancelling here does not undo it.
        Click(FindById(&dlg, wxID_CANCEL));
    });
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        EXPECT_EQ(testsupport::TextOf(Edit(dlg, 1)), "Demo Login");
        EXPECT_EQ(testsupport::TextOf(Edit(dlg, 100)), kUrl);
        // The captured inputs are the form's custom fields: the user name as typed, the
        // password as dots.
        auto* custom = dynamic_cast<vc::CTemplatePgCustom*>(dlg.Tab().Pages().back());
        ASSERT_NE(custom, nullptr);
        dlg.Tab().SetSelection(dlg.Tab().GetPageCount() - 1);
        const auto* list = custom->List();
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetItemText(0, 0), "password");
        // This check and the next belong together: the password must not be readable, yet the cell
        // must not be blank either.
        EXPECT_EQ(list->GetItemText(0, 1).find("s3cret"), wxString::npos);
        EXPECT_FALSE(list->GetItemText(0, 1).empty());
        EXPECT_EQ(list->GetItemText(1, 0), "username");
        EXPECT_EQ(list->GetItemText(1, 1), "alice");
        dlg.Tab().SetSelection(0);
        testsupport::SetText(Edit(dlg, 1), "Demo Login, edited");
        Click(FindById(&dlg, wxID_OK));
    });
    // 2 because the outer dialog was cancelled, even though a record was edited meanwhile.
    EXPECT_EQ(Save(fields), 2);

    EXPECT_EQ(vc::GetObjectFieldValue(opened, 1, path_, kMasterKey), "Demo Login, edited");
    // The captured inputs are still the form's.
    const std::vector<vc::WebFormField> stored = Fields(opened);
    // The order is that of the capture, unlike the dialog's list, where password comes first.
    // Reading s3cret back shows that OK did not store the dots in its place.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].value, "alice");
    EXPECT_EQ(stored[1].value, "s3cret");
    vc::CppSQLite3DB db;
    db.Open(path_);
    // Event texts are stored encrypted, so the search value is encrypted the same way before
    // comparing.
    EXPECT_EQ(db.QueryInt("SELECT count(*) FROM logfile WHERE Object = ? AND Event = ?",
                          {opened, vc::EncryptPlain("Edit object")}),
              1);
}

}  // namespace
