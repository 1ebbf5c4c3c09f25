// Filling and capturing real pages: the page browser shows local pages and the demo site, the
// exports capture what a user typed and fill it back, and the site receives what was captured.
#include "tests/support/demo_site.h"
#include "tests/support/message_recorder.h"
#include "tests/webforms/web_form_fixture.h"

#include <gmock/gmock.h>

#include <map>

namespace {

using platform::IHTMLInputElement;
using platform::IHTMLSelectElement;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;
using webformtest::WebFormTest;

// Keys the stored fields by name, with the value first and the type second, so that tests need not
// depend on the order of the records. Of two fields with the same name the later would win; the
// comparisons work because repeated elements are stored under numbered names such as "q" and
// "q[1]".
std::map<std::string, std::pair<std::string, std::string>> ByName(
    const std::vector<vc::WebFormField>& fields) {
    std::map<std::string, std::pair<std::string, std::string>> byName;
    for (const auto& f : fields) byName[f.name] = {f.value, f.type};
    return byName;
}

using PageFillTest = WebFormTest;

TEST_F(PageFillTest, DemoLoginCapturedThenFilledAndSubmitted) {
    testsupport::DemoSite site;
    ASSERT_TRUE(site.Running());
    ASSERT_TRUE(Show(site.Url("/login")));

    // The user types into the page, then saves it as a web form.
    Element<IHTMLInputElement>("q")->put_value("news");
    Element<IHTMLInputElement>("username")->put_value(testsupport::DemoSite::kUser);
    Element<IHTMLInputElement>("password")->put_value(testsupport::DemoSite::kPassword);
    Element<IHTMLInputElement>("remember")->put_checked(true);
    // Index 1 picks the second radio button of the group. The capture stores that choice as the
    // position counted from 1, so both "mode" records below hold "2".
    Element<IHTMLInputElement>("mode", 1)->put_checked(true);
    Element<IHTMLSelectElement>("lang")->put_value("fr");
    const int id = AddWebForm("Demo", site.Url("/login"));
    Capture(id);
    EXPECT_THAT(ByName(Fields(id)),
                UnorderedElementsAre(
                    Pair("q", Pair("news", "text")), Pair("username", Pair("alice", "text")),
                    Pair("password", Pair("s3cret", "password")),
                    Pair("remember", Pair("1", "checkbox")), Pair("mode", Pair("2", "radio")),
                    Pair("mode[1]", Pair("2", "radio")), Pair("lang", Pair("fr", "select-one"))));

    // A fresh copy of the page, filled and submitted: the login form alone goes, though the
    // search box was filled too.
    ASSERT_TRUE(Show(site.Url("/login")));
    // Cleared after the page has loaded, so that its own GET is not counted among the requests of
    // the submission.
    site.ClearRequests();
    Fill(id, true);
    // The submission is still pending when Fill returns; RunPending carries it out. It returns 1
    // here and 0 in the tests where nothing is submitted.
    EXPECT_EQ(browser_->RunPending(), 1);
    const auto requests = site.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method + " " + requests[0].path, "POST /login");
    // The site receives the page's own values, not the stored ones: the checkbox stored as "1"
    // arrives as "yes" and the radio position "2" as "secure". ElementsAre also fixes the order of
    // the fields.
    EXPECT_THAT(requests[0].fields,
                ElementsAre(Pair("username", "alice"), Pair("password", "s3cret"),
                            Pair("remember", "yes"), Pair("mode", "secure"), Pair("lang", "fr")));
    std::string title;
    browser_->get_LocationName(&title);
    EXPECT_EQ(title, "Welcome");
}

TEST_F(PageFillTest, FillWithoutSubmitLeavesThePageShown) {
    testsupport::DemoSite site;
    ASSERT_TRUE(Show(site.Url("/login")));
    // This form stores two fields and none named "q", so the search box has nothing to be filled
    // from.
    const int id = AddWebForm("Demo", site.Url("/login"),
                              {{"username", "alice", "text"}, {"password", "pw", "password"}});
    site.ClearRequests();
    Fill(id);
    EXPECT_EQ(browser_->RunPending(), 0);
    EXPECT_THAT(site.Requests(), IsEmpty());
    EXPECT_EQ(ValueOf("username"), "alice");
    EXPECT_EQ(ValueOf("password"), "pw");
    // A stored field of another type does not fill an element of the same name.
    EXPECT_EQ(ValueOf("q"), "");
}

// Nine of the fourteen controls here can be stored: two "q", three "r", two "s", "c1" and "c2".
// The "r" group starts with no button checked and "s" with its second, so the tests can tell a
// restored choice from the page's default.
constexpr char kDuplicatesPage[] = R"(<!DOCTYPE html><title>Dup</title>
<form action="/a">
  <input name="q"><input name="q">
  <input type="radio" name="r" value="a"><input type="radio" name="r" value="b">
  <input type="radio" name="r" value="c">
  <input type="radio" name="s" value="x"><input type="radio" name="s" value="y" checked>
  <input type="checkbox" name="c1" value="one"><input type="checkbox" name="c2" value="two" checked>
  <input type="radio" name="blank" value="">
  <input type="hidden" name="h" value="secret"><input type="submit" name="go" value="Go">
  <button name="b">B</button><textarea name="t">text</textarea>
