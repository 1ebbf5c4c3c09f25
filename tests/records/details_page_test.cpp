// The details page: expiration and days, icon, colours and keystroke template saved together at
// OK (and not at all when the database refuses any of them), the bookmark action written at
// once, and the created / modified facts shown.
#include "core/dialogs/records/choose_icon_dlg.h"
#include "core/dialogs/records/template_pg_details.h"
#include "core/dialogs/art/tree_icons.h"
#include "core/dialogs/tools/daduz_udara_dlg.h"
#include "tests/records/record_fixture.h"
#include "tests/support/dialog_driver.h"

#include <gmock/gmock.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using testsupport::Click;
using testsupport::DialogDriver;
using testsupport::Find;
using testsupport::FindById;
using vc::CTemplateDlg;
using vc::CTemplatePgDetails;
using D = vc::CTemplatePgDetails;

// The setters imitate a user on the page, and the readers look at the database afterwards. The
// details are spread over two tables: icon and colours are columns of the object row, while
// expiration (8) and template (101) are numbered fields.
class DetailsPageTest : public recordtest::RecordTest {
protected:
    // Shows the details page of the dialog (loading it) and returns it.
    static CTemplatePgDetails* Details(CTemplateDlg& dlg) {
        for (size_t i = 0; i < dlg.Tab().Pages().size(); ++i)
            if (auto* page = dynamic_cast<CTemplatePgDetails*>(dlg.Tab().Pages()[i])) {
                dlg.Tab().SetSelection(i);
                return page;
            }
        ADD_FAILURE() << "no details page";
        return nullptr;
    }
    // SetValue on a spin control sends no event, so the page wouldn't notice the change. The event
    // is made by hand and carries the same number as the control.
    static void SetDays(wxWindow* page, int days) {
        auto* spin = Find<wxSpinCtrl>(page, D::IDC_DAYS);
        spin->SetValue(days);
        wxSpinEvent event(wxEVT_SPINCTRL, D::IDC_DAYS);
        event.SetEventObject(spin);
        event.SetPosition(days);
        spin->ProcessWindowEvent(event);
    }
    // Setting the date from code sends no event either. The control is updated before the event,
    // so the page finds the same date in both.
    static void PickDate(wxWindow* page, const wxDateTime& date) {
        auto* picker = Find<wxDatePickerCtrl>(page, D::IDC_EXPIRATION);
        picker->SetValue(date);
        wxDateEvent event(picker, date, wxEVT_DATE_CHANGED);
        picker->ProcessWindowEvent(event);
    }
    // The id tells the row colour from the font colour, and goes into the event as well so that
    // the matching handler gets it.
    static void PickColour(wxWindow* page, int id, const wxColour& colour) {
        auto* picker = Find<wxColourPickerCtrl>(page, id);
        picker->SetColour(colour);
        wxColourPickerEvent event(picker, id, colour);
        picker->ProcessWindowEvent(event);
    }
    // A column name can't be bound as a parameter, so it is joined into the statement; the tests
    // pass fixed names. The object id is bound as usual.
    int ObjectInt(int id, const char* column) {
        return Count(std::string("SELECT ") + column + " FROM object WHERE object_id = ?", {id});
    }
    // The stored expiration as a local time.
    wxDateTime StoredExpiration(int id) {
        wxDateTime date;
        wxString::const_iterator end;
        const std::string stored = Value(id, 8);
        // An empty field and one that can't be parsed both give an invalid date, so a caller that
        // needs to tell them apart has to look at the text itself.
        if (stored.empty() || !date.ParseFormat(stored, "%m/%d/%Y %H:%M:%S", &end))
            return wxInvalidDateTime;
        // The text is in UTC, but parsing takes it as local time. The shift puts that right: two
        // hours east of UTC, a stored 10:00:00 becomes 12:00:00. Without it, comparisons with the
        // local clock would be off by the zone.
        return date.MakeFromUTC();
    }
};

