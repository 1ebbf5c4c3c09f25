// The web form exports that read and write the database: which forms belong to a page, a form's
// address, its fields as a list, the default action, and their error boxes.
#include "core/webforms/form_matching.h"
#include "exports/vault_core.h"
#include "tests/support/message_recorder.h"
#include "tests/webforms/web_form_fixture.h"

#include <gmock/gmock.h>

#include <map>
#include <set>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using webformtest::kMasterKey;
using webformtest::WebFormTest;

// The names GetCurrentWebForms lists for `pageUrl`, checked against its ids and against the
// list found through the index of the forms' sites under `indexKey`.
class PageFormsTest : public WebFormTest {
protected:
    std::set<std::string> Listed(const std::string& pageUrl,
                                 const std::string& indexKey = kMasterKey) {
        std::string names;
        std::string ids;
        GetCurrentWebForms(&names, &ids, pageUrl, path_);
        std::string indexedNames;
        std::string indexedIds;
        GetCurrentWebFormsWithKey(&indexedNames, &indexedIds, pageUrl, path_, indexKey);
        EXPECT_EQ(indexedNames, names) << pageUrl;
        EXPECT_EQ(indexedIds, ids) << pageUrl;
        // Each entry is tab, line feed, carriage return and a name; each id is "," and digits.
        std::vector<std::string> nameList;
        for (size_t at = names.find("\t\n\r"); at != std::string::npos;) {
            const size_t next = names.find("\t\n\r", at + 3);
            nameList.push_back(names.substr(at + 3, next - (at + 3)));
            at = next;
        }
        std::vector<int> idList;
        for (size_t at = ids.find(','); at != std::string::npos; at = ids.find(',', at + 1))
            idList.push_back(std::stoi(ids.substr(at + 1)));
        EXPECT_EQ(nameList.size(), idList.size()) << ids;
        std::set<std::string> listed;
        for (size_t i = 0; i < nameList.size() && i < idList.size(); ++i) {
            EXPECT_EQ(idList[i], idOf[nameList[i]]) << nameList[i];
            listed.insert(nameList[i]);
        }
        return listed;
    }

    std::map<std::string, int> idOf;
};

