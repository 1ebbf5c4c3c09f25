// Importing into a real database: where each kind of entry lands, what a second import of the
// same file does, and that a failed import leaves nothing behind.
#include "core/storage/encryption.h"
#include "core/storage/records.h"
#include "core/transfer/bitwarden_json.h"
#include "core/transfer/csv_formats.h"
#include "core/transfer/database_export.h"
#include "core/transfer/database_import.h"
#include "core/webforms/role_fields.h"
#include "core/webforms/web_form_capture.h"
#include "core/webforms/web_form_store.h"
#include "core/library/web_form_exports.h"
#include "core/records/folder_store.h"
#include "page_browser/page_browser.h"
#include "tests/support/demo_site.h"
#include "tests/host/logged_on_database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace vc::transfer;

// Runs an import with the options the tests vary. Folders are made through the callback, which
// uses the database handle the import passes in, so they are created on the import's own
// connection and for the logged-on user.
ImportSummary Import(const ParsedFile& file, OnMatch onMatch = OnMatch::Update,
                     const std::string& folder = "Imported") {
    ImportOptions options;
    options.folder = folder;
    options.onMatch = onMatch;
    return ImportEntries(file, options, [](vc::CppSQLite3DB& db, int parent, const std::string& n) {
        return host::FindOrCreateFolder(db, parent, n, vc::Session().userId);
    });
}

// Gives each test a logged-on database at path_. The object count at the start is kept in before_,
// so a test can check how many objects were added without knowing what the database held to begin
// with.
class DatabaseImport : public ::testing::Test {
protected:
    void SetUp() override {
        vc::Rights rights{};
        // The helper makes assertions of its own. Without this wrapper a fatal one would end only
        // the helper, and SetUp would go on with a database that was not made.
        ASSERT_NO_FATAL_FAILURE(testsupport::MakeLoggedOnDatabase("import", "pw", path_, rights));
        before_ = vc::WhatObjects(path_);
    }
    // The record's web fields marked as standing for roles rather than captured inputs.
    int RoleRows(int formId) {
        // The count tells two sorts of form apart: an imported login has 2 such rows, for user
        // name and password, and a captured form has 0.
        vc::CppSQLite3DB db;
        db.Open(path_);
        return db.QueryInt("SELECT count(*) FROM object_data WHERE object_id = ? AND custom_1 = ?",
                           {formId, vc::kRoleMark});
    }
    std::vector<int> FormsFor(const std::string& url) {
        std::string names, ids;
        vc::ListPageWebForms(url, path_, &names, &ids);
        std::vector<int> found;
        // Reads the number after each comma, so the list is expected to begin with one: ",12,15"
        // gives 12 and 15, because stoi stops at the next comma. An empty list gives no forms; a
        // comma without a number behind it would make stoi throw.
        for (size_t at = ids.find(','); at != std::string::npos; at = ids.find(',', at + 1))
            found.push_back(std::stoi(ids.substr(at + 1)));
        return found;
    }
    // Reads the database again and keeps the entries in exported_, so the returned pointer is good
    // only until the next call. A test has to finish with one entry before it asks for another.
    // The first entry with the title wins, and null means there is none.
    const TransferEntry* Exported(const std::string& title) {
        exported_ = ReadDatabaseEntries();
        for (const TransferEntry& e : exported_)
            if (e.title == title) return &e;
        return nullptr;
    }
    std::string path_;
    int before_ = 0;
    std::vector<TransferEntry> exported_;
};

// One item of each kind, with only Visa in a folder of the file. The text "pw1" occurs once, which
// a test below relies on when it replaces it.
constexpr char kItems[] = R"({"folders": [{"id": "f", "name": "Money"}], "items": [
  {"type": 1, "name": "Mail", "notes": "n", "fields": [{"name": "Q", "value": "A", "type": 0}],
   "login": {"uris": [{"uri": "https://mail.example/login"}, {"uri": "https://m2.example"}],
             "username": "me", "password": "pw1"}},
  {"type": 3, "name": "Visa", "folderId": "f",
   "card": {"cardholderName": "Ann", "number": "4111", "expMonth": "12", "expYear": "2030"}},
  {"type": 4, "name": "Ann", "identity": {"firstName": "Ann", "lastName": "Lee", "ssn": "9"}},
  {"type": 2, "name": "Door", "notes": "1234"}]})";

