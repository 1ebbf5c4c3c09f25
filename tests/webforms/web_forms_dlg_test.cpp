// The web forms manager as a user works it: the list, Edit, Delete with and without the right,
// and the actions it hands back to the toolbar.
#include "core/dialogs/records/template_dlg.h"
#include "core/storage/params.h"
#include "core/dialogs/webforms/web_forms_dlg.h"
#include "tests/support/dialog_driver.h"
#include "tests/webforms/web_form_fixture.h"

#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>

namespace {

using testsupport::Click;
using testsupport::DialogDriver;
using testsupport::FindById;
using vc::CTemplateDlg;
using vc::CWebFormsDlg;
using webformtest::kMasterKey;

// Drives the real web forms dialog against a database file and checks what is shown, what is
// stored and what is handed back to the caller. Each test adds its forms first, then registers
// handlers on a DialogDriver, and only then calls Run, because the dialog is worked from inside
// those handlers while Run is still waiting for it. The handlers select rows, click buttons or
// send menu commands. Once Run has returned, the tests look at the returned values or read the
// database again. The rights array is shared with the dialog by pointer, so a test changes it
// before a Run, not during one.
class WebFormsDlgTest : public webformtest::WebFormTest {
protected:
    // The starting values differ from the -1, -1 and empty text expected when no action is chosen,
    // so those results prove that the dialog wrote all three outputs.
    struct Picked {
        int32_t result = 0;
        int32_t formId = 0;
        std::string address = "untouched";
    };
    Picked Run() {
        Picked picked;
        RunWebFormsDlg(&picked.result, &picked.formId, path_, dir_ + "/VaultCore.ini", kMasterKey,
                       1, rights_.data(), &picked.address);
        return picked;
    }
    // Reads both columns of the live list control as UTF-8 pairs, top to bottom, so one comparison
    // covers the texts, the number of rows and their order.
    static std::vector<std::pair<std::string, std::string>> Rows(CWebFormsDlg& dlg) {
        std::vector<std::pair<std::string, std::string>> rows;
        for (long i = 0; i < dlg.List().GetItemCount(); ++i)
            rows.emplace_back(dlg.List().GetItemText(i, 0).utf8_string(),
                              dlg.List().GetItemText(i, 1).utf8_string());
        return rows;
    }
    // Sends the menu command straight to the dialog without opening a menu. ProcessWindowEvent is
    // synchronous, so the command's handler has finished when this returns and the next line can
    // check its effect.
    static void Command(CWebFormsDlg& dlg, int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        dlg.ProcessWindowEvent(event);
    }
    // Opens its own connection for each query, so the count comes from the database file and not
    // from anything the dialog holds in memory.
    int Count(const std::string& sql, const vc::SqlParams& params = {}) {
        vc::CppSQLite3DB db;
        db.Open(path_);
        return db.QueryInt(sql, params);
    }

