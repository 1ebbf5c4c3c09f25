// The record dialog as the user sees it: new records kept or dropped, exactly the changed
// fields written with their events, read-only records, values that do not decipher, the
// contact's full name, Ctrl+Tab and the remembered size per template.
#include "core/dialogs/records/check_full_name_dlg.h"
#include "core/dialogs/records/edit_comments_dlg.h"
#include "core/dialogs/records/template_pages.h"
#include "core/storage/event_log.h"
#include "tests/records/record_fixture.h"
#include "tests/support/dialog_driver.h"

#include <gmock/gmock.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/hyperlink.h>
#include <wx/textctrl.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testsupport::Click;
using testsupport::DialogDriver;
using testsupport::Find;
using testsupport::FindById;
using vc::CTemplateDlg;
using vc::CTemplateWebFormPgGeneral;

// Drives the dialog through Open of the base fixture and then compares stored values and events.
// Pages are addressed by tab index, and their controls by field id rather than window id.
class RecordDialogTest : public recordtest::RecordTest {
protected:
    // Counts the records of the whole database, so that a test can tell a kept record from a
    // dropped one by the difference.
    int Objects() { return Count("SELECT count(*) FROM object"); }
    static std::vector<std::string> Captions(CTemplateDlg& dlg) {
        std::vector<std::string> captions;
        for (size_t i = 0; i < dlg.Tab().GetPageCount(); ++i)
            captions.push_back(dlg.Tab().GetPageText(i).utf8_string());
        return captions;
    }
    // Null when the page has no fields of its own or the field is not a text box, as with a date
    // or a choice. A page index out of range throws from at().
    static wxTextCtrl* Edit(CTemplateDlg& dlg, int pageIndex, int fieldId) {
        auto* page = dynamic_cast<vc::CTemplateFieldsPage*>(dlg.Tab().Pages().at(pageIndex));
        return page ? dynamic_cast<wxTextCtrl*>(page->ControlOf(fieldId)) : nullptr;
    }
};

TEST_F(RecordDialogTest, NewContactIsDroppedOnCancelAndKeptOnOk) {
    VC_REQUIRE_WX();
    const int before = Objects();
    DialogDriver driver;
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        EXPECT_EQ(dlg.GetTitle(), "Contact");
        EXPECT_EQ(Captions(dlg),
                  (std::vector<std::string>{"General", "Communication", "Contact's Details",
                                            "Details", "Files", "Custom field"}));
        // Without typed text Cancel would close at once, with no question to answer.
        testsupport::SetText(Edit(dlg, 0, 17), "typed, then cancelled");
        // Cancel asks first: No keeps the dialog and the text; the close box asks again.
        Click(FindById(&dlg, wxID_CANCEL));
        testsupport::Pump(50);
        // The No answer has been handled by now; a dialog that had closed in spite of it would no
        // longer be modal.
        EXPECT_TRUE(dlg.IsModal());
        EXPECT_EQ(testsupport::TextOf(Edit(dlg, 0, 17)), "typed, then cancelled");
        dlg.Close();
    });
    driver.OnMessage("Discard the changes you made to this record?", wxID_NO);
    driver.OnMessage("Discard the changes you made to this record?", wxID_YES);
    const Run cancelled = Open(vc::kContactTemplate, -1, true);
    EXPECT_EQ(cancelled.result, 2);
    // The id is valid although the record is gone: a new record is created before the dialog is
    // shown and removed again on cancel, together with its values.
    EXPECT_GT(cancelled.objectId, 0);
    EXPECT_EQ(Objects(), before);
    EXPECT_THAT(Stored(cancelled.objectId), IsEmpty());

    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) { Click(FindById(&dlg, wxID_OK)); });
    const Run kept = Open(vc::kContactTemplate, -1, true);
    EXPECT_EQ(kept.result, 1);
    // OK on an untouched new record keeps it but does not report changed data, so result and
    // dataChanged have to be read separately.
    EXPECT_EQ(kept.dataChanged, 0);
    EXPECT_EQ(Objects(), before + 1);
    // The stamps CreateNewObject wrote stay; the pages stamp the change.
    EXPECT_EQ(Value(kept.objectId, 2), "5");
    EXPECT_EQ(Value(kept.objectId, 4), "1");
    EXPECT_FALSE(Value(kept.objectId, 3).empty());
    EXPECT_EQ(Value(kept.objectId, 6), "1");
    EXPECT_FALSE(Value(kept.objectId, 5).empty());
    EXPECT_EQ(Value(kept.objectId, 17), "");
    EXPECT_THAT(DataChangedEvents(kept.objectId), IsEmpty());
}