// All cases run on the same record, one after the other, so each starts from the date the previous
// one left. Keep the clearing case last: it needs a stored date to remove.
TEST_F(DetailsPageTest, ExpirationByDaysOrDateIsStoredAtOk) {
    VC_REQUIRE_WX();
    const int id = AddWebForm("Expiring", "https://exp.example/");
    const wxDateTime today = wxDateTime::Today();
    // The last two cases both end up showing 0 days but differ in what is stored: picking today
    // keeps a date, while entering 0 removes it. That is why emptiness has a flag of its own.
    struct Case {
        const char* what;
        std::function<void(wxWindow*)> act;
        int days;            // shown afterwards
        int expectedOffset;  // days from today of the stored date; unused when empty
        bool empty;
    };
    const Case cases[] = {
        {"30 days", [](wxWindow* p) { SetDays(p, 30); }, 30, 30, false},
        {"in the past", [](wxWindow* p) { SetDays(p, -3); }, -3, -3, false},
        {"today picked", [today](wxWindow* p) { PickDate(p, today); }, 0, 0, false},
        {"0 days clears", [](wxWindow* p) { SetDays(p, 0); }, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken before the dialog opens, as the moment from which days and time of day are
        // measured.
        const wxDateTime before = wxDateTime::Now();
        DialogDriver driver;
        driver.OnDialog<CTemplateDlg>([&c](CTemplateDlg& dlg) {
            CTemplatePgDetails* page = Details(dlg);
            ASSERT_NE(page, nullptr);
            c.act(page);
            EXPECT_EQ(Find<wxSpinCtrl>(page, D::IDC_DAYS)->GetValue(), c.days);
            Click(FindById(&dlg, wxID_OK));
        });
        EXPECT_EQ(Open(vc::kWebFormTemplate, id, false).dataChanged, 1);
        const wxDateTime stored = StoredExpiration(id);
        // A cleared expiration is an empty text, not a date, so the checks on the date are
        // skipped.
        if (c.empty) {
            EXPECT_EQ(Value(id, 8), "");
            continue;
        }
        ASSERT_TRUE(stored.IsValid()) << Value(id, 8);
        EXPECT_EQ(CTemplatePgDetails::DaysUntil(stored, before), c.expectedOffset);
        if (c.days != 0) {  // by days: the same time of day
            // Both times are turned into seconds since midnight. Opened at 10:00:00 (36000) and
            // saved at 10:00:02 (36002), they differ by 2; the 5 seconds allow for the time the
            // dialog takes.
            EXPECT_NEAR(stored.GetHour() * 3600 + stored.GetMinute() * 60 + stored.GetSecond(),
                        before.GetHour() * 3600 + before.GetMinute() * 60 + before.GetSecond(), 5);
        }
    }
    // Read back: the page shows the stored date and its days.
    vc::SetObjectFieldValue(wxDateTime::Now()
                                .Add(wxDateSpan::Days(12))
                                .ToUTC()
                                .Format("%m/%d/%Y %H:%M:%S")
                                .utf8_string(),
                            id, 8);
    DialogDriver driver;
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        CTemplatePgDetails* page = Details(dlg);
        ASSERT_NE(page, nullptr);
        // When the page opens, slightly less than 12 full days remain, because the date was
        // written a moment earlier. The page must still show 12, not 11.
        EXPECT_EQ(Find<wxSpinCtrl>(page, D::IDC_DAYS)->GetValue(), 12);
        EXPECT_TRUE(Find<wxDatePickerCtrl>(page, D::IDC_EXPIRATION)->GetValue().IsValid());
        Click(FindById(&dlg, wxID_CANCEL));
    });
    Open(vc::kWebFormTemplate, id, false);
}

