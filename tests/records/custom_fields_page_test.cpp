// The custom-fields page: fields added, edited and removed at once (and kept when the record
// dialog is cancelled), the shared catalogue of names, the questions and refusals, sorting and
// column widths kept per user, tips for cut-off cells, secrets shown as dots.
#include "core/dialogs/records/custom_field_dlg.h"
#include "core/dialogs/records/custom_fields_list_ctrl.h"
#include "core/dialogs/records/template_pg_custom.h"
#include "core/storage/params.h"
#include "tests/records/record_fixture.h"
#include "tests/support/dialog_driver.h"

#include <gmock/gmock.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

namespace {

using testsupport::Click;
using testsupport::DialogDriver;
using testsupport::Find;
using testsupport::FindById;
using vc::CCustomFieldDlg;
using vc::CTemplateDlg;
using vc::CTemplatePgCustom;
using P = vc::CTemplatePgCustom;

// The tests queue their answers in a DialogDriver before calling Open, because the checks that
// follow Open run after the record dialog has closed. The static helpers work on the page inside a
// handler; the others open the database file or query it, so they report what was written, not
// what the dialog shows.
class CustomFieldsPageTest : public recordtest::RecordTest {
protected:
    // The page is looked up by its type, so the order of the tabs doesn't matter. A null result
    // comes with a recorded failure, but the calling handler goes on unless it checks the pointer
    // itself.
    static CTemplatePgCustom* Custom(CTemplateDlg& dlg) {
        for (size_t i = 0; i < dlg.Tab().Pages().size(); ++i)
            if (auto* page = dynamic_cast<CTemplatePgCustom*>(dlg.Tab().Pages()[i])) {
                // Selecting the tab comes before handing the page back, so a caller works on the
                // page the user would have in front of them.
                dlg.Tab().SetSelection(i);
                return page;
            }
        // ADD_FAILURE records the failure without returning; the ASSERT macros can't be used in a
        // function that returns a value.
        ADD_FAILURE() << "no custom-fields page";
        return nullptr;
    }
    // The list as the user reads it: "name=value" per row.
    static std::vector<std::string> Shown(CTemplatePgCustom* page) {
        // Rows are taken in display order, so a comparison also checks the sorting. A field PIN
        // holding 1234 reads as "PIN=1234".
        std::vector<std::string> rows;
        auto* list = page->List();
        for (long i = 0; i < list->GetItemCount(); ++i)
            rows.push_back((list->GetItemText(i, 0) + "=" + list->GetItemText(i, 1)).utf8_string());
        return rows;
    }
    // Looks for the whole label from the first row on. The assertion leaves this helper alone, so
    // the caller continues with the old selection when the name isn't there.
    static void Select(CTemplatePgCustom* page, const std::string& name) {
        auto* list = page->List();
        const long item = list->FindItem(-1, wxString::FromUTF8(name));
        ASSERT_GE(item, 0) << name;
        testsupport::SelectListItem(list, item);
    }
    // The name is stored enciphered and is compared in that form, which works because EncryptPlain
    // gives the same text for the same name. A result of 1 shows that records share the row
    // instead of adding a second one.
    int CatalogueRows(const std::string& name) {
        return Count("SELECT count(*) FROM field WHERE is_custom = 1 AND name = ?",
                     {vc::EncryptPlain(name)});
    }
    // Reads through a connection of its own, so the answer comes from the file. An empty text
    // means that the catalogue has no such name.
    std::string Type(const std::string& name) {
        vc::CppSQLite3DB db;
        db.Open(path_);
        auto q = db.Query("SELECT type FROM field WHERE is_custom = 1 AND name = ?",
                          {vc::EncryptPlain(name)});
        return q.AtEnd() ? "" : q.GetText(0);
    }
    std::string CustomValue(int id, const std::string& name) {
        vc::CppSQLite3DB db;
        db.Open(path_);
        auto q = db.Query(
            "SELECT object_data.value FROM object_data JOIN field USING (field_id) WHERE "
            "object_id = ? AND field.is_custom = 1 AND field.name = ?",
            {id, vc::EncryptPlain(name)});
        if (q.AtEnd()) return "<none>";
        vc::CEncryption master;
        master.SetKey(recordtest::kMasterKey);
        return master.DecryptString(q.GetText(0));
    }
};

// The first record gets two fields, has one edited and one removed, and is then cancelled; the
// second record shows what the catalogue kept of them.
TEST_F(CustomFieldsPageTest, AddEditRemoveAreWrittenAtOnceAndSurviveCancel) {
    VC_REQUIRE_WX();
    const int id = AddWebForm("Custom", "https://custom.example/");
    const int other = AddWebForm("Other", "https://other.example/");
    // Handlers for the same dialog class are used in the order they are queued: PIN for the first
    // New, Portal for the second, then the edit.
    DialogDriver driver;
    // New: "PIN" typed, then "Portal" with the URL box.
    driver.OnDialog<CCustomFieldDlg>([](CCustomFieldDlg& dlg) {
        EXPECT_EQ(dlg.GetTitle(), "New Field");
        testsupport::SetText(FindById(&dlg, CCustomFieldDlg::IDC_NAME), "PIN");
        testsupport::SetText(FindById(&dlg, CCustomFieldDlg::IDC_VALUE), "1234");
        Click(FindById(&dlg, wxID_OK));
    });
    driver.OnDialog<CCustomFieldDlg>([](CCustomFieldDlg& dlg) {
        testsupport::SetText(FindById(&dlg, CCustomFieldDlg::IDC_NAME), "Portal");
        testsupport::SetText(FindById(&dlg, CCustomFieldDlg::IDC_VALUE), "https://portal.example/");
        testsupport::SetChecked(FindById(&dlg, CCustomFieldDlg::IDC_URL), true);
        Click(FindById(&dlg, wxID_OK));
    });
    // Edit: the name is fixed, the value changes.
    driver.OnDialog<CCustomFieldDlg>([](CCustomFieldDlg& dlg) {
        EXPECT_EQ(dlg.GetTitle(), "Edit Field");
        EXPECT_FALSE(FindById(&dlg, CCustomFieldDlg::IDC_NAME)->IsEnabled());
        EXPECT_EQ(testsupport::TextOf(FindById(&dlg, CCustomFieldDlg::IDC_NAME)), "PIN");
        EXPECT_EQ(testsupport::TextOf(FindById(&dlg, CCustomFieldDlg::IDC_VALUE)), "1234");
        testsupport::SetText(FindById(&dlg, CCustomFieldDlg::IDC_VALUE), "9876");
        Click(FindById(&dlg, wxID_OK));
    });
    // Two answers for two clicks on Delete: the No has to leave the row in place so that the
    // second click still finds Portal to remove.
    driver.OnMessage("will be removed from the list of available fields", wxID_NO);
    driver.OnMessage("will be removed from the list of available fields", wxID_YES);
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        CTemplatePgCustom* page = Custom(dlg);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(Shown(page).empty());
        Click(FindById(page, P::IDC_NEW));
        Click(FindById(page, P::IDC_NEW));
        EXPECT_EQ(Shown(page),
                  (std::vector<std::string>{"PIN=1234", "Portal=https://portal.example/"}));
        Select(page, "PIN");
        // PIN was saved without the URL box, so there is no address to open. Portal, selected
        // further down, has the box ticked and enables the same menu entry.
        EXPECT_FALSE(page->CreateListMenu()->IsEnabled(P::ID_OPEN_URL));
        // Edit acts on the selected row, so PIN must be selected first.
        Click(FindById(page, P::IDC_EDIT));
        EXPECT_EQ(Shown(page),
                  (std::vector<std::string>{"PIN=9876", "Portal=https://portal.example/"}));
        Select(page, "Portal");
        EXPECT_TRUE(page->CreateListMenu()->IsEnabled(P::ID_OPEN_URL));
        Click(FindById(page, P::IDC_DELETE));  // answered No
        Click(FindById(page, P::IDC_DELETE));  // answered Yes
        // One row is gone after two clicks. Had the No removed Portal already, the second click
        // would no longer have found it selected.
        EXPECT_EQ(Shown(page), std::vector<std::string>{"PIN=9876"});
        // The remaining (last) item is selected again.
        ASSERT_NE(page->List()->Selected(), nullptr);
        // Cancel ends the record dialog, yet the checks after Open expect 9876: a field is written
        // when its own dialog is accepted, not at the record's OK.
        Click(FindById(&dlg, wxID_CANCEL));
    });
    Open(vc::kWebFormTemplate, id, false);
    EXPECT_EQ(CustomValue(id, "PIN"), "9876");
    EXPECT_EQ(CustomValue(id, "Portal"), "<none>");
    // The catalogue keeps the removed name, with its type, for other records.
    EXPECT_EQ(CatalogueRows("Portal"), 1);
    EXPECT_EQ(Type("Portal"), "url");

    // Another record is offered both names; choosing one reuses its row and takes its type.
    driver.OnDialog<CCustomFieldDlg>([](CCustomFieldDlg& dlg) {
        auto* names = Find<wxComboBox>(&dlg, CCustomFieldDlg::IDC_NAME);
        ASSERT_NE(names, nullptr);
        EXPECT_NE(names->FindString("PIN", true), wxNOT_FOUND);
        EXPECT_NE(names->FindString("Portal", true), wxNOT_FOUND);
        testsupport::Choose(names, "Portal");
        // The box is read straight after the choice and before the test touches it, so the tick
        // can come from nowhere but the catalogue's "url" type.
        EXPECT_TRUE(Find<wxCheckBox>(&dlg, CCustomFieldDlg::IDC_URL)->GetValue());
        // Unticked: the catalogue field becomes a plain text for every record.
        testsupport::SetChecked(FindById(&dlg, CCustomFieldDlg::IDC_URL), false);
        testsupport::SetText(FindById(&dlg, CCustomFieldDlg::IDC_VALUE), "not an address");
        Click(FindById(&dlg, wxID_OK));
    });
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        Click(FindById(Custom(dlg), P::IDC_NEW));
        Click(FindById(&dlg, wxID_OK));
    });
    // OK was pressed, but dataChanged stays 0: the field had already been written by its own
    // dialog, and nothing else in the record was edited.
    EXPECT_EQ(Open(vc::kWebFormTemplate, other, false).dataChanged, 0);
    // Still one row, now with the type "string": the existing entry was changed in place, not
    // doubled under the same name.
    EXPECT_EQ(CatalogueRows("Portal"), 1);
    EXPECT_EQ(Type("Portal"), "string");
    EXPECT_EQ(CustomValue(other, "Portal"), "not an address");
}