TEST_F(RecordDialogTest, ExistingWebFormWritesExactlyTheChangedField) {
    VC_REQUIRE_WX();
    const int id = AddWebForm("My bank", "https://bank.example/login");
    // Taken as stored, still enciphered, so the comparison also notices a value that was written
    // again with the same text.
    const auto before = Stored(id);

    DialogDriver driver;
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        EXPECT_EQ(dlg.GetTitle(), "WebForm");
        EXPECT_EQ(Captions(dlg),
                  (std::vector<std::string>{"General", "Details", "Files", "Custom field"}));
        EXPECT_EQ(testsupport::TextOf(Edit(dlg, 0, 1)), "My bank");
        EXPECT_EQ(testsupport::TextOf(Edit(dlg, 0, 100)), "https://bank.example/login");
        auto* link = Find<wxHyperlinkCtrl>(&dlg, 1122);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->GetURL(), "https://bank.example/login");
        // Typed back to what it was: not a change.
        testsupport::SetText(Edit(dlg, 0, 100), "https://other.example/");
        testsupport::SetText(Edit(dlg, 0, 100), "https://bank.example/login");
        testsupport::SetText(Edit(dlg, 0, 7), "typed, then cancelled");
        Click(FindById(&dlg, wxID_CANCEL));
    });
    driver.OnMessage("Discard the changes you made to this record?", wxID_YES);
    // The result is 2 after Cancel and 1 after OK.
    EXPECT_EQ(Open(vc::kWebFormTemplate, id, false).result, 2);
    EXPECT_EQ(Stored(id), before);

    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        testsupport::SetText(Edit(dlg, 0, 1), "My savings bank");
        Click(FindById(&dlg, wxID_OK));
    });
    const Run run = Open(vc::kWebFormTemplate, id, false);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.dataChanged, 1);
    EXPECT_EQ(run.objectId, id);
    // Besides the title only the two fields that stamp the modification differ. They are written
    // along with the change and do not appear among the logged events below.
    EXPECT_THAT(testsupport::ChangedFields(before, Stored(id)), ElementsAre(1, 5, 6));
    EXPECT_EQ(Value(id, 1), "My savings bank");
    EXPECT_THAT(DataChangedEvents(id), ElementsAre(1));
}

TEST_F(RecordDialogTest, APageThatFailsHalfWayWritesNothingAndKeepsTheDialogOpen) {
    VC_REQUIRE_WX();
    const int id = AddWebForm("Locked", "https://locked.example/");
    const auto before = Stored(id);
    // The field updates go through; the modification stamp, written last, is refused.
    vc::CppSQLite3DB db;
    db.Open(path_);
    // The trigger lets the updates of fields 1 and 7 pass and aborts on field 5. The page must
    // therefore take back writes that had already succeeded.
    db.Execute(
        "CREATE TRIGGER refuse_stamp BEFORE UPDATE ON object_data WHEN NEW.field_id = 5 "
        "BEGIN SELECT RAISE(ABORT, 'stamp refused'); END;");
    // Closed before the dialog opens, so that the test holds no connection of its own while the
    // page saves.
    db.Close();
    DialogDriver driver;
    driver.OnMessage("CTemplateWebFormPgGeneral::SaveObject (page \"General\")", wxID_OK);
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        testsupport::SetText(Edit(dlg, 0, 1), "Unlocked");
        testsupport::SetText(Edit(dlg, 0, 7), "a comment");
        Click(FindById(&dlg, wxID_OK));
        // A failed save must not end the dialog, or the typed texts would be lost with it.
        EXPECT_TRUE(dlg.IsShown()) << "the typed texts are still there to save or cancel";
        EXPECT_EQ(testsupport::TextOf(Edit(dlg, 0, 1)), "Unlocked");
        Click(FindById(&dlg, wxID_CANCEL));
    });
    // The texts still count as unsaved after the failed OK, so Cancel asks about them.
    driver.OnMessage("Discard the changes you made to this record?", wxID_YES);
    const Run run = Open(vc::kWebFormTemplate, id, false);
    EXPECT_EQ(run.result, 2);
    EXPECT_EQ(run.dataChanged, 0);
    // Neither the title nor the comment may have stayed, though both were updated before the stamp
    // was refused.
    EXPECT_EQ(Stored(id), before);
    EXPECT_THAT(DataChangedEvents(id), IsEmpty());
}

