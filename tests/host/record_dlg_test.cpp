// Records made, edited and deleted from the main window as a user does it: New asks for the
// template, a login opens in the record dialog built from its template's fields, OK writes
// exactly what changed with its events, Cancel and a refused write leave everything as it was,
// a user without the rights can only look, and Delete asks before it removes a record.
#include "core/dialogs/records/custom_field_dlg.h"
#include "core/dialogs/records/template_dlg.h"
#include "core/dialogs/records/template_pg_details.h"
#include "core/dialogs/records/template_pg_general.h"
#include "core/session/open_database.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/params.h"
#include "core/storage/records.h"
#include "core/storage/session.h"
#include "core/dialogs/tools/password_generator_dlg.h"
#include "core/settings/settings_file.h"
#include "exports/settings_keys.h"
#include "host/main_window/main_wnd.h"
#include "platform/os/program_clock.h"
#include "tests/host/logged_on_database.h"
#include "tests/support/stored_values.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"
#include "tests/support/run_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/clipbrd.h>
#include <wx/datectrl.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using host::CMainWnd;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testsupport::Click;
using testsupport::DialogDriver;
using testsupport::FindById;
using testsupport::FindByName;
using testsupport::SetText;
using testsupport::TextOf;
using vc::CTemplateDlg;
using vc::CTemplatePgDetails;
using vc::CTemplatePgGeneral;

// Drives the main window and its dialogs on a fresh database file, then judges each outcome by
// reading that file back beside what the window shows. A test seeds records through storage calls
// or plain SQL, opens the window, queues handlers and expected boxes on a DialogDriver, and then
// fires the command. That order matters: dialogs are modal, so the command returns only after the
// handlers have run, and a handler queued later would come too late. The fixture shares one path,
// key, session and set of rights between the window and the checks, so a test that withholds a
// right must change rights_ before the window is opened.
constexpr char kPassword[] = "correct horse battery";
// Some SQL and expected values below spell this id as a plain 2, for instance the "2" expected in
// field 6, so they must change together with it.
constexpr int kUser = 2;
// Must stay the id of the tree folder named "Finance": tests insert by this id and select by that
// name, and the Trash test writes it as the text '14'.
constexpr int kFinance = 14;
// Field ids of this template recur as bare numbers below: 1 is the name, 9 the user name, 10 the
// password and 7 the comments.
constexpr int kLoginTemplate = 2;
using Event = std::pair<std::string, int>;  // event text, extra integer (the field changed)

