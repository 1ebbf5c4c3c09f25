// Filling and logging in from the toolbar, with the real core library on a real database: the
// page browser shows the demo site, its events reach the toolbar, and the site must receive
// what the toolbar filled in. A new window is a real second browser process (bin/PageBrowser
// with the registered toolbar).
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "core/webforms/web_form_store.h"
#include "core/dialogs/webforms/web_forms_dlg.h"
#include "page_browser/page_browser.h"
#include "platform/os/canonical_path.h"
#include "platform/win/private_profile.h"
#include "tests/support/build_folders.h"
#include "tests/support/demo_site.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"
#include "tests/support/imported_login.h"
#include "tests/support/message_recorder.h"
#include "tests/support/run_program.h"
#include "tests/toolbar/popup_menus.h"
#include "toolbar/browser_window.h"
#include "session_client/core_binding.h"
#include "toolbar/form_commands.h"
#include "session_client/form_lists.h"
#include "toolbar/identifiers.h"
#include "toolbar/mf_toolbar.h"
#include "toolbar/reflection_wnd.h"
#include "session_client/settings.h"
#include "session_client/shared_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

extern char** environ;

namespace formband {
namespace {

using platform::ComPtr;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

constexpr int kUser = 1;

// Hands the browser's NavigateComplete2 and DocumentComplete to the toolbar, as the band
// object does.
class EventForwarder final : public platform::RefCountedObject<platform::IDispatch> {
public:
    explicit EventForwarder(CMFToolbar* toolbar) : toolbar_(toolbar) {}
    platform::HRESULT QueryInterface(platform::REFIID riid, void** out) override {
        *out = nullptr;
        if (!(riid == platform::IID_IUnknown) && !(riid == platform::IID_IDispatch))
            return platform::E_NOINTERFACE;
        AddRef();
        *out = static_cast<platform::IDispatch*>(this);
        return platform::S_OK;
    }
    platform::HRESULT GetTypeInfoCount(platform::UINT* count) override {
        *count = 0;
        return platform::S_OK;
    }
    platform::HRESULT GetTypeInfo(platform::UINT, platform::LCID, platform::ITypeInfo**) override {
        return platform::E_NOTIMPL;
    }
    platform::HRESULT GetIDsOfNames(platform::REFIID, const std::string*, platform::UINT,
                                    platform::LCID, platform::DISPID*) override {
        return platform::E_NOTIMPL;
    }
    platform::HRESULT Invoke(platform::DISPID id, platform::REFIID, platform::LCID, platform::WORD,
                             platform::DISPPARAMS*, platform::Variant*, platform::EXCEPINFO*,
                             platform::UINT*) override {
        if (id == platform::DISPID_NAVIGATECOMPLETE2) toolbar_->PageChanged();
        if (id == platform::DISPID_DOCUMENTCOMPLETE) toolbar_->DocumentComplete();
        return platform::S_OK;
    }

private:
    CMFToolbar* toolbar_;
};

class FormCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        VC_REQUIRE_DISPLAY_FOR(testsupport::StartWx(), "no display (use xvfb-run)");
        ASSERT_TRUE(site_.Running());
        dir_ = testsupport::MakeTempDir("form-commands");
        path_ = dir_ + "/vault.spm";
        ASSERT_NO_FATAL_FAILURE(testsupport::UseProtectedDatabase(path_, key_, session_));
        testsupport::RemoveSampleWebForm(path_);

        // Logged on, as by another browser window.
        ASSERT_TRUE(StartSharedSession(kUser, key_, platform::CanonicalPath(path_)));
        settings_ = dir_ + "/VaultCore.ini";
        platform::WritePrivateProfileString("Options", "iedbpath", path_, settings_);
        binding_ = std::make_unique<CoreBinding>(testsupport::BinDir() + "/", settings_);

        frame_ = new wxFrame(nullptr, wxID_ANY, "browser", wxPoint(80, 80), wxSize(700, 120));
        frame_->Show();
        browser_ = platform::PageBrowser::Create();
    }
    void TearDown() override {
        if (browser_) browser_->Quit();
        if (frame_) frame_->Destroy();
        testsupport::Pump(50);
        StartSharedSession(kNoUser, "", "");
    }