</form>)";

TEST_F(PageFillTest, DuplicatesRadioGroupsAndCheckboxesRoundTrip) {
    ASSERT_TRUE(ShowMarkup(kDuplicatesPage));
    Element<IHTMLInputElement>("q", 0)->put_value("first");
    Element<IHTMLInputElement>("q", 1)->put_value("second");
    // The third button is checked, so all three "r" records get "3". Unchecking the second "s"
    // button leaves that group without a choice, which is stored as "-1" in both of its records.
    Element<IHTMLInputElement>("r", 2)->put_checked(true);
    Element<IHTMLInputElement>("s", 1)->put_checked(false);
    Element<IHTMLInputElement>("c1")->put_checked(true);
    Element<IHTMLInputElement>("c2")->put_checked(false);
    const int id = AddWebForm("Dup", "http://example.org/");
    Capture(id);
    // Hidden, submit, button, text area and the radio without a value are left out.
    EXPECT_THAT(
        ByName(Fields(id)),
        UnorderedElementsAre(Pair("q", Pair("first", "text")), Pair("q[1]", Pair("second", "text")),
                             Pair("r", Pair("3", "radio")), Pair("r[1]", Pair("3", "radio")),
                             Pair("r[2]", Pair("3", "radio")), Pair("s", Pair("-1", "radio")),
                             Pair("s[1]", Pair("-1", "radio")), Pair("c1", Pair("1", "checkbox")),
                             Pair("c2", Pair("0", "checkbox"))));

    // The page as it first loads: r unchecked, s at its second button, c2 checked.
    ASSERT_TRUE(ShowMarkup(kDuplicatesPage));
    // Filling has to work against the defaults of the fresh page: it checks "c1" and, because "c2"
    // is stored as "0", unchecks that one.
    Fill(id);
    EXPECT_EQ(ValueOf("q", 0), "first");
    EXPECT_EQ(ValueOf("q", 1), "second");
    EXPECT_FALSE(CheckedOf("r", 0));
    EXPECT_FALSE(CheckedOf("r", 1));
    EXPECT_TRUE(CheckedOf("r", 2));
    EXPECT_TRUE(CheckedOf("s", 1)) << "a group stored as -1 is left alone";
    EXPECT_TRUE(CheckedOf("c1"));
    EXPECT_FALSE(CheckedOf("c2"));
    // Filling a checkbox changes its checked state; the value attribute that would be submitted
    // must stay as the page gave it.
    EXPECT_EQ(ValueOf("c1"), "one");
    EXPECT_EQ(ValueOf("c2"), "two");
    EXPECT_EQ(ValueOf("h"), "secret");
}

TEST_F(PageFillTest, RecapturingUpdatesTheStoredFields) {
    ASSERT_TRUE(ShowMarkup(kDuplicatesPage));
    const int id = AddWebForm("Dup", "http://example.org/");
    Element<IHTMLInputElement>("q", 1)->put_value("old");
    Capture(id);
    Element<IHTMLInputElement>("q", 1)->put_value("new");
    // The second capture must find the records of the first by name and update them. If it added
    // new ones, there would be 18 fields instead of 9.
    Capture(id);
    const auto fields = Fields(id);
    EXPECT_EQ(fields.size(), 9u);
    EXPECT_EQ(ByName(fields)["q[1]"].first, "new");
}

TEST_F(PageFillTest, NoPageShowsTheDocumentError) {
    testsupport::MessageRecorder recorder;
    // No page has been shown yet, so the browser has no document to give. The next call passes no
    // browser at all; both must end in one message each.
    Fill(1);
    GetWebFormData(nullptr, 1, 1, path_, webformtest::kMasterKey, 0);
    ASSERT_EQ(recorder.messages().size(), 2u);
    EXPECT_EQ(recorder.messages()[0].text, "Can not get IDispatch");
    EXPECT_EQ(recorder.messages()[0].caption, "Error");
}

TEST_F(PageFillTest, FillingAnUnreadableDatabaseSubmitsNothing) {
    testsupport::DemoSite site;
    ASSERT_TRUE(Show(site.Url("/login")));
    testsupport::MessageRecorder recorder;
    site.ClearRequests();
    // The last argument asks for a submission and the login page is ready for one, so an empty
    // request list shows that the failed read of the database stopped it.
    GetWebFormData(browser_.Get(), 1, 1, dir_ + "/missing.spm", webformtest::kMasterKey, 1);
    EXPECT_EQ(browser_->RunPending(), 0);
    EXPECT_THAT(site.Requests(), IsEmpty());
    ASSERT_EQ(recorder.texts().size(), 1u);
    // Just the end of the message is compared, because the part before it is the text of the
    // underlying error.
    EXPECT_THAT(recorder.texts()[0], ::testing::EndsWith(" in proc. GetWebFormData"));
}

