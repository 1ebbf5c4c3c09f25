// "VaultCore demo": the main use of the system from the browser to the database and back, run
// by script. It starts the demo web site, makes a fresh database with a user whose session
// this program holds, opens the site's login page in the page browser with the registered
// toolbar, saves the page's form through the toolbar's Save button, then logs in through the
// toolbar's Web Forms menu, printing what the toolbar did and what the site answered.
//
// Everything it writes (database, settings, registry, shared session) lives in a temporary
// folder of its own, removed at the end. Without a display it runs itself under xvfb-run.
#include "core/dialogs/session/open_db.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/template_database.h"
#include "core/storage/users.h"
#include "core/webforms/web_form_store.h"
#include "host/commands/commands.h"
#include "host/demo/demo_dialogs.h"
#include "demo/demo_site.h"
#include "page_browser/band_host/band_host_frame.h"
#include "platform/ui/screen_fit.h"
#include "platform/os/canonical_path.h"
#include "platform/win/host_session_objects.h"
#include "platform/os/shared_memory.h"
#include "platform/ui/wx_init.h"
#include "session_client/settings.h"

#include <unistd.h>
#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/toolbar.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace host {

int RunToolbar(const Args& args);

namespace {

constexpr char kSiteUser[] = "alice";
constexpr char kSitePassword[] = "s3cret";
constexpr char kUserName[] = "demo";
constexpr char kUserPassword[] = "demo-password";
constexpr char kFormName[] = "Demo site login";
constexpr char kUnderXvfb[] = "VAULTCORE_DEMO_UNDER_XVFB";
// Toolbar commands: Save, and the first stored form of the Web Forms menu.
constexpr int kSaveCommand = 117;
constexpr int kFirstStoredForm = 601;
constexpr int kFillButton = 127;
constexpr int kGoAndLogin = 1;

int Fail(const std::string& text) {
    std::fprintf(stderr, "VaultCore: demo: %s\n", text.c_str());
    return 1;
}

int step = 0;
void Step(const std::string& text) {
    std::printf("[%d] %s\n", ++step, text.c_str());
    std::fflush(stdout);
}
void Detail(const std::string& text) {
    std::printf("    %s\n", text.c_str());
    std::fflush(stdout);
}

// Lets the windows work until `done` holds or `seconds` have passed.
bool PumpUntil(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < until) {
        if (wxTheApp) wxTheApp->Yield(true);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// True once `window` is on the screen with something drawn in it: its pixels there are not
// all of one colour.
bool ShowsAPicture(wxWindow* window) {
    if (!window || !window->IsShownOnScreen()) return false;
    window->Update();
    const wxRect rect(window->GetScreenPosition(), window->GetSize());
    if (rect.IsEmpty()) return false;
    wxBitmap bitmap(rect.width, rect.height);
    {
        wxScreenDC screen;
        wxMemoryDC memory(bitmap);
        if (!memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y)) return false;
    }
    const wxImage image = bitmap.ConvertToImage();
    const unsigned char* pixels = image.GetData();
    const size_t count = static_cast<size_t>(rect.width) * rect.height;
    for (size_t i = 1; i < count; ++i)
        if (std::memcmp(pixels, pixels + 3 * i, 3) != 0) return true;
    return false;
}

// The temporary folder of this run, removed with everything in it.
class Workspace {
public:
    Workspace() {
        char pattern[] = "/tmp/vaultcore-demo-XXXXXX";
        if (mkdtemp(pattern)) dir_ = pattern;
    }
    ~Workspace() {
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    const std::string& Dir() const { return dir_; }

private:
    std::string dir_;
};

int UserIdOf(const std::string& path, const std::string& name) {
    try {
        vc::CppSQLite3DB db;
        db.Open(path);
        return vc::UserIdNamed(db, name);
    } catch (const vc::CppSQLite3Exception&) {
        return -1;
    }
}

// The input named `name` of the page shown.
platform::ComPtr<platform::IHTMLInputElement> PageInput(platform::IWebBrowser2* browser,
                                                        const std::string& name) {
    platform::ComPtr<platform::IUnknown> document;
    platform::ComPtr<platform::IHTMLDocument2> html;
    platform::ComPtr<platform::IHTMLElementCollection> forms;
    browser->get_Document(document.ReleaseAndGetAddressOf());
    if (!document || platform::FAILED(document.As(&html)) || !html ||
        platform::FAILED(html->get_forms(forms.ReleaseAndGetAddressOf())) || !forms)
        return {};
    int32_t count = 0;
    forms->get_length(&count);
    for (int32_t f = 0; f < count; ++f) {
        platform::ComPtr<platform::IUnknown> item;
        platform::ComPtr<platform::IHTMLFormElement> form;
        forms->item(platform::Variant::Int(f), {}, item.ReleaseAndGetAddressOf());
        if (!item || platform::FAILED(item.As(&form)) || !form) continue;
        platform::ComPtr<platform::IUnknown> control;
        platform::ComPtr<platform::IHTMLInputElement> input;
        form->item(platform::Variant::Text(name), {}, control.ReleaseAndGetAddressOf());
        if (control && platform::SUCCEEDED(control.As(&input)) && input) return input;
    }
    return {};
}

std::string Location(platform::IWebBrowser2* browser) {
    std::string url;
    browser->get_LocationURL(&url);
    return url;
}

// A command chosen on the toolbar (a button click or a menu choice).
void Choose(wxToolBar* toolbar, int command) {
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(toolbar);
    toolbar->ProcessWindowEvent(event);
}

std::string Describe(const demo::DemoSite::Request& request) {
    std::string text = request.method + " " + request.path;
    for (const auto& [name, value] : request.fields) {
        // The password is the one thing a demo never prints.
        const bool secret = name.find("pass") != std::string::npos;
        text += " " + name + "=" +
                (secret ? "(" + std::to_string(value.size()) + " characters, not shown)" : value);
    }
    return text;
}

// The demo, with wx running and the workspace in place.
int RunScripted(const std::string& dir, DemoDialogs& dialogs) {
    Step("Starting the demo web site");
    demo::DemoSite site(kSiteUser, kSitePassword);
    if (!site.Running()) return Fail("the demo site could not start");
    Detail("login page: " + site.Url("/login") + " (it accepts \"" + kSiteUser + "\")");

    Step("Making a fresh database with a user");
    const std::string path = dir + "/demo.spm";
    // A new file has a random file key; the demo's user gets it wrapped under their password.
    std::string key, error;
    if (!vc::CreateProtectedDatabase(path, &error, &key))
        return Fail("the database could not be made: " + error);
    try {
        vc::CppSQLite3DB db;
        db.Open(path);
        vc::AddUser(db, kUserName, vc::MakeCredentials(3, kUserPassword, key),
                    vc::ParseRights(vc::kDefaultRights), true);
    } catch (const std::exception& e) {
        return Fail(std::string("the demo's user could not be added: ") + e.what());
    } catch (const vc::CppSQLite3Exception& e) {
        return Fail("the demo's user could not be added: " + e.Message());
    }
    int32_t userId = UserIdOf(path, kUserName), loggedOn = 0;
    int32_t rights[11] = {};
    OpenDB(path, &key, &userId, &loggedOn, 1, rights);
    if (loggedOn != 1) return Fail("user \"" + std::string(kUserName) + "\" could not log on");
    platform::HostSessionHolder session(
        {platform::CanonicalPath(path), std::to_string(userId), key});
    if (!session.Held())
        return Fail("the session could not be shared with the toolbar: " + session.Error());
    Detail("user \"" + std::string(kUserName) + "\" (id " + std::to_string(userId) +
           ") is logged on; this program holds the session, which the toolbar takes over");

    Step("Registering the browser toolbar and opening the login page in the page browser");
    if (RunToolbar({"register"}) != 0) return Fail("the toolbar could not be registered");
    const std::string settings = dir + "/data/Brontigo Software/Vidazave Dodazid/VaultCore.ini";
    std::filesystem::create_directories(std::filesystem::path(settings).parent_path());
    formband::WriteSetting(formband::kToolbarDatabase, path, settings);

    auto* frame = new platform::BandHostFrame(site.Url("/login"));
    frame->SetSize(wxRect(wxPoint(40, 40),
                          platform::FitSize(wxSize(800, 500), platform::WorkAreaOf(nullptr))));
    frame->Show();
    platform::IWebBrowser2* browser = frame->Browser();
    wxToolBar* toolbar = nullptr;
    const bool shown = PumpUntil(
        [&] {
            if (!frame->Bands().empty())
                toolbar = dynamic_cast<wxToolBar*>(frame->Bands()[0].window);
            // The page is there once its login form is.
            return toolbar && Location(browser) == site.Url("/login") &&
                   PageInput(browser, "username");
        },
        15);
    const auto closeWindow = [&] {
        frame->Close(true);
        PumpUntil([] { return false; }, 0.2);
    };
    if (!shown) {
        for (const auto& error : frame->LoadErrors()) Detail(error);
        closeWindow();
        return Fail("the page browser did not show the page with the toolbar");
    }
    // Nothing is done in the window before the user can see it: the page drawn on the screen.
    if (!PumpUntil([&] { return ShowsAPicture(frame->View().Window()); }, 10)) {
        closeWindow();
        return Fail("the page browser's window was not drawn on the screen");
    }
    Detail("the window shows the page on the screen");
    std::string buttons;
    for (size_t i = 0; i < toolbar->GetToolsCount(); ++i)
        buttons += (i ? ", " : "") + std::string("\"") +
                   toolbar->GetToolByPos(static_cast<int>(i))->GetLabel().utf8_string() + "\"";
    Detail("page: " + Location(browser) + "; toolbar buttons: " + buttons);

    Step("Typing the site's user name and password into the page, then clicking Save");
    auto user = PageInput(browser, "username");
    auto password = PageInput(browser, "password");
    if (!user || !password) {
        closeWindow();
        return Fail("the login page has no user name or password box");
    }
    user->put_value(kSiteUser);
    password->put_value(kSitePassword);
    bool saveShown = false;
    dialogs.On("Save Web Form", [&](wxDialog& dialog) {
        saveShown = true;
        auto* name = wxDynamicCast(dialog.FindWindow(2008), wxComboBox);
        Detail("the Save Web Form dialog offers the name \"" +
               (name ? name->GetValue().utf8_string() : std::string()) + "\"; typing \"" +
               kFormName + "\" and pressing OK");
        if (name) name->SetValue(wxString::FromUTF8(kFormName));
        DemoDialogs::Press(dialog, wxID_OK);
    });
    Choose(toolbar, kSaveCommand);
    PumpUntil([] { return false; }, 0.3);
    const wxToolBarToolBase* fill = toolbar->FindById(kFillButton);
    if (!saveShown || !fill) {
        closeWindow();
        return Fail("the form was not saved");
    }
    Detail("saved; the toolbar's Fill button now reads \"" + fill->GetLabel().utf8_string() + "\"");

    Step("Making Go & Login the form's default action and opening another page");
    std::string names, ids;
    vc::ListPageWebForms(site.Url("/login"), path, &names, &ids);
    const int formId = ids.size() > 1 ? std::atoi(ids.c_str() + 1) : -1;
    vc::SetWebFormDefaultAction(kGoAndLogin, formId, userId, path);
    // The Web Forms menu lists every form by name, without regard to case.
    std::string allNames, allIds;
    vc::ListPageWebForms("", path, &allNames, &allIds);
    int index = 0;
    for (wxString name : wxSplit(wxString::FromUTF8(allNames), '\t'))
        if (!name.Trim().Trim(false).empty() && name.CmpNoCase(kFormName) < 0) ++index;
    frame->Open(site.Url("/search?q=demo"));
    PumpUntil(
        [&] {
            std::string title;
            browser->get_LocationName(&title);
            return Location(browser).find("/search") != std::string::npos && title == "Search";
        },
        10);
    Detail("page: " + Location(browser));

    Step("Choosing \"" + std::string(kFormName) + "\" in the toolbar's Web Forms menu");
    site.ClearRequests();
    Choose(toolbar, kFirstStoredForm + index);
    Detail("the toolbar goes to the form's address and waits for the page");
    const bool answered = PumpUntil(
        [&] {
            for (const auto& r : site.Requests())
                if (r.method == "POST" && r.path == "/login") return true;
            return false;
        },
        20);
    // The site's answer, once the browser shows it.
    PumpUntil([&] { return frame->View().Text().find("Welcome") != std::string::npos; }, 10);
    for (const auto& request : site.Requests()) Detail("the site received: " + Describe(request));
    std::string answer = frame->View().Text();
    // The page's text, one line after the other.
    wxString lines = wxString::FromUTF8(answer);
    lines.Trim().Trim(false);
    lines.Replace("\n", " / ");
    answer = lines.utf8_string();
    std::string title;
    browser->get_LocationName(&title);
    Detail("the site answered: \"" + answer + "\" (page \"" + title + "\")");

    Step("Closing the browser window");
    closeWindow();
    RunToolbar({"unregister"});
    if (!answered || answer.find(std::string("Welcome ") + kSiteUser) == std::string::npos)
        return Fail("the site did not welcome \"" + std::string(kSiteUser) + "\"");
    std::printf("Done: the toolbar logged in to the demo site with the stored web form.\n");
    return 0;
}

}  // namespace

int RunDemo(const Args& args) {
    if (!args.empty()) return Fail("demo takes no arguments (see VaultCore --help)");
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        if (std::getenv(kUnderXvfb)) return Fail("there is no display, even under xvfb-run");
        setenv(kUnderXvfb, "1", 1);
        // This code lives in the window part, a library: the program to run again is the one
        // this process runs, whichever folder it was started from.
        std::error_code error;
        const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
        if (error) return Fail("the program's own path could not be read: " + error.message());
        std::fflush(stdout);
        execlp("xvfb-run", "xvfb-run", "-a", self.c_str(), "demo", static_cast<char*>(nullptr));
        return Fail("there is no display and xvfb-run could not be started (Debian package xvfb)");
    }
    Workspace workspace;
    if (workspace.Dir().empty()) return Fail("no temporary folder could be made");
    // Settings, registry and the shared session of this run stay in its own folder.
    const std::string& dir = workspace.Dir();
    for (const char* sub : {"/data", "/config", "/registry", "/documents"})
        std::filesystem::create_directories(dir + sub);
    setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (dir + "/documents").c_str(), 1);
    setenv("VAULTCORE_REGISTRY_DIR", (dir + "/registry").c_str(), 1);
    setenv("VAULTCORE_SHM_SCOPE", ("demo-" + std::to_string(getpid())).c_str(), 1);

    if (!platform::EnsureWxInitialized()) return Fail("the display could not be opened");
    wxInitAllImageHandlers();
    int status = 1;
    {
        DemoDialogs dialogs;
        status = RunScripted(dir, dialogs);
    }
    platform::ShutdownWx();
    // The toolbar's session block and objects, and the host session's, all of this run's scope.
    platform::RemoveScopedSharedMemory();
    return status;
}

}  // namespace host