// A database with a user "tester" (id 2) who logs on with every event switched on, and the
// main window open on it.
class RecordCommandsTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body but still run TearDown, so the
    // fixture may be torn down without a window.
    void SetUp() override {
        VC_REQUIRE_WX();
        ASSERT_NO_FATAL_FAILURE(testsupport::MakeLoggedOnDatabase("record_commands", kPassword,
                                                                  path_, rights_, session_));
        key_ = session_.masterKey;
        // The event switches are stored in the database itself, so they are set before any window
        // opens on it. The event lists expected below rest on them.
        for (const char* param : {"logpar1", "logpar2", "logpar3", "logpar4"})
            ASSERT_EQ(vc::SetDBParam(param, "1", path_, key_), 1);
    }

    // window_ is null when SetUp failed or the test opened dialogs directly. Destroy on a
    // top-level window only schedules its deletion, so the event loop has to run afterwards to
    // carry it out before the next test begins.
    void TearDown() override {
        if (window_) {
            window_->Hide();
            window_->Destroy();
        }
        testsupport::Pump(200);
    }

    // Hands rights_ over at construction, so later changes call for a new window. A second call
    // replaces window_ and list_ without closing the earlier window: the caller destroys that one
    // first, as the delete test does.
    void OpenWindow() {
        window_ = new CMainWnd(path_, key_, kUser, rights_);
        window_->Show();
        testsupport::Pump(200);
        list_ = dynamic_cast<wxListCtrl*>(FindByName(window_, "records"));
        ASSERT_NE(list_, nullptr);
    }

    // Writes through the storage functions, past the dialogs and the window, so no event is
    // logged; several tests count on Events being empty for a record made this way. An open window
    // is not told of it. EXPECT stands here because ASSERT needs a function that returns void.
    int AddLogin(const std::string& name, const std::string& user, const std::string& password) {
        const int id = vc::CreateNewObject(session_, kLoginTemplate, kFinance);
        EXPECT_GT(id, 0);
        vc::SetObjectFieldValue(session_, name, id, 1);
        vc::SetObjectFieldValue(session_, user, id, 9);
        vc::SetObjectFieldValue(session_, password, id, 10);
        return id;
    }

    // The event is handled before ProcessWindowEvent returns, including any modal dialog it opens.
    // The short pump afterwards lets the window catch up with pending events.
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(window_);
        window_->ProcessWindowEvent(event);
        testsupport::Pump(50);
    }

    // Finds records without their folder being selected and ignores case: "kept" finds "Kept". An
    // empty text ends the search.
    void Search(const std::string& text) {
        SetText(FindByName(window_, "search"), text);
        testsupport::Pump(50);
    }

    // Names come in the order shown, from the first column, so an ElementsAre on the result also
    // checks the sorting.
    std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        for (long i = 0; i < list_->GetItemCount(); ++i)
            names.push_back(list_->GetItemText(i).utf8_string());
        return names;
    }

    // The whole label must match, and it carries the record count when the folder holds any:
    // "Finance" while empty, "Finance (2)" with two records. Choosing a folder therefore checks
    // its count as well.
    void SelectFolder(const std::string& name) {
        auto* tree = dynamic_cast<wxTreeCtrl*>(FindByName(window_, "folders"));
        ASSERT_NE(tree, nullptr);
        // Depth first, the item itself before its children. It is a std::function because a lambda
        // held in auto could not call itself by name; it captures itself by reference.
        std::function<wxTreeItemId(wxTreeItemId)> find = [&](wxTreeItemId item) {
            if (tree->GetItemText(item) == name) return item;
            // Each level of the recursion needs its own cookie, since it holds the position among
            // that item's children.
            wxTreeItemIdValue cookie;
            for (auto c = tree->GetFirstChild(item, cookie); c.IsOk();
                 c = tree->GetNextChild(item, cookie))
                if (auto hit = find(c); hit.IsOk()) return hit;
            return wxTreeItemId();
        };
        const wxTreeItemId item = find(tree->GetRootItem());
        ASSERT_TRUE(item.IsOk()) << "no folder " << name;
        tree->SelectItem(item);
        testsupport::Pump(50);
    }

    // Every stored value of the record by field id, as stored (enciphered).
    std::map<int, std::string> Stored(int objectId) {
        return testsupport::StoredValues(path_, objectId);
    }
    // Deciphers with key_, where Stored compares the raw rows. Tests use this for what a field
    // says and Stored for proving that nothing else moved.
    std::string Value(int objectId, int fieldId) {
        return vc::GetObjectFieldValue(objectId, fieldId, path_, key_);
    }
    // Returns the first integer of whatever query it gets, so it also serves for folder ids and
    // maxima. It opens its own connection each time and thus sees what the window has committed,
    // not what it holds in an open transaction.
    int Count(const std::string& sql, const vc::SqlParams& params = {}) {
        vc::CppSQLite3DB db;
        db.Open(path_);
        return db.QueryInt(sql, params);
    }
    // The record's events in order: kind text and extra integer.
    std::vector<Event> Events(int objectId) {
        std::vector<Event> events;
        vc::CppSQLite3DB db;
        db.Open(path_);
        for (auto q = db.Query("SELECT Event, custom_3, User, Information FROM logfile WHERE "
                               "Object = ? ORDER BY event_id",
                               {objectId});
             !q.AtEnd(); q.Next()) {
            // Checked for every row read, so each test that lists events also proves they were
            // logged under the acting user.
            EXPECT_EQ(q.GetInt(2), kUser);
            // The event's name needs no key to be read, unlike the old and new values beside it,
            // which are enciphered with the file key.
            events.emplace_back(vc::DecryptPlain(q.GetText(0)), q.GetInt(1));
        }
        return events;
    }
    // Takes the highest id, so it names the record just made only when it is called before another
    // one is added.
    int NewestObject() { return Count("SELECT max(object_id) FROM object"); }

    // With VC_SCREENSHOT_DIR set, saves what the window shows there.
    static void Screenshot(wxWindow& window, const std::string& name) {
        // Does nothing without the variable, so ordinary runs neither wait nor write a picture.
        // The pump gives the window time to paint first.
        if (const char* out = std::getenv("VC_SCREENSHOT_DIR")) {
            testsupport::Pump(300);
            EXPECT_TRUE(testsupport::SaveScreenshot(&window, std::string(out) + "/" + name));
        }
    }
    // The General page with the template's fields.
    static CTemplatePgGeneral& General(CTemplateDlg& dlg) {
        auto* page = dynamic_cast<CTemplatePgGeneral*>(dlg.Tab().Pages().at(0));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // Null when the field is missing or its control is no text control. Call it again after a Show
    // box was toggled instead of keeping the pointer, because the control's password style is
    // different from then on.
    static wxTextCtrl* Entry(CTemplateDlg& dlg, int fieldId) {
        return dynamic_cast<wxTextCtrl*>(General(dlg).ControlOf(fieldId));
    }
    // The expiration date picker, on the Details page.
    static wxWindow* Expiration(CTemplateDlg& dlg) {
        // Leaves the Details page selected. A caller that goes on with General switches back
        // itself.
        dlg.Tab().SetSelection(1);
        testsupport::Pump(50);
        return FindById(&dlg, CTemplatePgDetails::IDC_EXPIRATION);
    }
    // Chooses a template in the New Record question.
    static void ChooseTemplate(DialogDriver& driver, const std::string& name) {
        // Only queues the answer; the question appears with a later Command. The name is captured
        // by value because the handler runs after this function has returned.
        driver.OnDialog<wxSingleChoiceDialog>([name](wxSingleChoiceDialog& dlg) {
            testsupport::Choose(FindByName(&dlg, "listBox"), name);
            Click(FindById(&dlg, wxID_OK));
        });
    }

    std::string path_;
    // Used for direct writes and for dialogs opened without the main window. Tests that need
    // rights in such a dialog copy rights_ into it.
    vc::SessionValues session_;
    std::string key_;  // the file key the password opens
    vc::Rights rights_{};
    // Belongs to wxWidgets: it is ended with Destroy, never with delete.
    CMainWnd* window_ = nullptr;
    // A child of window_, so it dies with that window and is looked up again by each OpenWindow.
    wxListCtrl* list_ = nullptr;
};

