// The main window with the desktop around it: the tray icon and its menu, the start mode, the
// Escape key, locking with the screen saver and at the session's end, and handing records to
// the browser.
#include "core/settings/settings_file.h"
#include "core/dialogs/records/template_dlg.h"
#include "core/session/open_database.h"
#include "core/storage/records.h"
#include "core/storage/session.h"
#include "host/desktop/desktop_lock.h"
#include "host/main_window/main_wnd.h"
#include "host/main_window/open_address.h"
#include "host/desktop/tray_icon.h"
#include "platform/os/canonical_path.h"
#include "platform/win/host_session_objects.h"
#include "platform/win/private_profile.h"
#include "tests/host/logged_on_database.h"
#include "tests/support/build_folders.h"
#include "tests/support/demo_site.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"
#include "tests/support/message_recorder.h"
#include "tests/support/run_program.h"
#include "session_client/shared_session.h"

#include <dlfcn.h>
#include <gio/gio.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <wx/clipbrd.h>
#include <wx/menu.h>
#include <wx/listctrl.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Drives a real CMainWnd with menu, tray, key and clipboard input and checks its effect on the
// desktop and on the session data shared with the browser toolbar. The fixture logs on to a fresh
// database with two records and replaces the program starter, so a started browser is just an
// argument list in `started_`, except in the one test that spawns a real one. A test typically
// sets options, opens the window, sends a command, pumps the event loop and looks at the outcome.
// FakeSystemTray and SessionBus stand in for desktop services and have to exist before the window
// opens. The tests outside the fixture check plain functions, or run the whole program as a child
// process.
extern char** environ;

namespace {

using host::CMainWnd;
using host::CTrayIcon;
using testsupport::FindByName;
using testsupport::RunHost;

// The password of user 2. It opens the file key, which is a separate value the fixture keeps in
// `key_`.
constexpr char kPassword[] = "correct horse battery";
// The id that the folder "Web Sites" has in a newly made database.
constexpr int kWebSites = 15;

// A notification area for the display: the owner of the tray selection, which is all a
// program looks for before it puts an icon there. Made through Xlib, loaded by name.
class FakeSystemTray {
public:
    // Gives up quietly when the library or the display is missing. `display_` then stays null, so
    // a test has to ask Running() before it relies on the tray.
    FakeSystemTray() {
        x11_ = dlopen("libX11.so.6", RTLD_NOW);
        if (!x11_) return;
        auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(x11_, "XOpenDisplay"));
        auto atom = reinterpret_cast<unsigned long (*)(void*, const char*, int)>(
            dlsym(x11_, "XInternAtom"));
        auto root = reinterpret_cast<unsigned long (*)(void*)>(dlsym(x11_, "XDefaultRootWindow"));
        auto window =
            reinterpret_cast<unsigned long (*)(void*, unsigned long, int, int, unsigned, unsigned,
                                               unsigned, unsigned long, unsigned long)>(
                dlsym(x11_, "XCreateSimpleWindow"));
        auto own = reinterpret_cast<int (*)(void*, unsigned long, unsigned long, unsigned long)>(
            dlsym(x11_, "XSetSelectionOwner"));
        auto flush = reinterpret_cast<int (*)(void*)>(dlsym(x11_, "XSync"));
        display_ = open(nullptr);
        if (!display_) return;
        // The 1x1 window is not mapped. It exists because an X selection has to be owned by a
        // window.
        const unsigned long tray = window(display_, root(display_), 0, 0, 1, 1, 0, 0, 0);
        // The selection name ends in the screen number, here 0. The 0 passed to XInternAtom
        // creates the atom if nobody has used it yet, and the last 0 is X's CurrentTime.
        own(display_, atom(display_, "_NET_SYSTEM_TRAY_S0", 0), tray, 0);
        flush(display_);
    }
    // Closing the connection destroys the window and with it gives up the selection, so the tray
    // is gone for programs that look afterwards. XCloseDisplay comes out of the library, so the
    // library has to be unloaded last.
    ~FakeSystemTray() {
        if (display_) reinterpret_cast<int (*)(void*)>(dlsym(x11_, "XCloseDisplay"))(display_);
        if (x11_) dlclose(x11_);
    }
    bool Running() const { return display_ != nullptr; }

private:
    // Handle from dlopen; null when the library could not be loaded.
    void* x11_ = nullptr;
    void* display_ = nullptr;
};