// The New Field dialog is refused twice, first for an empty name and then for one the record
// already has, and must stay open after both.
TEST_F(CustomFieldsPageTest, AMissingOrRepeatedNameKeepsTheDialogOpen) {
    VC_REQUIRE_WX();
    const int id = AddWebForm("Names", "https://names.example/");
    // The field that the typed name will clash with. The insert is asserted because the second
    // refusal can't happen without it.
    ASSERT_GT(vc::InsertCustomField(id, "x", "Account", "string", 0, 1), 0);
    DialogDriver driver;
    driver.OnMessage("Please type a name for the field.", wxID_OK);
    driver.OnMessage("already has a field named \"Account\"", wxID_OK);
    driver.OnDialog<CCustomFieldDlg>([](CCustomFieldDlg& dlg) {
        // OK with nothing typed brings the first queued message; the dialog must still be up when
        // the click returns.
        Click(FindById(&dlg, wxID_OK));
        EXPECT_TRUE(dlg.IsShown());
        testsupport::SetText(FindById(&dlg, CCustomFieldDlg::IDC_NAME), "Account");
        Click(FindById(&dlg, wxID_OK));
        EXPECT_TRUE(dlg.IsShown());
        // Cancel is the way out after two refusals, and it must not store the name left in the
        // box.
        Click(FindById(&dlg, wxID_CANCEL));
    });
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        CTemplatePgCustom* page = Custom(dlg);
        Click(FindById(page, P::IDC_NEW));
        EXPECT_EQ(Shown(page), std::vector<std::string>{"Account=x"});
        Click(FindById(&dlg, wxID_OK));
    });
    Open(vc::kWebFormTemplate, id, false);
    // The catalogue holds the name once, so the refused entry left no trace there either.
    EXPECT_EQ(CatalogueRows("Account"), 1);
}

