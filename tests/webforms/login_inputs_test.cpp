// A stored login whose inputs are roles (an imported one) fills the page's user-name and password
// inputs wherever the page has them, and its first login stores the inputs it used.
#include "core/storage/cppsqlite3.h"
#include "core/webforms/page_forms.h"
#include "core/webforms/role_fields.h"
#include "tests/webforms/web_form_fixture.h"

#include <gmock/gmock.h>

#include <utility>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Pair;
using webformtest::WebFormTest;

using Filled = std::vector<std::pair<std::string, std::string>>;

// Fills pages with a stored login whose inputs are kept as roles, then checks both the page and
// the database. AddImportedLogin makes the record, ShowMarkup and Fill act on the browser,
// FilledInputs reads the page back, and MarkedRows counts the rows that still carry the role mark.
// The tests follow such a login through its life: choosing inputs on differently built pages,
// becoming a form with the page's own names at its first submitted login, and keeping its roles
// when the page offers no password input.
class LoginInputsTest : public WebFormTest {
protected:
    // A login stored as the import stores one: its inputs are the roles.
    int AddImportedLogin(const std::string& url) {
        const int id =
            AddWebForm("Imported", url,
                       {{"username", "ann@example.org", "text"}, {"password", "pw-1", "password"}});
        vc::CppSQLite3DB db;
        db.Open(path_);
        // Until this call the two rows are ordinary captured inputs, which fill by name; the mark
        // is what lets them match inputs called something else.
        vc::MarkRoleFields(db, id);
        return id;
    }
    // The page's text and password inputs that hold a value, by their (numbered) names.
    Filled FilledInputs() {
        platform::ComPtr<platform::IUnknown> document;
        platform::ComPtr<platform::IHTMLDocument2> html;
        // The document is fetched anew on each call because every ShowMarkup replaces the page. A
        // page must be loaded by then, as the pointer is dereferenced below unchecked; the callers
        // assert ShowMarkup first.
        browser_->get_Document(document.ReleaseAndGetAddressOf());
        document.As(&html);
        Filled filled;
        // Untouched text inputs are empty and drop out here, while checkboxes and radio buttons
        // can carry a value nobody filled in. The order of ReadPageFields is kept, and the
        // expectations rely on it.
        for (const vc::WebFormField& f : vc::ReadPageFields(*html.Get()))
            if (!f.value.empty() && f.type != "checkbox" && f.type != "radio")
                filled.emplace_back(f.name, f.value);
        return filled;
    }
    int MarkedRows(int formId) {
        vc::CppSQLite3DB db;
        db.Open(path_);
        // Gives 2 for a fresh imported login, one row each for the user name and the password, and
        // 0 once the page's own inputs have replaced the roles.
        return db.QueryInt("SELECT count(*) FROM object_data WHERE object_id = ? AND custom_1 = ?",
                           {formId, vc::kRoleMark});
    }
};

// Taken together, the cases rank the clues for the user name: autocomplete first, then a telling
// name, then the nearest text input before the password. With user_id, company and k, for
// instance, user_id wins although company is nearer.
TEST_F(LoginInputsTest, TheInputsChosenOnEachShapeOfPage) {
    const struct {
        const char* shape;
        const char* body;
        // Name and value pairs in page order; an empty list means that the page must stay
        // unfilled.
        Filled expected;
    } cases[] = {
        {"an e-mail input takes the user name",
         "<form><input type=email name=e><input type=password name=p></form>",
         {{"e", "ann@example.org"}, {"p", "pw-1"}}},
        {"autocomplete names the inputs, whatever is nearer",
         "<form><input name=a autocomplete=username><input name=b>"
         "<input type=password name=c autocomplete=current-password></form>",
         {{"a", "ann@example.org"}, {"c", "pw-1"}}},
        {"names of the site's own: the text input before the password",
         "<form><input name=fld_17><input type=password name=fld_18></form>",
         {{"fld_17", "ann@example.org"}, {"fld_18", "pw-1"}}},
        {"a name hinting at the user beats a nearer input",
         "<form><input name=user_id><input name=company><input type=password name=k></form>",
         {{"user_id", "ann@example.org"}, {"k", "pw-1"}}},
        {"a search box before the login form stays empty",
         "<form><input name=q></form>"
         "<form><input name=who><input type=password name=pass></form>",
         {{"who", "ann@example.org"}, {"pass", "pw-1"}}},
        {"a search box inside the login form stays empty",
         "<form><input name=member><input name=search_term><input type=password name=pass></form>",
         {{"member", "ann@example.org"}, {"pass", "pw-1"}}},
        {"two forms: the sign-up form (new passwords) is passed over, though its inputs carry "
         "the roles' names",
         "<form><input name=username autocomplete=username>"
         "<input type=password name=password autocomplete=new-password>"
         "<input type=password name=password2 autocomplete=new-password></form>"
         "<form><input type=email name=mail><input type=password name=secret></form>",
         {{"mail", "ann@example.org"}, {"secret", "pw-1"}}},
        {"a sign-up form alone gets nothing",
         "<form><input name=nick autocomplete=username>"
         "<input type=password name=pw autocomplete=new-password>"
         "<input type=password name=pw_confirm></form>",
         {}},
        {"a confirmation field named so is no login password",
         "<form><input name=u><input type=password name=confirm_password>"
         "<input type=password name=pw></form>",
         {{"u", "ann@example.org"}, {"pw", "pw-1"}}},
        {"a first step that asks for the user name alone",
         "<form><input name=ident autocomplete=\"section-x username\"></form>",
         {{"ident", "ann@example.org"}}},
        {"a disabled input is never chosen",
         "<form><input name=user_a><input name=user_b disabled><input type=password name=p>"
         "</form>",
         {{"user_a", "ann@example.org"}, {"p", "pw-1"}}},
    };
    // One record serves all the cases, which works only because Fill without submit leaves the
    // roles in place. Were a fill to convert the record, the later cases would look for an earlier
    // page's names.
    const int id = AddImportedLogin("https://example.org/");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        ASSERT_TRUE(
            ShowMarkup(std::string("<!DOCTYPE html><html><body>") + c.body + "</body></html>"));
        Fill(id);
        // The match is exact in number and order, so a search box filled by mistake fails the case
        // just as a missed password does.
        EXPECT_THAT(FilledInputs(), ElementsAreArray(c.expected));
    }
    // Filling alone stores nothing: the roles stay roles.
    EXPECT_EQ(MarkedRows(id), 2);
}