    // The toolbar of the browser window; new windows are recorded, not opened, unless
    // `openWindow` says otherwise.
    CMFToolbar& MakeToolbar(CFormCommands::WindowOpener openWindow = {}) {
        if (!openWindow)
            openWindow = [this](const std::string& address) {
                opened_.push_back(address);
                return true;
            };
        toolbar_ = new CMFToolbar(
            frame_,
            [this, openWindow](CMFToolbar& t) {
                auto commands = std::make_unique<CFormCommands>(t, *binding_, openWindow);
                commands_ = commands.get();
                return commands;
            },
            &CReflectionWnd::TooltipText);
        toolbar_->SetBrowser(browser_.Get());
        ComPtr<platform::IConnectionPointContainer> container;
        ComPtr<platform::IConnectionPoint> point;
        EXPECT_EQ(browser_.As(&container), platform::S_OK);
        container->FindConnectionPoint(platform::DIID_DWebBrowserEvents2,
                                       point.ReleaseAndGetAddressOf());
        platform::DWORD cookie = 0;
        forwarder_ = ComPtr<EventForwarder>(new EventForwarder(toolbar_));
        point->Advise(static_cast<platform::IDispatch*>(forwarder_.Get()), &cookie);
        frame_->Layout();
        return *toolbar_;
    }

    void Exec(const std::string& sql, const vc::SqlParams& params = {}) {
        vc::CppSQLite3DB db;
        db.Open(path_);
        db.Execute(sql, params);
    }

    // A web form for `url` holding the demo site's user name and password.
    int AddForm(const std::string& name, const std::string& url,
                const std::string& user = testsupport::DemoSite::kUser) {
        const int id = vc::CreateNewObject(session_, 7, 1);
        EXPECT_GT(id, 0);
        vc::SetObjectFieldValue(session_, name, id, 1);
        vc::SetObjectFieldValue(session_, url, id, 100);
        EXPECT_GT(vc::InsertCustomField(session_, id, user, "username", "text", 1, 0), 0);
        EXPECT_GT(vc::InsertCustomField(session_, id, testsupport::DemoSite::kPassword, "password",
                                        "password", 1, 0),
                  0);
        // In the database the core library's session points at.
        vc::CppSQLite3DB db;
        db.Open(session_.databasePath);
        db.Execute("INSERT INTO webform_param (object_id, user_id) VALUES (?, ?)", {id, kUser});
        return id;
    }

    // Opens `url` in the browser and lets every load (and what the toolbar queues) run.
    void Open(const std::string& url) {
        ASSERT_EQ(browser_->Navigate(url, {}, {}, {}, {}), platform::S_OK);
        browser_->RunPending();
        ASSERT_EQ(browser_->LastError(), "");
    }

    // The value of the shown page's input named `name` (the first one).
    std::string InputValue(const std::string& name) {
        ComPtr<platform::IUnknown> document;
        ComPtr<platform::IHTMLDocument2> html;
        ComPtr<platform::IHTMLElementCollection> forms;
        browser_->get_Document(document.ReleaseAndGetAddressOf());
        document.As(&html);
        int32_t count = 0;
        if (!html || platform::FAILED(html->get_forms(forms.ReleaseAndGetAddressOf()))) return "";
        forms->get_length(&count);
        for (int32_t f = 0; f < count; ++f) {
            ComPtr<platform::IUnknown> item;
            ComPtr<platform::IHTMLFormElement> form;
            forms->item(platform::Variant::Int(f), {}, item.ReleaseAndGetAddressOf());
            item.As(&form);
            ComPtr<platform::IUnknown> control;
            ComPtr<platform::IHTMLInputElement> input;
            form->item(platform::Variant::Text(name), {}, control.ReleaseAndGetAddressOf());
            if (control && platform::SUCCEEDED(control.As(&input)) && input) {
                std::string value;
                input->get_value(&value);
                return value;
            }
        }
        return "";
    }

    std::string Location() {
        std::string url;
        browser_->get_LocationURL(&url);
        return url;
    }

    static std::vector<std::string> Names(const std::vector<FormEntry>& forms) {
        std::vector<std::string> names;
        for (const auto& f : forms) names.push_back(f.name);
        return names;
    }

    testsupport::DemoSite site_;
    std::string dir_, path_, settings_;
    std::string key_;  // the file key of path_
    vc::SessionValues session_;
    std::unique_ptr<CoreBinding> binding_;
    wxFrame* frame_ = nullptr;
    CMFToolbar* toolbar_ = nullptr;
    CFormCommands* commands_ = nullptr;
    ComPtr<platform::PageBrowser> browser_;
    ComPtr<EventForwarder> forwarder_;
    std::vector<std::string> opened_;
};

// --- The Fill button ---------------------------------------------------------------------------