// Takes one record through three visits: created with typed values, edited in some fields, and
// opened with nothing changed. Each visit checks the stored values and the events it adds, so the
// later lists build on the earlier ones.
TEST_F(RecordCommandsTest, ANewLoginIsMadeInItsDialogAndEditedFieldByField) {
    OpenWindow();
    SelectFolder("Finance");
    const int before = Count("SELECT count(*) FROM object");
    DialogDriver driver;
    // Two handlers are queued before the one command, because New first asks for the template and
    // then opens the record dialog, both inside the same call.
    driver.OnDialog<wxSingleChoiceDialog>([](wxSingleChoiceDialog& dlg) {
        // The templates under the names the database gives them.
        auto* names = dynamic_cast<wxListBox*>(FindByName(&dlg, "listBox"));
        ASSERT_NE(names, nullptr);
        std::vector<std::string> shown;
        for (unsigned i = 0; i < names->GetCount(); ++i)
            shown.push_back(names->GetString(i).utf8_string());
        EXPECT_THAT(shown, ElementsAre("General", "Login", "Credit Card", "Bank Account", "Contact",
                                       "E-mail Account", "WebForm", "Cell Phone", "FTP Server"));
        testsupport::Choose(names, "Login");
        Click(FindById(&dlg, wxID_OK));
    });
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        EXPECT_EQ(dlg.GetTitle(), "Login");
        // The pages every record has; on General the name first, the template's own fields,
        // the comments last (the expiration is on Details).
        std::vector<std::string> tabs;
        for (size_t i = 0; i < dlg.Tab().GetPageCount(); ++i)
            tabs.push_back(dlg.Tab().GetPageText(i).utf8_string());
        EXPECT_THAT(tabs, ElementsAre("General", "Details", "Files", "Custom field"));
        EXPECT_THAT(General(dlg).ShownFields(), ElementsAre(1, 9, 10, 11, 12, 7));
        EXPECT_NE(testsupport::FindByLabel(&dlg, "Password"), nullptr);
        wxTextCtrl* password = Entry(dlg, 10);
        ASSERT_NE(password, nullptr);
        EXPECT_TRUE(password->HasFlag(wxTE_PASSWORD));
        EXPECT_TRUE(Entry(dlg, 7)->IsMultiLine());
        SetText(Entry(dlg, 1), "Savings");
        SetText(Entry(dlg, 9), "homer");
        SetText(password, "d0nuts!");
        // Shown in clear and masked again, the typed password stays.
        testsupport::SetChecked(General(dlg).ShowBoxOf(10), true);
        // From here the control is fetched afresh: the variable above was filled before the
        // toggle, and the checks concern the control the page shows now.
        EXPECT_FALSE(Entry(dlg, 10)->HasFlag(wxTE_PASSWORD));
        EXPECT_EQ(TextOf(Entry(dlg, 10)), "d0nuts!");
        // Every field whole inside the window, the Show box right of its password.
        const wxRect client(wxPoint(0, 0), dlg.GetClientSize());
        for (int field : General(dlg).ShownFields()) {
            SCOPED_TRACE(field);
            EXPECT_TRUE(client.Contains(General(dlg).ControlOf(field)->GetRect()));
            EXPECT_GE(General(dlg).ControlOf(field)->GetSize().x, 200);
        }
        EXPECT_TRUE(client.Contains(General(dlg).ShowBoxOf(10)->GetRect()));
        EXPECT_GT(General(dlg).ShowBoxOf(10)->GetPosition().x,
                  Entry(dlg, 10)->GetRect().GetRight());
        Screenshot(dlg, "record_dlg.png");
        testsupport::SetChecked(General(dlg).ShowBoxOf(10), false);
        EXPECT_TRUE(Entry(dlg, 10)->HasFlag(wxTE_PASSWORD));
        EXPECT_EQ(TextOf(Entry(dlg, 10)), "d0nuts!");
        Click(FindById(&dlg, wxID_OK));
    });
    // Returns when both dialogs have closed, so everything below reads the finished result.
    Command(CMainWnd::ID_NEW_RECORD);
    driver.Verify();

    const int id = NewestObject();
    EXPECT_EQ(Count("SELECT count(*) FROM object"), before + 1);
    EXPECT_EQ(Count("SELECT folder_id FROM object WHERE object_id = ?", {id}), kFinance);
    EXPECT_EQ(Value(id, 1), "Savings");
    EXPECT_EQ(Value(id, 2), "2");
    EXPECT_EQ(Value(id, 9), "homer");
    EXPECT_EQ(Value(id, 10), "d0nuts!");
    EXPECT_EQ(Value(id, 11), "");
    EXPECT_EQ(Value(id, 6), "2");
    // The change time differs from run to run, so it is only checked to be there.
    EXPECT_FALSE(Value(id, 5).empty());
    // Creating a record is a single event, although three fields were typed: no "Data changed" per
    // field and no "Edit object".
    EXPECT_THAT(Events(id), ElementsAre(Event{"New object", 0}));
    // Listed in its folder, selected, and found by its user name.
    EXPECT_THAT(Listed(), ElementsAre("Savings"));
    EXPECT_EQ(list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
    // Typed in capitals while the stored user name is "homer", so this also shows that the search
    // ignores case.
    Search("HOMER");
    EXPECT_THAT(Listed(), ElementsAre("Savings"));

    // Last changed long ago by someone else; a field the record has no row for gets one when
    // it is typed.
    vc::SetObjectFieldValue(session_, "01/02/2020 03:04:05", id, 5);
    // The record already carries user 2 in field 6. Setting it to 1 first is what lets the later
    // check for "2" show that the save wrote the current user.
    vc::SetObjectFieldValue(session_, "1", id, 6);
    {
        vc::CppSQLite3DB db;
        db.Open(path_);
        // With its row gone, field 12 cannot be saved by updating an existing row: the save has to
        // insert one.
        db.Execute("DELETE FROM object_data WHERE object_id = ? AND field_id = 12", {id});
    }
    // Taken after the preparing writes above; taken earlier, their changes would be counted as the
    // dialog's.
    const auto stored = Stored(id);
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        EXPECT_EQ(TextOf(Entry(dlg, 1)), "Savings");
        EXPECT_EQ(TextOf(Entry(dlg, 9)), "homer");
        EXPECT_EQ(TextOf(Entry(dlg, 10)), "d0nuts!");
        // Typed back to what it was: not a change.
        SetText(Entry(dlg, 9), "marge");
        SetText(Entry(dlg, 9), "homer");
        SetText(Entry(dlg, 10), "duff beer");
        SetText(Entry(dlg, 12), "https://second.example/");
        Click(FindById(&dlg, wxID_OK));
    });
    testsupport::ActivateListItem(list_, 0);
    driver.Verify();
    // Fields 10 and 12 were typed; 5 and 6 are the time and user of the change. Field 9 is missing
    // because "marge" was turned back into "homer" before OK.
    EXPECT_THAT(testsupport::ChangedFields(stored, Stored(id)), ElementsAre(5, 6, 10, 12));
    EXPECT_EQ(Value(id, 10), "duff beer");
    EXPECT_EQ(Value(id, 12), "https://second.example/");
    EXPECT_EQ(Value(id, 6), "2");
    // One "Data changed" for each typed field that differs, with its field id, then one closing
    // "Edit object" with 0. The rewritten time and user, fields 5 and 6, get no event of their
    // own.
    EXPECT_THAT(Events(id), ElementsAre(Event{"New object", 0}, Event{"Data changed", 10},
                                        Event{"Data changed", 12}, Event{"Edit object", 0}));
    // The old and the new value of a change are readable only with the key.
    {
        vc::CppSQLite3DB db;
        db.Open(path_);
        // custom_3 holds the changed field's id, so 10 picks the password's event out of the two
        // that the edit wrote.
        auto q = db.Query(
            "SELECT custom_1, custom_2 FROM logfile WHERE Object = ? AND custom_3 = 10", {id});
        ASSERT_FALSE(q.AtEnd());
        vc::CEncryption master;
        // The key must be set before either value is deciphered: custom_1 holds the text before
        // the change, custom_2 the one after.
        master.SetKey(key_);
        EXPECT_EQ(master.DecryptString(q.GetText(0)), "d0nuts!");
        EXPECT_EQ(master.DecryptString(q.GetText(1)), "duff beer");
    }

    // OK without a change writes nothing but the opening.
    const auto unchanged = Stored(id);
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) { Click(FindById(&dlg, wxID_OK)); });
    testsupport::ActivateListItem(list_, 0);
    driver.Verify();
    // Compares all rows, fields 5 and 6 included, so an OK without a change must not even renew
    // the change time.
    EXPECT_EQ(Stored(id), unchanged);
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the comma inside the braces.
    EXPECT_EQ(Events(id).back(), (Event{"Open object", 0}));
}