TEST_F(LoginInputsTest, TheFirstLoginStoresTheInputsItUsed) {
    const int id = AddImportedLogin("https://example.org/");
    // The separate form with q must be neither filled nor stored, so only acct and pin may turn up
    // in the record.
    const std::string page =
        "<!DOCTYPE html><html><body><form><input name=q></form>"
        "<form action=\"done.html\"><input type=email name=acct><input type=password name=pin>"
        "</form></body></html>";
    // The login form's action is relative, so the submit needs a page of this name to land on.
    ASSERT_TRUE(testsupport::WriteFile(dir_ + "/done.html", "<html><body>done</body></html>"));
    ASSERT_TRUE(ShowMarkup(page));
    Fill(id, /*submit=*/true);
    // Lets the work queued by the submit finish before the database is read.
    browser_->RunPending();

    // An ordinary captured form now, under the page's own names and types.
    EXPECT_EQ(MarkedRows(id), 0);
    // The values are those of the import, while names and types now come from the page: username
    // of type text has become acct of type email.
    EXPECT_THAT(
        Fields(id),
        ElementsAre(::testing::AllOf(::testing::Field(&vc::WebFormField::name, "acct"),
                                     ::testing::Field(&vc::WebFormField::value, "ann@example.org"),
                                     ::testing::Field(&vc::WebFormField::type, "email")),
                    ::testing::AllOf(::testing::Field(&vc::WebFormField::name, "pin"),
                                     ::testing::Field(&vc::WebFormField::value, "pw-1"),
                                     ::testing::Field(&vc::WebFormField::type, "password"))));
    // Which fills by name from now on: a page with other inputs gets nothing.
    ASSERT_TRUE(ShowMarkup(page));
    Fill(id);
    EXPECT_THAT(FilledInputs(), ElementsAre(Pair("acct", "ann@example.org"), Pair("pin", "pw-1")));
    // By roles this page would be filled, since fld is a text input before a password, like fld_17
    // in the cases above. An empty result therefore shows that the roles are gone.
    ASSERT_TRUE(ShowMarkup("<form><input name=fld><input type=password name=p></form>", "b.html"));
    Fill(id);
    EXPECT_THAT(FilledInputs(), IsEmpty());
}

// Covers a login spread over two pages, where the first asks for the user name alone. Storing
// ident at that point would leave the record without an input for the password, so both roles have
// to survive the submit.
TEST_F(LoginInputsTest, ALoginThatFindsNoPasswordInputStoresNothing) {
    const int id = AddImportedLogin("https://example.org/");
    ASSERT_TRUE(ShowMarkup("<form><input name=ident autocomplete=username></form>"));
    Fill(id, /*submit=*/true);
    browser_->RunPending();
    EXPECT_EQ(MarkedRows(id), 2);
    EXPECT_THAT(Fields(id), ElementsAre(::testing::Field(&vc::WebFormField::name, "username"),
                                        ::testing::Field(&vc::WebFormField::name, "password")));
}

}  // namespace
