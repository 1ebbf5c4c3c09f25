#include "page_browser/page_browser.h"

#include "page_browser/html_document.h"
#include "tests/support/demo_site.h"
#include "tests/support/environment.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform;
using Fields = std::vector<std::pair<std::string, std::string>>;

// A DWebBrowserEvents2 sink that records each event as "<dispid> <url>" and can act on
// DocumentComplete.
class EventRecorder final : public RefCountedObject<IDispatch> {
public:
    std::vector<std::string> events;
    std::function<void()> onDocumentComplete;

    // The out pointer is cleared first, so a refused interface leaves null behind. On success the
    // caller receives a reference of its own and must release it.
    HRESULT QueryInterface(REFIID riid, void** out) override {
        *out = nullptr;
        if (!(riid == IID_IUnknown) && !(riid == IID_IDispatch)) return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IDispatch*>(this);
        return S_OK;
    }
    HRESULT GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, const std::string*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, Variant*, EXCEPINFO*,
                   UINT*) override {
        // Not every event carries an address. When the argument is null the entry is the number
        // alone, as in "103" after Quit.
        const Variant* url = params->Arg(1);
        events.push_back(std::to_string(id) + (url ? " " + url->AsText() : ""));
        // The event is recorded before the callback runs, so whatever the callback causes comes
        // later in the list.
        if (id == DISPID_DOCUMENTCOMPLETE && onDocumentComplete) onDocumentComplete();
        return S_OK;
    }
};

class PageBrowserTest : public ::testing::Test {
protected:
    // The assertions are fatal here: without a connected sink the event checks would compare
    // against an empty list, so the test body must not run.
    void SetUp() override {
        ComPtr<IConnectionPoint> point;
        ComPtr<IConnectionPointContainer> container;
        ASSERT_EQ(browser.As(&container), S_OK);
        ASSERT_EQ(
            container->FindConnectionPoint(DIID_DWebBrowserEvents2, point.ReleaseAndGetAddressOf()),
            S_OK);
        DWORD cookie = 0;
        ASSERT_EQ(point->Advise(static_cast<IDispatch*>(sink.Get()), &cookie), S_OK);
    }
    // This also runs after a test that has called Quit itself, so a second Quit has to be
    // harmless. A callback's captured locals are gone by then; the recorder calls it for
    // DocumentComplete only.
    void TearDown() override { browser->Quit(); }

    // Navigates and runs the queue; false when the page did not load.
    bool Open(const std::string& url) {
        // A refused address fails here at once, before the queue is run.
        if (FAILED(browser->Navigate(url, {}, {}, {}, {}))) return false;
        browser->RunPending();
        // A failed load shows only in the error text, as the count RunPending returns is not
        // looked at. An earlier error must therefore be gone after a good load.
        return browser->LastError().empty();
    }

