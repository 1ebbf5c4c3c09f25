// "Save Web Form" as the user sees it: saving a page as a new web form, overwriting a stored
// one (or declining to), deleting from the list of stored forms, and a save that fails.
#include "core/storage/event_log.h"
#include "core/storage/params.h"
#include "core/dialogs/webforms/folder_combo_box.h"
#include "core/dialogs/webforms/save_web_form_dlg.h"
#include "core/library/save_web_form_export.h"
#include "core/webforms/web_form_capture.h"
#include "tests/support/demo_site.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/fault_sweep.h"
#include "tests/support/message_recorder.h"
#include "tests/webforms/web_form_fixture.h"

#include <gmock/gmock.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include <cstdlib>
#include <functional>
#include <map>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;
using testsupport::Click;
using testsupport::DialogDriver;
using testsupport::Find;
using vc::CSaveWebFormDlg;
using webformtest::kMasterKey;

constexpr int kFinanceFolder = 14;  // "Personal" > "Finance" in a new database
constexpr int kWebSitesFolder = 15;

class SaveWebFormTest : public webformtest::WebFormTest {
protected:
    // Runs the export as the toolbar does, for user 1 with `rights`; returns its result (0 when
    // it set none).
    int Save(const std::string& title, const std::string& url, platform::IWebBrowser2* browser,
             const std::vector<vc::WebFormField>* fields = nullptr, vc::Rights rights = {}) {
        int32_t result = 0;
        RunSaveWebForm(&result, title, url, path_, kMasterKey, 1, browser, rights.data(), fields);
        return result;
    }

    int Query(const std::string& sql, const vc::SqlParams& params = {}) {
        vc::CppSQLite3DB db;
        db.Open(path_);
        return db.QueryInt(sql, params);
    }
    std::vector<int> WebFormIds() {
        std::vector<int> ids;
        vc::CppSQLite3DB db;
        db.Open(path_);
        for (auto q = db.Query("SELECT object_id FROM object_data WHERE field_id = 2 AND value = ? "
                               "ORDER BY object_id",
                               {vc::EncryptPlain("7")});
             !q.AtEnd(); q.Next())
            ids.push_back(q.GetInt(0));
        return ids;
    }
    std::string Value(int formId, int fieldId) {
        return vc::GetObjectFieldValue(formId, fieldId, path_, kMasterKey);
    }
    // The list's rows as "name" texts.
    static std::vector<std::string> Rows(wxListCtrl* list) {
        std::vector<std::string> rows;
        for (long i = 0; list && i < list->GetItemCount(); ++i)
            rows.push_back(list->GetItemText(i).utf8_string());
        return rows;
    }
    static wxListCtrl* List(CSaveWebFormDlg& dlg) {
        return Find<wxListCtrl>(&dlg, CSaveWebFormDlg::IDC_FORMS);
    }
    static void ChooseDelete(CSaveWebFormDlg& dlg) {
        wxCommandEvent pick(wxEVT_MENU, CSaveWebFormDlg::ID_FORM_DELETE);
        dlg.ProcessWindowEvent(pick);
    }
};

// The address shows every character: an "&" in a query is no mnemonic.
TEST_F(SaveWebFormTest, TheAddressShowsEveryCharacter) {
    VC_REQUIRE_WX();
    testsupport::DemoSite site;
    const std::string address = site.Url("/login?id=start&do=login");
    ASSERT_TRUE(Show(address));
    DialogDriver driver;
    driver.OnDialog<CSaveWebFormDlg>([&](CSaveWebFormDlg& dlg) {
        auto* shown = testsupport::FindById(&dlg, CSaveWebFormDlg::IDC_ADDRESS);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(testsupport::TextOf(shown), address);
        testsupport::Click(testsupport::FindById(&dlg, wxID_CANCEL));
    });
    Save("Demo Site Login", address, browser_.Get());
    driver.Verify();
}