    // Every right starts as granted; a test that needs a refusal clears a single entry by its
    // index.
    vc::Rights rights_ = [] {
        vc::Rights all{};
        all.fill(1);
        return all;
    }();
};

TEST_F(WebFormsDlgTest, ListsEveryStoredFormInTheDatabasesOrderAndClosesWithoutAnAction) {
    VC_REQUIRE_WX();
    // The names are chosen so that sorting would show: ignoring case gives Bank, mail, Zeta shop,
    // and by bytes Bank, Zeta shop, mail. Only the order of adding gives mail, Bank, Zeta shop.
    AddWebForm("mail", "https://mail.example/login");
    AddWebForm("Bank", "https://bank.example/");
    AddWebForm("Zeta shop", "");
    DialogDriver driver;
    driver.OnDialog<CWebFormsDlg>([&](CWebFormsDlg& dlg) {
        EXPECT_EQ(dlg.GetTitle(), "WebForms");
        EXPECT_EQ(Rows(dlg), (std::vector<std::pair<std::string, std::string>>{
                                 {"mail", "https://mail.example/login"},
                                 {"Bank", "https://bank.example/"},
                                 {"Zeta shop", ""}}));
        EXPECT_EQ(dlg.List().GetColumnWidth(0), 150);
        EXPECT_EQ(dlg.List().GetColumnWidth(1), 230);
        // A click below the rows keeps the row chosen.
        testsupport::SelectListItem(&dlg.List(), 2);
        const wxRect list = dlg.List().GetScreenRect();
        // A real pointer click goes through the native control's own selection handling, which a
        // made-up event would bypass. The pump after the move lets it arrive before the button is
        // pressed.
        wxUIActionSimulator mouse;
        mouse.MouseMove(list.GetLeft() + 40, list.GetBottom() - 10);
        testsupport::Pump(100);
        mouse.MouseClick();
        testsupport::Pump(200);
        // The search starts at -1, before the first row, so it returns the first selected index,
        // or -1 if the click had cleared the selection.
        EXPECT_EQ(dlg.List().GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 2);
        // For a look at it: set VC_SCREENSHOT_DIR.
        if (const char* out = std::getenv("VC_SCREENSHOT_DIR")) {
            testsupport::SelectListItem(&dlg.List(), 1);
            testsupport::Pump(500);
            EXPECT_TRUE(testsupport::SaveScreenshot(&dlg, std::string(out) + "/web_forms.png"));
        }
        Click(FindById(&dlg, wxID_OK));
    });
    const Picked picked = Run();
    EXPECT_EQ(picked.result, -1);
    EXPECT_EQ(picked.formId, -1);
    EXPECT_EQ(picked.address, "");
}

TEST_F(WebFormsDlgTest, AnActionHandsBackItsCodeTheFormAndItsAddress) {
    VC_REQUIRE_WX();
    AddWebForm("Bank", "https://bank.example/");
    const int mail = AddWebForm("Mail", "https://mail.example/login");
    const std::vector<std::pair<int, int>> table = {
        {CWebFormsDlg::ID_GO_AND_FILL, 1},
        {CWebFormsDlg::ID_FILL_CURRENT_FORM, 2},
        {CWebFormsDlg::ID_GO_AND_LOGIN, 3},
        {CWebFormsDlg::ID_LOGIN_NEW_WINDOW, 4},
        {CWebFormsDlg::ID_GO_TO, 5},
        {CWebFormsDlg::ID_FILL_NEW_WINDOW, 6},
        {CWebFormsDlg::ID_LOGIN_CURRENT_FORM, 7},
    };
    // Mail is the second row, so a dialog that always answered with the first form would fail
    // here. No handler clicks OK: Run returning at all shows that the command itself closed the
    // dialog.
    for (const auto& [command, code] : table) {
        DialogDriver driver;
        // The init-capture gives the lambda a plain copy, since capturing a structured binding by
        // name is not allowed before C++20.
        driver.OnDialog<CWebFormsDlg>([command = command](CWebFormsDlg& dlg) {
            testsupport::SelectListItem(&dlg.List(), 1);
            Command(dlg, command);
        });
        const Picked picked = Run();
        EXPECT_EQ(picked.result, code);
        EXPECT_EQ(picked.formId, mail);
        EXPECT_EQ(picked.address, "https://mail.example/login");
    }
    // No row selected: no action, and the dialog closes all the same.
    DialogDriver driver;
    driver.OnDialog<CWebFormsDlg>(
        [](CWebFormsDlg& dlg) { Command(dlg, CWebFormsDlg::ID_GO_AND_FILL); });
    const Picked picked = Run();
    EXPECT_EQ(picked.result, -1);
    EXPECT_EQ(picked.formId, -1);
    EXPECT_EQ(picked.address, "");
}

TEST_F(WebFormsDlgTest, EditThenOkRefreshesTheRowAndLogsTheEdit) {
    VC_REQUIRE_WX();
    ASSERT_EQ(vc::SetDBParam("logpar3", "1", path_, kMasterKey), 1);
    const int bank = AddWebForm("Bank", "https://bank.example/");
    AddWebForm("Mail", "https://mail.example/");
    DialogDriver driver;
    driver.OnDialog<CWebFormsDlg>([&](CWebFormsDlg& dlg) {
        testsupport::SelectListItem(&dlg.List(), 0);
        // This click opens the edit dialog, which the CTemplateDlg handler below fills in and
        // closes while the click is still in progress. The rows can therefore be checked right
        // after it.
        Click(FindById(&dlg, CWebFormsDlg::IDC_EDIT));
        // Renamed: the row keeps its place and stays selected.
        EXPECT_EQ(Rows(dlg), (std::vector<std::pair<std::string, std::string>>{
                                 {"Online bank", "https://bank.example/"},
                                 {"Mail", "https://mail.example/"}}));
        EXPECT_EQ(dlg.List().GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
        Click(FindById(&dlg, wxID_OK));
    });
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        auto* page = dynamic_cast<vc::CTemplateFieldsPage*>(dlg.Tab().Pages().at(0));
        ASSERT_NE(page, nullptr);
        // Field 1 is the same number that is read back from the database after Run, so the typed
        // text is followed from the control to storage.
        testsupport::SetText(page->ControlOf(1), "Online bank");
        Click(FindById(&dlg, wxID_OK));
    });
    Run();
    EXPECT_EQ(vc::GetObjectFieldValue(bank, 1, path_, kMasterKey), "Online bank");
    // The event text is stored encrypted, so the query compares it with the encrypted form of the
    // same words.
    EXPECT_EQ(Count("SELECT count(*) FROM logfile WHERE Object = ? AND Event = ?",
                    {bank, vc::EncryptPlain("Edit object")}),
              1);
}