TEST_F(DetailsPageTest, IconColoursAndTemplateAreSavedAtOkAndDroppedOnCancel) {
    VC_REQUIRE_WX();
    const int id = AddWebForm("Looks", "https://looks.example/");
    ASSERT_EQ(ObjectInt(id, "icon"), vc::kWebFormIcon);
    const auto before = Stored(id);

    // Cancel: nothing of the page is written.
    DialogDriver driver;
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        CTemplatePgDetails* page = Details(dlg);
        ASSERT_NE(page, nullptr);
        PickColour(page, D::IDC_ROW_COLOUR, *wxRED);
        testsupport::SetText(FindById(page, D::IDC_TEMPLATE), "<Name>{ENTER}");
        Click(FindById(&dlg, wxID_CANCEL));
    });
    driver.OnMessage("Discard the changes you made to this record?", wxID_YES);
    Open(vc::kWebFormTemplate, id, false);
    EXPECT_EQ(Stored(id), before);
    EXPECT_EQ(ObjectInt(id, "color"), 0xFFFFFF);

    // Only the row colour: the colour and the modification stamps.
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        PickColour(Details(dlg), D::IDC_ROW_COLOUR, wxColour(0x12, 0x34, 0x56));
        Click(FindById(&dlg, wxID_OK));
    });
    EXPECT_EQ(Open(vc::kWebFormTemplate, id, false).dataChanged, 1);
    EXPECT_EQ(ObjectInt(id, "color"), 0x563412);
    const auto afterColour = Stored(id);
    EXPECT_THAT(testsupport::ChangedFields(before, afterColour), ElementsAre(5, 6));

    // "No Icon", a font colour and a template typed in the editor.
    driver.OnDialog<vc::CChooseIconDlg>(
        [](vc::CChooseIconDlg& dlg) { Click(FindById(&dlg, vc::CChooseIconDlg::IDC_NO_ICON)); });
    driver.OnDialog<vc::CDaduzUdaraDlg>([](vc::CDaduzUdaraDlg& dlg) {
        EXPECT_EQ(testsupport::TextOf(FindById(&dlg, vc::CDaduzUdaraDlg::IDC_TEMPLATE)), "<Name>");
        testsupport::SetText(FindById(&dlg, vc::CDaduzUdaraDlg::IDC_TEMPLATE), "<Name>{TAB}");
        testsupport::SetText(FindById(&dlg, vc::CDaduzUdaraDlg::IDC_SPEED), "20");
        Click(FindById(&dlg, wxID_OK));
    });
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        CTemplatePgDetails* page = Details(dlg);
        Click(FindById(page, D::IDC_ICON));
        EXPECT_EQ(page->Icon(), -1);
        EXPECT_EQ(FindById(page, D::IDC_ICON)->GetToolTipText(), "No icon");
        PickColour(page, D::IDC_FONT_COLOUR, *wxBLUE);
        testsupport::SetText(FindById(page, D::IDC_TEMPLATE), "<Name>");
        Click(FindById(page, D::IDC_EDIT_TEMPLATE));
        EXPECT_EQ(testsupport::TextOf(FindById(page, D::IDC_TEMPLATE)), "{DELAY=20}<Name>{TAB}");
        Click(FindById(&dlg, wxID_OK));
    });
    Open(vc::kWebFormTemplate, id, false);
    EXPECT_EQ(ObjectInt(id, "icon"), -1);
    EXPECT_EQ(ObjectInt(id, "custom_1"), 0xFF0000);
    EXPECT_EQ(Value(id, 101), "{DELAY=20}<Name>{TAB}");
    // (5 and 6 may be stored as they were: the same user within the same second.)
    EXPECT_THAT(testsupport::ChangedFields(afterColour, Stored(id)),
                AllOf(Contains(101), Not(Contains(8))));

    // Emptying the template stores the enciphered empty text.
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        testsupport::SetText(FindById(Details(dlg), D::IDC_TEMPLATE), "");
        Click(FindById(&dlg, wxID_OK));
    });
    Open(vc::kWebFormTemplate, id, false);
    EXPECT_EQ(Stored(id)[101], "\n");
}

TEST_F(DetailsPageTest, ADatabaseErrorDuringSaveLeavesEveryDetailAsItWas) {
    VC_REQUIRE_WX();
    const int id = AddWebForm("Atomic", "https://atomic.example/");
    const auto before = Stored(id);
    vc::CppSQLite3DB db;
    db.Open(path_);
    // The template field is written after the icon, colour and expiration: refuse it.
    db.Execute(
        "CREATE TRIGGER refuse_template BEFORE UPDATE ON object_data WHEN NEW.field_id = 101 "
        "BEGIN SELECT RAISE(ABORT, 'template refused'); END;");
    db.Close();
    DialogDriver driver;
    driver.OnMessage("CTemplatePgDetails::SaveObject", wxID_OK);
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        CTemplatePgDetails* page = Details(dlg);
        SetDays(page, 5);
        PickColour(page, D::IDC_ROW_COLOUR, *wxGREEN);
        testsupport::SetText(FindById(page, D::IDC_TEMPLATE), "{TAB}");
        Click(FindById(&dlg, wxID_OK));
        EXPECT_TRUE(dlg.IsShown());
        Click(FindById(&dlg, wxID_CANCEL));
    });
    driver.OnMessage("Discard the changes you made to this record?", wxID_YES);
    EXPECT_EQ(Open(vc::kWebFormTemplate, id, false).result, 2);
    EXPECT_EQ(Stored(id), before);
    EXPECT_EQ(ObjectInt(id, "color"), 0xFFFFFF);
}