TEST_F(DatabaseImport, EachKindLandsInItsTemplate) {
    const ImportSummary summary = Import(ParseBitwardenJson(kItems));
    EXPECT_EQ(summary.Created(), 4);
    // Four items add four objects; the folders made along the way do not count here.
    EXPECT_EQ(vc::WhatObjects(path_), before_ + 4);
    {
        // One event in the log for the whole import.
        vc::CppSQLite3DB db;
        db.Open(path_);
        // The log text is stored encrypted and compared in that form, so this works only because
        // EncryptPlain gives the same result for the same text.
        EXPECT_EQ(db.QueryInt("SELECT count(*) FROM logfile WHERE Information = ?",
                              {vc::EncryptPlain("Import: 4 new, 0 updated, 0 skipped")}),
                  1);
    }

    // The login is a web form the toolbar offers on its site, with its user name and password.
    const std::vector<int> forms = FormsFor("https://mail.example/login");
    ASSERT_EQ(forms.size(), 1u);
    std::vector<vc::WebFormField> fields;
    vc::ReadWebFormFields(forms[0], path_, vc::Session().masterKey, &fields);
    // Only the user name and the password are inputs of the form, in that order. The item's custom
    // field and second address must not turn up here.
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].value, "me");
    EXPECT_EQ(fields[1].type, "password");
    EXPECT_EQ(fields[1].value, "pw1");
    EXPECT_EQ(vc::GetObjectFieldValue(forms[0], 2, path_, vc::Session().masterKey), "7");

    const TransferEntry* mail = Exported("Mail");
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->folder, std::vector<std::string>{"Imported"});
    EXPECT_EQ(mail->notes, "n");
    ASSERT_EQ(mail->urls.size(), 1u);  // the second address is a custom field
    bool second = false;
    for (const EntryField& f : mail->fields)
        second |= f.name == "URL 2" && f.value == "https://m2.example";
    EXPECT_TRUE(second);
    const TransferEntry* visa = Exported("Visa");
    ASSERT_NE(visa, nullptr);
    EXPECT_EQ(visa->kind, EntryKind::Card);
    // The folder chosen for the import comes first, and the file's own folder lies below it.
    EXPECT_EQ(visa->folder, (std::vector<std::string>{"Imported", "Money"}));
    const TransferEntry* ann = Exported("Ann");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->kind, EntryKind::Identity);
    const TransferEntry* door = Exported("Door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->notes, "1234");
    // Card number, holder and expiry in the card's own fields; the SSN and the second address
    // and the custom field as custom fields.
    EXPECT_EQ(summary.customFields, 3);
}

TEST_F(DatabaseImport, ASecondImportUpdatesOrSkipsInsteadOfDoubling) {
    Import(ParseBitwardenJson(kItems));
    const int after = vc::WhatObjects(path_);
    std::string changed = kItems;
    // Only the password differs. The login must still be taken for the stored one, so a match
    // cannot depend on the password.
    changed.replace(changed.find("pw1"), 3, "pw2");

    // With Skip the stored password stays as it was, although the file has a new one.
    const ImportSummary skipped = Import(ParseBitwardenJson(changed), OnMatch::Skip);
    EXPECT_EQ(skipped.skipped, 4);
    EXPECT_EQ(vc::WhatObjects(path_), after);
    std::vector<vc::WebFormField> fields;
    const int form = FormsFor("https://mail.example/login").at(0);
    vc::ReadWebFormFields(form, path_, vc::Session().masterKey, &fields);
    EXPECT_EQ(fields.at(1).value, "pw1");

    const ImportSummary updated = Import(ParseBitwardenJson(changed), OnMatch::Update);
    // Each of the four counts as updated, although three of them are the same as before.
    EXPECT_EQ(updated.updated, 4);
    EXPECT_EQ(updated.Created(), 0);
    EXPECT_EQ(vc::WhatObjects(path_), after);
    // Emptied so that the size checked below counts the fields of this read alone.
    fields.clear();
    vc::ReadWebFormFields(form, path_, vc::Session().masterKey, &fields);
    EXPECT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields.at(1).value, "pw2");
    // Still a login whose inputs are the roles, as when it was made.
    EXPECT_EQ(RoleRows(form), 2);
}

TEST_F(DatabaseImport, DuplicatesInOneFileMakeOneRecordAndOtherUsersStayApart) {
    const ParsedFile file = ParseKnownCsv(
        "name,url,username,password\n"
        "A,https://a.example,ann,1\n"
        "A,https://a.example,ann,2\n"
        "A,https://a.example,bob,3\n",
        CsvKind::Chromium);
    // The second row for ann finds the record that the first row made in this same import and
    // updates it, although the passwords differ. The row for bob has another user name and gets
    // its own record. Three rows thus give 2 created and 1 updated.
    const ImportSummary summary = Import(file);
    EXPECT_EQ(summary.Created(), 2);
    EXPECT_EQ(summary.updated, 1);
    EXPECT_EQ(vc::WhatObjects(path_), before_ + 2);
}

TEST_F(DatabaseImport, AFailureLeavesTheDatabaseAsItWas) {
    const ParsedFile file = ParseBitwardenJson(kItems);
    int asked = 0;
    ImportOptions options;
    // The login needs no folder and is through before the card asks for one, so the error comes
    // with work already done. The exception has to reach the caller, and what was written by then
    // has to be undone.
    EXPECT_THROW(ImportEntries(file, options,
                               [&](vc::CppSQLite3DB& db, int parent, const std::string& name) {
                                   // The card's folder is the second thing made: fail there.
                                   if (++asked == 1) throw std::runtime_error("disk full");
                                   return host::FindOrCreateFolder(db, parent, name, 2);
                               }),
                 std::runtime_error);
    EXPECT_EQ(vc::WhatObjects(path_), before_);
    // The login was the item already handled, so it is the one that would show up if the import
    // were not undone.
    EXPECT_EQ(FormsFor("https://mail.example/login").size(), 0u);

    // Trash is refused as the target folder, again with nothing written.
    EXPECT_THROW(Import(file, OnMatch::Update, "Trash"), TransferError);
    EXPECT_EQ(vc::WhatObjects(path_), before_);
}