// A logged-on window on a database with one login and one web form in "Web Sites".
class MainWndDesktopTest : public ::testing::Test {
protected:
    // The database and both records are made before a window exists; each test calls Open()
    // itself, once its options and its tray are in place.
    void SetUp() override {
        VC_REQUIRE_WX();
        ASSERT_NO_FATAL_FAILURE(testsupport::MakeLoggedOnDatabase("main_wnd_desktop", kPassword,
                                                                  path_, rights_, session_));
        key_ = session_.masterKey;
        // The numbers are field numbers of the record's template: in a login 11 is the address and
        // 10 the password, in a web form 100 is the address. Field 1 is the name in both.
        login_ = AddRecord(2, "Webmail Zebra", 11, "https://mail.example.org/inbox");
        vc::SetObjectFieldValue(session_, "zebra stripes", login_, 10);
        webForm_ =
            AddRecord(vc::kWebFormTemplate, "Shop Quokka", 100, "http://127.0.0.1:8080/login");
        // Records the command line instead of running it and answers with `startWorks_`, so a test
        // can play a browser that fails to start. The function holds `this`, which is why TearDown
        // has to take it out again before the fixture goes.
        host::SetProgramStarterForTests([this](const std::vector<std::string>& argv) {
            started_.push_back(argv);
            return startWorks_;
        });
    }

    void TearDown() override {
        // The window closes first, while the test's own options and program starter still apply.
        CloseWindow();
        host::SetProgramStarterForTests({});
        // Back to the defaults.
        Set("systray", 1);
        // Settings are not part of the temporary database, so a value left here would reach the
        // next test of the same run. A test that changes another option has to add it to this
        // list.
        Set("startmode", 1);
        Set("escclick", 2);
        Set("brwmode", 1);
        for (const char* key : {"lockwhenminimize", "clearcbwhenninimize", "clearcbwhenexit"})
            Set(key, 0);
    }

    int AddRecord(int templateId, const std::string& name, int addressField,
                  const std::string& address) {
        // EXPECT is used because gtest's ASSERT macros return without a value and do not compile
        // in a function that returns an id.
        const int id = vc::CreateNewObject(session_, templateId, kWebSites);
        EXPECT_GT(id, 0);
        vc::SetObjectFieldValue(session_, name, id, 1);
        vc::SetObjectFieldValue(session_, address, id, addressField);
        return id;
    }

    // With `atStart` the window decides for itself whether to appear, as at program start;
    // otherwise it is shown outright. The window is made with plain `new` because wxWidgets
    // deletes it after Destroy(). The pump lets it finish showing before the test looks at it.
    void Open(bool atStart = false) {
        window_ = new CMainWnd(path_, key_, 2, rights_);
        if (atStart)
            window_->ShowAtStart();
        else
            window_->Show();
        testsupport::Pump(200);
    }

    // Does nothing without a window, so TearDown may call it after a test that has already closed
    // its own. Destroy() on a top-level window defers the deletion to the event loop; the pump
    // gives it time to happen before the next window opens or the clipboard is read.
    void CloseWindow() {
        if (!window_) return;
        window_->Hide();
        window_->Destroy();
        window_ = nullptr;
        testsupport::Pump(200);
    }

    // Selects the record named `name` in the list of "Web Sites".
    void Select(const std::string& name) {
        // The search box narrows the list, so part of a name is enough: "Zebra" finds "Webmail
        // Zebra". Exactly one record has to match, since row 0 is then selected without a look at
        // its name.
        auto* search = FindByName(window_, "search");
        testsupport::SetText(search, name);
        auto* list = dynamic_cast<wxListCtrl*>(FindByName(window_, "records"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItemCount(), 1) << name;
        testsupport::SelectListItem(list, 0);
    }

    // Hands the window the event a menu click produces. The handler has run by the time
    // ProcessWindowEvent returns; the pump is for what it left to the event loop.
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        window_->ProcessWindowEvent(event);
        testsupport::Pump(50);
    }