TEST_F(WebFormsDlgTest, DeleteNeedsTheRightAsksAndRemovesTheFormAndItsData) {
    VC_REQUIRE_WX();
    ASSERT_EQ(vc::SetDBParam("logpar2", "1", path_, kMasterKey), 1);
    AddWebForm("Bank", "https://bank.example/", {{"user", "alice", "text"}});
    const int mail = AddWebForm("Mail", "https://mail.example/", {{"user", "bob", "text"}});

    // Without the right: the privileges message (from the button and the menu), nothing deleted.
    rights_[vc::kRightDeleteWebForms] = 0;
    {
        // The inner block ends this driver before the second one is made. Two messages are
        // expected because the button and the menu command are each refused once.
        DialogDriver driver;
        driver.OnMessage("You do not have sufficient privileges", wxID_OK);
        driver.OnMessage("You do not have sufficient privileges", wxID_OK);
        driver.OnDialog<CWebFormsDlg>([](CWebFormsDlg& dlg) {
            // The menu item stays enabled without the right; the refusal comes only when the
            // command is used.
            EXPECT_TRUE(dlg.CreateListMenu()->IsEnabled(CWebFormsDlg::ID_DELETE));
            testsupport::SelectListItem(&dlg.List(), 1);
            Click(FindById(&dlg, CWebFormsDlg::IDC_DELETE));
            Command(dlg, CWebFormsDlg::ID_DELETE);
            EXPECT_EQ(dlg.List().GetItemCount(), 2);
            Click(FindById(&dlg, wxID_OK));
        });
        Run();
    }
    EXPECT_EQ(Count("SELECT count(*) FROM object WHERE object_id = ?", {mail}), 1);

    // With it: No keeps the form; Yes deletes it, its data, and the row before it is selected.
    rights_[vc::kRightDeleteWebForms] = 1;
    DialogDriver driver;
    // The two answers are used in turn: the button's question gets No and leaves 2 rows, then the
    // menu command's question gets Yes and leaves 1.
    driver.OnMessage("Are you sure you want to delete the object ''Mail''?", wxID_NO);
    driver.OnMessage("Are you sure you want to delete the object ''Mail''?", wxID_YES);
    driver.OnDialog<CWebFormsDlg>([](CWebFormsDlg& dlg) {
        testsupport::SelectListItem(&dlg.List(), 1);
        Click(FindById(&dlg, CWebFormsDlg::IDC_DELETE));
        EXPECT_EQ(dlg.List().GetItemCount(), 2);
        Command(dlg, CWebFormsDlg::ID_DELETE);
        EXPECT_EQ(
            Rows(dlg),
            (std::vector<std::pair<std::string, std::string>>{{"Bank", "https://bank.example/"}}));
        EXPECT_EQ(dlg.List().GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
        Click(FindById(&dlg, wxID_OK));
    });
    Run();
    // The form's row and its dependent rows in two other tables are counted separately, so data
    // left behind by the delete would be noticed.
    EXPECT_EQ(Count("SELECT count(*) FROM object WHERE object_id = ?", {mail}), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM object_data WHERE object_id = ?", {mail}), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM webform_param WHERE object_id = ?", {mail}), 0);
    // The manager's delete is not logged.
    EXPECT_EQ(Count("SELECT count(*) FROM logfile WHERE Object = ? AND Event = ?",
                    {mail, vc::EncryptPlain("Delete object")}),
              0);
}