TEST_F(SaveWebFormTest, SavesTheShownPageAsANewFormForEveryUser) {
    VC_REQUIRE_WX();
    testsupport::DemoSite site;
    Exec("INSERT INTO user (name, check_string) VALUES (?, 'x')", {vc::EncryptPlain("Bob")});
    const int bob = Query("SELECT user_id FROM user WHERE name = ?", {vc::EncryptPlain("Bob")});
    // The deleted-records folder as databases made on Windows store it, and a user's own
    // folder that happens to bear that name.
    Exec("UPDATE folder SET name = ? WHERE folder_id IN (2, 16)",
         {vc::EncryptPlain("Recycle Bin")});
    ASSERT_TRUE(Show(site.Url("/login")));
    Element<platform::IHTMLInputElement>("username")->put_value("alice");
    Element<platform::IHTMLInputElement>("password")->put_value("s3cret");

    DialogDriver driver;
    driver.OnDialog<CSaveWebFormDlg>([&](CSaveWebFormDlg& dlg) {
        EXPECT_EQ(dlg.GetTitle(), "Save Web Form");
        // What will be stored: the address and the user name, never the password.
        EXPECT_EQ(testsupport::TextOf(testsupport::FindById(&dlg, CSaveWebFormDlg::IDC_ADDRESS)),
                  site.Url("/login"));
        EXPECT_EQ(testsupport::TextOf(testsupport::FindById(&dlg, CSaveWebFormDlg::IDC_USER_NAME)),
                  "alice");
        EXPECT_EQ(testsupport::FindByLabel(&dlg, "s3cret"), nullptr);
        auto* name = Find<wxComboBox>(&dlg, CSaveWebFormDlg::IDC_NAME);
        ASSERT_NE(name, nullptr);
        ASSERT_EQ(name->GetCount(), 2u);
        EXPECT_EQ(name->GetString(0), "Demo Site Login");
        EXPECT_EQ(name->GetString(1), "127.0.0.1");
        EXPECT_EQ(name->GetValue(), "Demo Site Login");
        EXPECT_THAT(Rows(List(dlg)), ::testing::IsEmpty());

        // The folder tree: the root first, each folder followed by its children, indented.
        auto* folders = Find<vc::CFolderComboBox>(&dlg, CSaveWebFormDlg::IDC_FOLDER);
        ASSERT_NE(folders, nullptr);
        EXPECT_EQ(folders->GetSelection(), 0);
        EXPECT_EQ(folders->GetString(0), "My Database");
        const int personal = folders->FindString("Personal");
        ASSERT_NE(personal, wxNOT_FOUND);
        EXPECT_EQ(folders->GetString(personal + 1), "Contacts");
        EXPECT_EQ(folders->IndentOf(personal), 1);
        EXPECT_EQ(folders->IndentOf(personal + 1), 2);
        EXPECT_EQ(folders->FindString("Search Results"), wxNOT_FOUND);  // hidden folder
        EXPECT_NE(folders->FindString("Trash"), wxNOT_FOUND);
        EXPECT_NE(folders->FindString("Recycle Bin"), wxNOT_FOUND);  // the user's own folder

        if (const char* out = std::getenv("VC_SCREENSHOT_DIR")) {
            dlg.Move(0, 0);
            testsupport::SaveScreenshot(&dlg, std::string(out) + "/save_web_form.png");
        }
        testsupport::SetText(name, "My bank");
        testsupport::Choose(folders, "Finance");
        Click(testsupport::FindById(&dlg, wxID_OK));
    });
    EXPECT_EQ(Save("Demo Site Login", site.Url("/login"), browser_.Get()), 1);

    const std::vector<int> ids = WebFormIds();
    ASSERT_EQ(ids.size(), 1u);
    const int id = ids[0];
    EXPECT_EQ(Value(id, 1), "My bank");
    EXPECT_EQ(Value(id, 2), "7");
    EXPECT_EQ(Value(id, 4), "1");
    EXPECT_EQ(Value(id, 6), "1");
    EXPECT_EQ(Value(id, 100), site.Url("/login"));
    EXPECT_FALSE(Value(id, 3).empty());
    EXPECT_EQ(Value(id, 3), Value(id, 5));
    EXPECT_EQ(Query("SELECT folder_id FROM object WHERE object_id = ?", {id}), kFinanceFolder);
    EXPECT_EQ(Query("SELECT icon FROM object WHERE object_id = ?", {id}), 187);
    EXPECT_EQ(Query("SELECT color FROM object WHERE object_id = ?", {id}), 16777215);

    std::map<std::string, std::string> fields;
    for (const auto& f : Fields(id)) fields[f.name] = f.value;
    EXPECT_THAT(fields, UnorderedElementsAre(std::pair{"q", ""}, std::pair{"username", "alice"},
                                             std::pair{"password", "s3cret"},
                                             std::pair{"remember", "0"}, std::pair{"mode", "1"},
                                             std::pair{"mode[1]", "1"}, std::pair{"lang", "en"}));

    for (int user : {1, bob})
        EXPECT_EQ(Query("SELECT action FROM webform_param WHERE object_id = ? AND user_id = ?",
                        {id, user}),
                  3)
            << "user " << user;
    EXPECT_EQ(Query("SELECT count(*) FROM webform_param WHERE object_id = ?", {id}), 2);
}

