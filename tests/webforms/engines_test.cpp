// Filling and capturing on both engines of the browser interfaces: the same stored form, the same
// exports, each login page of the demo site on every engine that can show it (a page that needs
// scripts, frames or cookies is the WebKit engine's alone).
#include "page_browser/page_browser.h"
#include "tests/support/demo_site.h"
#include "tests/support/webkit_window.h"
#include "tests/webforms/web_form_fixture.h"

#include <gmock/gmock.h>

#include <chrono>
#include <memory>

namespace {

using ::testing::Contains;
using ::testing::Pair;
using webformtest::WebFormTest;

enum class Engine { Headless, WebKit };

// One browser of either engine, with a way to wait for what it loads.
class Browser {
public:
    virtual ~Browser() = default;
    virtual platform::IWebBrowser2* Get() = 0;
    // Opens `url` and waits for its document.
    virtual bool Open(const std::string& url) = 0;
    // Lets the page's forms settle (a script that builds one) or a submission load.
    virtual void Settle(const std::function<bool()>& done) = 0;
};

class HeadlessBrowser final : public Browser {
public:
    platform::IWebBrowser2* Get() override { return browser_.Get(); }
    bool Open(const std::string& url) override {
        if (platform::FAILED(browser_->Navigate(url, {}, {}, {}, {}))) return false;
        browser_->RunPending();
        return browser_->LastError().empty();
    }
    void Settle(const std::function<bool()>&) override { browser_->RunPending(); }
    ~HeadlessBrowser() override { browser_->Quit(); }

private:
    platform::ComPtr<platform::PageBrowser> browser_ = platform::PageBrowser::Create();
};

class WebKitBrowser final : public Browser {
public:
    platform::IWebBrowser2* Get() override { return window_.Browser(); }
    bool Open(const std::string& url) override { return window_.Open(url); }
    // Waits for `done`, then for the page it led to.
    void Settle(const std::function<bool()>& done) override {
        testsupport::PumpUntil(done, 10);
        testsupport::PumpUntil([&] { return !window_.Browser()->View()->IsBusy(); }, 10);
    }

private:
    testsupport::WebKitWindow window_;
};

class EnginesTest : public WebFormTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override {
        WebFormTest::SetUp();
        if (GetParam() == Engine::WebKit) {
            VC_REQUIRE_WX();
            engine_.reset(new WebKitBrowser());
        } else {
            engine_.reset(new HeadlessBrowser());
        }
    }
    void TearDown() override {
        engine_.reset();
        WebFormTest::TearDown();
    }
    // How many forms the page shown has.
    int32_t FormCount() {
        platform::ComPtr<platform::IUnknown> unknown;
        platform::ComPtr<platform::IHTMLDocument2> document;
        platform::ComPtr<platform::IHTMLElementCollection> forms;
        int32_t count = 0;
        if (platform::SUCCEEDED(engine_->Get()->get_Document(unknown.ReleaseAndGetAddressOf())) &&
            platform::SUCCEEDED(unknown.As(&document)) &&
            platform::SUCCEEDED(document->get_forms(forms.ReleaseAndGetAddressOf())))
            forms->get_length(&count);
        return count;
    }
    void FillAndSubmit(int formId) {
        GetWebFormData(engine_->Get(), formId, 1, path_, webformtest::kMasterKey, 1);
    }

    testsupport::DemoSite site_;
    std::unique_ptr<Browser> engine_;
};