TEST_F(RecordDialogTest, TheCommentsEditorEditsTheWebFormComment) {
    VC_REQUIRE_WX();
    const int id = AddWebForm("Notes", "https://notes.example/");
    DialogDriver driver;
    driver.OnDialog<vc::CEditCommentsDlg>([](vc::CEditCommentsDlg& dlg) {
        // The editor starts with the text in the box, which was typed a moment ago and is not
        // stored yet.
        EXPECT_EQ(testsupport::TextOf(FindById(&dlg, vc::CEditCommentsDlg::IDC_COMMENTS)),
                  "line one");
        testsupport::SetText(FindById(&dlg, vc::CEditCommentsDlg::IDC_COMMENTS),
                             "line one\nline two");
        Click(FindById(&dlg, wxID_OK));
    });
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        testsupport::SetText(Edit(dlg, 0, 7), "line one");
        // The editor is modal, so this click returns only after it has been closed and its text
        // handed back.
        Click(FindById(&dlg, CTemplateWebFormPgGeneral::IDC_EDIT_COMMENTS));
        EXPECT_EQ(testsupport::TextOf(Edit(dlg, 0, 7)), "line one\nline two");
        // The editor changes only the box on the page; the comment reaches the database with this
        // OK.
        Click(FindById(&dlg, wxID_OK));
    });
    Open(vc::kWebFormTemplate, id, false);
    EXPECT_EQ(Value(id, 7), "line one\nline two");
}

// A comment whose lines end in both ways is no change when the editor is closed unedited.
TEST_F(RecordDialogTest, TheCommentsEditorUneditedLeavesAMixedCommentAsItWas) {
    VC_REQUIRE_WX();
    const int id = AddWebForm("Mixed", "https://mixed.example/");
    // No single line ending can rebuild this text: with line feeds alone the first break would
    // change, with carriage returns added the second would. Writing the box back unasked would
    // therefore alter the comment.
    const std::string comment = "one\r\ntwo\nthree";
    vc::SetObjectFieldValue(session_, comment, id, 7);
    DialogDriver driver;
    driver.OnDialog<vc::CEditCommentsDlg>(
        [](vc::CEditCommentsDlg& dlg) { Click(FindById(&dlg, wxID_OK)); });
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        Click(FindById(&dlg, CTemplateWebFormPgGeneral::IDC_EDIT_COMMENTS));
        Click(FindById(&dlg, wxID_OK));
    });
    EXPECT_EQ(Open(vc::kWebFormTemplate, id, false).dataChanged, 0);
    EXPECT_EQ(Value(id, 7), comment);
    EXPECT_THAT(DataChangedEvents(id), IsEmpty());
}

TEST_F(RecordDialogTest, OkWithoutChangesWritesNothing) {
    VC_REQUIRE_WX();
    const int id = AddWebForm("Mail", "https://mail.example/");
    const auto before = Stored(id);
    DialogDriver driver;
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) { Click(FindById(&dlg, wxID_OK)); });
    const Run run = Open(vc::kWebFormTemplate, id, false);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.dataChanged, 0);
    // Not even the modification stamps may move when nothing was changed.
    EXPECT_EQ(Stored(id), before);
}

