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

INSTANTIATE_TEST_SUITE_P(BothEngines, EnginesTest,
                         ::testing::Values(Engine::Headless, Engine::WebKit), [](const auto& info) {
                             return info.param == Engine::WebKit ? "WebKit" : "Headless";
                         });

}  // namespace