// Overwriting uses the list of forms stored for the page's whole host; No writes nothing and
// keeps the dialog open, Yes updates the form but keeps its name and folder.
TEST_F(SaveWebFormTest, OverwritesAStoredFormOnlyAfterYes) {
    VC_REQUIRE_WX();
    const int bank = AddWebForm("Bank", "https://www.bank.com/old",
                                {{"user", "old", "text"}, {"gone", "kept", "text"}});
    Exec("UPDATE object SET folder_id = ? WHERE object_id = ?", {kWebSitesFolder, bank});
    vc::SetObjectFieldValue("01/02/2020 03:04:05", bank, 5);
    AddWebForm("Bare domain", "https://bank.com/login");
    AddWebForm("Other site", "https://other.org/");
    const std::vector<vc::WebFormField> page = {{"user", "new", "text"},
                                                {"pin", "1234", "password"}};

    DialogDriver driver;
    driver.OnMessage("Web form 'Bank' already exists. Do you want to overwrite it?", wxID_NO);
    driver.OnMessage("Web form 'Bank' already exists. Do you want to overwrite it?", wxID_YES);
    driver.OnDialog<CSaveWebFormDlg>([&](CSaveWebFormDlg& dlg) {
        wxListCtrl* list = List(dlg);
        ASSERT_THAT(Rows(list), ElementsAre("Bank"));
        EXPECT_EQ(list->GetItemText(0, 1).utf8_string(),
                  vc::FormatStoredTime("01/02/2020 03:04:05", true));
        testsupport::SelectListItem(list, 0);
        Click(testsupport::FindById(&dlg, wxID_OK));  // No
        EXPECT_TRUE(dlg.IsModal());
        EXPECT_EQ(Value(bank, 5), "01/02/2020 03:04:05");
        EXPECT_EQ(WebFormIds().size(), 3u);
        EXPECT_EQ(Fields(bank).size(), 2u);
        testsupport::ActivateListItem(list, 0);  // a double click asks too: Yes
    });
    EXPECT_EQ(Save("Bank login", "https://www.bank.com/login", nullptr, &page), 2);

    EXPECT_EQ(WebFormIds().size(), 3u);
    EXPECT_EQ(Value(bank, 1), "Bank");
    EXPECT_EQ(Query("SELECT folder_id FROM object WHERE object_id = ?", {bank}), kWebSitesFolder);
    EXPECT_EQ(Value(bank, 100), "https://www.bank.com/login");
    EXPECT_NE(Value(bank, 5), "01/02/2020 03:04:05");
    EXPECT_EQ(Value(bank, 6), "1");
    std::map<std::string, std::string> fields;
    for (const auto& f : Fields(bank)) fields[f.name] = f.value;
    EXPECT_THAT(fields, UnorderedElementsAre(std::pair{"user", "new"}, std::pair{"pin", "1234"},
                                             std::pair{"gone", "kept"}));
}

