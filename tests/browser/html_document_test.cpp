#include "page_browser/html_document.h"

#include "page_browser/url.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::html::Document;
using Fields = std::vector<std::pair<std::string, std::string>>;

// The fixed page address is what relative form actions are resolved against in the tests below.
std::shared_ptr<Document> Parse(const std::string& markup) {
    return Document::Parse(markup, "http://127.0.0.1:8000/dir/page.html");
}

// The names of a form's listed elements, in order.
std::vector<std::string> MemberNames(const Document& doc, int form) {
    std::vector<std::string> names;
    for (int member : doc.At(form).members) names.push_back(doc.Name(member));
    return names;
}

// Splits at "&" before decoding, so an encoded "&" inside a value stays part of that value. Order
// and repeated names are kept, which a map would lose and the multiple select below needs. An
// empty body gives no fields.
Fields DecodeBody(const std::string& body) {
    Fields fields;
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(start, end - start);
        const size_t eq = pair.find('=');
        fields.emplace_back(platform::PercentDecode(pair.substr(0, eq), true),
                            platform::PercentDecode(pair.substr(eq + 1), true));
        // After the last pair end equals body.size(), so start moves past it and the loop ends.
        start = end + 1;
    }
    return fields;
}

// Covers the fallbacks: an input with no type or an unknown one reports "text", "PassWord" matches
// whatever its case, and a button without a type is a submit button. The count is asserted first
// because the loop indexes members by the expected list.
TEST(HtmlDocument, ReportsTypesAsABrowserDoes) {
    const auto doc = Parse(R"(<form>
        <input name=a> <input name=b type=PassWord> <input name=c type=bogus>
        <input name=d type=checkbox> <input name=e type=radio> <input name=f type=hidden>
        <input name=g type=submit> <input name=h type=email>
        <select name=i></select> <select name=j multiple></select> <textarea name=k></textarea>
        <button name=l>x</button> <button name=m type=button>x</button></form>)");
    const std::vector<std::string> expected = {
        "text",     "password", "text",  "checkbox",   "radio",
        "hidden",   "submit",   "email", "select-one", "select-multiple",
        "textarea", "submit",   "button"};
    const int form = doc->Forms().at(0);
    ASSERT_EQ(doc->At(form).members.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(doc->Type(doc->At(form).members[i]), expected[i]) << "element " << i;
}

// The form attribute overrides nesting: "elsewhere" sits inside login but is listed under other,
// while "before" and "after" join login from outside. "orphan" and "wrongtarget" name no real form
// and "free" has none around it, so the three appear in neither list.
TEST(HtmlDocument, KeepsPageOrderIncludingElementsJoinedByTheFormAttribute) {
    const auto doc = Parse(R"(
        <input name=before form=login>
        <form id=login><input name=user><input type=image name=img><fieldset>
          <input name=pass></fieldset><input name=elsewhere form=other></form>
        <form id=other><input name=own></form>
        <input name=after form=login> <input name=orphan form=missing> <input name=free>
        <div id=notaform></div><input name=wrongtarget form=notaform>)");
    ASSERT_EQ(doc->Forms().size(), 2u);
    // The image button is not listed; the field set is, without a name.
    EXPECT_EQ(MemberNames(*doc, doc->Forms()[0]),
              (std::vector<std::string>{"before", "user", "", "pass", "after"}));
    EXPECT_EQ(MemberNames(*doc, doc->Forms()[1]), (std::vector<std::string>{"elsewhere", "own"}));
}

// Members run in markup order: m[0] to m[2] are the radio group "r", m[3] is the lone button of
// group "other", and m[4] to m[6] are the selects "s", "t" and "m".
TEST(HtmlDocument, RadioGroupsAndListBoxesKeepOneChoice) {
    const auto doc = Parse(R"(<form>
        <input type=radio name=r value=1 checked><input type=radio name=r value=2 checked>
        <input type=radio name=r value=3><input type=radio name=other checked>
        <select name=s><option>Alpha</option><option value=b selected>Beta</option>
          <option value=c selected>Gamma</option></select>
        <select name=t><option disabled>x</option><option> two  words </option></select>
        <select name=m multiple><option>1</option></select></form>)");
    const std::vector<int>& m = doc->At(doc->Forms()[0]).members;
    // The last checked button of a group wins; other groups are left alone.
    EXPECT_FALSE(doc->Checked(m[0]));
    EXPECT_TRUE(doc->Checked(m[1]));
    doc->SetChecked(m[2], true);
    EXPECT_FALSE(doc->Checked(m[1]));
    EXPECT_TRUE(doc->Checked(m[2]));
    EXPECT_TRUE(doc->Checked(m[3]));

    // Two options are marked selected, at indexes 1 and 2; a single-choice select keeps the later
    // one.
    EXPECT_EQ(doc->SelectedIndex(m[4]), 2);
    EXPECT_EQ(doc->Value(m[4]), "c");
    doc->SetValue(m[4], "Alpha");  // an option without a value attribute goes by its text
    EXPECT_EQ(doc->SelectedIndex(m[4]), 0);
    // A value that matches no option clears the choice instead of keeping the old one, so the
    // index becomes -1 and the value empty.
    doc->SetValue(m[4], "nothing like it");
    EXPECT_EQ(doc->SelectedIndex(m[4]), -1);
    EXPECT_EQ(doc->Value(m[4]), "");

    EXPECT_EQ(doc->SelectedIndex(m[5]), 1) << "the first enabled option is selected";
    // The option's text is " two  words "; as a value it is trimmed and its inner run of spaces
    // becomes one.
    EXPECT_EQ(doc->Value(m[5]), "two words");
    EXPECT_EQ(doc->SelectedIndex(m[6]), -1) << "a multiple list box selects nothing by itself";
}

// The page mixes controls that are sent with ones that must be left out: unnamed, disabled,
// unchecked, inside a datalist, or buttons that were not pressed. A disabled fieldset silences
// "infieldset" but not "inlegend", because controls in its first legend stay enabled.
TEST(HtmlDocument, SubmitsOnlySuccessfulControlsInPageOrder) {
    const auto doc = Parse(R"(<form id=f action="../post?old=1#frag" method=POST>
        <input name=user value="a b">
        <input name=empty><input value=no-name>
        <input name=off disabled value=x>
        <fieldset disabled><legend><input name=inlegend value=1></legend>
          <input name=infieldset value=x></fieldset>
        <input type=checkbox name=cb1 checked><input type=checkbox name=cb2 value=v>
        <input type=radio name=r value=1><input type=radio name=r value=2 checked>
        <select name=multi multiple><option selected>a</option><option>b</option>
          <option selected disabled>c</option><option value=d selected>D</option></select>
        <textarea name=t>line1
line2</textarea>
        <input type=submit name=go value=Go><button name=b2 value=two>Two</button>
        <input type=reset name=rs><input type=button name=bt value=x>
        <input type=image name=pic>
        <datalist><input name=indatalist value=x></datalist>
        </form><input name=late form=f value=L>)");
    const int form = doc->Forms()[0];
    // "cb1" has no value attribute and so sends "on"; "multi" sends one pair for each selected
    // option that is enabled, which drops "c"; the line break in the textarea is sent as CR LF.
    const Fields base = {
        {"user", "a b"}, {"empty", ""},  {"inlegend", "1"}, {"cb1", "on"},
        {"r", "2"},      {"multi", "a"}, {"multi", "d"},    {"t", "line1\r\nline2"}};
    // Takes the fields by value, so base is unchanged for the later expectations. "late" is added
    // last because its control stands after the form in the page, and a pressed button's fields
    // must come before it.
    auto withLate = [&](Fields fields) {
        fields.emplace_back("late", "L");
        return fields;
    };

    // -1 stands for a submission without a pressed button, so neither "go" nor "b2" is in the
    // body.
    const auto plain = doc->BuildSubmission(form, -1);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->method, "POST");
    // "../post" is taken from /dir/ and becomes /post; unlike a GET, a POST keeps the query given
    // in the action.
    EXPECT_EQ(plain->url, "http://127.0.0.1:8000/post?old=1#frag");
    EXPECT_EQ(plain->contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(DecodeBody(plain->body), withLate(base));

    // The pressed button alone is sent, in its place; an image button sends its coordinates.
    const std::vector<int>& members = doc->At(form).members;
    int button = -1;
    for (int member : members)
        if (doc->Name(member) == "b2") button = member;
    Fields withButton = base;
    withButton.emplace_back("b2", "two");
    EXPECT_EQ(DecodeBody(doc->BuildSubmission(form, button)->body), withLate(withButton));
    int image = -1;
    // Image buttons are not among a form's members, so this one has to be found by walking all
    // elements of the document.
    for (int i = 0; i < doc->ElementCount(); ++i)
        if (doc->Name(i) == "pic") image = i;
    Fields withImage = base;
    withImage.emplace_back("pic.x", "0");
    withImage.emplace_back("pic.y", "0");
    EXPECT_EQ(DecodeBody(doc->BuildSubmission(form, image)->body), withLate(withImage));
}

// One form for each encoding. The GET form shows that its fields replace "stale=1" while the
// fragment stays, and that the relative action follows the base element, giving /base/search.
TEST(HtmlDocument, GetSubmissionsReplaceTheQueryAndOtherEncodingsAreHonoured) {
    const auto doc = Parse(R"(
        <base href="http://127.0.0.1:8000/base/">
        <form action="search?stale=1#res"><input name=q value="x&y"></form>
        <form method=post enctype="multipart/form-data"><input name='a"b' value=1></form>
        <form method=post enctype=text/plain><input name=k value=v></form>)");
    const auto get = doc->BuildSubmission(doc->Forms()[0], -1);
    EXPECT_EQ(get->method, "GET");
    EXPECT_EQ(get->url, "http://127.0.0.1:8000/base/search?q=x%26y#res");
    EXPECT_EQ(get->body, "");

    const auto multipart = doc->BuildSubmission(doc->Forms()[1], -1);
    EXPECT_EQ(multipart->url, "http://127.0.0.1:8000/dir/page.html") << "no action: the page";
    // The boundary is chosen by the code under test, so it is read back from the content type,
    // after the "=", and used to build the expected body.
    const std::string boundary =
        multipart->contentType.substr(multipart->contentType.find('=') + 1);
    // The double quote in the field name is written as %22, since a bare one would end the quoted
    // name early.
    EXPECT_EQ(multipart->body,
              "--" + boundary +
                  "\r\nContent-Disposition: form-data; name=\"a%22b\"\r\n\r\n1\r\n--" + boundary +
                  "--\r\n");
    EXPECT_EQ(doc->BuildSubmission(doc->Forms()[2], -1)->body, "k=v\r\n");
}

// Each case pairs markup with its exact text. Together they fix what is left out (title, style,
// script, template, noscript, hidden parts, control contents) and what separates words: blocks,
// line breaks and table rows start a new line, while cells and controls leave one space, and
// inline tags leave nothing, so "Wel<span>come</span>" reads "Welcome".
TEST(HtmlDocument, ReadableTextIsWhatTheReaderSeesInPageOrder) {
    const struct {
        const char* markup;
        const char* text;
    } cases[] = {
        {"<title>T</title><style>p{color:red}</style><h1>Welcome <b>alice</b></h1>"
         "<script>alert('x')</script><p>First \n  para<br>second line</p>"
         "<ul><li>one<li>two <a href=/x>link</a></ul><template><p>never</p></template>after",
         "Welcome alice\nFirst para\nsecond line\none\ntwo link\nafter"},
        {"<p>Name<input name=a>Pass<select><option>opt</select><textarea>ta</textarea>"
         "<button>Go</button></p><div hidden>secret</div><noscript><p>on</p></noscript>",
         "Name Pass"},
        {"<table><tr><td>a</td><td>b</td></tr><tr><th>c</th></tr></table>", "a b\nc"},
        {"<pre>  x\n  y</pre><p>Wel<span>come</span></p>", "  x\n  y\nWelcome"},
        {"<p>Tom &amp; Jerry &lt;b&gt;</p>", "Tom & Jerry <b>"},
        {"<p><br><br>late<br><br></p><div> </div>", "late"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Parse(c.markup)->ReadableText(), c.text) << c.markup;

    using platform::html::TextBlock;
    // The paragraph inside the list item becomes a block of its own but keeps the ListItem role.
    // The level is the heading's number, 2 for h2, and 0 for the other blocks here.
    const auto doc = Parse("<h2>Head</h2><ol><li>item<p>in item</p></ol><div>plain</div>");
    ASSERT_EQ(doc->Content().size(), 4u);
    const std::pair<TextBlock::Role, int> roles[] = {{TextBlock::Role::Heading, 2},
                                                     {TextBlock::Role::ListItem, 0},
                                                     {TextBlock::Role::ListItem, 0},
                                                     {TextBlock::Role::Paragraph, 0}};
    for (size_t i = 0; i < doc->Content().size(); ++i) {
        EXPECT_EQ(doc->Content()[i].role, roles[i].first) << doc->Content()[i].text;
        EXPECT_EQ(doc->Content()[i].level, roles[i].second) << doc->Content()[i].text;
    }
}

// These pages pass by being parsed at all; the expectations only confirm that the result is still
// usable.
TEST(HtmlDocument, HostilePagesDoNotCrashOrHang) {
    std::string many = "<form>";
    // 5000 checked buttons share seven group names, so the one-choice rule is applied over and
    // over within large groups. Work that grew with the square of the group size would show up
    // here as a slow test.
    for (int i = 0; i < 5000; ++i)
        many += "<input type=radio name=r" + std::to_string(i % 7) + " checked>";
    const auto manyDoc = Parse(many + "</form>");
    EXPECT_EQ(manyDoc->At(manyDoc->Forms()[0]).members.size(), 5000u);

    std::string deep;
    // Gives 200000 open elements around the form, enough to exhaust the stack of a parser or tree
    // walk that recurses once per level.
    for (int i = 0; i < 100000; ++i) deep += "<div><span>";
    deep += "<form><input name=deep></form>";
    const auto deepDoc = Parse(deep);
    ASSERT_EQ(deepDoc->Forms().size(), 1u);
    EXPECT_EQ(MemberNames(*deepDoc, deepDoc->Forms()[0]), std::vector<std::string>{"deep"});

    std::string deepText;
    // The same for text extraction, with 400000 levels of list, heading and bold tags around a
    // single word. The empty blocks on the way down must add no blank lines.
    for (int i = 0; i < 100000; ++i) deepText += "<ul><li><h1><b>";
    const auto deepTextDoc = Parse(deepText + "bottom");
    EXPECT_EQ(deepTextDoc->ReadableText(), "bottom");

    static const char kBroken[] =
        "<form><input name=a <select><<option>\0\xFF</form></form>"
        "<input name=b form=\"\"><table><form><tr><td><!-- <script>";
    // The length is passed explicitly because the markup holds a zero byte, at which a plain C
    // string would end; the 1 taken off is the literal's own terminator. The run of "<" adds 3000
    // tag openings that never become tags.
    const auto broken = Parse(std::string(kBroken, sizeof kBroken - 1) + std::string(3000, '<'));
    EXPECT_GE(broken->Forms().size(), 1u);
}

// Tests both sides of each limit: exactly the maximum is accepted and one byte more is refused.
// The overlong value is tried in double quotes, in single quotes, unquoted with spaces around "=",
// and cut off by the end of the page.
TEST(HtmlDocument, PagesAndAttributeValuesBeyondTheLimitsAreRefused) {
    using platform::html::CheckMarkupSize;
    using platform::html::kMaxAttributeBytes;
    using platform::html::kMaxMarkupBytes;
    const std::string longest(kMaxAttributeBytes, 'v');
    const std::string tooLong(kMaxAttributeBytes + 1, 'v');
    struct Case {
        std::string markup;
        bool shown;
    };
    const Case cases[] = {
        {"<form><input name=user value=\"" + longest + "\"></form>", true},
        {"<input value=\"" + tooLong + "\">", false},
        {"<input value='" + tooLong + "'>", false},
        {"<input   value = " + tooLong + ">", false},
        {"<img src=\"a\" alt=\"" + tooLong, false},  // never closed
        // Text, comments and closed tags hold no attribute values.
        {"<p>" + tooLong + "</p>", true},
        {"<!-- <input value=\"" + tooLong + "\"> -->", true},
        {"a = \"" + tooLong + "\"", true},
        {std::string(kMaxMarkupBytes, ' '), true},
        {std::string(kMaxMarkupBytes + 1, ' '), false},
    };
    for (const Case& c : cases) {
        // An empty answer means the page is accepted; otherwise it is the reason for the refusal.
        const std::string why = CheckMarkupSize(c.markup);
        // Prints only the start of the markup, since a failing case could otherwise put the whole
        // page into the test log.
        EXPECT_EQ(why.empty(), c.shown) << c.markup.substr(0, 40);
        if (!c.shown) {
            // When neither unit is in the message both searches give npos and compare equal, so
            // the check fails; with just one of them present the results differ.
            EXPECT_NE(why.find("MB"), why.find("KB")) << why;  // names the limit
        }
    }
}

}  // namespace