// Names and types come from the page: quotes and SQL in them are data, nothing more.
TEST_F(PageFillTest, HostileNamesAndTypesAreOnlyData) {
    const std::string hostile = "x' OR '1'='1";
    // The same string also serves as a type. HTML treats an unknown input type as text, so the
    // field is stored as "text" and the string does not reach the type column. The parser turns
    // &quot; into a plain quote, which is why the second element is looked up with one.
    const std::string markup = "<form><input name=\"" + hostile + "\" type=\"" + hostile +
                               "\"><input name=\"n&quot;; DROP TABLE field; --\" type=\"password\">"
                               "<input name=\"other\"></form>";
    ASSERT_TRUE(ShowMarkup(markup));
    Element<IHTMLInputElement>(hostile)->put_value("v1");
    Element<IHTMLInputElement>("n\"; DROP TABLE field; --")->put_value("v2");
    const int id = AddWebForm("Hostile", "http://example.org/");
    // A second form with its own field: if the quoted name ended an SQL string early, the
    // condition '1'='1' would match rows of other forms too, and the "kept" value below would
    // change.
    const int bystander = AddWebForm("Other", "http://example.org/", {{"other", "kept", "text"}});
    Capture(id);
    EXPECT_THAT(ByName(Fields(id)),
                UnorderedElementsAre(Pair(hostile, Pair("v1", "text")),
                                     Pair("n\"; DROP TABLE field; --", Pair("v2", "password")),
                                     Pair("other", Pair("", "text"))));
    EXPECT_THAT(ByName(Fields(bystander)), ElementsAre(Pair("other", Pair("kept", "text"))));

    ASSERT_TRUE(ShowMarkup(markup));
    Fill(bystander);
    EXPECT_EQ(ValueOf(hostile), "");
    EXPECT_EQ(ValueOf("other"), "kept");
    // An empty stored value is filled in like any other, so it replaces the "kept" that the
    // bystander form has just put there.
    Fill(id);
    EXPECT_EQ(ValueOf(hostile), "v1");
    EXPECT_EQ(ValueOf("other"), "");
}

TEST_F(PageFillTest, LargeAndMalformedPagesAreFilledWithoutHarm) {
    // 5,000 inputs, a form nested in a form, tags left open and a very deep nesting.
    std::string markup = "<form id=f><table><tr><td><form><input name=first>";
    // By HTML rules the inner form tag is ignored, so these inputs belong to the outer form "f".
    // The later closing tag ends that form, and "after" joins it again through its form attribute.
    for (int i = 0; i < 5000; ++i) markup += "<input name=i" + std::to_string(i) + ">";
    // Makes 200,000 elements nested in one another, which a walk that recurses once per level
    // might not survive.
    for (int i = 0; i < 100000; ++i) markup += "<div><span>";
    markup +=
        "<input name=deep></p></td></form><input name=after form=f><select name=s>"
        "<option>a<option value=b>b</select></table>";
    ASSERT_TRUE(ShowMarkup(markup));
    const int id = AddWebForm("Big", "http://example.org/",
                              {{"first", "1", "text"},
                               {"i4999", "last", "text"},
                               {"deep", "d", "text"},
                               {"after", "a", "text"},
                               {"s", "b", "select-one"}});
    Fill(id);
    EXPECT_EQ(ValueOf("first"), "1");
    EXPECT_EQ(ValueOf("i4999"), "last");
    // An input without a stored field, in the midst of thousands, stays empty.
    EXPECT_EQ(ValueOf("i17"), "");
    EXPECT_EQ(ValueOf("after"), "a");
    std::string selected;
    Element<IHTMLSelectElement>("s")->get_value(&selected);
    EXPECT_EQ(selected, "b");
}

// Every stored field costs the capture its own transactions on disk, so the big page is mostly
// controls that are left out: the walk still covers 5,000 inputs.
TEST_F(PageFillTest, CapturesAPageOfThousandsOfInputs) {
    std::string markup = "<form>";
    for (int i = 0; i < 5000; ++i) {
        static const char* const kTypes[] = {"hidden", "submit", "button", "hidden"};
        // Every 250th input is a text box, at 0, 250 and so on up to 4750, which makes 20; the
        // others are of types that a capture leaves out. All 5,000 share one name.
        markup += i % 250 == 0 ? "<input name=t>"
                               : std::string("<input type=") + kTypes[i % 4] + " name=t>";
    }
    ASSERT_TRUE(ShowMarkup(markup + "</form>"));
    // This index counts all inputs named "t", whatever their type, while stored names count per
    // type. Input 4750 is text box number 4750 / 250 = 19 from 0, so its value is expected under
    // "t[19]".
    Element<IHTMLInputElement>("t", 4750)->put_value("last");
    const int id = AddWebForm("Big", "http://example.org/");
    Capture(id);
    const auto fields = ByName(Fields(id));
    // ByName merges equal names, so 20 entries also show that no two text boxes were stored under
    // the same name.
    EXPECT_EQ(fields.size(), 20u);
    EXPECT_EQ(fields.at("t").first, "");
    EXPECT_EQ(fields.at("t[19]").first, "last");
}

}  // namespace