// Saving a login that is stored already (same address, same user name) updates that form by
// default, says so, and asks nothing; "Save as a new web form" still makes a second one. Another
// user name on the same page is another login.
TEST_F(SaveWebFormTest, SavingAStoredLoginAgainUpdatesIt) {
    VC_REQUIRE_WX();
    const std::string url = "https://wiki.example/doku.php?id=start&do=login";
    const int alice =
        AddWebForm("Wiki & co", url + "#top", {{"u", "alice", "text"}, {"p", "old", "password"}});
    const int bob = AddWebForm("Wiki bob", url, {{"u", "bob", "text"}, {"p", "b", "password"}});
    const std::vector<vc::WebFormField> page = {{"u", "alice", "text"}, {"p", "new", "password"}};
    const auto password = [&](int formId) {
        for (const auto& f : Fields(formId))
            if (f.name == "p") return f.value;
        return std::string("(none)");
    };

    DialogDriver driver;
    driver.OnDialog<CSaveWebFormDlg>([&](CSaveWebFormDlg& dlg) {
        auto* note = testsupport::FindById(&dlg, CSaveWebFormDlg::IDC_UPDATE_NOTE);
        ASSERT_NE(note, nullptr);
        EXPECT_THAT(testsupport::TextOf(note), HasSubstr("\"Wiki & co\": Save updates it"));
        wxListCtrl* list = List(dlg);
        const long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        ASSERT_GE(row, 0);
        EXPECT_EQ(list->GetItemText(row).utf8_string(), "Wiki & co");
        EXPECT_FALSE(Find<wxComboBox>(&dlg, CSaveWebFormDlg::IDC_NAME)->IsEnabled());
        testsupport::ExpectScreenshot(&dlg, "save_web_form_update.png");
        Click(testsupport::FindById(&dlg, wxID_OK));  // no question follows
    });
    EXPECT_EQ(Save("Wiki", url, nullptr, &page), 2);
    driver.Verify();
    EXPECT_EQ(WebFormIds().size(), 2u);
    EXPECT_EQ(password(alice), "new");
    EXPECT_EQ(password(bob), "b");
    EXPECT_EQ(Value(alice, 1), "Wiki & co");

    // Save as new: a second form, the stored one untouched; the name box counts again.
    const std::vector<vc::WebFormField> again = {{"u", "alice", "text"},
                                                 {"p", "newer", "password"}};
    driver.OnDialog<CSaveWebFormDlg>([&](CSaveWebFormDlg& dlg) {
        testsupport::SetChecked(testsupport::FindById(&dlg, CSaveWebFormDlg::IDC_SAVE_AS_NEW),
                                true);
        auto* name = Find<wxComboBox>(&dlg, CSaveWebFormDlg::IDC_NAME);
        EXPECT_TRUE(name->IsEnabled());
        EXPECT_EQ(List(dlg)->GetSelectedItemCount(), 0);
        testsupport::SetText(name, "Wiki again");
        Click(testsupport::FindById(&dlg, wxID_OK));
    });
    EXPECT_EQ(Save("Wiki", url, nullptr, &again), 1);
    driver.Verify();
    ASSERT_EQ(WebFormIds().size(), 3u);
    EXPECT_EQ(password(alice), "new");
    EXPECT_EQ(password(WebFormIds().back()), "newer");

    // A user name nobody stored for the address: nothing picked, nothing said.
    const std::vector<vc::WebFormField> carol = {{"u", "carol", "text"}, {"p", "c", "password"}};
    driver.OnDialog<CSaveWebFormDlg>([&](CSaveWebFormDlg& dlg) {
        EXPECT_EQ(testsupport::FindById(&dlg, CSaveWebFormDlg::IDC_UPDATE_NOTE), nullptr);
        EXPECT_EQ(List(dlg)->GetSelectedItemCount(), 0);
        Click(testsupport::FindById(&dlg, wxID_CANCEL));
    });
    EXPECT_EQ(Save("Wiki", url, nullptr, &carol), 2);
    driver.Verify();
}