    // Chooses item `id` of the tray icon's menu, as a click in it does.
    void TrayCommand(int id) {
        // The icon exists only under certain options and with a tray on the display, so its
        // absence fails the test here rather than crashing it.
        ASSERT_NE(window_->Tray(), nullptr);
        wxCommandEvent event(wxEVT_MENU, id);
        window_->Tray()->ProcessEvent(event);
        testsupport::Pump(100);
    }

    // Builds the setting's description on the spot, so an integer option in the "Options" section
    // can be written by its key alone.
    static void Set(const char* key, int value) {
        vc::WriteSettingInt(vc::Setting{"Options", key, vc::SettingType::Integer, 0, "",
                                        vc::SettingScope::OptionsDialog},
                            value);
    }

    std::string path_;
    vc::SessionValues session_;
    std::string key_;  // the file key the password opens
    vc::Rights rights_{};
    // Null while no window is open. A test in which the window ends by itself has to set this to
    // null, or CloseWindow() would work on a deleted window.
    CMainWnd* window_ = nullptr;
    int login_ = 0;
    int webForm_ = 0;
    // One entry per attempted start, with the program first and its arguments after it. Failed
    // starts are recorded too.
    std::vector<std::vector<std::string>> started_;
    bool startWorks_ = true;
};

// Follows one window through the tray: minimise, lock while hidden, show, exit. Each step starts
// from the state the one before it left.
TEST_F(MainWndDesktopTest, TheTrayMenuShowsLocksAndExits) {
    FakeSystemTray tray;
    ASSERT_TRUE(tray.Running());
    Open();
    ASSERT_NE(window_->Tray(), nullptr) << "Minimize to System Tray is on by default";
    EXPECT_TRUE(window_->Tray()->IsIconInstalled());
    // Pictures are saved only when this variable names a folder; an ordinary run skips the block.
    if (const char* out = std::getenv("VC_SCREENSHOT_DIR")) {
        testsupport::Pump(300);
        EXPECT_TRUE(
            testsupport::SaveScreenshot(window_, std::string(out) + "/main_window_tray.png"));
        EXPECT_TRUE(CTrayIcon::Picture()
                        .GetBitmap(wxSize(64, 64))
                        .SaveFile(std::string(out) + "/tray_icon_64.png", wxBITMAP_TYPE_PNG));
    }

    // CreatePopupMenu() hands over a new menu. No popup is shown that would delete it, so the test
    // owns it, and it asks for a fresh one after locking because the enabled state is set when the
    // menu is made.
    std::unique_ptr<wxMenu> menu(window_->Tray()->CreatePopupMenu());
    ASSERT_EQ(menu->GetMenuItemCount(), 4u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "Open VaultCore");
    EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabelText(), "Lock");
    EXPECT_TRUE(menu->IsEnabled(CTrayIcon::ID_LOCK));
    EXPECT_EQ(menu->FindItemByPosition(3)->GetItemLabelText(), "Exit");

    window_->Minimize();
    testsupport::Pump(100);
    EXPECT_FALSE(window_->IsShown()) << "minimised into the tray";
    TrayCommand(CTrayIcon::ID_LOCK);
    EXPECT_TRUE(window_->Locked());
    // Locking has to end the live session that other programs can read, not just change what the
    // window shows.
    EXPECT_FALSE(platform::ReadLiveHostSession().has_value());
    menu.reset(window_->Tray()->CreatePopupMenu());
    EXPECT_FALSE(menu->IsEnabled(CTrayIcon::ID_LOCK)) << "nothing left to lock";
    // Showing a locked window brings back the logon page, not the records.
    TrayCommand(CTrayIcon::ID_SHOW);
    EXPECT_TRUE(window_->IsShown());
    EXPECT_TRUE(FindByName(window_, "logon")->IsShownOnScreen());

    TrayCommand(CTrayIcon::ID_EXIT);
    EXPECT_TRUE(window_->IsBeingDeleted());
    // Exit has already begun the window's deletion. Dropping the pointer keeps TearDown from
    // hiding and destroying it a second time.
    window_ = nullptr;
    testsupport::Pump(200);
}