TEST_F(RecordDialogTest, WithoutTheEditRightEveryControlIsReadOnlyAndOkWritesNothing) {
    VC_REQUIRE_WX();
    rights_[vc::kRightEdit] = 0;
    // Made through the storage functions, not the dialog, so the record exists and has a value to
    // protect before it is opened without the right.
    const int contact = vc::CreateNewObject(session_, vc::kContactTemplate, 1);
    vc::SetObjectFieldValue(session_, "Ann Smith", contact, 15);
    const auto before = Stored(contact);
    DialogDriver driver;
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        for (size_t i = 0; i < dlg.Tab().GetPageCount(); ++i) {
            // A page loads when it is first shown, so it has to be selected before its controls
            // are looked at.
            dlg.Tab().SetSelection(i);
            // A stack of windows still to be visited; children are pushed as their parent is taken
            // off, which reaches controls nested at any depth.
            std::vector<wxWindow*> pending = {dlg.Tab().GetPage(i)};
            int editing = 0;
            while (!pending.empty()) {
                wxWindow* w = pending.back();
                pending.pop_back();
                // The children of a disabled window cannot be used either, so they are not
                // visited. The page itself is left out of this test, or a disabled page would pass
                // without a look at its controls.
                if (w != dlg.Tab().GetPage(i) && !w->IsEnabled()) {
                    ++editing;  // disabled, with whatever it is made of
                    continue;
                }
                for (wxWindow* child : w->GetChildren()) pending.push_back(child);
                if (auto* edit = dynamic_cast<wxTextCtrl*>(w)) {
                    // A text box may stay enabled as long as it cannot be edited. Lists, choices
                    // and the controls checked by id below have no such state here and must be
                    // disabled.
                    EXPECT_FALSE(edit->IsEditable()) << "page " << i << " edit " << w->GetId();
                    ++editing;
                } else if (dynamic_cast<wxControlWithItems*>(w) || w->GetId() == 2054 ||
                           w->GetId() == 2069 || w->GetId() == 2071) {
                    ADD_FAILURE() << "page " << i << " control " << w->GetId() << " is enabled";
                }
            }
            // Guards against a page that passes only because no control was found on it.
            EXPECT_GT(editing, 0) << "page " << i;
        }
        Click(FindById(&dlg, wxID_OK));
    });
    EXPECT_EQ(Open(vc::kContactTemplate, contact, false).result, 1);
    EXPECT_EQ(Stored(contact), before);
}

// A new record made by a user without the edit right is stamped like any other.
TEST_F(RecordDialogTest, ANewRecordWithoutTheEditRightGetsItsStamps) {
    VC_REQUIRE_WX();
    rights_[vc::kRightEdit] = 0;
    // Both templates are tried, as their pages differ.
    for (const int templateId : {vc::kContactTemplate, vc::kWebFormTemplate}) {
        SCOPED_TRACE(templateId);
        DialogDriver driver;
        driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) { Click(FindById(&dlg, wxID_OK)); });
        const Run run = Open(templateId, -1, true);
        EXPECT_EQ(run.result, 1);
        // The stamps below are expected although no change is reported and the user may not edit.
        EXPECT_EQ(run.dataChanged, 0);
        EXPECT_EQ(Value(run.objectId, 6), "1");
        EXPECT_FALSE(Value(run.objectId, 5).empty());
    }
}