TEST_P(EnginesTest, LogsInToEachLoginPageItCanShow) {
    const struct {
        const char* page;
        const char* post;       // where the login goes; "" for none at all
        int status;             // what the site answers it with
        bool needsRealBrowser;  // scripts, frames or cookies
    } cases[] = {
        {"/login", "/login", 200, false},
        {"/signin", "/signin", 303, false},
        {"/script-login", "/login", 200, true},
        {"/frame-login", "/login", 200, true},
        {"/token-login", "/token-login", 200, true},
        {"/typed-login", "/typed-login", 200, true},
        {"/other-frame-login", "", 0, false},
    };
    for (const auto& c : cases) {
        if (c.needsRealBrowser && GetParam() == Engine::Headless) continue;
        SCOPED_TRACE(c.page);
        const int id = AddWebForm(c.page, site_.Url(c.page),
                                  {{"username", testsupport::DemoSite::kUser, "text"},
                                   {"password", testsupport::DemoSite::kPassword, "password"},
                                   {"token", "a stale token", "hidden"}});
        ASSERT_TRUE(engine_->Open(site_.Url(c.page)));
        // A page that builds its form by script gets the time to do so.
        engine_->Settle([&] { return FormCount() > 0; });
        site_.ClearRequests();
        FillAndSubmit(id);
        if (!*c.post) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
            engine_->Settle([&] { return std::chrono::steady_clock::now() > until; });
            EXPECT_TRUE(site_.RequestsTo("POST", "/login").empty());
            continue;
        }
        engine_->Settle([&] { return !site_.RequestsTo("POST", c.post).empty(); });
        const auto posts = site_.RequestsTo("POST", c.post);
        std::string seen;
        for (const auto& request : site_.Requests())
            seen += request.method + " " + request.path + "; ";
        ASSERT_EQ(posts.size(), 1u) << seen;
        EXPECT_EQ(posts[0].status, c.status);
        EXPECT_THAT(posts[0].fields, Contains(Pair("username", "alice")));
        EXPECT_THAT(posts[0].fields, Contains(Pair("password", "s3cret")));
        // A page's fresh token is never replaced by a stored one.
        for (const auto& [name, value] : posts[0].fields) EXPECT_NE(value, "a stale token");
        // Nothing but the login was sent.
        for (const auto& request : site_.Requests())
            EXPECT_TRUE(request.method == "GET" || request.path == c.post) << request.path;
    }
}

TEST_P(EnginesTest, CapturesWhatWasTypedAndFillsItBack) {
    ASSERT_TRUE(engine_->Open(site_.Url("/login")));
    // What the user typed, set the way each engine's page takes it.
    auto input = [&](const std::string& name) {
        platform::ComPtr<platform::IUnknown> unknown, item, control;
        platform::ComPtr<platform::IHTMLDocument2> document;
        platform::ComPtr<platform::IHTMLElementCollection> forms;
        platform::ComPtr<platform::IHTMLFormElement> form;
        platform::ComPtr<platform::IHTMLInputElement> found;
        engine_->Get()->get_Document(unknown.ReleaseAndGetAddressOf());
        unknown.As(&document);
        document->get_forms(forms.ReleaseAndGetAddressOf());
        forms->item(platform::Variant::Text("login"), {}, item.ReleaseAndGetAddressOf());
        item.As(&form);
        form->item(platform::Variant::Text(name), {}, control.ReleaseAndGetAddressOf());
        control.As(&found);
        return found;
    };
    input("username")->put_value("bob");
    input("password")->put_value("pa'ss\"word");
    const int id = AddWebForm("Demo", site_.Url("/login"));
    GetWebFormData(engine_->Get(), id, 0, path_, webformtest::kMasterKey, 0);
    EXPECT_THAT(Fields(id), Contains(::testing::Field(&vc::WebFormField::value, "pa'ss\"word")));

    ASSERT_TRUE(engine_->Open(site_.Url("/login")));
    GetWebFormData(engine_->Get(), id, 1, path_, webformtest::kMasterKey, 0);
    std::string user, password;
    input("username")->get_value(&user);
    input("password")->get_value(&password);
    EXPECT_EQ(user, "bob");
    EXPECT_EQ(password, "pa'ss\"word");
}