TEST_F(MainWndDesktopTest, StartsAsTheStartModeAndTrayOptionsSay) {
    struct Case {
        int startmode;
        int systray;
        bool trayRunning;
        bool shown;
        bool icon;
    };
    // Each row gives the two options and whether a tray is running, then the expected visibility
    // and icon. The third row is the one that starts hidden: the icon is there although `systray`
    // is 0, because without it the window could not be reached. In the fourth, start mode 2 finds
    // no tray and falls back to a visible window.
    const Case cases[] = {
        {1, 1, true, true, true},    // normal start, tray icon for minimising
        {1, 0, true, true, false},   // normal start, no tray icon wanted
        {2, 0, true, false, true},   // start in the tray, even without minimising to it
        {2, 1, false, true, false},  // no tray on the desktop: a window, not lost
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("startmode " + std::to_string(c.startmode) + " systray " +
                     std::to_string(c.systray) + (c.trayRunning ? " with" : " without") +
                     " a tray");
        Set("startmode", c.startmode);
        Set("systray", c.systray);
        // A new tray for each round that wants one. It is released when the round ends, so a row
        // without a tray does not find the one from the row before.
        std::optional<FakeSystemTray> tray;
        if (c.trayRunning) tray.emplace();
        Open(true);
        EXPECT_EQ(window_->IsShown(), c.shown);
        // A missing icon object and one that is not installed both count as no icon.
        EXPECT_EQ(window_->Tray() != nullptr && window_->Tray()->IsIconInstalled(), c.icon);
        if (!c.shown) {
            TrayCommand(CTrayIcon::ID_SHOW);
            EXPECT_TRUE(window_->IsShown());
            // This round has `systray` at 0, so the icon had no purpose beyond getting the window
            // back.
            EXPECT_EQ(window_->Tray(), nullptr) << "the icon goes when the window is back";
        }
        CloseWindow();
    }
}

TEST_F(MainWndDesktopTest, EscapeDoesWhatTheKeyboardOptionSays) {
    FakeSystemTray tray;
    // Escape in a search box that holds text only empties it.
    Open();
    auto* search = FindByName(window_, "search");
    testsupport::SetText(search, "Zebra");
    search->SetFocus();
    testsupport::PressKey(search, WXK_ESCAPE);
    EXPECT_EQ(testsupport::TextOf(search), "");
    EXPECT_TRUE(window_->IsShown());
    EXPECT_FALSE(window_->Locked());
    CloseWindow();

    struct Case {
        int escclick;
        const char* what;
    };
    for (const Case& c : {Case{1, "exits"}, Case{2, "minimises"}, Case{3, "locks"}}) {
        SCOPED_TRACE(c.what);
        Set("escclick", c.escclick);
        Open();
        auto* list = FindByName(window_, "records");
        // The focus goes to the list, because Escape in a filled search box has the other meaning
        // checked above.
        list->SetFocus();
        testsupport::PressKey(list, WXK_ESCAPE);
        testsupport::Pump(100);
        switch (c.escclick) {
            case 1:
                EXPECT_TRUE(window_->IsBeingDeleted());
                window_ = nullptr;
                testsupport::Pump(200);
                // Goes on to the next option and so skips CloseWindow() below: this window has
                // ended itself.
                continue;
            case 2:
                EXPECT_FALSE(window_->IsShown());
                EXPECT_FALSE(window_->Locked());
                break;
            default:
                EXPECT_TRUE(window_->Locked());
                // Locking by Escape leaves the window on the screen, unlike minimising.
                EXPECT_TRUE(window_->IsShown());
                break;
        }
        CloseWindow();
    }
}