// The first Save in a browser that has no passwords file yet leads to one (the chooser) and
// not to a box that only says there is none; Cancel there ends the Save quietly.
TEST_F(FormCommandsTest, TheFirstSaveWithoutADatabaseOffersToOpenOrCreateOne) {
    const std::string settings = dir_ + "/First.ini";
    binding_ = std::make_unique<CoreBinding>(testsupport::BinDir() + "/", settings);
    CMFToolbar& toolbar = MakeToolbar();
    Open(site_.Url("/login"));
    testsupport::DialogDriver driver;
    driver.OnDialogTitled(kProgramTitle, [](wxDialog& dialog) {
        EXPECT_NE(testsupport::FindByLabel(&dialog, "&Open a passwords file…"), nullptr);
        EXPECT_NE(testsupport::FindByLabel(&dialog, "&Create a new passwords file…"), nullptr);
        testsupport::ExpectScreenshot(&dialog, "no_database_chooser.png");
        testsupport::Click(testsupport::FindById(&dialog, wxID_CANCEL));
    });
    EXPECT_TRUE(toolbar.Dispatch(ID_SAVE));
    driver.Verify();
    EXPECT_EQ(binding_->DatabasePath(), "");
}

TEST_F(FormCommandsTest, FillButtonFollowsTheFormsStoredForThePage) {
    AddForm("Elsewhere", "https://other.example/login");
    CMFToolbar& toolbar = MakeToolbar();
    EXPECT_EQ(Names(toolbar.AllForms()), std::vector<std::string>{"Elsewhere"});

    // No form for this site: no Fill button.
    Open(site_.Url("/login"));
    EXPECT_EQ(toolbar.GetToolPos(ID_FILL), wxNOT_FOUND);

    // One form: its name on the button; a click fills the page without sending it.
    const int demo = AddForm("demo login", site_.Url("/login"));
    Open(site_.Url("/login"));
    ASSERT_NE(toolbar.FindById(ID_FILL), nullptr);
    EXPECT_EQ(toolbar.FindById(ID_FILL)->GetLabel(), "demo login");
    EXPECT_EQ(toolbar.FindById(ID_FILL)->GetKind(), wxITEM_NORMAL);
    site_.ClearRequests();
    ASSERT_TRUE(toolbar.Dispatch(ID_FILL));
    EXPECT_EQ(browser_->RunPending(), 0);
    EXPECT_THAT(site_.Requests(), IsEmpty());
    EXPECT_EQ(InputValue("username"), "alice");
    EXPECT_EQ(InputValue("password"), "s3cret");

    // Two forms: "Fill" with a drop-down of both, sorted without regard to case; choosing one
    // fills it, again without sending.
    const int other = AddForm("Demo admin", site_.Url("/login"), "admin");
    Open(site_.Url("/login"));
    ASSERT_NE(toolbar.FindById(ID_FILL), nullptr);
    EXPECT_EQ(toolbar.FindById(ID_FILL)->GetLabel(), "Fill");
    EXPECT_EQ(toolbar.FindById(ID_FILL)->GetKind(), wxITEM_DROPDOWN);
    ASSERT_EQ(toolbar.PageForms().size(), 2u);
    EXPECT_EQ(toolbar.PageForms()[0].id, other);
    EXPECT_EQ(toolbar.PageForms()[1].id, demo);
    EXPECT_EQ(Names(toolbar.PageForms()), (std::vector<std::string>{"Demo admin", "demo login"}));
    site_.ClearRequests();
    ASSERT_TRUE(toolbar.Dispatch(ID_FIRST_PAGE_FORM));
    EXPECT_EQ(browser_->RunPending(), 0);
    EXPECT_THAT(site_.Requests(), IsEmpty());
    EXPECT_EQ(InputValue("username"), "admin");
    // The web forms menu's list holds all three, also sorted.
    commands_->RefillAllForms();
    EXPECT_EQ(Names(toolbar.AllForms()),
              (std::vector<std::string>{"Demo admin", "demo login", "Elsewhere"}));
}

// --- Form actions ------------------------------------------------------------------------------