TEST_F(DatabaseImport, ACapturedFormsOtherInputsAreExportedAndItsOwnInputsUpdated) {
    // Makes a form with the page's own input names. On export the text input becomes the user, the
    // password input the password, and the checkbox is left over as a custom field.
    const int form = vc::CreateWebFormRecord(
        "Bank", "https://bank.example/", 1,
        {{"customer", "C-17", "text"}, {"pin", "0000", "password"}, {"remember", "1", "checkbox"}});
    ASSERT_GT(form, 0);
    const TransferEntry* bank = Exported("Bank");
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->user, "C-17");
    EXPECT_EQ(bank->password, "0000");
    ASSERT_EQ(bank->fields.size(), 1u);
    EXPECT_EQ(bank->fields[0].name, "remember");

    // An import of the same login updates the page's own inputs, adding none.
    TransferEntry entry = *bank;
    entry.password = "4321";
    // The file now says nothing about the checkbox. The form must keep that input all the same, so
    // three fields are expected after the import.
    entry.fields.clear();
    ParsedFile file;
    file.entries = {entry};
    EXPECT_EQ(Import(file, OnMatch::Update, "").updated, 1);
    std::vector<vc::WebFormField> fields;
    vc::ReadWebFormFields(form, path_, vc::Session().masterKey, &fields);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[1].name, "pin");
    EXPECT_EQ(fields[1].value, "4321");
    // Still 0: the update wrote into the captured inputs and did not turn them into roles.
    EXPECT_EQ(RoleRows(form), 0);
}

// An imported login logs in on its site through the toolbar's fill, on a page whose inputs
// have the commonest names.
TEST_F(DatabaseImport, AnImportedLoginLogsInOnItsSite) {
    testsupport::DemoSite site;
    ASSERT_TRUE(site.Running());
    // The row is built from the running site, so the address and the account are ones it accepts.
    Import(ParseKnownCsv("name,url,username,password\nDemo," + site.Url("/login") + "," +
                             testsupport::DemoSite::kUser + "," + testsupport::DemoSite::kPassword +
                             "\n",
                         CsvKind::Chromium));
    const std::vector<int> forms = FormsFor(site.Url("/login"));
    ASSERT_EQ(forms.size(), 1u);

    auto browser = platform::PageBrowser::Create();
    ASSERT_EQ(browser->Navigate(site.Url("/login"), {}, {}, {}, {}), platform::S_OK);
    browser->RunPending();
    // Loading the page caused requests of its own. They are dropped so that the list read below
    // starts with the fill.
    site.ClearRequests();
    GetWebFormData(browser.Get(), forms[0], 1, path_, vc::Session().masterKey, 1);
    EXPECT_EQ(browser->RunPending(), 1);
    const auto posts = site.RequestsTo("POST", "/login");
    ASSERT_EQ(posts.size(), 1u);
    // The page may post further inputs, so only these two pairs are required.
    EXPECT_THAT(
        posts[0].fields,
        ::testing::IsSupersetOf({::testing::Pair("username", testsupport::DemoSite::kUser),
                                 ::testing::Pair("password", testsupport::DemoSite::kPassword)}));
    // The title shows that the site accepted the login, which the posted values alone would not
    // prove.
    std::string title;
    browser->get_LocationName(&title);
    EXPECT_EQ(title, "Welcome");
    browser->Quit();
}

TEST_F(DatabaseImport, PlanCountsWithoutWriting) {
    const ImportSummary plan = PlanImport(ParseBitwardenJson(kItems), {});
    // There is one count for each kind of entry, and the file has one item of each.
    EXPECT_EQ(plan.created, (std::array<int, 4>{1, 1, 1, 1}));
    EXPECT_EQ(vc::WhatObjects(path_), before_);
}

TEST_F(DatabaseImport, TenThousandBrowserLogins) {
    std::string csv = "name,url,username,password\n";
    // Each row has its own title, host and user, so no two rows match and each has to make its own
    // record.
    for (int i = 0; i < 10000; ++i)
        csv += "Site " + std::to_string(i) + ",https://s" + std::to_string(i) +
               ".example/login,user" + std::to_string(i) + ",pw" + std::to_string(i) + "\n";
    const ImportSummary summary = Import(ParseKnownCsv(csv, CsvKind::Chromium));
    // Logins are counted at index 0, and all of the rows are logins.
    EXPECT_EQ(summary.created[0], 10000);
    EXPECT_EQ(vc::WhatObjects(path_), before_ + 10000);
    // The last row is looked up by its address; the nearly equal addresses of other rows must not
    // be listed with it.
    EXPECT_EQ(FormsFor("https://s9999.example/login").size(), 1u);
}

}  // namespace