// Three rounds: refusing the template question, leaving a dialog with typed text, and leaving an
// untouched one. Counting the rows of both tables shows leftovers even when a record was taken
// back only in part.
TEST_F(RecordCommandsTest, CancelOnNewLeavesNoRecordBehind) {
    OpenWindow();
    const int before = Count("SELECT count(*) FROM object");
    const int dataRows = Count("SELECT count(*) FROM object_data");
    DialogDriver driver;
    // Cancelled at the question, then in each kind of record dialog with something typed.
    driver.OnDialog<wxSingleChoiceDialog>(
        [](wxSingleChoiceDialog& dlg) { Click(FindById(&dlg, wxID_CANCEL)); });
    Command(CMainWnd::ID_NEW_RECORD);
    ChooseTemplate(driver, "Bank Account");
    driver.OnDialog<CTemplateDlg>([&](CTemplateDlg& dlg) {
        EXPECT_EQ(dlg.GetTitle(), "Bank Account");
        SetText(Entry(dlg, 1), "typed, then cancelled");
        // Escape and Cancel ask first: No keeps the dialog and the text.
        for (const std::function<void()>& leave : std::vector<std::function<void()>>{
                 [&] { testsupport::PressKey(Entry(dlg, 1), WXK_ESCAPE); },
                 [&] { Click(FindById(&dlg, wxID_CANCEL)); }}) {
            // The question is shown and answered with No inside this call, so the lines below
            // already see the dialog after the refusal.
            leave();
            testsupport::Pump(50);
            EXPECT_TRUE(dlg.IsModal());
            EXPECT_EQ(TextOf(Entry(dlg, 1)), "typed, then cancelled");
        }
        Click(FindById(&dlg, wxID_CANCEL));
    });
    // The three answers serve the three attempts to leave in turn: No to Escape, No to the first
    // Cancel, Yes to the last one. They share the same text, so their order decides which attempt
    // closes the dialog.
    driver.OnMessage("Discard the changes you made to this record?", wxID_NO);
    driver.OnMessage("Discard the changes you made to this record?", wxID_NO);
    driver.OnMessage("Discard the changes you made to this record?", wxID_YES);
    Command(CMainWnd::ID_NEW_RECORD);
    ChooseTemplate(driver, "Contact");
    driver.OnDialog<vc::CTemplateDlg>([](vc::CTemplateDlg& dlg) {
        EXPECT_EQ(dlg.GetTitle(), "Contact");
        // No answer is queued for this one: nothing was typed, so Cancel closes the dialog without
        // a question.
        Click(FindById(&dlg, wxID_CANCEL));
    });
    Command(CMainWnd::ID_NEW_RECORD);
    driver.Verify();
    EXPECT_EQ(Count("SELECT count(*) FROM object"), before);
    EXPECT_EQ(Count("SELECT count(*) FROM object_data"), dataRows);
    EXPECT_EQ(
        Count("SELECT count(*) FROM logfile WHERE Event = ?", {vc::EncryptPlain("New object")}), 0);
}

// Escape in the date picker is the picker's; with nothing typed, Escape closes at once.
TEST_F(RecordCommandsTest, EscapeInTheDatePickerLeavesTheDialogOpen) {
    AddLogin("Dated", "apu", "squishee");
    OpenWindow();
    Search("dated");
    ASSERT_EQ(list_->GetItemCount(), 1);
    DialogDriver driver;  // a question here would fail the test
    bool stayed = false;
    driver.OnDialog<CTemplateDlg>([&](CTemplateDlg& dlg) {
        wxWindow* picker = Expiration(dlg);
        ASSERT_NE(dynamic_cast<wxDatePickerCtrl*>(picker), nullptr);
        picker->SetFocus();
        testsupport::PressKey(picker, WXK_ESCAPE);
        testsupport::Pump(50);
        // Kept for a check after the dialog: had the first Escape closed it, IsModal would be
        // false here, while the second Escape would hide that from a check made at the end.
        stayed = dlg.IsModal();
        testsupport::PressKey(Entry(dlg, 1), WXK_ESCAPE);
    });
    testsupport::ActivateListItem(list_, 0);
    driver.Verify();
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(driver.Messages().empty());
}