// Both engines' page objects answer the same: which interfaces each object has, and what a
// collection's item() finds for each way of asking.
TEST_P(EnginesTest, PageObjectsAnswerInterfacesAndItemsAlike) {
    using namespace platform;
    ASSERT_TRUE(engine_->Open(site_.Url("/login")));
    ComPtr<IUnknown> unknown;
    ComPtr<IHTMLDocument2> document;
    ComPtr<IHTMLElementCollection> forms;
    ASSERT_EQ(engine_->Get()->get_Document(unknown.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(unknown.As(&document), S_OK);
    ASSERT_EQ(document->get_forms(forms.ReleaseAndGetAddressOf()), S_OK);
    int32_t count = 0;
    ASSERT_EQ(forms->get_length(&count), S_OK);
    ASSERT_EQ(count, 2);  // a search form, then the login form

    // What each object offers: its own interfaces and IUnknown, nothing else; a refusal leaves
    // no pointer behind.
    const auto offers = [](IUnknown* object, const IID& iid) {
        void* out = reinterpret_cast<void*>(object);
        const HRESULT hr = object->QueryInterface(iid, &out);
        if (hr != S_OK) {
            EXPECT_EQ(out, nullptr);
            return false;
        }
        static_cast<IUnknown*>(out)->Release();
        return true;
    };
    EXPECT_TRUE(offers(document.Get(), IID_IUnknown));
    EXPECT_TRUE(offers(document.Get(), IID_IHTMLDocument2));
    EXPECT_FALSE(offers(document.Get(), IID_IHTMLElement));
    EXPECT_TRUE(offers(forms.Get(), IID_IHTMLElementCollection));
    EXPECT_FALSE(offers(forms.Get(), IID_IHTMLDocument2));
    EXPECT_EQ(forms->QueryInterface(IID_IUnknown, nullptr), E_POINTER);

    // item(): a number as the name or as the index, a name or id; out of range and unknown
    // names find nothing; a question of another type is refused.
    struct Ask {
        Variant name;
        Variant index;
        HRESULT answer;
    };
    const Ask asks[] = {
        {Variant::Int(0), {}, S_OK},
        {{}, Variant::Int(0), S_OK},
        {Variant::Int(1), {}, S_OK},
        {Variant::Int(2), {}, S_FALSE},
        {Variant::Text("login"), {}, S_OK},
        {Variant::Int(-1), {}, S_FALSE},
        {Variant::Text("no such form"), {}, S_FALSE},
        {Variant::Bool(true), {}, E_INVALIDARG},
        {{}, {}, E_INVALIDARG},
    };
    for (const Ask& ask : asks) {
        ComPtr<IUnknown> item;
        EXPECT_EQ(forms->item(ask.name, ask.index, item.ReleaseAndGetAddressOf()), ask.answer);
        EXPECT_EQ(item.Get() != nullptr, ask.answer == S_OK);
    }
    EXPECT_EQ(forms->item(Variant::Int(0), {}, nullptr), E_POINTER);

    ComPtr<IUnknown> formItem;
    ComPtr<IHTMLFormElement> form;
    ASSERT_EQ(forms->item(Variant::Text("login"), {}, formItem.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(formItem.As(&form), S_OK);
    EXPECT_TRUE(offers(form.Get(), IID_IHTMLElement));
    EXPECT_FALSE(offers(form.Get(), IID_IHTMLInputElement));
    EXPECT_FALSE(offers(form.Get(), IID_IHTMLSelectElement));

    // The form's own item(): the same rules over its inputs.
    ComPtr<IUnknown> byName;
    ComPtr<IUnknown> byPosition;
    ASSERT_EQ(form->item(Variant::Text("username"), {}, byName.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_TRUE(offers(byName.Get(), IID_IHTMLInputElement));
    EXPECT_FALSE(offers(byName.Get(), IID_IHTMLFormElement));
    EXPECT_FALSE(offers(byName.Get(), IID_IHTMLSelectElement));
    ComPtr<IHTMLInputElement> input;
    ASSERT_EQ(byName.As(&input), S_OK);
    std::string name;
    EXPECT_EQ(input->get_name(&name), S_OK);
    EXPECT_EQ(name, "username");
    ComPtr<IUnknown> list;
    ASSERT_EQ(form->item(Variant::Text("lang"), {}, list.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_TRUE(offers(list.Get(), IID_IHTMLSelectElement));
    EXPECT_FALSE(offers(list.Get(), IID_IHTMLInputElement));
    EXPECT_EQ(form->item({}, Variant::Int(0), byPosition.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(form->item(Variant::Int(99), {}, byPosition.ReleaseAndGetAddressOf()), S_FALSE);
    EXPECT_EQ(form->item(Variant::Text("nothing here"), {}, byPosition.ReleaseAndGetAddressOf()),
              S_FALSE);
    EXPECT_EQ(form->item(Variant::Bool(false), {}, byPosition.ReleaseAndGetAddressOf()),
              E_INVALIDARG);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, EnginesTest,
                         ::testing::Values(Engine::Headless, Engine::WebKit), [](const auto& info) {
                             return info.param == Engine::WebKit ? "WebKit" : "Headless";
                         });

}  // namespace