// The first opening sorts the list and widens a column; the second has to start from what was
// stored, although both are closed with Cancel.
TEST_F(CustomFieldsPageTest, SortingAndWidthsAreKeptPerUserAndCutOffCellsShowATip) {
    VC_REQUIRE_WX();
    const int id = AddWebForm("Sorted", "https://sorted.example/");
    // Names and values run in opposite order for the first two rows (alpha has "b value", beta has
    // "a value"), so sorting by value gives a different first row than sorting by name.
    ASSERT_GT(vc::InsertCustomField(id, "b value", "alpha", "string", 0, 1), 0);
    ASSERT_GT(vc::InsertCustomField(id, "a value", "beta", "string", 0, 1), 0);
    // 200 wide letters can't fit in the value column, which makes this the cell with a tip. It
    // also sorts last by value, so it comes first when descending.
    const std::string longValue(200, 'w');
    ASSERT_GT(vc::InsertCustomField(id, longValue, "gamma", "string", 0, 1), 0);
    DialogDriver driver;
    driver.OnDialog<CTemplateDlg>([&](CTemplateDlg& dlg) {
        CTemplatePgCustom* page = Custom(dlg);
        auto* list = page->List();
        EXPECT_EQ(list->GetColumnWidth(0), 100);
        EXPECT_EQ(Shown(page)[0], "alpha=b value");
        list->SortByColumn(1);  // by value, ascending
        EXPECT_EQ(Shown(page)[0], "beta=a value");
        list->SortByColumn(1);  // again: descending
        EXPECT_EQ(Shown(page)[0], "gamma=" + longValue);
        // Row 0 is gamma after the second sort. Its value is cut off and gives the full text as
        // the tip, while its short name fits the 100 pixels and gives none.
        EXPECT_EQ(list->CellTip(0, 1), longValue);
        EXPECT_EQ(list->CellTip(0, 0), "");
        list->SetColumnWidth(0, 140);
        // Setting a width from code isn't a drag by the user, so the event that ends a drag is
        // built by hand. The width is set first, so that it is in place when the page handles the
        // event.
        wxListEvent dragged(wxEVT_LIST_COL_END_DRAG, list->GetId());
        dragged.m_col = 0;
        list->ProcessWindowEvent(dragged);
        testsupport::Pump(50);
        Click(FindById(&dlg, wxID_CANCEL));
    });
    Open(vc::kWebFormTemplate, id, false);
    // The default of -1 can't be mistaken for a stored value. The sort column counts from 0 (1 is
    // the value) and 0 means descending, but the width of column 0 is kept under a name that
    // counts from 1.
    EXPECT_EQ(vc::GetUserParamInt("customcols", 1, -1, path_), 1);
    EXPECT_EQ(vc::GetUserParamInt("customasc", 1, -1, path_), 0);
    EXPECT_EQ(vc::GetUserParamInt("customcol1w", 1, -1, path_), 140);
    driver.OnDialog<CTemplateDlg>([&](CTemplateDlg& dlg) {
        CTemplatePgCustom* page = Custom(dlg);
        EXPECT_EQ(page->List()->GetColumnWidth(0), 140);
        // Gamma first again, without any click on a header: column and direction were both taken
        // from the stored settings.
        EXPECT_EQ(Shown(page)[0], "gamma=" + longValue);
        Click(FindById(&dlg, wxID_CANCEL));
    });
    Open(vc::kWebFormTemplate, id, false);
}