TEST_F(RecordDialogTest, AValueThatDoesNotDecipherIsShownEmptyAndKept) {
    VC_REQUIRE_WX();
    const int id = AddWebForm("Shop", "https://shop.example/");
    // The comment stored under another user's key.
    vc::CEncryption other;
    // With a different key the value is well formed but cannot be deciphered by the session's
    // user.
    other.SetKey("someone else's key");
    vc::CppSQLite3DB db;
    db.Open(path_);
    const std::string foreign = other.EncryptString("a comment somebody else wrote");
    // Written by SQL, because SetObjectFieldValue takes plain text and would store it under the
    // session's own key.
    db.Execute("UPDATE object_data SET value = ? WHERE field_id = 7 AND object_id = ?",
               {foreign, id});
    db.Close();

    DialogDriver driver;
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        auto* page = dynamic_cast<CTemplateWebFormPgGeneral*>(dlg.Tab().Pages().at(0));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->IsUnreadable(7));
        EXPECT_FALSE(page->IsUnreadable(1));
        EXPECT_EQ(testsupport::TextOf(Edit(dlg, 0, 7)), "");
        // The tooltip tells the user that the empty box is not an empty value.
        EXPECT_FALSE(Edit(dlg, 0, 7)->GetToolTipText().empty());
        // Another field is changed so that the page really saves; the unreadable comment must be
        // passed over in that save.
        testsupport::SetText(Edit(dlg, 0, 1), "Shop 2");
        Click(FindById(&dlg, wxID_OK));
    });
    Open(vc::kWebFormTemplate, id, false);
    // Compared as stored: the empty box must not have replaced the other user's value.
    EXPECT_EQ(Stored(id)[7], foreign);
    EXPECT_EQ(Value(id, 1), "Shop 2");

    // Typing a new comment replaces it.
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        // Typing into the box makes it a change like any other, and the new text is stored under
        // the session's key.
        testsupport::SetText(Edit(dlg, 0, 7), "mine now");
        Click(FindById(&dlg, wxID_OK));
    });
    Open(vc::kWebFormTemplate, id, false);
    EXPECT_EQ(Value(id, 7), "mine now");
}

TEST_F(RecordDialogTest, ContactPagesStoreTheFullNameAndTheCommunicationFields) {
    VC_REQUIRE_WX();
    const int id = vc::CreateNewObject(session_, vc::kContactTemplate, 1);
    vc::SetObjectFieldValue(session_, "Bob", id, 15);
    vc::SetObjectFieldValue(session_, "Old", id, 14);
    vc::SetObjectFieldValue(session_, "555-1234", id, 37);
    DialogDriver driver;
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        auto* fullName =
            Find<wxTextCtrl>(dlg.Tab().Pages().at(0), vc::CTemplateContactPg1::IDC_FULL_NAME);
        ASSERT_NE(fullName, nullptr);
        // Joined from first name 15 and last name 14; the missing middle name leaves no extra
        // blank between them.
        EXPECT_EQ(testsupport::TextOf(fullName), "Bob Old");
        // The runs of blanks show that the name is split into words, not cut at single blanks: Ann
        // goes to field 15, Marie to 16 and Smith to 14.
        testsupport::SetText(fullName, "  Ann   Marie  Smith ");
        // The second page loads when it is first shown.
        EXPECT_FALSE(dlg.Tab().Pages().at(1)->IsLoaded());
        dlg.Tab().SetSelection(1);
        EXPECT_TRUE(dlg.Tab().Pages().at(1)->IsLoaded());
        EXPECT_EQ(testsupport::TextOf(Edit(dlg, 1, 37)), "555-1234");
        testsupport::SetText(Edit(dlg, 1, 21), "ann@example.org");
        Click(FindById(&dlg, wxID_OK));
    });
    EXPECT_EQ(Open(vc::kContactTemplate, id, false).dataChanged, 1);
    EXPECT_EQ(Value(id, 15), "Ann");
    EXPECT_EQ(Value(id, 16), "Marie");
    EXPECT_EQ(Value(id, 14), "Smith");
    EXPECT_EQ(Value(id, 21), "ann@example.org");
    // A loaded field that was not touched is kept when its page saves another one.
    EXPECT_EQ(Value(id, 37), "555-1234");
    // Name parts are not logged; the e-mail is.
    EXPECT_THAT(DataChangedEvents(id), ElementsAre(21));
}