// The list's menu opens from the keyboard too: just below the selected row's corner.
TEST_F(WebFormsDlgTest, TheMenuOpensFromTheKeyboardOnTheSelectedRow) {
    VC_REQUIRE_WX();
    AddWebForm("Bank", "https://bank.example/");
    AddWebForm("Mail", "https://mail.example/");
    DialogDriver driver;
    driver.OnDialog<CWebFormsDlg>([](CWebFormsDlg& dlg) {
        std::vector<wxPoint> shown;
        // The replacement shower records the position instead of popping up a menu, which would
        // wait for a user. Only the point is kept, as the menu is needed just during the call.
        dlg.SetMenuShower([&](wxMenu& menu, const wxPoint& at) {
            EXPECT_NE(menu.FindItem(CWebFormsDlg::ID_GO_AND_FILL), nullptr);
            shown.push_back(at);
        });
        const auto keyboardMenu = [&dlg] {
            // wxDefaultPosition is how wxWidgets marks a context menu asked for by keyboard, with
            // no pointer position to use.
            wxContextMenuEvent event(wxEVT_CONTEXT_MENU, dlg.List().GetId(), wxDefaultPosition);
            event.SetEventObject(&dlg.List());
            dlg.List().ProcessWindowEvent(event);
        };
        keyboardMenu();  // nothing selected: no menu
        EXPECT_TRUE(shown.empty());
        testsupport::SelectListItem(&dlg.List(), 1);
        keyboardMenu();
        ASSERT_EQ(shown.size(), 1u);
        wxRect row;
        ASSERT_TRUE(dlg.List().GetItemRect(1, row));
        // The menu is placed 16 pixels below the row's top left corner: a row at (0, 24) would
        // give (0, 40).
        EXPECT_EQ(shown[0], row.GetTopLeft() + wxPoint(0, 16));
        Click(FindById(&dlg, wxID_OK));
    });
    Run();
}

TEST_F(WebFormsDlgTest, ColumnWidthsAreKeptPerUser) {
    VC_REQUIRE_WX();
    AddWebForm("Bank", "https://bank.example/");
    DialogDriver driver;
    driver.OnDialog<CWebFormsDlg>([](CWebFormsDlg& dlg) {
        dlg.List().SetColumnWidth(1, 300);
        // Setting a width from code does not send the end-of-drag event, so the test sends it by
        // hand. Columns count from 0 here, while the stored parameter for column 1 has a 2 in its
        // name.
        wxListEvent drag(wxEVT_LIST_COL_END_DRAG, dlg.List().GetId());
        drag.SetEventObject(&dlg.List());
        drag.m_col = 1;
        dlg.List().ProcessWindowEvent(drag);
        testsupport::Pump(50);
        Click(FindById(&dlg, wxID_OK));
    });
    Run();
    EXPECT_EQ(vc::GetUserParamInt("wbfscol2w", 1, 0, path_), 300);
    // A second dialog is built from scratch, so 300 instead of the usual 230 can only come from
    // the stored width.
    driver.OnDialog<CWebFormsDlg>([](CWebFormsDlg& dlg) {
        EXPECT_EQ(dlg.List().GetColumnWidth(1), 300);
        Click(FindById(&dlg, wxID_OK));
    });
    Run();
}

}  // namespace