// Delete from the list's menu: refused for a user without the right to delete web forms,
// asked and carried out for one with it.
TEST_F(SaveWebFormTest, DeletesFromTheListOnlyWithTheRight) {
    VC_REQUIRE_WX();
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "with the right" : "without the right");
        const int first = AddWebForm("First", "https://mail.example.org/a");
        const int second = AddWebForm("Second", "https://mail.example.org/b");
        vc::Rights rights{};
        rights.fill(1);
        rights[vc::kRightDeleteWebForms] = allowed ? 1 : 0;
        Exec("DELETE FROM logfile");
        // Delete events are off in a new database; the switch is read when the dialog runs.
        ASSERT_EQ(vc::SetDBParam("logpar2", "1", path_, kMasterKey), 1);

        DialogDriver driver;
        if (allowed)
            driver.OnMessage("Are you sure you want to delete the object ''First''?", wxID_YES);
        driver.OnDialog<CSaveWebFormDlg>([&](CSaveWebFormDlg& dlg) {
            wxListCtrl* list = List(dlg);
            ASSERT_THAT(Rows(list), ElementsAre("First", "Second"));
            testsupport::SelectListItem(list, 0);
            EXPECT_EQ(dlg.CreateListMenu()->IsEnabled(CSaveWebFormDlg::ID_FORM_DELETE), allowed);
            ChooseDelete(dlg);
            if (allowed) {
                EXPECT_THAT(Rows(list), ElementsAre("Second"));
                EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
            } else {
                EXPECT_THAT(Rows(list), ElementsAre("First", "Second"));
            }
            Click(testsupport::FindById(&dlg, wxID_CANCEL));
        });
        const std::vector<vc::WebFormField> page = {{"user", "u", "text"}};
        EXPECT_EQ(Save("Mail", "https://mail.example.org/", nullptr, &page, rights), 2);

        EXPECT_EQ(Query("SELECT count(*) FROM object WHERE object_id = ?", {first}),
                  allowed ? 0 : 1);
        EXPECT_EQ(Query("SELECT count(*) FROM webform_param WHERE object_id = ?", {first}),
                  allowed ? 0 : 1);
        EXPECT_EQ(Query("SELECT count(*) FROM object WHERE object_id = ?", {second}), 1);
        EXPECT_EQ(Query("SELECT count(*) FROM logfile WHERE Object = ? AND Event = ?",
                        {first, vc::EncryptPlain(vc::EventKindText(vc::kEventDeleteObject))}),
                  allowed ? 1 : 0);
        Exec("DELETE FROM object");
    }
}

// A page without inputs is not saved as an empty web form: the user is told and nothing is
// stored, whether the page comes from the browser or as a list of fields.
TEST_F(SaveWebFormTest, APageWithoutAFormIsReportedAndNothingIsStored) {
    VC_REQUIRE_WX();
    testsupport::DemoSite site;
    ASSERT_TRUE(Show(site.Url("/welcome?user=alice")));
    const int objectsBefore = Query("SELECT count(*) FROM object");
    const std::vector<vc::WebFormField> none;
    DialogDriver driver;
    driver.OnMessage("This page has no form to save.").OnMessage("This page has no form to save.");
    EXPECT_EQ(Save("Demo Site", site.Url("/welcome?user=alice"), browser_.Get()), 2);
    EXPECT_EQ(Save("Demo Site", site.Url("/welcome?user=alice"), nullptr, &none), 2);
    driver.Verify();
    EXPECT_EQ(Query("SELECT count(*) FROM object"), objectsBefore);
}

// The user name shown is the login's: the first filled text or e-mail input before the
// password.
TEST(WebFormUserName, IsTheFirstFilledTextInputBeforeThePassword) {
    using F = vc::WebFormField;
    struct Case {
        std::vector<F> fields;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{
             {{{"q", "", "text"}, {"login", "alice", "email"}, {"pw", "x", "password"}}, "alice"},
             {{{"pw", "x", "password"}, {"search", "shoes", "text"}}, ""},
             {{{"remember", "1", "checkbox"}, {"user", "bob", "text"}}, "bob"},
             {{}, ""}}) {
        EXPECT_EQ(vc::WebFormUserName(c.fields), c.expected);
    }
}

// A save the database refuses is reported; nothing of the new form is left and the dialog
// stays open, so Cancel then reports that nothing was saved.
TEST_F(SaveWebFormTest, AFailedSaveLeavesNothingAndKeepsTheDialogOpen) {
    VC_REQUIRE_WX();
    Exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON webform_param BEGIN SELECT RAISE(ABORT, "
        "'form settings refused'); END");
    const int objectsBefore = Query("SELECT count(*) FROM object");
    const std::vector<vc::WebFormField> page = {{"user", "u", "text"}};

    DialogDriver driver;
    driver.OnMessage("form settings refused");
    driver.OnDialog<CSaveWebFormDlg>([&](CSaveWebFormDlg& dlg) {
        Click(testsupport::FindById(&dlg, wxID_OK));
        EXPECT_TRUE(dlg.IsModal());
        Click(testsupport::FindById(&dlg, wxID_CANCEL));
    });
    EXPECT_EQ(Save("Site", "https://site.example/", nullptr, &page), 2);
    EXPECT_EQ(Query("SELECT count(*) FROM object"), objectsBefore);
    EXPECT_EQ(Query("SELECT count(*) FROM object_data WHERE object_id NOT IN (SELECT object_id "
                    "FROM object)"),
              0);
}