// Security codes, PINs and PUKs are secrets like the password: dots, with a Show box and a copy
// button; the generator is offered for passwords only.
TEST_F(RecordCommandsTest, EverySecretIsMaskedWithShowAndCopy) {
    // Each case gives a template, its secret fields, one plain field of the same template and
    // whether a generator is expected. The plain field shows that masking is chosen by field and
    // not applied to the whole page.
    const struct {
        int templateId;
        std::vector<int> secrets;
        int plain;
        bool generator;
    } kCases[] = {{3, {72, 73}, 67, false}, {4, {88}, 80, false}, {2, {10}, 9, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.templateId);
        const int id = vc::CreateNewObject(session_, c.templateId, kFinance);
        for (int field : c.secrets) vc::SetObjectFieldValue(session_, "1234", id, field);
        // Opened directly, without the main window, so the dialog works from session_ alone.
        CTemplateDlg dlg(nullptr, session_, id, c.templateId, false, kFinance);
        DialogDriver driver;
        driver.OnDialog<CTemplateDlg>([&](CTemplateDlg& shown) {
            const wxRect client(wxPoint(0, 0), General(shown).GetClientSize());
            for (int field : c.secrets) {
                SCOPED_TRACE(field);
                ASSERT_NE(Entry(shown, field), nullptr);
                EXPECT_TRUE(Entry(shown, field)->HasFlag(wxTE_PASSWORD));
                ASSERT_NE(General(shown).ShowBoxOf(field), nullptr);
                wxWindow* copy = General(shown).CopyButtonOf(field);
                ASSERT_NE(copy, nullptr);
                EXPECT_TRUE(client.Contains(copy->GetRect()));
                EXPECT_GT(copy->GetPosition().x,
                          General(shown).ShowBoxOf(field)->GetRect().GetRight());
                // Comparing the two truth values checks both ways: the button must exist for the
                // login's password and must be absent for the other secrets.
                EXPECT_EQ(General(shown).GeneratorButtonOf(field) != nullptr, c.generator);
            }
            ASSERT_NE(Entry(shown, c.plain), nullptr);
            EXPECT_FALSE(Entry(shown, c.plain)->HasFlag(wxTE_PASSWORD));
            EXPECT_EQ(General(shown).CopyButtonOf(c.plain), nullptr);
            // Needs no answer to a discard question, since "1234" was stored before the dialog
            // opened and nothing has been typed since.
            Click(FindById(&shown, wxID_CANCEL));
        });
        dlg.ShowModal();
        driver.Verify();
    }
}

// The copy button leaves the password on the clipboard for the delay of Copy Password; the
// generator's password goes into the field and counts as typed.
TEST_F(RecordCommandsTest, APasswordIsCopiedForAWhileAndGeneratedInPlace) {
    // Sets the delay to one second, which the step of the program clock below has to match. It is
    // written before the copy button is pressed.
    vc::WriteSettingInt(vc::SettingNamed("PwdGen", "clearclipboard"), 1);
    const int id = AddLogin("Copied", "krusty", "hey hey");
    const auto clipboard = [] {
        wxClipboardLocker lock;
        wxTextDataObject data;
        // The clipboard must be open before it may be asked anything, so the lock is tested first.
        // A busy clipboard, one without text and a cleared one all give an empty string.
        if (!lock || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT) ||
            !wxTheClipboard->GetData(data))
            return std::string();
        return data.GetText().utf8_string();
    };
    // With no main window to pass rights_ on, the session given to the dialog has to carry them.
    session_.rights = rights_;
    CTemplateDlg dlg(nullptr, session_, id, kLoginTemplate, false, kFinance);
    DialogDriver driver;
    std::string generated;
    driver.OnDialog<CTemplateDlg>([&](CTemplateDlg& shown) {
        Click(General(shown).CopyButtonOf(10));
        EXPECT_EQ(clipboard(), "hey hey");
        EXPECT_TRUE(Entry(shown, 10)->HasFlag(wxTE_PASSWORD)) << "copying shows nothing";
        // Moves the program's clock on instead of sleeping through the delay. The clearing is then
        // awaited with the event loop running, since it does not happen within this call.
        platform::AdvanceProgramClock(std::chrono::seconds(1));
        EXPECT_TRUE(testsupport::PumpUntil([&] { return clipboard().empty(); }))
            << "the password outlived the delay";

        // Queued from inside the outer handler, because the generator opens from a click made
        // while the record dialog is still running.
        driver.OnDialog<vc::CPasswordGeneratorDlg>([&](vc::CPasswordGeneratorDlg& generator) {
            testsupport::SetChecked(FindById(&generator, vc::CPasswordGeneratorDlg::IDC_LOWER_CASE),
                                    true);
            SetText(FindById(&generator, vc::CPasswordGeneratorDlg::IDC_LENGTH), "16");
            Click(FindById(&generator, vc::CPasswordGeneratorDlg::IDC_GENERATE));
            // Read before OK, while the generator's controls still exist, and compared below with
            // what arrived in the field.
            generated = TextOf(FindById(&generator, vc::CPasswordGeneratorDlg::IDC_PASSWORD));
            Click(FindById(&generator, wxID_OK));
        });
        Click(General(shown).GeneratorButtonOf(10));
        EXPECT_FALSE(generated.empty());
        EXPECT_EQ(TextOf(Entry(shown, 10)), generated);
        Click(FindById(&shown, wxID_CANCEL));
    });
    // This box is itself the proof that a generated password counts as typed: nothing else in the
    // dialog was changed, and an untouched dialog closes without asking.
    driver.OnMessage("Discard the changes you made to this record?", wxID_YES);
    dlg.ShowModal();
    driver.Verify();
    EXPECT_EQ(Value(id, 10), "hey hey");
}