// A contact's default password and password answer show as dots until Show is ticked; what
// is typed after that is stored as it is.
TEST_F(RecordDialogTest, AContactsSecretsAreMaskedUntilShown) {
    VC_REQUIRE_WX();
    const int id = vc::CreateNewObject(session_, vc::kContactTemplate, 1);
    vc::SetObjectFieldValue(session_, "hunter2", id, 90);
    vc::SetObjectFieldValue(session_, "Rex", id, 92);
    DialogDriver driver;
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        dlg.Tab().SetSelection(2);
        for (int field : {90, 92}) {
            SCOPED_TRACE(field);
            // Edit gives null if the control is missing, so this has to stop the test before the
            // flag is read.
            ASSERT_NE(Edit(dlg, 2, field), nullptr);
            EXPECT_TRUE(Edit(dlg, 2, field)->HasFlag(wxTE_PASSWORD));
        }
        EXPECT_FALSE(Edit(dlg, 2, 89)->HasFlag(wxTE_PASSWORD)) << "the user id is no secret";
        auto* page = dlg.Tab().Pages().at(2);
        auto* show = dynamic_cast<wxCheckBox*>(testsupport::FindByName(page, "show"));
        ASSERT_NE(show, nullptr);
        testsupport::SetChecked(show, true);
        // The control is looked up again after the tick instead of being kept in a variable, so
        // the check also holds if showing the text puts a new control in place of the masked one.
        EXPECT_FALSE(Edit(dlg, 2, 90)->HasFlag(wxTE_PASSWORD));
        EXPECT_EQ(testsupport::TextOf(Edit(dlg, 2, 90)), "hunter2");
        testsupport::SetText(Edit(dlg, 2, 90), "correct horse");
        testsupport::ExpectScreenshot(&dlg, "contact_secrets.png");
        Click(FindById(&dlg, wxID_OK));
    });
    EXPECT_EQ(Open(vc::kContactTemplate, id, false).dataChanged, 1);
    EXPECT_EQ(Value(id, 90), "correct horse");
    // Unmasking alone is no change: the answer was shown but not edited and stays as it was.
    EXPECT_EQ(Value(id, 92), "Rex");
}

TEST_F(RecordDialogTest, ABirthdayIsStoredAsAStampWithoutAnEvent) {
    VC_REQUIRE_WX();
    const int id = vc::CreateNewObject(session_, vc::kContactTemplate, 1);
    vc::SetObjectFieldValue(session_, "05/17/1980 00:00:00", id, 33);  // anniversary, kept as it is
    const auto before = Stored(id);
    DialogDriver driver;
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        auto* anniversary = Find<wxDatePickerCtrl>(&dlg, 2071);
        auto* birthday = Find<wxDatePickerCtrl>(&dlg, 2069);
        ASSERT_TRUE(anniversary && birthday);
        // A date that was never stored shows as no date, not as today's.
        EXPECT_FALSE(birthday->GetValue().IsValid());
        ASSERT_TRUE(anniversary->GetValue().IsValid());
        // Only the year is compared, as the day may shift with the time zone: midnight of May 17
        // in UTC is still May 16 to the west.
        EXPECT_EQ(anniversary->GetValue().GetYear(), 1980);
        birthday->SetValue(wxDateTime(24, wxDateTime::Dec, 1975));
        Click(FindById(&dlg, wxID_OK));
    });
    EXPECT_EQ(Open(vc::kContactTemplate, id, false).dataChanged, 1);
    // The anniversary, field 33, is not in the list, so showing a date and saving the page does
    // not rewrite it.
    EXPECT_THAT(testsupport::ChangedFields(before, Stored(id)), ElementsAre(5, 6, 34));
    const std::string stored = Value(id, 34);
    wxDateTime read;
    wxString::const_iterator end;
    ASSERT_TRUE(read.ParseFormat(wxString(stored), "%m/%d/%Y %H:%M:%S", &end)) << stored;
    // The stamp is stored in UTC, while the date was picked in local time. One hour ahead of UTC,
    // 12/23/1975 23:00:00 reads as midnight of the 24th; without this step the day would be wrong
    // there.
    read.MakeFromUTC();
    EXPECT_EQ(read.GetDay(), 24);
    EXPECT_EQ(read.GetMonth(), wxDateTime::Dec);
    EXPECT_EQ(read.GetYear(), 1975);
    // The record counts as changed, yet a birthday leaves no entry in the event log.
    EXPECT_THAT(DataChangedEvents(id), IsEmpty());
}