// Another user's value (stored under a key this user does not have) is listed and edited as
// empty and stays as it is until a new value is typed.
TEST_F(CustomFieldsPageTest, AValueThatDoesNotDecipherIsShownEmptyAndKept) {
    VC_REQUIRE_WX();
    const int id = AddWebForm("Shared", "https://shared.example/");
    const int field = vc::InsertCustomField(id, "x", "PIN", "string", 0, 1);
    ASSERT_GT(field, 0);
    vc::CEncryption other;
    other.SetKey("someone else's key");
    const std::string foreign = other.EncryptString("4711");
    {
        vc::CppSQLite3DB db;
        db.Open(path_);
        db.Execute("UPDATE object_data SET value = ? WHERE object_id = ? AND field_id = ?",
                   {foreign, id, field});
    }
    DialogDriver driver;
    driver.OnDialog<CCustomFieldDlg>([](CCustomFieldDlg& dlg) {
        wxWindow* value = FindById(&dlg, CCustomFieldDlg::IDC_VALUE);
        EXPECT_EQ(testsupport::TextOf(value), "");
        EXPECT_FALSE(value->GetToolTipText().empty());
        Click(FindById(&dlg, wxID_OK));
    });
    driver.OnDialog<CCustomFieldDlg>([](CCustomFieldDlg& dlg) {
        testsupport::SetText(FindById(&dlg, CCustomFieldDlg::IDC_VALUE), "1234");
        Click(FindById(&dlg, wxID_OK));
    });
    std::string afterOk;
    driver.OnDialog<CTemplateDlg>([&](CTemplateDlg& dlg) {
        CTemplatePgCustom* page = Custom(dlg);
        Select(page, "PIN");
        ASSERT_NE(page->List()->Selected(), nullptr);
        EXPECT_EQ(page->List()->Selected()->texts[1], "");
        testsupport::ActivateListItem(page->List(), 0);
        afterOk = Stored(id)[field];
        testsupport::ActivateListItem(page->List(), 0);
        EXPECT_EQ(Shown(page), std::vector<std::string>{"PIN=1234"});
        Click(FindById(&dlg, wxID_CANCEL));
    });
    Open(vc::kWebFormTemplate, id, false);
    EXPECT_EQ(afterOk, foreign);
    EXPECT_EQ(CustomValue(id, "PIN"), "1234");
}