// Gives "" when the clipboard holds no text and also when it cannot be opened or read.
std::string ClipboardText() {
    wxClipboardLocker lock;
    wxTextDataObject data;
    if (!lock || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || !wxTheClipboard->GetData(data))
        return "";
    return data.GetText().utf8_string();
}

void CopyText(const std::string& text) {
    wxClipboardLocker lock;
    ASSERT_TRUE(!!lock);
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
}

TEST_F(MainWndDesktopTest, MinimisingAndClosingFollowTheSecurityOptions) {
    FakeSystemTray tray;
    struct Case {
        const char* option;        // set to 1, or nullptr for none
        bool copiedSinceByOthers;  // something else was copied after the password
        bool minimise;             // else close the window
        bool locked;
        const char* clipboard;
    };
    // The rows differ in when the password may be wiped. In the third, minimising empties the
    // clipboard. In the fourth, "not a secret" has replaced "zebra stripes" by then, so the same
    // option has to leave it alone. In the last, the window is closed without being minimised
    // first, and closing does the wiping.
    const Case cases[] = {
        {nullptr, false, true, false, "zebra stripes"},
        {"lockwhenminimize", false, true, true, "zebra stripes"},
        {"clearcbwhenninimize", false, true, false, ""},
        {"clearcbwhenninimize", true, true, false, "not a secret"},
        {"clearcbwhenexit", false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option ? c.option : "no option") +
                     (c.copiedSinceByOthers ? ", text copied since" : ""));
        if (c.option) Set(c.option, 1);
        Open();
        Select("Zebra");
        Command(CMainWnd::ID_COPY_PASSWORD);
        // Proves that the password really was copied, so that an empty clipboard at the end means
        // it was cleared.
        ASSERT_EQ(ClipboardText(), "zebra stripes");
        if (c.copiedSinceByOthers) CopyText("not a secret");
        if (c.minimise) {
            window_->Minimize();
            testsupport::Pump(100);
            EXPECT_EQ(window_->Locked(), c.locked);
        }
        CloseWindow();
        // Read after the window is gone, so the first two rows also show that closing alone does
        // not clear the clipboard when the exit option is off.
        EXPECT_EQ(ClipboardText(), c.clipboard);
        // Switched off again so that the next row runs with its own option alone.
        if (c.option) Set(c.option, 0);
    }
}

TEST_F(MainWndDesktopTest, OpenAddressStartsTheBrowserWithTheAddressOnly) {
    testsupport::MessageRecorder messages;
    Open();
    Select("Zebra");
    Command(CMainWnd::ID_OPEN_ADDRESS);
    ASSERT_EQ(started_.size(), 1u);
    // Only the end of the path is compared, as the folder depends on where the program was built.
    // The whole list is compared next, which also rules out extra arguments. The "--" marks the
    // end of the options, so what follows is taken as an address.
    EXPECT_TRUE(started_[0][0].ends_with("/PageBrowser")) << started_[0][0];
    EXPECT_EQ(started_[0],
              (std::vector<std::string>{started_[0][0], "--", "https://mail.example.org/inbox"}));

    // A custom browser chosen in the options gets the address alone.
    Set("brwmode", 3);
    vc::WriteSettingText(vc::SettingNamed("Options", "brwpath"), "/opt/browser/run");
    Command(CMainWnd::ID_OPEN_ADDRESS);
    ASSERT_EQ(started_.size(), 2u);
    EXPECT_EQ(started_[1],
              (std::vector<std::string>{"/opt/browser/run", "https://mail.example.org/inbox"}));

    // An address that is no web page is refused, and says so.
    vc::SetObjectFieldValue(session_, "file:///etc/passwd", login_, 11);
    // The address was changed in the database while the window was open, so the command has to
    // look at the current value, not one remembered from the selection. The count of starts stays
    // at 2.
    Command(CMainWnd::ID_OPEN_ADDRESS);
    EXPECT_EQ(started_.size(), 2u);
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_NE(messages.texts()[0].find("only http and https"), std::string::npos);
}

