// The toolbar in the real browser: a user types into a page and saves it, and Go & Login logs in
// to the login pages real sites make (a form built by script, a form in a frame, a token with a
// session cookie), while a frame of another site is never filled; a login saved over https is
// asked about before it goes into the same host over plain http.
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "platform/os/canonical_path.h"
#include "platform/win/private_profile.h"
#include "tests/support/build_folders.h"
#include "tests/support/demo_site.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"
#include "tests/support/imported_login.h"
#include "tests/support/message_recorder.h"
#include "tests/support/tls_login_site.h"
#include "tests/support/webkit_window.h"
#include "session_client/core_binding.h"
#include "toolbar/form_commands.h"
#include "toolbar/mf_toolbar.h"
#include "toolbar/reflection_wnd.h"
#include "session_client/shared_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <webkit2/webkit2.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/webview.h>

namespace formband {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Pair;

constexpr int kUser = 1;
constexpr int kGoAndLogin = 1;
constexpr int kFillCurrentForm = 6;

class RealBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        VC_REQUIRE_WX();
        ASSERT_TRUE(site_.Running());
        const std::string dir = testsupport::MakeTempDir("real-browser");
        path_ = dir + "/vault.spm";
        ASSERT_NO_FATAL_FAILURE(testsupport::UseProtectedDatabase(path_, key_, session_));
        testsupport::RemoveSampleWebForm(path_);
        // Logged on, as by another browser window.
        ASSERT_TRUE(StartSharedSession(kUser, key_, platform::CanonicalPath(path_)));
        const std::string settings = dir + "/VaultCore.ini";
        platform::WritePrivateProfileString("Options", "iedbpath", path_, settings);
        binding_ = std::make_unique<CoreBinding>(testsupport::BinDir() + "/", settings);

        window_ = std::make_unique<testsupport::WebKitWindow>();
        toolbar_ = new CMFToolbar(
            window_->Frame(),
            [this](CMFToolbar& t) {
                auto commands = std::make_unique<CFormCommands>(
                    t, *binding_, [](const std::string&) { return false; });
                commands_ = commands.get();
                return commands;
            },
            &CReflectionWnd::TooltipText);
        // The toolbar row above the page, as in the browser window.
        window_->Frame()->GetSizer()->Prepend(toolbar_, wxSizerFlags().Expand());
        toolbar_->SetMinSize(wxSize(-1, 30));
        toolbar_->SetMaxSize(wxSize(-1, 30));
        window_->Frame()->Layout();
        toolbar_->SetBrowser(window_->Browser());
        // As the band object does: the toolbar follows the browser's events.
        window_->OnEvent([this](platform::DISPID id) {
            if (id == platform::DISPID_NAVIGATECOMPLETE2) toolbar_->PageChanged();
            if (id == platform::DISPID_DOCUMENTCOMPLETE) toolbar_->DocumentComplete();
        });
    }
    void TearDown() override {
        if (window_) window_->OnEvent({});
        window_.reset();
        StartSharedSession(kNoUser, "", "");
    }

    int AddForm(const std::string& page) {
        const int id = vc::CreateNewObject(session_, 7, 1);
        EXPECT_GT(id, 0);
        vc::SetObjectFieldValue(session_, page, id, 1);
        vc::SetObjectFieldValue(session_, site_.Url(page), id, 100);
        vc::InsertCustomField(session_, id, testsupport::DemoSite::kUser, "username", "text", 1, 0);
        vc::InsertCustomField(session_, id, testsupport::DemoSite::kPassword, "password",
                              "password", 1, 0);
        return id;
    }
    // The web fields stored for `formId`, by name.
    std::map<std::string, std::string> StoredFields(int formId) {
        std::map<std::string, std::string> fields;
        vc::CEncryption master, builtIn;
        master.SetKey(key_);
        builtIn.SetKey(vc::BuiltInKey());
        vc::CppSQLite3DB db;
        db.Open(path_);
        for (vc::CppSQLite3Query q =
                 db.Query("SELECT field.name, object_data.value FROM field, object_data ON "
                          "field.field_id = object_data.field_id WHERE field.is_web = 1 AND "
                          "object_data.object_id = ?",
                          {formId});
             !q.AtEnd(); q.Next())
            fields[builtIn.DecryptString(q.GetText(0))] = master.DecryptString(q.GetText(1));
        return fields;
    }

    testsupport::DemoSite site_;
    std::string path_;
    std::string key_;  // the file key of path_
    vc::SessionValues session_;
    std::unique_ptr<CoreBinding> binding_;
    std::unique_ptr<testsupport::WebKitWindow> window_;
    CMFToolbar* toolbar_ = nullptr;
    CFormCommands* commands_ = nullptr;
};

