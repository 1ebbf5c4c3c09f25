// The record dialog and its small dialogs as a keyboard user goes through them: Tab visits
// every control of a page in the order the page shows them, stops only on what can be seen,
// and the New Field dialog keeps a typed name when Tab leaves it.
#include "core/dialogs/records/custom_field_dlg.h"
#include "core/dialogs/records/template_pg_general.h"
#include "core/dialogs/records/template_pages.h"
#include "tests/records/record_fixture.h"
#include "tests/support/dialog_driver.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace {

using recordtest::RecordTest;
using testsupport::Click;
using testsupport::DialogDriver;
using testsupport::FindById;

class KeyboardTest : public RecordTest {};

// Where a control sits on the page.
wxRect PlaceOf(wxWindow* control, wxWindow* page) {
    return wxRect(page->ScreenToClient(control->GetScreenPosition()), control->GetSize());
}

TEST_F(KeyboardTest, TabGoesThroughEachPageAsItIsLaidOut) {
    VC_REQUIRE_WX();
    const struct {
        int templateId;
        size_t pages;  // the template's own pages, before Details
        int comments;  // the page holding the comments
    } kCases[] = {
        {1, 1, 0},                     // General
        {2, 1, 0},                     // Login
        {vc::kContactTemplate, 3, 0},  // General, Communication, Contact's Details
        {vc::kWebFormTemplate, 1, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.templateId);
        DialogDriver driver;
        driver.OnDialog<vc::CTemplateDlg>([&](vc::CTemplateDlg& dlg) {
            for (size_t index = 0; index < c.pages; ++index) {
                SCOPED_TRACE(index);
                dlg.Tab().SetSelection(index);
                testsupport::Pump(50);
                wxWindow* page = dlg.Tab().Pages().at(index);
                const std::vector<wxWindow*> stops = testsupport::TabStops(page);
                ASSERT_FALSE(stops.empty());
                const wxRect area(wxPoint(0, 0), page->GetClientSize());
                for (size_t i = 0; i < stops.size(); ++i) {
                    const wxRect here = PlaceOf(stops[i], page);
                    SCOPED_TRACE(testsupport::ClassNameOf(*stops[i]));
                    // Only on what the user can see ...
                    EXPECT_TRUE(stops[i]->IsShownOnScreen());
                    EXPECT_TRUE(area.Contains(here)) << "stop " << i << " lies off the page";
                    if (i == 0) continue;
                    // ... and from each control to the one right of it or below it, or to the
                    // top of the next column.
                    const wxRect before = PlaceOf(stops[i - 1], page);
                    const bool rightOrBelow = (here.x > before.x && here.y < before.GetBottom()) ||
                                              here.y >= before.GetBottom() - 2;
                    const bool nextColumn = here.x > before.GetRight();
                    EXPECT_TRUE(rightOrBelow || nextColumn)
                        << "Tab jumps back from " << testsupport::ClassNameOf(*stops[i - 1])
                        << " at " << before.x << "," << before.y << " to " << here.x << ","
                        << here.y;
                }
                if (index != static_cast<size_t>(c.comments)) continue;
                // The comments are one of the stops.
                auto* fields = dynamic_cast<vc::CTemplateFieldsPage*>(page);
                ASSERT_NE(fields, nullptr);
                EXPECT_NE(std::find(stops.begin(), stops.end(), fields->ControlOf(7)), stops.end())
                    << "Tab skips the comments";
            }
            Click(FindById(&dlg, wxID_CANCEL));
        });
        Open(c.templateId, -1, true);
        driver.Verify();
    }
}

// With real key presses: Escape in an open drop-down list closes the list only; Escape in the
// dialog asks before the typed text goes.
TEST_F(KeyboardTest, EscapeInAnOpenDropDownClosesOnlyTheList) {
    VC_REQUIRE_WX();
    DialogDriver driver;
    bool stayedAfterList = false;
    size_t messagesAfterList = 99;
    driver.OnDialog<vc::CTemplateDlg>([&](vc::CTemplateDlg& dlg) {
        auto* page = dynamic_cast<vc::CTemplateFieldsPage*>(dlg.Tab().Pages().at(0));
        ASSERT_NE(page, nullptr);
        auto* subject = page->ControlOf(1);
        testsupport::SetText(subject, "typed");
        wxWindow* gender = page->ControlOf(36);
        ASSERT_NE(gender, nullptr);
        dlg.Raise();
        testsupport::Pump(200);
        wxUIActionSimulator input;
        const wxRect at = gender->GetScreenRect();
        input.MouseMove(at.GetLeft() + at.GetWidth() / 2, at.GetTop() + at.GetHeight() / 2);
        testsupport::Pump(100);
        input.MouseClick();  // opens the list
        testsupport::Pump(500);
        input.Char(WXK_ESCAPE);
        testsupport::Pump(500);
        stayedAfterList = dlg.IsModal();
        messagesAfterList = driver.Messages().size();
        // Escape with the list closed is the dialog's: it asks (answered No).
        subject->SetFocus();
        testsupport::Pump(200);
        input.Char(WXK_ESCAPE);
        testsupport::Pump(500);
        EXPECT_TRUE(dlg.IsModal());
        EXPECT_EQ(testsupport::TextOf(subject), "typed");
        dlg.Close();
    });
    driver.OnMessage("Discard the changes you made to this record?", wxID_NO);
    driver.OnMessage("Discard the changes you made to this record?", wxID_YES);
    Open(vc::kContactTemplate, -1, true);
    driver.Verify();
    EXPECT_TRUE(stayedAfterList);
    EXPECT_EQ(messagesAfterList, 0u) << "Escape in the open list reached the dialog";
}

TEST_F(KeyboardTest, TabFromTheNewFieldsNameGoesToItsValueAndKeepsTheName) {
    VC_REQUIRE_WX();
    vc::Session().rights.fill(1);
    const int id = AddWebForm("Fields", "https://fields.example/");
    vc::CCustomFieldDlg dlg(nullptr, id, -1);
    auto* name = dynamic_cast<wxComboBox*>(FindById(&dlg, vc::CCustomFieldDlg::IDC_NAME));
    auto* value = dynamic_cast<wxTextCtrl*>(FindById(&dlg, vc::CCustomFieldDlg::IDC_VALUE));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(value, nullptr);
    DialogDriver driver;
    driver.OnDialog<vc::CCustomFieldDlg>([&](vc::CCustomFieldDlg& shown) {
        name->SetFocus();
        testsupport::TypeText(name, "PIN");
        testsupport::PressKey(name, WXK_TAB);
        testsupport::Pump(50);
        EXPECT_EQ(wxWindow::FindFocus(), value) << "Tab went elsewhere than the value";
        EXPECT_EQ(testsupport::TextOf(name), "PIN");
        Click(FindById(&shown, wxID_CANCEL));
    });
    dlg.ShowModal();
    driver.Verify();
}

}  // namespace