TEST_F(FormCommandsTest, GoAndLoginFromTheContextMenuFillsAndSubmitsOnceThePageIsThere) {
    const int id = AddForm("Demo", site_.Url("/login"));
    CMFToolbar& toolbar = MakeToolbar();
    Open(site_.Url("/search?q=start"));
    site_.ClearRequests();

    // Right-click the form in the web forms menu, then "Go && Login".
    {
        toolbartest::PopupMenus menus(&toolbar);
        menus.Then(
            [](wxMenu& menu) { toolbartest::PopupMenus::ClickItem(menu, 2, wxMOUSE_BTN_RIGHT); });
        menus.Then([](wxMenu& menu) {
            EXPECT_EQ(menu.FindItemByPosition(0)->GetItemLabelText(), "Go & Login");
            toolbartest::PopupMenus::ClickItem(menu, 0, wxMOUSE_BTN_LEFT);
        });
        wxCommandEvent click(wxEVT_TOOL, ID_WEB_FORMS);
        click.SetEventObject(&toolbar);
        toolbar.ProcessWindowEvent(click);
        testsupport::Pump(100);
    }
    ASSERT_EQ(toolbar.ContextFormId(), id);

    // Nothing is sent before the page has loaded; then the login goes out.
    EXPECT_THAT(site_.Requests(), IsEmpty());
    EXPECT_TRUE(commands_->Pending().set);
    browser_->RunPending();
    const auto posts = site_.RequestsTo("POST", "/login");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_THAT(posts[0].fields,
                ::testing::IsSupersetOf({Pair("username", "alice"), Pair("password", "s3cret")}));
    std::string title;
    browser_->get_LocationName(&title);
    EXPECT_EQ(title, "Welcome");
    EXPECT_FALSE(commands_->Pending().set);
}

// An imported login knows no input names: Go && Login finds the page's own user-name and
// password inputs, and the login leaves the record holding them, as a captured form.
TEST_F(FormCommandsTest, AnImportedLoginLogsInOnAPageOfItsOwnNamesAndKeepsItsInputs) {
    const int id = testsupport::ImportBrowserLogin(session_, "Members", site_.Url("/member-login"),
                                                   testsupport::DemoSite::kUser,
                                                   testsupport::DemoSite::kPassword);
    MakeToolbar();
    Open(site_.Url("/search?q=start"));
    site_.ClearRequests();
    commands_->RunFormAction(id, 1);  // Go && Login
    browser_->RunPending();
    const auto posts = site_.RequestsTo("POST", "/member-login");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].status, 200);
    EXPECT_THAT(posts[0].fields,
                ::testing::IsSupersetOf({Pair("acct", "alice"), Pair("pw", "s3cret")}));
    // The search form before the login form was not sent.
    EXPECT_THAT(site_.RequestsTo("GET", "/search"), IsEmpty());

    std::vector<vc::WebFormField> fields;
    vc::ReadWebFormFields(id, path_, key_, &fields);
    std::vector<std::string> stored;
    for (const auto& f : fields) stored.push_back(f.name + " " + f.type + " " + f.value);
    EXPECT_THAT(stored, ElementsAre("acct text alice", "pw password s3cret"));
}

// "Edit..." opens the web forms manager; "Go && Fill" picked there goes to the form's address
// and fills it (without sending) once the page is there. A form deleted there leaves the menu.
TEST_F(FormCommandsTest, TheWebFormsManagersChoiceIsCarriedOut) {
    const int demo = AddForm("Demo", site_.Url("/login"));
    const int old = AddForm("Old", "https://old.example/login");
    CMFToolbar& toolbar = MakeToolbar();
    Open(site_.Url("/search?q=start"));
    site_.ClearRequests();
    // The administrator's rights, as the logon leaves them.
    std::fill(std::begin(SharedSession().rights), std::end(SharedSession().rights), 1);

    testsupport::DialogDriver driver;
    driver.OnMessage("delete the object ''Old''", wxID_YES);
    driver.OnDialogTitled("WebForms", [](wxDialog& dlg) {
        auto* list = testsupport::Find<wxListCtrl>(&dlg, vc::CWebFormsListCtrl::IDC);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItemCount(), 2);
        testsupport::SelectListItem(list, 1);
        testsupport::Click(testsupport::FindById(&dlg, vc::CWebFormsDlg::IDC_DELETE));
        testsupport::SelectListItem(list, 0);
        wxCommandEvent pick(wxEVT_MENU, vc::CWebFormsDlg::ID_GO_AND_FILL);
        dlg.ProcessWindowEvent(pick);
    });
    ASSERT_TRUE(toolbar.Dispatch(ID_EDIT_FORMS));
    driver.Verify();
    EXPECT_EQ(Names(toolbar.AllForms()), std::vector<std::string>{"Demo"});
    EXPECT_NE(toolbar.AllForms().front().id, old);
    EXPECT_TRUE(commands_->Pending().set);
    EXPECT_EQ(commands_->Pending().formId, demo);
    browser_->RunPending();
    EXPECT_EQ(Location(), site_.Url("/login"));
    EXPECT_EQ(InputValue("username"), "alice");
    EXPECT_THAT(site_.RequestsTo("POST", "/login"), IsEmpty());
}