// A field removed and added again under the same name as an address offers "Open URL".
TEST_F(CustomFieldsPageTest, ReaddingAFieldAsAnAddressEnablesOpenUrl) {
    VC_REQUIRE_WX();
    const int id = AddWebForm("Retyped", "https://retyped.example/");
    ASSERT_GT(vc::InsertCustomField(id, "plain", "Site", "string", 0, 1), 0);
    DialogDriver driver;
    driver.OnMessage("will be removed from the list of available fields", wxID_YES);
    driver.OnDialog<CCustomFieldDlg>([](CCustomFieldDlg& dlg) {
        testsupport::Choose(FindById(&dlg, CCustomFieldDlg::IDC_NAME), "Site");
        testsupport::SetText(FindById(&dlg, CCustomFieldDlg::IDC_VALUE), "https://site.example/");
        testsupport::SetChecked(FindById(&dlg, CCustomFieldDlg::IDC_URL), true);
        Click(FindById(&dlg, wxID_OK));
    });
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        CTemplatePgCustom* page = Custom(dlg);
        Select(page, "Site");
        EXPECT_FALSE(page->CreateListMenu()->IsEnabled(P::ID_OPEN_URL));
        Click(FindById(page, P::IDC_DELETE));
        Click(FindById(page, P::IDC_NEW));
        Select(page, "Site");
        EXPECT_TRUE(page->CreateListMenu()->IsEnabled(P::ID_OPEN_URL));
        Click(FindById(&dlg, wxID_CANCEL));
    });
    Open(vc::kWebFormTemplate, id, false);
}