TEST_F(RealBrowserTest, SaveStoresWhatTheUserTyped) {
    ASSERT_TRUE(window_->Open(site_.Url("/login")));
    window_->TypeInto("username", "alice");
    ASSERT_EQ(window_->PageScript("document.querySelector('[name=username]').value"), "alice");
    window_->TypeInto("password", "s3cret");
    {
        testsupport::DialogDriver driver;
        driver.OnDialogTitled("Save Web Form", [](wxDialog& dialog) {
            testsupport::SetText(testsupport::FindById(&dialog, 2008), "Typed login");
            testsupport::Click(testsupport::FindById(&dialog, wxID_OK));
        });
        commands_->SaveWebForm();
        driver.Verify();
    }
    ASSERT_EQ(toolbar_->PageForms().size(), 1u);
    const int id = toolbar_->PageForms()[0].id;
    EXPECT_EQ(toolbar_->PageForms()[0].name, "Typed login");
    const auto fields = StoredFields(id);
    EXPECT_EQ(fields.at("username"), "alice");
    EXPECT_EQ(fields.at("password"), "s3cret");
}

// A fill leaves the keyboard in the page, never where Enter would load the page again (the
// address bar the user was in).
TEST_F(RealBrowserTest, AFillGivesTheKeyboardToThePage) {
    auto* address = new wxTextCtrl(window_->Frame(), wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                   wxTE_PROCESS_ENTER, wxDefaultValidator, "address");
    window_->Frame()->GetSizer()->Prepend(address, wxSizerFlags().Expand());
    window_->Frame()->Layout();
    const int id = AddForm("/login");
    ASSERT_TRUE(window_->Open(site_.Url("/login")));
    address->SetFocus();
    testsupport::Pump(100);
    ASSERT_TRUE(address->HasFocus());
    commands_->RunFormAction(id, kFillCurrentForm);
    testsupport::Pump(300);
    EXPECT_EQ(window_->PageScript("document.querySelector('[name=password]').value"),
              testsupport::DemoSite::kPassword);
    EXPECT_TRUE(window_->Browser()->View()->HasFocus());
}

TEST_F(RealBrowserTest, GoAndLoginLogsInToTheLoginPagesRealSitesMake) {
    const struct {
        const char* page;
        const char* post;
    } cases[] = {
        {"/script-login", "/login"},
        {"/frame-login", "/login"},
        {"/token-login", "/token-login"},
        {"/typed-login", "/typed-login"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const int id = AddForm(c.page);
        ASSERT_TRUE(window_->Open(site_.Url("/search?q=start")));
        site_.ClearRequests();
        commands_->RunFormAction(id, kGoAndLogin);
        ASSERT_TRUE(
            testsupport::PumpUntil([&] { return !site_.RequestsTo("POST", c.post).empty(); }, 20));
        const auto posts = site_.RequestsTo("POST", c.post);
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].status, 200);
        EXPECT_THAT(posts[0].fields, Contains(Pair("username", "alice")));
        EXPECT_FALSE(commands_->Pending().set);
    }
}