TEST_F(FormCommandsTest, WaitingCredentialsGoOnlyIntoAPageOfTheForm) {
    const int id = AddForm("Demo", site_.Url("/login"));
    MakeToolbar();
    // A blank window has no current form to log in to.
    EXPECT_FALSE(commands_->GoOrFill(id, true, true));

    // Go && Login, but before the form's page loads the user opens a page of no site.
    Open(site_.Url("/search?q=x"));
    commands_->RunFormAction(id, 1);
    ASSERT_TRUE(commands_->Pending().set);
    const std::string page = dir_ + "/local.html";
    ASSERT_TRUE(testsupport::WriteFile(
        page,
        "<form action=/login method=post><input name=username><input type=password "
        "name=password></form>"));
    browser_->Stop();
    Open("file://" + page);
    EXPECT_FALSE(commands_->Pending().set) << "the waiting fill is used up";
    EXPECT_EQ(InputValue("username"), "");
    EXPECT_EQ(InputValue("password"), "");

    // A new window's login waits past such a page for one of the form's own.
    commands_->OpenNewWindow(site_.Url("/login"), 4, id);
    Open("file://" + page);
    EXPECT_EQ(SharedSession().pendingAction, 4);
    EXPECT_EQ(InputValue("password"), "");
    site_.ClearRequests();
    Open(site_.Url("/login"));
    EXPECT_EQ(SharedSession().pendingAction, -1);
    EXPECT_EQ(SharedSession().pendingFormId, -1);
    EXPECT_EQ(site_.RequestsTo("POST", "/login").size(), 1u);
}