// Saving a page under a failing disk: every read, write, sync and lock position (a sample in
// CI), once and from then on, for the new record and for the capture of the page's fields.
class SaveWebFormFaults : public webformtest::WebFormTest {
protected:
    // The record's creation and change times differ from run to run.
    inline static const std::map<std::string, std::string> kTimesLeftOut = {
        {"object_data",
         "SELECT field_id, object_id, CASE WHEN field_id IN (3, 5) THEN '' ELSE value END FROM "
         "object_data ORDER BY rowid"}};

    // Runs `save` with the session values pointed at `copy`; true when it succeeded.
    using Save = std::function<bool(std::vector<std::string>& messages)>;
    static bool OnCopy(const std::string& copy, const Save& save,
                       std::vector<std::string>& messages) {
        const std::string previous = vc::Session().databasePath;
        vc::Session().databasePath = copy;
        const bool ok = save(messages);
        vc::Session().databasePath = previous;
        return ok;
    }
    testsupport::WritePath SweepOf(std::string name, Save save) const {
        testsupport::WritePath path;
        path.name = std::move(name);
        path.prepare = [start = testsupport::ReadFile(path_)](const std::string& copy) {
            ASSERT_TRUE(testsupport::WriteFile(copy, start));
        };
        path.run = [save](const std::string& copy, std::vector<std::string>& messages) {
            return OnCopy(copy, save, messages);
        };
        path.dumpQueries = kTimesLeftOut;
        return path;
    }
    static void ExpectNoneBroken(const testsupport::WritePath& path) {
        const testsupport::SweepFigures figures = testsupport::SweepFaults(path);
        EXPECT_GT(figures.positions, 0);
        EXPECT_EQ(figures.broken, 0) << testing::PrintToString(figures.problems);
    }
};

// Names the catalogue does not hold yet: saving adds each field and its value.
const std::vector<vc::WebFormField> kNewInputs = {{"member_no", "4711", "text"},
                                                  {"member_pin", "s3cret", "password"},
                                                  {"keep_signed_in", "on", "checkbox"}};

// The record and its inputs are one transaction: a fault leaves the file as it was or with the
// whole form.
TEST_F(SaveWebFormFaults, TheNewFormSurvivesADiskFaultAtEveryPosition) {
    ExpectNoneBroken(SweepOf("Save Web Form record", [](std::vector<std::string>&) {
        return vc::CreateWebFormRecord("Bank", "http://127.0.0.1/login", kFinanceFolder,
                                       kNewInputs) > 0;
    }));
}

TEST_F(SaveWebFormFaults, TheOverwriteSurvivesADiskFaultAtEveryPosition) {
    vc::Session().databasePath = path_;
    const int formId =
        vc::CreateWebFormRecord("Bank", "http://127.0.0.1/login", kFinanceFolder, {});
    ASSERT_GT(formId, 0);
    ExpectNoneBroken(SweepOf("Save Web Form overwrite", [formId](std::vector<std::string>&) {
        return vc::OverwriteWebFormRecord(formId, "http://127.0.0.1/login", kNewInputs);
    }));
}