TEST_F(RecordDialogTest, CheckFullNameStoresTheTitleAtOnceAndHandsBackTheName) {
    VC_REQUIRE_WX();
    const int id = vc::CreateNewObject(session_, vc::kContactTemplate, 1);
    DialogDriver driver;
    driver.OnDialog<vc::CCheckFullNameDlg>([](vc::CCheckFullNameDlg& dlg) {
        using D = vc::CCheckFullNameDlg;
        EXPECT_EQ(dlg.GetTitle(), "Check Full Name");
        // The name was typed with a leading blank and two blanks in the middle; it arrives here
        // already split, with no middle name.
        EXPECT_EQ(testsupport::TextOf(FindById(&dlg, D::IDC_FIRST)), "Ann");
        EXPECT_EQ(testsupport::TextOf(FindById(&dlg, D::IDC_MIDDLE)), "");
        EXPECT_EQ(testsupport::TextOf(FindById(&dlg, D::IDC_LAST)), "Smith");
        auto* title = Find<wxChoice>(&dlg, D::IDC_TITLE);
        ASSERT_NE(title, nullptr);
        ASSERT_EQ(title->GetCount(), 6u);
        EXPECT_EQ(title->GetString(0), "Dr.");
        EXPECT_EQ(title->GetString(5), "Prof.");
        testsupport::Choose(title, "Ms.");
        testsupport::SetText(FindById(&dlg, D::IDC_MIDDLE), "Marie");
        Click(FindById(&dlg, wxID_OK));
    });
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        wxWindow* page = dlg.Tab().Pages().at(0);
        testsupport::SetText(FindById(page, vc::CTemplateContactPg1::IDC_FULL_NAME), " Ann  Smith");
        // Opens the modal name dialog and returns once it is closed, so the box can be checked
        // right after.
        Click(FindById(page, vc::CTemplateContactPg1::IDC_FULL_NAME_BUTTON));
        EXPECT_EQ(testsupport::TextOf(FindById(page, vc::CTemplateContactPg1::IDC_FULL_NAME)),
                  "Ann Marie Smith");
        // The two halves part here: the title was stored by the OK of the small dialog, while the
        // name only went back to the box and is dropped.
        Click(FindById(&dlg, wxID_CANCEL));
    });
    driver.OnMessage("Discard the changes you made to this record?", wxID_YES);
    Open(vc::kContactTemplate, id, false);
    // The title stays although the record dialog was cancelled; the name parts do not.
    EXPECT_EQ(Value(id, 13), "Ms.");
    EXPECT_EQ(Value(id, 15), "");
}

TEST_F(RecordDialogTest, CheckFullNameKeepsATitleThatDoesNotDecipher) {
    VC_REQUIRE_WX();
    const int id = vc::CreateNewObject(session_, vc::kContactTemplate, 1);
    vc::CEncryption other;
    other.SetKey("someone else's key");
    const std::string foreign = other.EncryptString("Prof.");
    {
        // The block closes the connection before the dialogs open theirs.
        vc::CppSQLite3DB db;
        db.Open(path_);
        db.Execute("UPDATE object_data SET value = ? WHERE field_id = 13 AND object_id = ?",
                   {foreign, id});
    }
    DialogDriver driver;
    driver.OnDialog<vc::CCheckFullNameDlg>([](vc::CCheckFullNameDlg& dlg) {
        auto* title = Find<wxChoice>(&dlg, vc::CCheckFullNameDlg::IDC_TITLE);
        ASSERT_NE(title, nullptr);
        // An unreadable title must not appear as one of the six choices.
        EXPECT_EQ(title->GetSelection(), wxNOT_FOUND);
        EXPECT_FALSE(title->GetToolTipText().empty());
        // OK with nothing selected must not be taken for choosing an empty title, which would
        // overwrite the stored one.
        Click(FindById(&dlg, wxID_OK));
    });
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        Click(FindById(dlg.Tab().Pages().at(0), vc::CTemplateContactPg1::IDC_FULL_NAME_BUTTON));
        Click(FindById(&dlg, wxID_CANCEL));
    });
    Open(vc::kContactTemplate, id, false);
    EXPECT_EQ(Stored(id)[13], foreign);
}