// What waits for a page belongs to the session that asked for it, for a page load's time.
TEST_F(FormCommandsTest, WaitingLoginsDieWithTheirSessionAndTheirTime) {
    const int id = AddForm("Demo", site_.Url("/login"));
    MakeToolbar();
    const auto lockInAnotherProcess = [&] {
        const testsupport::ProgramRun run =
            testsupport::RunProgram(testsupport::BinDir() + "/toolbar_session_tool",
                                    {testsupport::BinDir() + "/", settings_, "lock"});
        ASSERT_EQ(run.status, 0) << run.err;
    };
    const auto logOnAgain = [&] {
        ASSERT_TRUE(StartSharedSession(kUser, key_, platform::CanonicalPath(path_)));
    };
    const struct {
        const char* what;
        std::function<void()> meanwhile;
    } kCases[] = {
        // This window's own Go && Login waits too, then the lock.
        {"Lock in another browser process",
         [&] {
             commands_->GoOrFill(id, false, true);
             lockInAnotherProcess();
         }},
        {"Lock elsewhere, then a new logon",
         [&] {
             commands_->GoOrFill(id, false, true);
             lockInAnotherProcess();
             logOnAgain();
         }},
        {"older than its time limit", [&] { SharedSession().pendingSince -= 61 * 1000; }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        logOnAgain();
        Open(site_.Url("/search?q=x"));
        // A waiting new-window login.
        commands_->OpenNewWindow(site_.Url("/login"), 4, id);
        ASSERT_EQ(SharedSession().pendingAction, 4);
        c.meanwhile();
        site_.ClearRequests();
        Open(site_.Url("/login"));
        browser_->RunPending();
        EXPECT_THAT(site_.RequestsTo("POST", "/login"), IsEmpty());
        EXPECT_EQ(InputValue("password"), "");
        EXPECT_EQ(SharedSession().pendingAction, -1) << "dropped, not kept for a later page";
        EXPECT_FALSE(commands_->Pending().set);
    }

    // Nobody logged on: a waiting login that is otherwise in order fills nothing either.
    logOnAgain();
    commands_->OpenNewWindow(site_.Url("/login"), 4, id);
    SharedSession().userId = kNoUser;
    site_.ClearRequests();
    Open(site_.Url("/login"));
    EXPECT_THAT(site_.RequestsTo("POST", "/login"), IsEmpty());
    EXPECT_EQ(InputValue("password"), "");
}

// The shared session is one on one file: a window on another database does not fill with the
// first file's key, but logs on to its own file and fills with that file's key.
TEST_F(FormCommandsTest, AWindowOnAnotherDatabaseFillsWithThatFilesKey) {
    const std::string other = dir_ + "/other.spm";
    const std::string otherKey = "the other file's key";
    ASSERT_NO_FATAL_FAILURE(testsupport::MakeTemplateCopy(other));
    testsupport::RemoveSampleWebForm(other);
    {
        vc::CEncryption cipher;
        cipher.SetKey(otherKey);
        vc::CppSQLite3DB db;
        db.Open(other);
        db.Execute("UPDATE user SET check_string = ? WHERE user_id = ?",
                   {cipher.EncryptString(vc::CheckPhrase()), kUser});
    }
    session_.databasePath = other;
    session_.masterKey = otherKey;
    AddForm("Other file's login", site_.Url("/login"));

    // This window works on the other file; the shared session is the first file's.
    platform::WritePrivateProfileString("Options", "iedbpath", other, settings_);
    binding_ = std::make_unique<CoreBinding>(testsupport::BinDir() + "/", settings_);
    EXPECT_FALSE(binding_->IsLoggedOn());
    CMFToolbar& toolbar = MakeToolbar();
    Open(site_.Url("/login"));
    ASSERT_NE(toolbar.FindById(ID_FILL), nullptr);

    testsupport::DialogDriver driver;
    driver.OnDialogTitled("Log On to Zorvane (other.spm)", [&](wxDialog& dialog) {
        auto* password = dynamic_cast<wxTextCtrl*>(testsupport::FindById(&dialog, 1039));
        ASSERT_NE(password, nullptr);
        password->SetValue(otherKey);
        testsupport::Click(testsupport::FindById(&dialog, wxID_OK));
    });
    ASSERT_TRUE(toolbar.Dispatch(ID_FILL));
    driver.Verify();
    EXPECT_EQ(binding_->MasterKey(), testsupport::FileKeyOf(other, kUser, otherKey))
        << "the logon moved the user to a file key";
    EXPECT_EQ(InputValue("username"), "alice");
    EXPECT_EQ(InputValue("password"), "s3cret") << "deciphered with this file's key";
}

TEST(BrowserWindow, OnlyWebPagesAndFilesAreOpened) {
    const struct {
        const char* address;
        bool opened;
    } kCases[] = {
        {"http://example.com/login", true},
        {"HTTPS://example.com/", true},
        {"file:///home/me/page.html", true},
        {"--gtk-module=/tmp/x.so", false},
        {"-e", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/", false},
        {"/etc/passwd", false},
        {"example.com", false},
        {"", false},
    };
    for (const auto& c : kCases) EXPECT_EQ(IsBrowsableAddress(c.address), c.opened) << c.address;
    // Refused before anything is started.
    EXPECT_FALSE(StartBrowserWindow("--gtk-module=/tmp/x.so"));
}

// A window opened for a new-window action that has been closed leaves no zombie process in the
// browser that opened it: the event loop waits for it as it ends.
TEST(BrowserWindow, AClosedWindowLeavesNoZombie) {
    VC_REQUIRE_DISPLAY_FOR(testsupport::StartWx(), "no display (use xvfb-run)");
    pid_t pid = 0;
    ASSERT_TRUE(StartWindowProgram("/bin/true", "https://example.org/login", &pid));
    const std::string proc = "/proc/" + std::to_string(pid);
    for (int i = 0; i < 100 && std::filesystem::exists(proc); ++i) testsupport::Pump(50);
    EXPECT_FALSE(std::filesystem::exists(proc)) << "the ended window's process is still there";
    EXPECT_FALSE(StartWindowProgram("/bin/true", "--help"));
}

TEST_F(FormCommandsTest, AStoredAddressThatIsNoPageOpensNoWindowAndSaysWhy) {
    const std::string address = "--gtk-module=" + dir_ + "/x.so";
    const int id = AddForm("Odd", address);
    MakeToolbar();
    Open(site_.Url("/search?q=x"));
    testsupport::MessageRecorder messages;
    commands_->RunFormAction(id, 2);  // Login in New Window
    EXPECT_THAT(opened_, IsEmpty());
    EXPECT_EQ(SharedSession().pendingAction, -1);
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_THAT(messages.texts()[0], ::testing::HasSubstr(address));
    EXPECT_THAT(messages.texts()[0], ::testing::HasSubstr("only http, https and file"));
}

// --- Where a saved login may go ----------------------------------------------------------------

// The demo site answers on two ports: a login saved on one goes into the other only after a
// question naming both, is then never sent by itself, and after No nothing reaches the site.
TEST_F(FormCommandsTest, TheSitesOtherOriginIsAskedAboutAndNeverLoggedInToByItself) {
    const int id = AddForm("Demo", site_.Url("/login"));
    CMFToolbar& toolbar = MakeToolbar();
    const std::string question = "This login was saved for " + site_.Url("") + ". Fill it into " +
                                 site_.OtherOriginUrl("") + "?";

    // Listed there (the site is the same), and marked in both menus as asking first.
    Open(site_.OtherOriginUrl("/login"));
    ASSERT_EQ(toolbar.PageForms().size(), 1u);
    EXPECT_TRUE(toolbar.PageForms()[0].asks);
    ASSERT_NE(toolbar.FindById(ID_FILL), nullptr);
    EXPECT_EQ(toolbar.FindById(ID_FILL)->GetLabel(), "Demo (asks first)");
    commands_->RefillAllForms();
    ASSERT_EQ(toolbar.AllForms().size(), 1u);
    EXPECT_TRUE(toolbar.AllForms()[0].asks);
    site_.ClearRequests();
    {
        testsupport::MessageRecorder messages;
        messages.Answer(platform::IDNO);
        messages.Answer(platform::IDNO);
        commands_->RunFormAction(id, 5);  // Login Current Form
        ASSERT_TRUE(toolbar.Dispatch(ID_FILL));
        EXPECT_EQ(messages.texts(), (std::vector<std::string>{question, question}));
        EXPECT_EQ(messages.messages()[0].style & platform::MB_YESNO, platform::MB_YESNO);
    }
    browser_->RunPending();
    EXPECT_EQ(InputValue("username"), "");
    EXPECT_EQ(InputValue("password"), "");
    EXPECT_THAT(site_.Requests(), IsEmpty());

    // Yes: filled, but the login is the user's to send.
    {
        testsupport::MessageRecorder messages;
        messages.Answer(platform::IDYES);
        commands_->RunFormAction(id, 5);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{question});
    }
    browser_->RunPending();
    EXPECT_EQ(InputValue("username"), "alice");
    EXPECT_EQ(InputValue("password"), "s3cret");
    EXPECT_THAT(site_.Requests(), IsEmpty());

    // A login waiting for a new window's page asks as well when that page is the other origin,
    // and is not sent after Yes either.
    commands_->OpenNewWindow(site_.Url("/login"), 4, id);
    ASSERT_EQ(opened_.size(), 1u);
    {
        testsupport::MessageRecorder messages;
        messages.Answer(platform::IDYES);
        Open(site_.OtherOriginUrl("/login"));
        EXPECT_EQ(messages.texts(), std::vector<std::string>{question});
    }
    EXPECT_EQ(SharedSession().pendingAction, -1);
    EXPECT_EQ(InputValue("password"), "s3cret");
    EXPECT_THAT(site_.RequestsTo("POST", "/login"), IsEmpty());

    // The saved origin: no question (a box would fail the test), no mark, logged in.
    Open(site_.Url("/login"));
    ASSERT_EQ(toolbar.PageForms().size(), 1u);
    EXPECT_FALSE(toolbar.PageForms()[0].asks);
    EXPECT_EQ(toolbar.FindById(ID_FILL)->GetLabel(), "Demo");
    EXPECT_FALSE(toolbar.AllForms()[0].asks);
    site_.ClearRequests();
    commands_->RunFormAction(id, 5);
    browser_->RunPending();
    EXPECT_EQ(site_.RequestsTo("POST", "/login").size(), 1u);
}

// A page of the saved origin whose login form posts to another origin (a copied page sending
// to its own server): filling asks nothing, but a login asks before anything is set or sent.
TEST_F(FormCommandsTest, ALoginThatWouldBeSentToAnotherOriginAsksFirst) {
    const int id = AddForm("Demo", site_.Url("/login"));
    MakeToolbar();
    Open(site_.Url("/away-login"));
    site_.ClearRequests();
    const std::string question = "This login was saved for " + site_.Url("") +
                                 ". This page sends it to " + site_.OtherOriginUrl("") +
                                 ". Fill it in and send it?";
    {
        testsupport::MessageRecorder messages;
        messages.Answer(platform::IDNO);
        commands_->RunFormAction(id, 5);  // Login Current Form
        EXPECT_EQ(messages.texts(), std::vector<std::string>{question});
    }
    browser_->RunPending();
    EXPECT_EQ(InputValue("password"), "");
    EXPECT_THAT(site_.Requests(), IsEmpty());

    commands_->RunFormAction(id, 6);  // Fill Current Form: no question
    EXPECT_EQ(InputValue("password"), "s3cret");
    EXPECT_THAT(site_.Requests(), IsEmpty());

    {
        testsupport::MessageRecorder messages;
        messages.Answer(platform::IDYES);
        commands_->RunFormAction(id, 5);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{question});
    }
    browser_->RunPending();
    EXPECT_EQ(site_.RequestsTo("POST", "/login").size(), 1u);
}