// Capturing a page into a stored form updates the inputs it holds and adds the new ones in one
// transaction: after a fault the form's fields are exactly as before, or all captured.
TEST_F(SaveWebFormFaults, ThePageCaptureSurvivesADiskFaultAtEveryPosition) {
    ASSERT_TRUE(ShowMarkup(R"(<!DOCTYPE html><form action="/login">
      <input name="user"><input type="password" name="pin"><input name="member_no">
      <input type="checkbox" name="keep" checked></form>)"));
    Element<platform::IHTMLInputElement>("user")->put_value("alice");
    Element<platform::IHTMLInputElement>("pin")->put_value("n3w");
    Element<platform::IHTMLInputElement>("member_no")->put_value("4711");
    const int formId = AddWebForm("Bank", "http://127.0.0.1/login",
                                  {{"user", "old", "text"}, {"pin", "old", "password"}});
    ExpectNoneBroken(SweepOf("page capture", [&](std::vector<std::string>& messages) {
        // The capture shows its error box and returns nothing: a box is its failure.
        testsupport::MessageRecorder boxes;
        GetWebFormData(browser_.Get(), formId, 0, vc::Session().databasePath, kMasterKey, 0);
        messages = boxes.texts();
        return messages.empty();
    }));
}

// A page of 100 inputs, the 50th of which the database refuses: the box shows once and
// nothing of the form is left: no record, no field values, no settings rows, no catalogue
// fields.
TEST_F(SaveWebFormTest, AnErrorAtThe50thInputLeavesNoHalfCapturedForm) {
    VC_REQUIRE_WX();
    std::vector<vc::WebFormField> page;
    for (int k = 1; k <= 100; ++k)
        page.push_back({"input" + std::to_string(k), "v" + std::to_string(k), "text"});
    Exec(
        "CREATE TRIGGER refuse_50th BEFORE INSERT ON object_data WHEN NEW.field_id IN (SELECT "
        "field_id FROM field WHERE is_custom = 1) AND (SELECT count(*) FROM object_data JOIN "
        "field ON field.field_id = object_data.field_id WHERE object_data.object_id = "
        "NEW.object_id AND field.is_custom = 1) = 49 BEGIN SELECT RAISE(ABORT, 'disk refused "
        "the 50th input'); END");
    const auto count = [&](const char* table) {
        return Query(std::string("SELECT count(*) FROM ") + table);
    };
    const int objects = count("object"), values = count("object_data"),
              settings = count("webform_param"), catalogue = count("field");

    DialogDriver driver;
    driver.OnMessage("disk refused the 50th input");
    driver.OnDialog<CSaveWebFormDlg>([&](CSaveWebFormDlg& dlg) {
        Click(testsupport::FindById(&dlg, wxID_OK));
        EXPECT_TRUE(dlg.IsModal());
        Click(testsupport::FindById(&dlg, wxID_CANCEL));
    });
    EXPECT_EQ(Save("Site", "https://site.example/", nullptr, &page), 2);
    driver.Verify();
    EXPECT_EQ(driver.Messages().size(), 1u) << testing::PrintToString(driver.Messages());
    EXPECT_EQ(count("object"), objects);
    EXPECT_EQ(count("object_data"), values);
    EXPECT_EQ(count("webform_param"), settings);
    EXPECT_EQ(count("field"), catalogue);
    EXPECT_THAT(WebFormIds(), ::testing::IsEmpty());

    // Without the fault the same page is saved whole, its rows in the order of old: the
    // template's fields, then the page's inputs in page order; one settings row per user.
    Exec("DROP TRIGGER refuse_50th");
    vc::Session().databasePath = path_;
    vc::Session().masterKey = kMasterKey;
    vc::Session().userId = 1;
    const int id = vc::CreateWebFormRecord("Site", "https://site.example/", 1, page);
    ASSERT_GT(id, 0);
    std::vector<int> expected;
    {
        vc::CppSQLite3DB db;
        db.Open(path_);
        for (auto q = db.Query("SELECT FIELD.* FROM FIELD INNER JOIN TEMPLATE_FIELDS ON "
                               "FIELD.field_id = TEMPLATE_FIELDS.field_id WHERE "
                               "(((TEMPLATE_FIELDS.template_id)=7));");
             !q.AtEnd(); q.Next())
            expected.push_back(q.GetInt("field_id"));
        for (const vc::WebFormField& input : page)
            expected.push_back(db.QueryInt(
                "SELECT field_id FROM field WHERE name = ? AND type = 'text' AND is_web = 1",
                {vc::EncryptPlain(input.name)}));
        std::vector<int> stored;
        for (auto q = db.Query(
                 "SELECT field_id FROM object_data WHERE object_id = ? ORDER BY rowid", {id});
             !q.AtEnd(); q.Next())
            stored.push_back(q.GetInt(0));
        EXPECT_EQ(stored, expected);
    }
    const std::vector<vc::WebFormField> fields = Fields(id);
    ASSERT_EQ(fields.size(), page.size());
    EXPECT_EQ(fields[49].name, "input50");
    EXPECT_EQ(fields[49].value, "v50");
    EXPECT_EQ(Query("SELECT count(*) FROM webform_param WHERE object_id = ?", {id}),
              Query("SELECT count(*) FROM user"));
}

}  // namespace