// A custom field that holds a password is a password field too: Edit Field offers the
// generator for it, and OK stores the generated password.
TEST_F(RecordCommandsTest, ACustomPasswordFieldIsGeneratedInEditField) {
    session_.rights = rights_;
    const int id = AddLogin("Custom", "selma", "old");
    const int field = vc::InsertCustomField(session_, id, "0000", "Door code", "password", 0, 0);
    ASSERT_GT(field, 0);
    std::string generated;
    DialogDriver driver;
    driver.OnDialog<vc::CCustomFieldDlg>([&](vc::CCustomFieldDlg& dlg) {
        // Nested as in the record dialog: the generator's handler has to be waiting before the
        // button in Edit Field is clicked.
        driver.OnDialog<vc::CPasswordGeneratorDlg>([&](vc::CPasswordGeneratorDlg& generator) {
            testsupport::SetChecked(FindById(&generator, vc::CPasswordGeneratorDlg::IDC_NUMBERS),
                                    true);
            SetText(FindById(&generator, vc::CPasswordGeneratorDlg::IDC_LENGTH), "12");
            Click(FindById(&generator, vc::CPasswordGeneratorDlg::IDC_GENERATE));
            generated = TextOf(FindById(&generator, vc::CPasswordGeneratorDlg::IDC_PASSWORD));
            Click(FindById(&generator, wxID_OK));
        });
        Click(FindByName(&dlg, "generate"));
        // The value is in the field as soon as the generator closes, yet it reaches the database
        // only with the OK below.
        EXPECT_EQ(TextOf(FindById(&dlg, vc::CCustomFieldDlg::IDC_VALUE)), generated);
        Click(FindById(&dlg, wxID_OK));
    });
    vc::CCustomFieldDlg dlg(nullptr, session_, id, field);
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    driver.Verify();
    // Twelve is the length typed into the generator, so this shows that the entry was obeyed and
    // not some default length.
    EXPECT_EQ(generated.size(), 12u);
    EXPECT_EQ(Value(id, field), generated);
}

TEST_F(RecordCommandsTest, ARefusedWriteKeepsTheRecordAndTheDialogAsTheyWere) {
    const int id = AddLogin("Locked", "lisa", "sax");
    const auto before = Stored(id);
    {
        // The field updates go through; the modification stamp, written last, is refused.
        vc::CppSQLite3DB db;
        db.Open(path_);
        // RAISE(ABORT) undoes the refused UPDATE alone and leaves an open transaction standing.
        // The name and password written before it vanish only if the save rolls back as a whole,
        // and that is what the comparison with the earlier rows checks.
        db.Execute(
            "CREATE TRIGGER refuse_stamp BEFORE UPDATE ON object_data WHEN NEW.field_id = 5 "
            "BEGIN SELECT RAISE(ABORT, 'stamp refused'); END;");
    }
    OpenWindow();
    Search("locked");
    ASSERT_EQ(list_->GetItemCount(), 1);
    DialogDriver driver;
    // Just a part of the box's text: it has to name the function in which the save failed.
    driver.OnMessage("CTemplatePgGeneral::SaveObject", wxID_OK);
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        SetText(Entry(dlg, 1), "Unlocked");
        SetText(Entry(dlg, 10), "new sax");
        Click(FindById(&dlg, wxID_OK));
        EXPECT_TRUE(dlg.IsShown()) << "the typed texts are still there to save or cancel";
        EXPECT_EQ(TextOf(Entry(dlg, 1)), "Unlocked");
        // The typed texts still differ from the stored ones after the failed save, so Cancel asks,
        // and the Yes queued below lets the dialog close.
        Click(FindById(&dlg, wxID_CANCEL));
    });
    driver.OnMessage("Discard the changes you made to this record?", wxID_YES);
    testsupport::ActivateListItem(list_, 0);
    driver.Verify();
    EXPECT_EQ(Stored(id), before);
    // Empty means that neither the two attempted changes nor the opening itself left an event.
    EXPECT_THAT(Events(id), IsEmpty());
    EXPECT_THAT(Listed(), ElementsAre("Locked"));
}