// A local file lists every form (it has no site to narrow them) but gets none, and the toolbar
// says why.
TEST_F(FormCommandsTest, APageThatIsNoWebPageGetsNothingAndTheToolbarSaysWhy) {
    AddForm("Demo", site_.Url("/login"));
    CMFToolbar& toolbar = MakeToolbar();
    const std::string page = dir_ + "/local.html";
    ASSERT_TRUE(testsupport::WriteFile(
        page,
        "<form action=/login method=post><input name=username><input type=password "
        "name=password></form>"));
    Open("file://" + page);
    ASSERT_EQ(toolbar.PageForms().size(), 1u);
    testsupport::MessageRecorder messages;
    ASSERT_TRUE(toolbar.Dispatch(ID_FILL));
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"This login was saved for " + site_.Url("") +
                                       ". It is not filled into file://" + page +
                                       ": a saved login goes only into a web page (http or "
                                       "https) of the site it was saved for."});
    EXPECT_EQ(InputValue("username"), "");
    EXPECT_EQ(InputValue("password"), "");
}

// The shared block is written by other browser processes: only a login (4) or a fill (6) for
// a form of the page is carried out; any other action is left alone, the page untouched.
TEST_F(FormCommandsTest, APendingActionOtherThanLoginOrFillIsNotCarriedOut) {
    const int id = AddForm("Demo", site_.Url("/login"));
    MakeToolbar();
    for (const int action : {0, 1, 3, 5, 7, 99}) {
        SCOPED_TRACE(action);
        SharedSession().pendingAction = action;
        SharedSession().pendingFormId = id;
        site_.ClearRequests();
        Open(site_.Url("/login"));
        EXPECT_EQ(InputValue("username"), "");
        EXPECT_EQ(InputValue("password"), "");
        EXPECT_TRUE(site_.RequestsTo("POST", "/login").empty());
        EXPECT_EQ(SharedSession().pendingAction, action);
    }
}