TEST_F(DetailsPageTest, ADatabaseErrorWhileLoadingNamesTheLoad) {
    VC_REQUIRE_WX();
    const int id = AddWebForm("Broken", "https://broken.example/");
    DialogDriver driver;
    driver.OnMessage("SetControlsText", wxID_OK);
    // The page's field checks that follow fail the same way.
    for (int i = 0; i < 4; ++i) driver.OnMessage("CTemplatePgDetails::CheckField", wxID_OK);
    driver.OnDialog<CTemplateDlg>([this](CTemplateDlg& dlg) {
        // The details page loads when it is first shown: take its table away before.
        vc::CppSQLite3DB db;
        db.Open(path_);
        db.Execute("ALTER TABLE object_data RENAME TO data_away");
        Details(dlg);
        db.Execute("ALTER TABLE data_away RENAME TO object_data");
        Click(FindById(&dlg, wxID_CANCEL));
    });
    Open(vc::kWebFormTemplate, id, false);
    driver.Verify();
    ASSERT_EQ(driver.Messages().size(), 5u);
    EXPECT_THAT(driver.Messages()[0],
                ::testing::EndsWith("CTemplateEmailPgGeneral::SetControlsText"));
}

// A bookmark is written as soon as the question is answered with Yes and doesn't wait for OK. The
// second opening checks that it is found again.
TEST_F(DetailsPageTest, TheBookmarkActionIsWrittenAtOnceAfterAsking) {
    VC_REQUIRE_WX();
    const int id = AddWebForm("Marked", "https://marked.example/");
    const std::string bookmarks = "SELECT count(*) FROM bookmarks WHERE object_id = ?";
    DialogDriver driver;
    driver.OnMessage("Do you want to add this object to your bookmarks?", wxID_NO);
    driver.OnMessage("Do you want to add this object to your bookmarks?", wxID_YES);
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        CTemplatePgDetails* page = Details(dlg);
        auto* actions = Find<wxChoice>(page, D::IDC_ACTION);
        ASSERT_NE(actions, nullptr);
        // The record dialog opens large enough for the whole page.
        for (int id : {int(D::IDC_DAYS), int(D::IDC_MODIFIER), int(D::IDC_ACTION)}) {
            // Both rectangles are in screen coordinates, as the controls needn't be direct
            // children of the page. Contains wants the whole control inside, so one cut off at an
            // edge fails.
            const wxRect rect = FindById(page, id)->GetScreenRect();
            const wxRect area(page->GetScreenPosition(), page->GetClientSize());
            EXPECT_TRUE(area.Contains(rect)) << "control " << id << " is cut off";
        }
        // A web form has none of fields 9 to 12: open, copy the name, go to.
        ASSERT_EQ(actions->GetCount(), 3u);
        EXPECT_EQ(actions->GetString(0), "Open:Current object");
        EXPECT_EQ(actions->GetString(1), "Copy:Current object 'Name' field");
        EXPECT_EQ(actions->GetString(2), "Go to current object");
        // No bookmark exists yet, so no action may appear as chosen.
        EXPECT_EQ(actions->GetSelection(), wxNOT_FOUND);
        // Each choice brings the question. After the No nothing may be written, so the single row
        // counted after closing must come from the second choice.
        testsupport::Choose(actions, 1);  // answered No
        testsupport::Choose(actions, 2);  // answered Yes
        Click(FindById(&dlg, wxID_CANCEL));
    });
    Open(vc::kWebFormTemplate, id, false);
    EXPECT_EQ(Count(bookmarks, {id}), 1);
    // The stored action is a number of its own, not the position in the list: the entry at index 2
    // is kept as 7. The row also belongs to one user, here number 1.
    EXPECT_EQ(Count("SELECT action FROM bookmarks WHERE object_id = ? AND user_id = 1", {id}), 7);

    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        auto* actions = Find<wxChoice>(Details(dlg), D::IDC_ACTION);
        // The stored 7 is turned back into index 2 when the page loads.
        EXPECT_EQ(actions->GetSelection(), 2);
        EXPECT_EQ(testsupport::TextOf(FindById(&dlg, D::IDC_AUTHOR)), "Administrator");
        // The creation time differs from run to run, so the test asks just that one is shown.
        EXPECT_FALSE(testsupport::TextOf(FindById(&dlg, D::IDC_CREATED)).empty());
        Click(FindById(&dlg, wxID_CANCEL));
    });
    Open(vc::kWebFormTemplate, id, false);
}

}  // namespace