    // The index counts from zero: on the demo login page 0 is the search form and 1 the login
    // form. The checks are EXPECT because gtest allows ASSERT only in functions that return void.
    ComPtr<IHTMLFormElement> Form(int index) {
        ComPtr<IUnknown> document;
        ComPtr<IHTMLDocument2> html;
        ComPtr<IHTMLElementCollection> forms;
        ComPtr<IUnknown> item;
        ComPtr<IHTMLFormElement> form;
        // The document is fetched anew on each call, so after a load this finds the forms of the
        // new page and not of the one before.
        EXPECT_EQ(browser->get_Document(document.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_EQ(document.As(&html), S_OK);
        EXPECT_EQ(html->get_forms(forms.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_EQ(forms->item(Variant::Int(index), {}, item.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_EQ(item.As(&form), S_OK);
        return form;
    }

    // The form hands out a plain IUnknown, and the query for T checks the kind of control: asking
    // for a select where the page has an input fails with the field's name.
    template <class T>
    ComPtr<T> Element(const ComPtr<IHTMLFormElement>& form, const std::string& name) {
        ComPtr<IUnknown> item;
        ComPtr<T> element;
        EXPECT_EQ(form->item(Variant::Text(name), {}, item.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_EQ(item.As(&element), S_OK) << name;
        return element;
    }

    // The login page must be the one shown. The field "mode" is left alone, so a submission
    // carries the value the page gave it.
    void FillLogin(const std::string& password) {
        const ComPtr<IHTMLFormElement> login = Form(1);
        Element<IHTMLInputElement>(login, "username")->put_value(testsupport::DemoSite::kUser);
        Element<IHTMLInputElement>(login, "password")->put_value(password);
        Element<IHTMLInputElement>(login, "remember")->put_checked(true);
        Element<IHTMLSelectElement>(login, "lang")->put_value("de");
    }

    std::string Title() {
        std::string title;
        browser->get_LocationName(&title);
        return title;
    }

    // Members are destroyed in reverse order, so the site is still there when the fixture lets go
    // of the browser.
    testsupport::DemoSite site;
    ComPtr<PageBrowser> browser = PageBrowser::Create();
    ComPtr<EventRecorder> sink{new EventRecorder()};
};

TEST_F(PageBrowserTest, PostsTheFilledLoginFormWithExactlyItsSuccessfulFields) {
    ASSERT_TRUE(Open(site.Url("/login"))) << browser->LastError();
    EXPECT_EQ(Title(), "Demo Site Login");
    FillLogin(testsupport::DemoSite::kPassword);
    ASSERT_EQ(Form(1)->submit(), S_OK);
    EXPECT_EQ(Title(), "Demo Site Login") << "a submission loads only when the queue runs";
    browser->RunPending();

    const auto posts = site.RequestsTo("POST", "/login");
    ASSERT_EQ(posts.size(), 1u);
    // The vectors are compared pair by pair, so a missing, extra, repeated or reordered field
    // fails. Four pairs come from FillLogin; mode=standard comes from the page.
    EXPECT_EQ(posts[0].fields, (Fields{{"username", "alice"},
                                       {"password", "s3cret"},
                                       {"remember", "yes"},
                                       {"mode", "standard"},
                                       {"lang", "de"}}));
    EXPECT_EQ(Title(), "Welcome");
    std::string url;
    browser->get_LocationURL(&url);
    // The form posts to its own address, so the address is the same before and after; only the
    // title tells the two pages apart.
    EXPECT_EQ(url, site.Url("/login"));
}

TEST_F(PageBrowserTest, AWrongPasswordGetsTheErrorPageAndGetFormsSendTheirQuery) {
    ASSERT_TRUE(Open(site.Url("/login")));
    FillLogin("wrong");
    Form(1)->submit();
    browser->RunPending();
    EXPECT_EQ(Title(), "Login failed");

    // The error page is now shown, so the login page has to be opened again to reach its search
    // form.
    ASSERT_TRUE(Open(site.Url("/login")));
    Element<IHTMLInputElement>(Form(0), "q")->put_value("cats & dogs");
    // Clicking the search button sends it along: it is the submitter.
    ComPtr<IUnknown> button;
    Form(0)->item(Variant::Int(1), {}, button.ReleaseAndGetAddressOf());
    ComPtr<IHTMLElement> element;
    ASSERT_EQ(button.As(&element), S_OK);
    ASSERT_EQ(element->click(), S_OK);
    browser->RunPending();
    const auto searches = site.RequestsTo("GET", "/search");
    ASSERT_EQ(searches.size(), 1u);
    // The ampersand must be escaped in the query, as in q=cats+%26+dogs; unescaped, the server
    // would see a second field. The button adds no pair of its own.
    EXPECT_EQ(searches[0].fields, (Fields{{"q", "cats & dogs"}}));
}

TEST_F(PageBrowserTest, FollowsRedirectsAfterASubmitAndForAPage) {
    ASSERT_TRUE(Open(site.Url("/signin")));
    FillLogin(testsupport::DemoSite::kPassword);
    Form(1)->submit();
    browser->RunPending();
    std::string url;
    browser->get_LocationURL(&url);
    // The address shown is where the redirect ended, not where the form was sent.
    EXPECT_EQ(url, site.Url("/welcome?user=alice"));
    EXPECT_EQ(site.RequestsTo("POST", "/signin").size(), 1u);
    EXPECT_EQ(site.RequestsTo("GET", "/welcome").size(), 1u) << "303 turns the POST into a GET";

    ASSERT_TRUE(Open(site.Url("/old-login")));
    browser->get_LocationURL(&url);
    EXPECT_EQ(url, site.Url("/login"));
}

TEST_F(PageBrowserTest, FiresEventsInOrderAndLetsASinkFillAtTheNextDocumentCompletion) {
    // The toolbar's way: navigate, then fill and submit when that document completes.
    bool pendingFill = false;
    sink->onDocumentComplete = [&] {
        if (!pendingFill) return;
        // The flag is cleared before submitting, because the answer to the submission completes as
        // a document too and would otherwise be filled again.
        pendingFill = false;
        FillLogin(testsupport::DemoSite::kPassword);
        Form(1)->submit();
    };
    ASSERT_EQ(browser->Navigate(site.Url("/login"), {}, {}, {}, {}), S_OK);
    // Setting the flag after Navigate is early enough only because the load waits for RunPending.
    pendingFill = true;
    EXPECT_TRUE(sink->events.empty()) << "nothing loads inside Navigate";
    // The submission queued from inside the callback is run by the same call: one load for the
    // login page and one for its answer.
    EXPECT_EQ(browser->RunPending(), 2);

    const std::string login = site.Url("/login");
    // Each load gives 252 and then 259. All four entries name the same address, since the form
    // posts back to the page it came from.
    EXPECT_EQ(sink->events, (std::vector<std::string>{"252 " + login, "259 " + login,
                                                      "252 " + login, "259 " + login}));
    EXPECT_EQ(Title(), "Welcome");
    EXPECT_EQ(site.RequestsTo("POST", "/login").size(), 1u);

    browser->Quit();
    EXPECT_EQ(sink->events.back(), "103");
    // After Quit even an address that loaded before is refused, with E_FAIL and not the
    // E_INVALIDARG of a bad address.
    EXPECT_EQ(browser->Navigate(login, {}, {}, {}, {}), E_FAIL);
}

TEST_F(PageBrowserTest, RefusesOtherHostsAndReportsPagesThatFailToLoad) {
    // The https entry names this computer and is still refused, so the host alone does not decide.
    for (const char* url : {"http://example.com/", "https://127.0.0.1/", "http://10.0.0.1/",
                            "ftp://127.0.0.1/", "javascript:alert(1)", "no address"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(browser->Navigate(url, {}, {}, {}, {}), E_INVALIDARG);
        EXPECT_FALSE(browser->LastError().empty());
        EXPECT_FALSE(browser->HasPending());
    }
    ASSERT_TRUE(Open(site.Url("/login")));
    sink->events.clear();
    EXPECT_FALSE(Open("file:///no/such/file.html"));
    // A load that fails gives one 271 event in place of the 252 and 259 pair.
    EXPECT_EQ(sink->events, std::vector<std::string>{"271 file:///no/such/file.html"});
    EXPECT_EQ(Title(), "Demo Site Login") << "the page shown stays";

    // A form whose action leaves this computer is not sent.
    const std::string dir = testsupport::MakeTempDir("away");
    ASSERT_TRUE(testsupport::WriteFile(
        dir + "/away.html", "<form action='http://example.com/steal'><input name=a></form>"));
    ASSERT_TRUE(Open("file://" + dir + "/away.html"));
    // The refusal comes from submit itself, before anything is queued, so no RunPending is needed
    // to see it.
    EXPECT_EQ(Form(0)->submit(), E_FAIL);
    EXPECT_FALSE(browser->HasPending());
}

// A page of the web never leads to a file of this computer: not by a redirect, not by a form
// it submits, whichever way the address is written. The user may still open one.
TEST_F(PageBrowserTest, WebPagesNeverLeadToFiles) {
    const std::string dir = testsupport::MakeTempDir("lane");
    const std::string secret = dir + "/secret.html";
    ASSERT_TRUE(testsupport::WriteFile(secret, "<title>Secret</title>"));
    const std::string fileUrl = "file://" + secret;

    httplib::Server server;
    server.set_keep_alive_timeout(1);  // stopping waits for the browser's open connections
    server.Get("/to-file", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(fileUrl, 302);
    });
    server.Get("/to-FILE", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("FILE://" + secret, 307);
    });
    server.Get("/form", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content("<form action='" + fileUrl + "'><input name=a value=1></form>",
                        "text/html");
    });
    server.Get("/post-form", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content("<form method=post action='file:" + secret + "'><input name=a></form>",
                        "text/html");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    for (const char* path : {"/to-file", "/to-FILE"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Open(base + path));
        EXPECT_NE(Title(), "Secret");
    }
    for (const char* path : {"/form", "/post-form"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(Open(base + path));
        Form(0)->submit();
        browser->RunPending();
        EXPECT_NE(Title(), "Secret");
        std::string url;
        browser->get_LocationURL(&url);
        EXPECT_EQ(url, base + path) << "the page shown stays";
    }
    EXPECT_TRUE(Open(fileUrl)) << "typed by the user";
    EXPECT_EQ(Title(), "Secret");

    server.stop();
    thread.join();
}

TEST_F(PageBrowserTest, LoadsFilePagesAndStopDropsQueuedLoads) {
    const std::string dir = testsupport::MakeTempDir("pages");
    ASSERT_TRUE(testsupport::WriteFile(dir + "/a page.html",
                                       "<title> Local </title><form action=next.html>"
                                       "<input name=x value=1></form>"));
    ASSERT_TRUE(testsupport::WriteFile(dir + "/next.html", "<p>no title</p>"));
    // The %20 must be decoded to find the file, whose name has a real space. The title is then
    // expected without its outer blanks.
    ASSERT_TRUE(Open("file://" + dir + "/a%20page.html")) << browser->LastError();
    EXPECT_EQ(Title(), "Local");
    Form(0)->submit();
    browser->RunPending();
    std::string url;
    browser->get_LocationURL(&url);
    // The relative action is resolved against the page's folder. The query stays in the address
    // but is no part of the file name looked up.
    EXPECT_EQ(url, "file://" + dir + "/next.html?x=1");
    EXPECT_EQ(Title(), url) << "a page without a title is named by its address";

    sink->events.clear();
    browser->Navigate(site.Url("/login"), {}, {}, {}, {});
    browser->Stop();
    // Stop empties the queue, so no load is run and the sink hears nothing.
    EXPECT_EQ(browser->RunPending(), 0);
    EXPECT_TRUE(sink->events.empty());
}

TEST_F(PageBrowserTest, RefusesPagesBeyondTheSizeLimitsWithAMessage) {
    const std::string dir = testsupport::MakeTempDir("large");
    // The tags add seven bytes to a text that already fills the limit, so the page is just too
    // large.
    ASSERT_TRUE(testsupport::WriteFile(
        dir + "/big.html", "<p>" + std::string(platform::html::kMaxMarkupBytes, 'x') + "</p>"));
    // Here a single attribute value is one byte over its own limit.
    ASSERT_TRUE(testsupport::WriteFile(
        dir + "/wide.html",
        "<input value=\"" + std::string(platform::html::kMaxAttributeBytes + 1, 'x') + "\">"));
    ASSERT_TRUE(Open(site.Url("/login")));
    for (const std::string page : {"big.html", "wide.html"}) {
        SCOPED_TRACE(page);
        EXPECT_FALSE(Open("file://" + dir + "/" + page));
        const std::string error = browser->LastError();
        EXPECT_TRUE(error.find(" MB") != std::string::npos ||
                    error.find(" KB") != std::string::npos)
            << "names the limit: " << error;
        EXPECT_EQ(Title(), "Demo Site Login") << "the page shown stays";
    }
}

}  // namespace