TEST_F(FormCommandsTest, LoginInNewWindowIsCarriedOutByTheNewBrowserProcess) {
    const int id = AddForm("Demo", site_.Url("/login"));
    // The new browser process loads the registered toolbar, which finds this database in the
    // settings and the logged-on user in the shared block.
    setenv("VAULTCORE_REGISTRY_DIR", testsupport::MakeTempDir("registry").c_str(), 1);
    ASSERT_EQ(std::system(("'" + testsupport::BinDir() + "/VaultCore' toolbar register").c_str()),
              0);
    platform::WritePrivateProfileString("Options", "iedbpath", path_, platform::SettingsFilePath());

    pid_t browser = 0;
    std::string openedAt;
    CMFToolbar& toolbar = MakeToolbar([&](const std::string& address) {
        openedAt = address;
        const std::string program = testsupport::BinDir() + "/PageBrowser";
        std::vector<char*> argv{const_cast<char*>(program.c_str()),
                                const_cast<char*>(address.c_str()), nullptr};
        return posix_spawn(&browser, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
    });
    Open(site_.Url("/search?q=here"));
    site_.ClearRequests();

    // The form's default action is "Login in New Window"; choosing it in the web forms menu.
    commands_->SetDefaultAction(id, 2);
    commands_->RefillAllForms();
    ASSERT_EQ(toolbar.AllForms().size(), 1u);
    ASSERT_TRUE(toolbar.Dispatch(ID_FIRST_STORED_FORM));
    ASSERT_GT(browser, 0);
    EXPECT_EQ(openedAt, site_.Url("/login"));

    bool sent = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!sent && std::chrono::steady_clock::now() < until) {
        testsupport::Pump(50);
        sent = !site_.RequestsTo("POST", "/login").empty();
    }
    kill(browser, SIGTERM);
    waitpid(browser, nullptr, 0);

    ASSERT_TRUE(sent) << "the new window did not log in";
    EXPECT_THAT(site_.RequestsTo("POST", "/login")[0].fields,
                ::testing::IsSupersetOf({Pair("username", "alice"), Pair("password", "s3cret")}));
    EXPECT_EQ(SharedSession().pendingAction, -1);
    EXPECT_EQ(SharedSession().pendingFormId, -1);
    // This window stays where it was.
    EXPECT_EQ(Location(), site_.Url("/search?q=here"));
    EXPECT_FALSE(commands_->Pending().set);
}

}  // namespace
}  // namespace formband