TEST(OpenAddress, OnlyWebAddressesWithAHostAreOpened) {
    struct Case {
        const char* address;
        bool web;
    };
    const Case cases[] = {
        {"https://example.org/a?b=c", true},
        {"HTTP://example.org", true},
        {"http://127.0.0.1:8080/login", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--remote-debugging-port=9222", false},
        {"https:///path-without-host", false},
        {"http://", false},
        {"example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--flag", false},
    };
    for (const Case& c : cases) EXPECT_EQ(host::IsWebAddress(c.address), c.web) << c.address;
}

TEST_F(MainWndDesktopTest, GoAndLoginLeavesTheFormToTheToolbarsNewWindow) {
    Open();
    // Only a web form logs in.
    Select("Zebra");
    // wxWidgets sends this event to ask whether a command may be used at the moment. Sending it by
    // hand gives the answer without opening the menu.
    wxUpdateUIEvent update(CMainWnd::ID_GO_LOGIN);
    window_->ProcessWindowEvent(update);
    EXPECT_FALSE(update.GetEnabled());

    Select("Quokka");
    Command(CMainWnd::ID_GO_LOGIN);
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_TRUE(started_[0][0].ends_with("/PageBrowser"));
    // The command line carries the address alone. The form's id and the logon travel through the
    // shared block checked below.
    EXPECT_EQ(std::vector<std::string>(started_[0].begin() + 1, started_[0].end()),
              (std::vector<std::string>{"--", "http://127.0.0.1:8080/login"}));
    for (const std::string& arg : started_[0])
        EXPECT_EQ(arg.find(key_), std::string::npos) << "the key on a command line";

    // What the toolbar of the new window finds: this logon, and the log-in waiting on the form.
    const std::string canonical = platform::CanonicalPath(path_);
    // A reference to the shared block itself, so the same name shows the new values after the
    // window is locked.
    const formband::SharedSessionBlock& block = formband::SharedSession();
    EXPECT_EQ(block.userId, 2);
    EXPECT_EQ(formband::SharedMasterKey(), key_);
    EXPECT_EQ(formband::SharedDatabasePath(), canonical);
    EXPECT_EQ(block.pendingAction, 4) << "log in";
    EXPECT_EQ(block.pendingFormId, webForm_);
    // The waiting action carries the number of the session it was made in, which ties it to this
    // logon.
    EXPECT_EQ(block.pendingSession, block.sessionNumber);
    EXPECT_EQ(block.rights[1], rights_[1]);
    EXPECT_EQ(vc::ReadSettingText(vc::SettingNamed("Options", "iedbpath")), canonical);

    // Locking the window takes the logon back from the toolbar.
    Command(CMainWnd::ID_LOCK);
    // In the block, -1 stands for no user and for no waiting action.
    EXPECT_EQ(block.userId, -1);
    EXPECT_EQ(formband::SharedMasterKey(), "");
    EXPECT_EQ(block.pendingAction, -1);
}

TEST_F(MainWndDesktopTest, GoAndLoginLeavesNothingPendingWhenTheBrowserCannotStart) {
    startWorks_ = false;
    Open();
    Select("Quokka");
    Command(CMainWnd::ID_GO_LOGIN);
    // The start was attempted, so the action had been prepared or was about to be; after the
    // failure nothing may wait for a toolbar that will not come.
    EXPECT_EQ(started_.size(), 1u);
    EXPECT_EQ(formband::SharedSession().pendingAction, -1);
    EXPECT_EQ(formband::SharedSession().pendingFormId, -1);
}

// The whole way: the page browser started by Go && Login loads the registered toolbar, which
// takes the form from the shared block, opens its page on the demo site and logs in with the
// window's logon, without a logon dialog of its own.
TEST_F(MainWndDesktopTest, GoAndLoginLogsInInTheNewBrowserWithTheWindowsLogon) {
    testsupport::DemoSite site;
    const int form = AddRecord(vc::kWebFormTemplate, "Demo Wombat", 100, site.Url("/login"));
    // The fields are named as the demo page names its inputs, since the posted form is checked for
    // "username" and "password" further down.
    ASSERT_GT(vc::InsertCustomField(session_, form, testsupport::DemoSite::kUser, "username",
                                    "text", 1, 0),
              0);
    ASSERT_GT(vc::InsertCustomField(session_, form, testsupport::DemoSite::kPassword, "password",
                                    "password", 1, 0),
              0);
    // Set before the toolbar is registered and before the browser starts. Both are child processes
    // that inherit the variable, so they use the same temporary registry.
    setenv("VAULTCORE_REGISTRY_DIR", testsupport::MakeTempDir("registry").c_str(), 1);
    ASSERT_EQ(std::system(("'" + testsupport::BinDir() + "/VaultCore' toolbar register").c_str()),
              0);
    // The toolbar's database until now is another file: Go && Login makes it this one.
    platform::WritePrivateProfileString("Options", "iedbpath", "/nowhere/other.spm",
                                        platform::SettingsFilePath());

    pid_t browser = 0;
    // Replaces the recording starter from SetUp with one that really starts the program.
    // posix_spawn wants a null-terminated array of char pointers; these point into `argv`, which
    // lives until the call returns. The process id is kept for the clean-up.
    host::SetProgramStarterForTests([&](const std::vector<std::string>& argv) {
        started_.push_back(argv);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        return posix_spawn(&browser, args[0], nullptr, nullptr, args.data(), environ) == 0;
    });
    Open();
    Select("Wombat");
    Command(CMainWnd::ID_GO_LOGIN);
    ASSERT_GT(browser, 0);

    bool sent = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits up to 30 seconds in steps of 50 ms, pumping rather than sleeping so that the main
    // window keeps handling its events while the browser works.
    while (!sent && std::chrono::steady_clock::now() < until) {
        testsupport::Pump(50);
        sent = !site.RequestsTo("POST", "/login").empty();
    }
    // The browser is ended and reaped before the assertion, because a failing ASSERT leaves the
    // test at once and would leave the process running.
    kill(browser, SIGTERM);
    waitpid(browser, nullptr, 0);
    ASSERT_TRUE(sent) << "the new browser did not log in";
    EXPECT_THAT(site.RequestsTo("POST", "/login")[0].fields,
                ::testing::IsSupersetOf(
                    {::testing::Pair("username", "alice"), ::testing::Pair("password", "s3cret")}));
    EXPECT_EQ(formband::SharedSession().pendingAction, -1) << "taken by the new window";
}

// A bus of our own stands in for the desktop's session bus.
class SessionBus {
public:
    // Starts a private dbus-daemon and learns its address through a pipe. On failure the address
    // stays empty, which is what the test checks.
    SessionBus() {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // With --nofork the daemon remains the process that was spawned, so `pid_` is the one to
        // end later. It prints its address to descriptor 1, which the file action above has made
        // the pipe's writing end.
        const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr};
        if (posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv),
                         environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        // This process has to close its copy of the writing end, or the read below would wait
        // forever if the daemon ended without printing anything.
        close(out[1]);
        char buffer[512];
        // Blocks until the daemon has printed its address, so no delay is needed before using the
        // bus. The line break after the address is removed below, as it is no part of it.
        const ssize_t n = pid_ ? read(out[0], buffer, sizeof buffer - 1) : 0;
        close(out[0]);
        if (n > 0) address_.assign(buffer, static_cast<size_t>(n));
        while (!address_.empty() && address_.back() == '\n') address_.pop_back();
    }
    ~SessionBus() {
        // With 0 as the process id, kill() would signal this program's own process group.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Address() const { return address_; }

    // Sends `interface`.ActiveChanged(`active`) as a screen saver does.
    bool SendActiveChanged(const char* interface, bool active) {
        // Opens a connection of its own, separate from the window's, so the signal arrives from
        // another bus client. The message bus flag makes GLib introduce itself to the daemon,
        // which a bus requires before it passes messages on.
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            address_.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        if (!bus) return false;
        // No destination is named, which makes the signal a broadcast to whoever subscribed. D-Bus
        // arguments are passed as a tuple, hence "(b)" for a single boolean.
        const bool sent =
            g_dbus_connection_emit_signal(bus, nullptr, "/org/freedesktop/ScreenSaver", interface,
                                          "ActiveChanged", g_variant_new("(b)", active), nullptr);
        // Emitting only queues the message; the flush sends it before the connection is released.
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
        return sent;
    }

private:
    pid_t pid_ = 0;
    std::string address_;
};

TEST_F(MainWndDesktopTest, TheScreenSaverLocksTheWindow) {
    SessionBus bus;
    ASSERT_FALSE(bus.Address().empty()) << "no dbus-daemon";
    const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied because the pointer from getenv may no longer be valid once setenv has changed the
    // variable. Later `before` serves only to tell an unset variable from an empty one.
    const std::string saved = before ? before : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
    Open();
    testsupport::Pump(500);  // the window subscribes
    ASSERT_TRUE(bus.SendActiveChanged("org.freedesktop.ScreenSaver", false));
    testsupport::Pump(300);
    EXPECT_FALSE(window_->Locked()) << "the screen saver went off";
    ASSERT_TRUE(bus.SendActiveChanged("org.gnome.ScreenSaver", true));
    // Polls for up to two seconds, so a slow machine passes and a fast one does not wait. The
    // check before it needs a fixed wait, as there is no event to wait for when nothing should
    // happen.
    for (int i = 0; i < 20 && !window_->Locked(); ++i) testsupport::Pump(100);
    EXPECT_TRUE(window_->Locked());
    EXPECT_TRUE(window_->session().masterKey.empty());
    if (before)
        setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// Characters that a D-Bus path does not allow become an underscore and two hex digits. A leading
// digit is escaped as well: "2" is 0x32 and gives "_32", while the 2 in "c2" stays. In "a-1" only
// the hyphen, 0x2d, changes.
TEST(DesktopLockWatch, NamesLogindSessionsAsLogindDoes) {
    EXPECT_EQ(host::DesktopLockWatch::LogindSessionPath("c2"),
              "/org/freedesktop/login1/session/c2");
    EXPECT_EQ(host::DesktopLockWatch::LogindSessionPath("2"),
              "/org/freedesktop/login1/session/_32");
    EXPECT_EQ(host::DesktopLockWatch::LogindSessionPath("a-1"),
              "/org/freedesktop/login1/session/a_2d1");
}

// The program itself: the end of the desktop session (SIGTERM from the session manager)
// locks, which releases the toolbar's session objects, and ends the program normally.
TEST(HostOpen, TheEndOfTheDesktopSessionLocksAndEnds) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "the window needs a display (xvfb-run)";
    const std::string path = testsupport::MakeTempDir("session_end") + "/test.spm";
    ASSERT_EQ(RunHost({"new", path}).status, 0);
    ASSERT_EQ(RunHost({"user", "add", path, "tester", kPassword}).status, 0);
    std::vector<std::string> all = {
        testsupport::BinDir() + "/VaultCore", "open", path, "--user", "2", "--key", kPassword};
    std::vector<char*> argv;
    // The pointers refer to the strings in `all`, which therefore must not change until the
    // program has been started.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    bool held = false;
    // Waits up to ten seconds for the live session, the sign from outside that the program has
    // logged on.
    for (int i = 0; i < 200 && !held; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        held = platform::ReadLiveHostSession().has_value();
    }
    ASSERT_TRUE(held);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGTERM);
    // As long as waitpid reports nothing, `status` keeps -1. Its low seven bits are not zero, so
    // WIFEXITED is false and a program still running after five seconds takes the failure branch.
    int status = -1;
    for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!WIFEXITED(status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program did not end by itself";
    }
    // An exit status shows that the program handled SIGTERM itself; the signal's default action
    // would have ended it without one.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Nothing of the session is left behind for anyone to read.
    EXPECT_FALSE(platform::LiveHostSessionExists());
}

}  // namespace