TEST_F(RecordDialogTest, CtrlTabGoesFromTheLastPageToTheFirst) {
    VC_REQUIRE_WX();
    DialogDriver driver;
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        EXPECT_EQ(dlg.Tab().GetSelection(), 0);
        // A new contact has six pages. Five presses lead from page 0 to page 5, and the sixth goes
        // round to page 0.
        for (int expected : {1, 2, 3, 4, 5, 0}) {
            // Sent to the page now shown, as the key would come from inside it; the page changes
            // with each round.
            testsupport::PressKey(dlg.Tab().GetCurrentPage(), WXK_TAB, wxMOD_CONTROL);
            EXPECT_EQ(dlg.Tab().GetSelection(), expected);
        }
        Click(FindById(&dlg, wxID_CANCEL));
    });
    Open(vc::kContactTemplate, -1, true);
}

TEST_F(RecordDialogTest, SizeIsRememberedPerTemplateAndNeverBelowTheMinimum) {
    VC_REQUIRE_WX();
    const int form = AddWebForm("Size", "https://size.example/");
    const int contact = vc::CreateNewObject(session_, vc::kContactTemplate, 1);
    DialogDriver driver;
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        // The two templates have minimums of their own: 380 by 380 here, 492 by 595 for the
        // contact below.
        EXPECT_GE(dlg.GetSize().x, 380);
        EXPECT_GE(dlg.GetSize().y, 380);
        // Above the contact's minimum as well, so the last check cannot succeed just because a
        // minimum was applied.
        dlg.SetSize(640, 600);
        testsupport::Pump(50);
        Click(FindById(&dlg, wxID_OK));
    });
    Open(vc::kWebFormTemplate, form, false);
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        EXPECT_GE(dlg.GetSize().x, 492);
        EXPECT_GE(dlg.GetSize().y, 595);
        dlg.SetSize(100, 100);  // below the minimum
        testsupport::Pump(50);
        // The window is held at the minimum while it is being resized, not only when it is next
        // opened.
        EXPECT_GE(dlg.GetSize().x, 492);
        EXPECT_GE(dlg.GetSize().y, 595);
        Click(FindById(&dlg, wxID_CANCEL));
    });
    Open(vc::kContactTemplate, contact, false);
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        // The contact was opened and resized in between; had both templates shared one remembered
        // size, it would show here.
        EXPECT_EQ(dlg.GetSize(), wxSize(640, 600));
        Click(FindById(&dlg, wxID_CANCEL));
    });
    Open(vc::kWebFormTemplate, form, false);
}

// The record dialog on screen, painted (see ExpectScreenshot; VC_SCREENSHOT_DIR keeps the
// picture). A screenshot shows what the screen held first in a process, so each page is looked
// at by a run of its own: VC_SCREENSHOT_TEMPLATE (5 or 7) and VC_SCREENSHOT_PAGE (its index).
TEST_F(RecordDialogTest, Screenshots) {
    VC_REQUIRE_WX();
    const char* templateText = std::getenv("VC_SCREENSHOT_TEMPLATE");
    const char* pageText = std::getenv("VC_SCREENSHOT_PAGE");
    // Without the variables the first page of the web form is shown. atoi gives 0 for text that is
    // no number, which means the web form for the template and the first page for the index.
    const int templateId = templateText ? std::atoi(templateText) : vc::kWebFormTemplate;
    const int page = pageText ? std::atoi(pageText) : 0;
    const int form = AddWebForm("My bank", "https://bank.example/login");
    // Gives the page of custom fields something to show, one plain field and one of the password
    // kind.
    vc::InsertCustomField(session_, form, "alice", "username", "text", 1, 1);
    vc::InsertCustomField(session_, form, "s3cret", "password", "password", 1, 1);
    DialogDriver driver;
    driver.OnDialog<CTemplateDlg>([&](CTemplateDlg& dlg) {
        dlg.Tab().SetSelection(page);
        // The name carries template and page, so runs for different pages do not overwrite each
        // other's picture: template 5 with page 2 gives record_5_2.png.
        testsupport::ExpectScreenshot(
            &dlg, "record_" + std::to_string(templateId) + "_" + std::to_string(page) + ".png");
        Click(FindById(&dlg, wxID_CANCEL));
    });
    // The contact is a new record that goes again with Cancel; the web form is the one prepared
    // above. A template number other than the contact's opens the web form.
    if (templateId == vc::kContactTemplate)
        Open(vc::kContactTemplate, -1, true);
    else
        Open(vc::kWebFormTemplate, form, false);
}

}  // namespace