TEST_F(PageFormsTest, ListsTheFormsOfThePageSite) {
    const std::vector<std::pair<std::string, std::string>> stored = {
        {"www", "https://www.bank.com/login"},
        {"mail", "https://mail.bank.com/"},
        {"typed", "bank.com/signin"},
        {"deep", "https://a.b.bank.com/x"},
        {"query", "https://www.bank.com/login?ref=evil.org"},
        {"upper", "https://WWW.BANK.COM/"},
        {"lookalike", "https://ank.com/"},
        {"uk", "https://www.bank.co.uk/"},
        {"otheruk", "https://other.co.uk/"},
        {"local", "http://127.0.0.1:8080/login"},
    };
    for (const auto& [name, url] : stored) idOf[name] = AddWebForm(name, url);
    const std::set<std::string> all = {"www",   "mail",      "typed", "deep",    "query",
                                       "upper", "lookalike", "uk",    "otheruk", "local"};

    const struct {
        const char* page;
        std::set<std::string> expected;
    } cases[] = {
        // Three labels: the site of the last two, with its other sub-domains.
        {"https://www.bank.com/account", {"www", "mail", "typed", "deep", "query"}},
        // Four labels: the whole host.
        {"https://a.b.bank.com/", {"deep"}},
        // One dot: the whole host, and every sub-domain of it.
        {"http://bank.com", {"www", "mail", "typed", "deep", "query"}},
        // Letter case counts.
        {"https://WWW.BANK.COM/", {"upper"}},
        {"https://www.Bank.com/", {}},
        // An empty or unsplittable address lists every form.
        {"", all},
        {"no address at all", all},
        // A look-alike host, or a host named only in a query, is another site.
        {"https://ank.com/", {"lookalike"}},
        {"https://evil.org/", {}},
        {"https://bank.com.evil.org/", {}},
        // A host is never shortened to a public suffix.
        {"https://bank.co.uk/", {"uk"}},
        {"https://www.bank.co.uk/", {"uk"}},
        {"http://127.0.0.1:9999/other", {"local"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Listed(c.page), c.expected) << c.page;
}

TEST_F(PageFormsTest, OutputsStartWithASeparatorAndFollowTheDatabaseOrder) {
    const int bank = AddWebForm("Bank", "https://bank.com/");
    const int mail = AddWebForm("Mail", "https://mail.bank.com/");
    std::string names = "kept";
    std::string ids = "kept";
    GetCurrentWebForms(&names, &ids, "https://www.bank.com/", path_);
    EXPECT_EQ(names, "kept\t\n\rBank\t\n\rMail");
    EXPECT_EQ(ids, "kept," + std::to_string(bank) + "," + std::to_string(mail));
}

TEST_F(PageFormsTest, OnlyWebFormRecordsAreListed) {
    idOf["form"] = AddWebForm("form", "https://bank.com/");
    // A contact record carrying an address row of its own is no web form.
    const int contact = vc::CreateNewObject(session_, 5, 1);
    vc::SetObjectFieldValue(session_, "contact", contact, 1);
    Exec("INSERT INTO object_data (field_id, object_id, value) VALUES (100, ?, ?)",
         {contact, vc::EncryptPlain("https://bank.com/")});
    EXPECT_EQ(Listed("https://bank.com/"), std::set<std::string>{"form"});
}

// A web form deleted in the main window waits in the Trash: it is neither offered nor filled.
TEST_F(PageFormsTest, AFormInTheTrashIsNotListed) {
    idOf["kept"] = AddWebForm("kept", "https://bank.com/");
    const int trashed = AddWebForm("trashed", "https://bank.com/old");
    Exec("UPDATE object SET folder_id = 2 WHERE object_id = ?", {trashed});
    EXPECT_EQ(Listed("https://bank.com/"), std::set<std::string>{"kept"});
}

// The index of the sites is kept right by writes that know nothing of it (plain SQL, as older
// programs write), made again when dropped or made under another key, and shows no site.
TEST_F(PageFormsTest, TheSiteIndexFollowsEveryWriteAndKey) {
    idOf["a"] = AddWebForm("a", "https://www.bank.com/");
    idOf["b"] = AddWebForm("b", "https://shop.example.org/");
    EXPECT_EQ(Listed("https://bank.com/"), std::set<std::string>{"a"});
    Exec("UPDATE object_data SET value = ? WHERE field_id = 100 AND object_id = ?",
         {vc::EncryptPlain("https://mail.bank.com/"), idOf["b"]});
    EXPECT_EQ(Listed("https://bank.com/"), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(Listed("https://example.org/"), std::set<std::string>{});
    Exec("DELETE FROM object WHERE object_id = ?", {idOf["a"]});
    EXPECT_EQ(Listed("https://bank.com/"), std::set<std::string>{"b"});
    Exec("DELETE FROM object_data WHERE field_id = 100 AND object_id = ?", {idOf["b"]});
    Exec("INSERT INTO object_data (field_id, object_id, value) VALUES (100, ?, ?)",
         {idOf["b"], vc::EncryptPlain("https://example.org/")});
    EXPECT_EQ(Listed("https://bank.com/"), std::set<std::string>{});
    EXPECT_EQ(Listed("https://example.org/", "another key"), std::set<std::string>{"b"});
    Exec("DROP TABLE webform_site;");
    EXPECT_EQ(Listed("https://example.org/"), std::set<std::string>{"b"});

    vc::CppSQLite3DB db;
    db.Open(path_);
    EXPECT_GT(db.QueryInt("SELECT Count(*) FROM webform_site;"), 0);
    EXPECT_EQ(db.QueryInt("SELECT Count(*) FROM webform_site WHERE site LIKE '%example%' OR "
                          "site LIKE '%org%';"),
              0);
}

TEST(PageSite, ShortensThreeLabelsUnlessThatLeavesAPublicSuffix) {
    EXPECT_EQ(vc::PageSite("https://www.bank.com/x"), "bank.com");
    EXPECT_EQ(vc::PageSite("https://bank.co.uk/"), "bank.co.uk");
    EXPECT_EQ(vc::PageSite("https://user.github.io/"), "user.github.io");
    EXPECT_EQ(vc::PageSite("https://a.b.bank.com/"), "a.b.bank.com");
    EXPECT_EQ(vc::PageSite("bank.com"), "");
}

// Listing follows the site; filling follows the stored origin. Through the export, as the
// toolbar and the native host ask.
TEST(FillOrigin, FillsTheStoredOriginAndAsksForTheRestOfTheSite) {
    using vc::exports::kFillAsks;
    using vc::exports::kFillFills;
    using vc::exports::kFillNothing;
    struct Case {
        const char* stored;
        const char* page;
        const char* action;
        int32_t expected;
    };
    const Case cases[] = {
        // scheme
        {"https://bank.example/login", "https://bank.example/other?x=1", "", kFillFills},
        {"https://bank.example/login", "http://bank.example/login", "", kFillAsks},
        {"http://bank.example/login", "https://bank.example/login", "", kFillFills},
        {"http://bank.example:8080/", "https://bank.example:8080/", "", kFillFills},
        {"http://bank.example:8080/", "https://bank.example/", "", kFillAsks},
        // the site rule compares hosts as written: a page it does not list gets nothing
        {"HTTPS://Bank.Example/", "https://bank.example/", "", kFillNothing},
        {"https://bank.example/", "https://BANK.example/", "", kFillNothing},
        {"bank.example/login", "http://bank.example/", "", kFillFills},  // typed without scheme
        {"bank.example/login", "https://bank.example/", "", kFillFills},
        {"ftp://bank.example/", "ftp://bank.example/", "", kFillNothing},
        // host and sub-domain
        {"https://www.bank.example/", "https://www.bank.example/", "", kFillFills},
        {"https://www.bank.example/", "https://mail.bank.example/", "", kFillAsks},
        {"https://bank.example/", "https://www.bank.example/", "", kFillAsks},
        {"https://bank.example/", "https://bank.other/", "", kFillNothing},
        {"https://bank.example/", "https://ank.example/", "", kFillNothing},
        // port and default port
        {"http://127.0.0.1:18811/admin/login/", "http://127.0.0.1:18814/lookalike.html", "",
         kFillAsks},
        {"http://127.0.0.1:18811/admin/login/", "http://127.0.0.1:18811/x", "", kFillFills},
        {"https://bank.example/", "https://bank.example:443/", "", kFillFills},
        {"http://bank.example:80/", "http://bank.example/", "", kFillFills},
        {"https://bank.example/", "https://bank.example:8443/", "", kFillAsks},
        // a frame is judged by its own address, whatever page holds it
        {"https://bank.example/", "https://ads.bank.example/frame.html", "", kFillAsks},
        {"https://bank.example/", "https://evil.other/frame.html", "", kFillNothing},
        // where the form is sent
        {"https://bank.example/", "https://bank.example/", "/session", kFillFills},
        {"https://bank.example/", "https://bank.example/", "https://bank.example:443/s",
         kFillFills},
        {"http://bank.example/", "http://bank.example/", "https://bank.example/s", kFillFills},
        {"https://bank.example/", "https://bank.example/", "http://bank.example/s", kFillAsks},
        {"https://bank.example/", "https://bank.example/", "https://evil.other/s", kFillAsks},
        {"https://bank.example/", "https://bank.example/", "//evil.other/s", kFillAsks},
        {"https://bank.example/", "https://bank.example/", "javascript:void(0)", kFillAsks},
        {"https://bank.example/", "https://www.bank.example/", "/s", kFillAsks},
        {"https://bank.example/", "https://other.example/", "https://bank.example/", kFillNothing},
        // pages and stored addresses that hold no login
        {"https://bank.example/", "file:///home/me/bank.example/login.html", "", kFillNothing},
        {"https://bank.example/", "data:text/html,<form>bank.example", "", kFillNothing},
        {"https://bank.example/", "about:blank", "", kFillNothing},
        {"https://bank.example/", "", "", kFillNothing},
        {"https://bank.example/", "https://bank.example:99999/", "", kFillNothing},
        {"https://bank.example/", "https://[::1/", "", kFillNothing},
        {"file:///home/me/login.html", "file:///home/me/login.html", "", kFillNothing},
        {"", "https://bank.example/", "", kFillNothing},
        {"https://bank.example:x/", "https://bank.example/", "", kFillNothing},
    };
    for (const Case& c : cases) {
        int32_t result = -1;
        GetFillOrigin(&result, c.stored, c.page, c.action);
        EXPECT_EQ(result, c.expected) << c.stored << " into " << c.page << " sent to " << c.action;
    }
    GetFillOrigin(nullptr, "https://bank.example/", "https://bank.example/", "");  // no crash
}

TEST_F(WebFormTest, ReadsAFormsAddressAndFields) {
    const int id = AddWebForm(
        "Bank", "https://bank.com/login",
        {{"user", "alice", "text"}, {"pass", "s3cret", "password"}, {"mode", "2", "radio"}});
    std::string url = "old";
    GetWebFormURL(id, &url, path_);
    EXPECT_EQ(url, "https://bank.com/login");
    GetWebFormURL(id + 100, &url, path_);
    EXPECT_EQ(url, "");

    int32_t count = -1;
    GetWebFormFieldCount(&count, id, path_);
    EXPECT_EQ(count, 3);
    GetWebFormFieldCount(&count, id + 100, path_);
    EXPECT_EQ(count, 0);

    // The caller's list: entries it has are overwritten, a short list grows, later ones stay.
    std::vector<vc::WebFormField> fields(4, {"x", "x", "x"});
    fields.resize(1);
    GetWebFormDataFirefox(&fields, id, path_, kMasterKey);
    ASSERT_EQ(fields.size(), 3u);
    std::map<std::string, std::pair<std::string, std::string>> byName;
    for (const auto& f : fields) byName[f.name] = {f.value, f.type};
    EXPECT_EQ(byName["user"], std::make_pair(std::string("alice"), std::string("text")));
    EXPECT_EQ(byName["pass"], std::make_pair(std::string("s3cret"), std::string("password")));
    EXPECT_EQ(byName["mode"], std::make_pair(std::string("2"), std::string("radio")));
    std::vector<vc::WebFormField> longer(5, {"keep", "keep", "keep"});
    GetWebFormDataFirefox(&longer, id, path_, kMasterKey);
    EXPECT_EQ(longer[3].name, "keep");
    EXPECT_EQ(longer[4].value, "keep");
}

TEST_F(WebFormTest, DefaultActionIsPerUserAndOnlyWhereARowExists) {
    const int id = AddWebForm("Bank", "https://bank.com/");
    int32_t action = 0;
    GetWebFormAction(&action, id, 1, path_);
    EXPECT_EQ(action, 3);
    SetWebFormAction(7, id, 1, path_);
    GetWebFormAction(&action, id, 1, path_);
    EXPECT_EQ(action, 7);

    // User 2 has no row: the default, and setting it creates none.
    SetWebFormAction(5, id, 2, path_);
    GetWebFormAction(&action, id, 2, path_);
    EXPECT_EQ(action, 3);
    vc::CppSQLite3DB db;
    db.Open(path_);
    EXPECT_EQ(db.QueryInt("SELECT Count(*) FROM webform_param WHERE object_id = ?", {id}), 1);
}

TEST_F(WebFormTest, DatabaseErrorsShowTheirBoxAndKeepTheOutputs) {
    const std::string missing = dir_ + "/missing.spm";
    const std::string dbError = vc::kDbErrorPrefix;
    const std::string errorNo = vc::kErrorNoPrefix;
    testsupport::MessageRecorder recorder;
    std::string names = "n", ids = "i", url = "u";
    int32_t count = 9, action = 9;
    std::vector<vc::WebFormField> fields(1, {"a", "b", "c"});
    GetCurrentWebForms(&names, &ids, "https://bank.com/", missing);
    GetWebFormURL(1, &url, missing);
    GetWebFormFieldCount(&count, 1, missing);
    GetWebFormDataFirefox(&fields, 1, missing, kMasterKey);
    GetWebFormAction(&action, 1, 1, missing);
    SetWebFormAction(1, 1, 1, missing);

    const std::vector<std::pair<std::string, std::string>> boxes = {
        {dbError, " in proc. GetCurrentWebForms"},
        {dbError, " in proc. GetObjectURL"},
        {errorNo, " in function GetWebFormFieldCount"},
        {dbError, " in proc. GetWebFormDataFirefox"},
        {errorNo, " in function GetWebFormAction"},
        {errorNo, " in function SetWebFormAction"},
    };
    ASSERT_EQ(recorder.texts().size(), boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_THAT(recorder.texts()[i], ::testing::StartsWith(boxes[i].first));
        EXPECT_THAT(recorder.texts()[i], ::testing::EndsWith(boxes[i].second));
    }
    EXPECT_EQ(names, "n");
    EXPECT_EQ(ids, "i");
    EXPECT_EQ(url, "u");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(action, 9);
    EXPECT_EQ(fields[0].name, "a");
}

}  // namespace