// Where the database fails them, New, Open and Delete show the error with the command it came
// from; no dialog opens, nothing is deleted or logged, and the list and status bar stay.
TEST_F(RecordCommandsTest, DatabaseErrorsAreShownAndChangeNothing) {
    const int id = AddLogin("Kept", "ned", "flanders");
    OpenWindow();
    Search("kept");
    ASSERT_THAT(Listed(), ElementsAre("Kept"));
    testsupport::SelectListItem(list_, 0);
    // Read before the faults are put in, so it holds the text that each failed command must leave
    // standing.
    const std::string status = window_->GetStatusBar()->GetStatusText().utf8_string();
    {
        vc::CppSQLite3DB db;
        db.Open(path_);
        db.Execute(
            "CREATE TRIGGER refuse_delete BEFORE DELETE ON object BEGIN SELECT RAISE(ABORT, "
            "'delete refused'); END;");
        // With the table renamed, a query on "template" fails with "no such table". That is what
        // stops New and Open, while Delete is stopped by the trigger.
        db.Execute("ALTER TABLE template RENAME TO template_gone");
    }
    struct Case {
        std::string error;
        // Receives the driver because deleting has a question to answer before it reaches the
        // error; the other two cases ignore it.
        std::function<void(DialogDriver&)> attempt;
    };
    const Case cases[] = {
        {"SQLITE_ERROR[1]: no such table: template in function CMainWnd::NewRecord",
         [&](DialogDriver&) { Command(CMainWnd::ID_NEW_RECORD); }},
        {"SQLITE_ERROR[1]: no such table: template in function CTemplateDlg::ShowModal",
         [&](DialogDriver&) { testsupport::ActivateListItem(list_, 0); }},
        {"SQLITE_CONSTRAINT[19]: delete refused in function CMainWnd::DeleteRecord",
         [&](DialogDriver& driver) {
             driver.OnMessage("Are you sure you want to delete the object ''Kept''?", wxID_YES);
             Command(CMainWnd::ID_DELETE_FOR_GOOD);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const std::string error = "ERROR \xE2\x84\x96 " + c.error;
        DialogDriver driver;
        // In the delete case the question is queued after this error but appears before it, so
        // boxes are not matched by their place in the queue alone. The check of the last message
        // below is what proves that the error came at the end.
        driver.OnMessage(error);
        c.attempt(driver);
        driver.Verify();
        EXPECT_EQ(driver.Messages().back(), error);
        EXPECT_EQ(Count("SELECT count(*) FROM object WHERE object_id = ?", {id}), 1);
        EXPECT_THAT(Events(id), IsEmpty());
        EXPECT_THAT(Listed(), ElementsAre("Kept"));
        EXPECT_EQ(window_->GetStatusBar()->GetStatusText().utf8_string(), status);
    }
}

TEST_F(RecordCommandsTest, WithoutTheEditRightARecordCanOnlyBeLookedAt) {
    const int id = AddLogin("Bank", "ned", "okily dokily");
    const auto before = Stored(id);
    // Taken away before OpenWindow, which hands the rights to the window.
    rights_[vc::kRightEdit] = 0;
    OpenWindow();
    Search("bank");
    ASSERT_EQ(list_->GetItemCount(), 1);
    DialogDriver driver;
    driver.OnDialog<CTemplateDlg>([](CTemplateDlg& dlg) {
        // The same six fields that the General page shows for a login, so no entry on it escapes
        // the check.
        for (int field : {1, 9, 10, 11, 12, 7}) {
            SCOPED_TRACE(field);
            ASSERT_NE(Entry(dlg, field), nullptr);
            EXPECT_FALSE(Entry(dlg, field)->IsEditable());
        }
        EXPECT_FALSE(Expiration(dlg)->IsEnabled());
        // Looking at the expiration date left the Details page in front.
        dlg.Tab().SetSelection(0);
        // The password may still be shown.
        testsupport::SetChecked(General(dlg).ShowBoxOf(10), true);
        EXPECT_EQ(TextOf(Entry(dlg, 10)), "okily dokily");
        EXPECT_FALSE(Entry(dlg, 10)->IsEditable());
        // A read-only entry stops the user's typing but not a change made from code. OK is thus
        // pressed with a text that differs from the stored one, and the record must still come out
        // unchanged.
        Entry(dlg, 1)->ChangeValue("changed anyway");
        Click(FindById(&dlg, wxID_OK));
    });
    testsupport::ActivateListItem(list_, 0);
    // New is refused with the reason.
    driver.OnMessage("You do not have sufficient privileges");
    Command(CMainWnd::ID_NEW_RECORD);
    driver.Verify();
    // Compared after both attempts, so neither the OK in the dialog nor the refused New may have
    // touched the record.
    EXPECT_EQ(Stored(id), before);
    EXPECT_EQ(Value(id, 1), "Bank");
}

TEST_F(RecordCommandsTest, DeleteMovesToTheTrashAndOnlyDeletingForGoodAsks) {
    const int id = AddLogin("Old bank", "moe", "tavern");
    const int kept = AddLogin("New bank", "moe", "tavern");
    {
        // Something of the record in each table the database's trigger clears.
        vc::CppSQLite3DB db;
        db.Open(path_);
        db.Execute("INSERT INTO bookmarks (user_id, object_id) VALUES (2, ?)", {id});
        db.Execute("INSERT INTO files (object_id, name) VALUES (?, 'a.txt')", {id});
        db.Execute("INSERT INTO webform_param (user_id, object_id) VALUES (2, ?)", {id});
        db.Execute("INSERT INTO object_data_history (object_id, field_id) VALUES (?, 10)", {id});
    }
    // The table's name is joined into the text because SQL cannot bind a name as a parameter; the
    // id is bound.
    const auto count = [this](const char* table, int objectId) {
        return Count(std::string("SELECT count(*) FROM ") + table + " WHERE object_id = ?",
                     {objectId});
    };
    // Each table listed must have an object_id column, as count relies on it.
    const char* const kTables[] = {"object", "object_data",   "bookmarks",
                                   "files",  "webform_param", "object_data_history"};

    // Without the right: refused with the reason, nothing asked, nothing removed.
    rights_[vc::kRightDeleteWebForms] = 0;
    OpenWindow();
    SelectFolder("Finance (2)");
    ASSERT_THAT(Listed(), ElementsAre("New bank", "Old bank"));
    // Row 1 is "Old bank": the list is sorted by name, so "New bank" comes first although it was
    // made second.
    testsupport::SelectListItem(list_, 1);
    {
        DialogDriver driver;
        driver.OnMessage("You do not have sufficient privileges");
        testsupport::PressKey(list_, WXK_DELETE);
    }
    EXPECT_EQ(count("object", id), 1);
    // The rights were fixed when this window was made, so granting one takes a new window, and
    // this one has to go first.
    window_->Destroy();
    testsupport::Pump(100);

    rights_[vc::kRightDeleteWebForms] = 1;
    OpenWindow();
    SelectFolder("Finance (2)");
    testsupport::SelectListItem(list_, 1);
    const auto folderOf = [&](int objectId) {
        return Count("SELECT folder_id FROM object WHERE object_id = ?", {objectId});
    };

    // Delete asks nothing and loses nothing: the record waits in the Trash, out of the search.
    DialogDriver driver;  // a box here would fail the test
    testsupport::PressKey(list_, WXK_DELETE);
    EXPECT_EQ(folderOf(id), CMainWnd::kTrashFolder);
    for (const char* table : kTables) EXPECT_GE(count(table, id), 1) << table;
    // Moving to the Trash is not logged; the record's first event comes with the final deletion.
    EXPECT_THAT(Events(id), IsEmpty());
    EXPECT_THAT(Listed(), ElementsAre("New bank"));
    Search("old bank");
    EXPECT_THAT(Listed(), IsEmpty()) << "the search looks into the Trash";
    // The search is ended before a folder is chosen, so that the list shows the folder's records
    // again.
    Search("");

    // Restore puts it back where it was.
    SelectFolder("Trash (1)");
    ASSERT_THAT(Listed(), ElementsAre("Old bank"));
    testsupport::SelectListItem(list_, 0);
    Command(CMainWnd::ID_RESTORE_FROM_TRASH);
    EXPECT_EQ(folderOf(id), kFinance);
    // The list still shows the Trash, which the restored record has just left.
    EXPECT_THAT(Listed(), IsEmpty());

    // Shift+Delete asks, saying it is for good: No keeps the record, Yes removes it with
    // everything that belongs to it.
    SelectFolder("Finance (2)");
    testsupport::SelectListItem(list_, 1);
    driver.OnMessage(
        "Are you sure you want to delete the object ''Old bank''?\n\nIt is deleted "
        "for good: it cannot be restored.",
        wxID_NO);
    testsupport::PressKey(list_, WXK_DELETE, wxMOD_SHIFT);
    for (const char* table : kTables) EXPECT_GE(count(table, id), 1) << table;
    // Part of the text is enough to recognise the box. The same deletion is now started by its
    // command instead of the key, on the row that stayed selected after No.
    driver.OnMessage("It is deleted for good", wxID_YES);
    Command(CMainWnd::ID_DELETE_FOR_GOOD);
    driver.Verify();
    for (const char* table : kTables) EXPECT_EQ(count(table, id), 0) << table;
    EXPECT_EQ(count("object", kept), 1);
    // The event outlives the record: its rows are cleared from the tables above, but not from the
    // log.
    EXPECT_THAT(Events(id), ElementsAre(Event{"Delete object", 0}));
    EXPECT_THAT(Listed(), ElementsAre("New bank"));
    auto* tree = dynamic_cast<wxTreeCtrl*>(FindByName(window_, "folders"));
    EXPECT_EQ(tree->GetItemText(tree->GetSelection()), "Finance (1)");

    // Empty Trash asks, then deletes only what is in the Trash.
    const int other = AddLogin("Elsewhere", "lenny", "carl");
    // The record just added went past the open window, so row 0 is still "New bank". The check
    // below makes sure that it is the one that moved; "Elsewhere" stays in Finance and must
    // survive the emptying.
    testsupport::SelectListItem(list_, 0);
    testsupport::PressKey(list_, WXK_DELETE);
    ASSERT_EQ(folderOf(kept), CMainWnd::kTrashFolder);
    driver.OnMessage("Delete the record in the Trash for good? They cannot be restored.", wxID_NO);
    Command(CMainWnd::ID_EMPTY_TRASH);
    EXPECT_EQ(count("object", kept), 1);
    driver.OnMessage("Delete the record in the Trash for good?", wxID_YES);
    Command(CMainWnd::ID_EMPTY_TRASH);
    driver.Verify();
    EXPECT_EQ(count("object", kept), 0);
    EXPECT_THAT(Events(kept), ElementsAre(Event{"Delete object", 0}));
    EXPECT_EQ(count("object", other), 1);
}

// Emptying the Trash when its events cannot be written: the records are gone, and the lost
// events are said in one box, not in one for every record.
TEST_F(RecordCommandsTest, EmptyingTheTrashSaysALostEventLogOnce) {
    std::vector<int> trashed;
    for (const char* name : {"One", "Two", "Three"}) trashed.push_back(AddLogin(name, "u", "p"));
    {
        vc::CppSQLite3DB db;
        db.Open(path_);
        // Puts the record into the Trash by hand: custom_2 keeps the folder it came from as text,
        // here Finance.
        for (int id : trashed)
            db.Execute("UPDATE object SET folder_id = ?, custom_2 = '14' WHERE object_id = ?",
                       {CMainWnd::kTrashFolder, id});
        // Refuses every new row in the log while the deletions themselves still go through. It
        // comes after the records are made and moved.
        db.Execute(
            "CREATE TRIGGER refuse_events BEFORE INSERT ON logfile BEGIN SELECT RAISE(ABORT, "
            "'the event log is full'); END");
    }
    OpenWindow();
    DialogDriver driver;
    driver.OnMessage("Delete 3 records in the Trash for good?", wxID_YES);
    driver.OnMessage("the event log is full");
    Command(CMainWnd::ID_EMPTY_TRASH);
    driver.Verify();
    // Two boxes in all: the question and one error. One error for each of the three lost events
    // would make four.
    EXPECT_EQ(driver.Messages().size(), 2u) << testing::PrintToString(driver.Messages());
    for (int id : trashed)
        EXPECT_EQ(Count("SELECT count(*) FROM object WHERE object_id = ?", {id}), 0);
}

// A record whose folder went while it was in the Trash comes back to the top folder.
TEST_F(RecordCommandsTest, RestoreFromTrashWithoutItsFolderGoesToTheTop) {
    const int id = AddLogin("Orphan", "hans", "moleman");
    {
        vc::CppSQLite3DB db;
        db.Open(path_);
        // Folder 2 is the Trash, and 999 stands for a folder that no longer exists, so the way
        // back leads nowhere.
        db.Execute("UPDATE object SET folder_id = 2, custom_2 = '999' WHERE object_id = ?", {id});
    }
    OpenWindow();
    SelectFolder("Trash (1)");
    testsupport::SelectListItem(list_, 0);
    Command(CMainWnd::ID_RESTORE_FROM_TRASH);
    // With no folder 999 to return to, the record lands in folder 1, the top one.
    EXPECT_EQ(Count("SELECT folder_id FROM object WHERE object_id = ?", {id}), 1);
    // The remembered folder is cleared as well, so a restored record carries no trace of its stay
    // in the Trash.
    EXPECT_EQ(Count("SELECT count(*) FROM object WHERE object_id = ? AND custom_2 IS NULL", {id}),
              1);
}

}  // namespace