// An imported login on a page whose inputs have names of the site's own: Go & Login finds them
// in the real page, and the login leaves the record holding them.
TEST_F(RealBrowserTest, AnImportedLoginLogsInOnAPageOfItsOwnNamesAndKeepsItsInputs) {
    const int id = testsupport::ImportBrowserLogin(session_, "Members", site_.Url("/member-login"),
                                                   testsupport::DemoSite::kUser,
                                                   testsupport::DemoSite::kPassword);
    ASSERT_TRUE(window_->Open(site_.Url("/search?q=start")));
    site_.ClearRequests();
    commands_->RunFormAction(id, kGoAndLogin);
    const bool posted = testsupport::PumpUntil(
        [&] { return !site_.RequestsTo("POST", "/member-login").empty(); }, 20);
    std::string seen;
    for (const auto& r : site_.Requests()) seen += r.method + " " + r.path + "; ";
    ASSERT_TRUE(posted) << seen;
    const auto posts = site_.RequestsTo("POST", "/member-login");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].status, 200);
    EXPECT_THAT(posts[0].fields,
                ::testing::IsSupersetOf({Pair("acct", "alice"), Pair("pw", "s3cret")}));
    EXPECT_THAT(StoredFields(id), ElementsAre(Pair("acct", "alice"), Pair("pw", "s3cret")));
}

TEST_F(RealBrowserTest, AFrameOfAnotherSiteIsNeitherCapturedNorFilled) {
    ASSERT_TRUE(window_->Open(site_.Url("/other-frame-login")));
    const int id = AddForm("/other-frame-login");
    site_.ClearRequests();
    commands_->RunFormAction(id, 5);  // Login Current Form
    commands_->RunFormAction(id, kFillCurrentForm);
    testsupport::Pump(1500);
    EXPECT_TRUE(site_.RequestsTo("POST", "/login").empty());
}

// Over https, with the test's own certificate: the saved origin logs in without a question
// (a box would fail the test); plain http on the same host asks, and after No that server
// receives nothing.
TEST_F(RealBrowserTest, AnHttpsLoginAsksBeforeGoingIntoPlainHttp) {
    testsupport::TlsLoginSite tls(testsupport::MakeTempDir("tls-site"));
    ASSERT_TRUE(tls.Running());
    // The certificate is the test's own making: this browser takes it.
    WebKitWebView* view = WEBKIT_WEB_VIEW(window_->Browser()->View()->GetNativeBackend());
    webkit_website_data_manager_set_tls_errors_policy(
        webkit_web_view_get_website_data_manager(view), WEBKIT_TLS_ERRORS_POLICY_IGNORE);
    const int id = vc::CreateNewObject(session_, 7, 1);
    vc::SetObjectFieldValue(session_, "TLS login", id, 1);
    vc::SetObjectFieldValue(session_, tls.TlsUrl("/login"), id, 100);
    vc::InsertCustomField(session_, id, testsupport::DemoSite::kUser, "username", "text", 1, 0);
    vc::InsertCustomField(session_, id, testsupport::DemoSite::kPassword, "password", "password", 1,
                          0);

    ASSERT_TRUE(window_->Open(tls.TlsUrl("/login")));
    commands_->RunFormAction(id, 5);  // Login Current Form
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !tls.Logins().empty(); }, 20));
    EXPECT_THAT(tls.Logins(), ElementsAre("https alice s3cret"));

    ASSERT_TRUE(window_->Open(tls.PlainUrl("/login")));
    {
        testsupport::MessageRecorder messages;
        messages.Answer(platform::IDNO);
        commands_->RunFormAction(id, 5);
        EXPECT_EQ(messages.texts(),
                  std::vector<std::string>{"This login was saved for " + tls.TlsUrl("") +
                                           ". Fill it into " + tls.PlainUrl("") + "?"});
    }
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !tls.Logins().empty(); }));
    EXPECT_EQ(window_->PageScript("document.querySelector('[name=password]').value"), "");
    EXPECT_THAT(tls.Logins(), ElementsAre("https alice s3cret"));
}

}  // namespace
}  // namespace formband