// A name the catalogue holds only as a web field (from a captured form) is found by name: its
// type ticks the URL box and the new value reuses its row.
TEST_F(CustomFieldsPageTest, ANameKnownOnlyAsAWebFieldReusesItsCatalogueRow) {
    VC_REQUIRE_WX();
    const int captured = AddWebForm("Captured", "https://captured.example/");
    ASSERT_GT(vc::InsertCustomField(captured, "https://x.example/", "Home", "url", 1, 1), 0);
    const int id = AddWebForm("Typed", "https://typed.example/");
    DialogDriver driver;
    driver.OnDialog<CCustomFieldDlg>([](CCustomFieldDlg& dlg) {
        auto* name = Find<wxComboBox>(&dlg, CCustomFieldDlg::IDC_NAME);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->FindString("Home", true), wxNOT_FOUND) << "web fields are not offered";
        name->SetValue("Home");
        wxCommandEvent chosen(wxEVT_COMBOBOX, CCustomFieldDlg::IDC_NAME);
        chosen.SetEventObject(name);
        name->ProcessWindowEvent(chosen);
        EXPECT_TRUE(Find<wxCheckBox>(&dlg, CCustomFieldDlg::IDC_URL)->GetValue());
        testsupport::SetText(FindById(&dlg, CCustomFieldDlg::IDC_VALUE), "https://home.example/");
        Click(FindById(&dlg, wxID_OK));
    });
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        Click(FindById(Custom(dlg), P::IDC_NEW));
        Click(FindById(&dlg, wxID_OK));
    });
    Open(vc::kWebFormTemplate, id, false);
    EXPECT_EQ(CatalogueRows("Home"), 1);
    EXPECT_EQ(CustomValue(id, "Home"), "https://home.example/");
}

// The same right is tried through the buttons, the context menu and a double click on the row,
// since a disabled button alone wouldn't stop the other two.
TEST_F(CustomFieldsPageTest, WithoutTheEditRightNothingCanBeAddedOrRemoved) {
    VC_REQUIRE_WX();
    // The right is taken away before Open, so the page is built without it.
    rights_[vc::kRightEdit] = 0;
    const int id = AddWebForm("Read only", "https://ro.example/");
    ASSERT_GT(vc::InsertCustomField(id, "kept", "Note", "string", 0, 1), 0);
    DialogDriver driver;
    driver.OnMessage("You do not have sufficient privileges", wxID_OK);
    // This dialog is reached by activating the row. It may still open so that the value can be
    // read, but the text can't be changed.
    driver.OnDialog<CCustomFieldDlg>([](CCustomFieldDlg& dlg) {
        auto* value = Find<wxTextCtrl>(&dlg, CCustomFieldDlg::IDC_VALUE);
        EXPECT_FALSE(value->IsEditable());
        Click(FindById(&dlg, wxID_OK));
    });
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        CTemplatePgCustom* page = Custom(dlg);
        EXPECT_FALSE(FindById(page, P::IDC_NEW)->IsEnabled());
        EXPECT_FALSE(FindById(page, P::IDC_DELETE)->IsEnabled());
        // The event goes straight to the page, so the menu command has to check the right itself.
        wxCommandEvent remove(wxEVT_MENU, P::ID_DELETE);
        page->ProcessWindowEvent(remove);  // from the context menu: refused with a message
        testsupport::ActivateListItem(page->List(), 0);
        // Copying is reading: allowed.
        wxCommandEvent copy(wxEVT_MENU, P::ID_COPY_VALUE);
        page->ProcessWindowEvent(copy);
        wxTextDataObject text;
        // If the clipboard can't be opened, the text stays empty and the check below fails.
        if (wxTheClipboard->Open()) {
            wxTheClipboard->GetData(text);
            wxTheClipboard->Close();
        }
        EXPECT_EQ(text.GetText(), "kept");
        Click(FindById(&dlg, wxID_OK));
    });
    Open(vc::kWebFormTemplate, id, false);
    // The value is unchanged although both the field dialog and the record dialog were closed with
    // OK.
    EXPECT_EQ(CustomValue(id, "Note"), "kept");
}

}  // namespace
