// The registered toolbar in the page browser's window, loaded through the registry alone:
// libFormBand.so registers itself, and the band host finds, loads and sites its band and its
// helper object as the browser does.
#include "page_browser/band_host/band_host_frame.h"
#include "platform/win/private_profile.h"
#include "tests/support/build_folders.h"
#include "tests/support/demo_site.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"
#include "tests/support/webkit_window.h"
#include "tests/toolbar/popup_menus.h"

#include <gtest/gtest.h>
#include <wx/html/htmlwin.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include <httplib.h>

#include <dlfcn.h>

#include <cstdlib>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace platform;

// The id the band must have registered under libFormBand.so. The tests compare the loaded band's
// clsid with it and use it to ask the view whether that band is still shown.
constexpr CLSID kClsid = GuidLiteral("{77C4F138-832D-424e-B411-B74E1698C97A}");
const std::string kLibrary = testsupport::BinDir() + "/libFormBand.so";

// The fixture goes through the whole life of the library for each test: register it in a fresh
// registry folder, let OpenWindow load the band through that registration, close the window,
// unload. Nothing is handed to the window directly, so a test sees the band only if the
// registration works.
class BandHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        VC_REQUIRE_DISPLAY_FOR(testsupport::StartWx(), "no display (use xvfb-run)");
        // Set before the library is loaded and registers itself, so that the registration lands in
        // this test's own folder. The last argument, 1, replaces the value an earlier test in the
        // same process left behind.
        setenv("VAULTCORE_REGISTRY_DIR", testsupport::MakeTempDir("registry").c_str(), 1);
        // RTLD_NOW resolves every symbol here, so a missing one fails the next line with dlerror's
        // text instead of crashing in the middle of a test. RTLD_LOCAL keeps the library's symbols
        // from serving libraries loaded later.
        module_ = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module_, nullptr) << dlerror();
        auto registerServer = reinterpret_cast<HRESULT (*)()>(dlsym(module_, "DllRegisterServer"));
        canUnloadNow_ = reinterpret_cast<HRESULT (*)()>(dlsym(module_, "DllCanUnloadNow"));
        ASSERT_TRUE(registerServer && canUnloadNow_);
        ASSERT_EQ(registerServer(), S_OK);
    }
    void TearDown() override {
        // The window goes first, because the band objects it holds run code from the library that
        // dlclose may unmap. Both checks are needed: a test may have closed the window itself, and
        // TearDown also runs after a failed assertion in SetUp, when either pointer can still be
        // null.
        if (frame_) Close();
        if (module_) dlclose(module_);
    }

    // The window on the headless engine, whose view shows the page as text.
    BandHostFrame& OpenWindow(const std::string& address = "",
                              PageView::Engine engine = PageView::Engine::Headless) {
        // wxWidgets owns a top-level window and deletes it after it closes, so frame_ is only
        // borrowed and there is no delete. The returned reference, and everything reached through
        // it, is valid until Close().
        frame_ = new BandHostFrame(address, engine);
        frame_->SetSize(wxRect(50, 50, 700, 300));
        frame_->Show();
        testsupport::Pump(300);
        return *frame_;
    }
    // Closes the window as the user does; the browser's farewell reaches the band.
    void Close() {
        testsupport::DialogDriver driver;  // a box here would fail the test
        // The argument true forces the close, so a close handler cannot veto it.
        frame_->Close(true);
        frame_ = nullptr;
        // wxWidgets puts off deleting a closed frame until the event loop runs. Without this turn
        // of the loop the band would still be alive when a test asks canUnloadNow_.
        testsupport::Pump(100);
    }
    static wxToolBar* ToolbarOf(const BandHostFrame::HostedBand& band) {
        return dynamic_cast<wxToolBar*>(band.window);
    }
    // The text the window's page view shows, one line each, without blank lines.
    static std::string ViewText(BandHostFrame& frame) {
        // Only a view that is a wxHtmlWindow can be read this way. With another engine the cast
        // gives null, and the placeholder text makes the comparison fail with a readable reason.
        auto* view = wxDynamicCast(frame.FindWindow("page"), wxHtmlWindow);
        if (!view) return "(no page view)";
        wxString text = view->ToText();
        // One pass halves a run of line ends but need not finish it: four become two, then one.
        // Replace returns the number of replacements, so the loop ends on the first pass that
        // finds no pair.
        while (text.Replace("\n\n", "\n")) {
        }
        return text.Trim().Trim(false).utf8_string();
    }
    static std::string Location(BandHostFrame& frame) {
        std::string url;
        frame.Browser()->get_LocationURL(&url);
        return url;
    }

    void* module_ = nullptr;
    // Points into the loaded library, so it may be called only between SetUp and dlclose. It
    // answers S_FALSE while objects of the library are alive and S_OK once none are left.
    HRESULT (*canUnloadNow_)() = nullptr;
    BandHostFrame* frame_ = nullptr;
};

TEST_F(BandHostTest, LoadsTheRegisteredBandAndShowsItsButtons) {
    BandHostFrame& frame = OpenWindow();
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(frame.LoadErrors().empty()) << frame.LoadErrors().front();
    ASSERT_EQ(frame.Bands().size(), 1u);
    const BandHostFrame::HostedBand& band = frame.Bands()[0];
    EXPECT_EQ(band.clsid, kClsid);
    EXPECT_EQ(band.title, "Zorvane Vidazave Dodazid");
    EXPECT_TRUE(band.visible);
    wxToolBar* toolbar = ToolbarOf(band);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->GetName(), "FormBandTOOLBAR");
    EXPECT_TRUE(toolbar->IsShownOnScreen());
    ASSERT_EQ(toolbar->GetToolsCount(), 3u);
    EXPECT_EQ(toolbar->GetToolByPos(0)->GetLabel(), "Zorvane");
    EXPECT_EQ(toolbar->GetToolByPos(1)->GetLabel(), "Save");
    EXPECT_EQ(toolbar->GetToolByPos(2)->GetLabel(), "Web Forms");
    EXPECT_GE(toolbar->GetSize().GetWidth(), 220);
    EXPECT_EQ(canUnloadNow_(), S_FALSE) << "the band and the helper object live";

    const std::string shot = testsupport::BinDir() + "/../screenshots/band_host_toolbar.png";
    std::filesystem::create_directories(std::filesystem::path(shot).parent_path());
    EXPECT_TRUE(testsupport::SaveScreenshot(&frame, shot));

    // Closed here and not left to TearDown, because the last check needs the objects gone while
    // the library is still loaded. After this line frame, band and toolbar refer to a destroyed
    // window.
    Close();
    EXPECT_EQ(canUnloadNow_(), S_OK) << "closing the window releases every object";
}

TEST_F(BandHostTest, TabFromTheAddressReachesTheToolbar) {
    BandHostFrame& frame = OpenWindow();
    ASSERT_EQ(frame.Bands().size(), 1u);
    wxToolBar* toolbar = ToolbarOf(frame.Bands()[0]);
    ASSERT_NE(toolbar, nullptr);
    wxWindow* address = frame.FindWindow("address");
    ASSERT_NE(address, nullptr);
    // Keys go to the window under the pointer on a display without a window manager.
    wxUIActionSimulator keys;
    keys.MouseMove(address->GetScreenRect().GetPosition() + wxPoint(5, 5));
    address->SetFocus();
    testsupport::Pump(200);
    // The address box, then its Go button, then the toolbar's first button.
    for (int tab = 1; tab <= 2; ++tab) {
        // Checked before each Tab: the first pass sees the focus in the address box, the second on
        // the Go button, and neither is a tool, hence -1. Only after the second Tab does the check
        // below expect position 0.
        EXPECT_EQ(formband::native::FocusedToolPosition(*toolbar), -1) << "after " << tab - 1;
        keys.Char(WXK_TAB);
        testsupport::Pump(150);
    }
    EXPECT_EQ(formband::native::FocusedToolPosition(*toolbar), 0);
}

TEST_F(BandHostTest, BandStartsOnItsOwnRowOnceAfterTheHelperObjectShowedIt) {
    BandHostFrame& frame = OpenWindow();
    ASSERT_EQ(frame.Bands().size(), 1u);
    const BandHostFrame::HostedBand& band = frame.Bands()[0];
    // band.info is what the host received when it loaded the band. The loop below asks the band
    // again directly and expects other mode flags.
    EXPECT_EQ(band.info.dwModeFlags, DBIMF_BREAK);
    EXPECT_EQ(band.info.ptMinSize.x, 220);
    EXPECT_EQ(band.info.ptMinSize.y, 22);
    EXPECT_EQ(band.info.dwMask & DBIM_BKCOLOR, 0u) << "the band keeps the default background";

    // Asked twice to show that the answer no longer changes from one call to the next.
    for (int call = 0; call < 2; ++call) {
        DESKBANDINFO info;
        // The mask names the fields the caller wants filled in, so only the mode flags and the
        // maximum size are checked afterwards.
        info.dwMask = DBIM_MODEFLAGS | DBIM_MAXSIZE;
        ASSERT_EQ(band.band->GetBandInfo(0, DBIF_VIEWMODE_NORMAL, &info), S_OK);
        EXPECT_EQ(info.dwModeFlags, 0x188u) << "call " << call;
        EXPECT_EQ(info.ptMaxSize.x, 0);
        EXPECT_EQ(info.ptMaxSize.y, -1);
    }
    const std::string settings =
        std::string(std::getenv("XDG_DATA_HOME")
                        ? std::getenv("XDG_DATA_HOME")
                        : std::string(std::getenv("HOME")) + "/.local/share") +
        "/Brontigo Software/Vidazave Dodazid/VaultCore.ini";
    // The default of 1 makes a missing file or key fail the check: 0 has to come from the settings
    // file.
    EXPECT_EQ(GetPrivateProfileInt("General", "ietbfs", 1, settings), 0);
}

TEST_F(BandHostTest, HideToolbarFromTheMainMenuHidesTheBand) {
    BandHostFrame& frame = OpenWindow();
    ASSERT_EQ(frame.Bands().size(), 1u);
    wxToolBar* toolbar = ToolbarOf(frame.Bands()[0]);
    ASSERT_NE(toolbar, nullptr);
    {
        // The handler is queued before the click, because a popup menu runs its own loop and the
        // click does not return until the menu is dismissed. The block keeps menus alive until the
        // pump has let the chosen command run.
        toolbartest::PopupMenus menus(toolbar);
        menus.Then([](wxMenu& menu) {
            EXPECT_EQ(menu.FindItemByPosition(9)->GetItemLabelText(), "Hide Toolbar");
            toolbartest::PopupMenus::ClickItem(menu, 9, wxMOUSE_BTN_LEFT);
        });
        wxCommandEvent click(wxEVT_TOOL, 111);
        click.SetEventObject(toolbar);
        toolbar->ProcessWindowEvent(click);
        testsupport::Pump(300);
    }
    // The same result is checked in three places that could disagree: the view's answer for the
    // band's id, the host's own record and the window itself.
    EXPECT_FALSE(frame.View().IsBrowserBarShown(kClsid));
    EXPECT_FALSE(frame.Bands()[0].visible);
    EXPECT_FALSE(toolbar->IsShown());
}

TEST_F(BandHostTest, OpensTheAddressGivenAndDeliversItsEvents) {
    const std::string page = testsupport::MakeTempDir("pages") + "/login.html";
    ASSERT_TRUE(
        testsupport::WriteFile(page,
                               "<title>Sign in</title><form name=login><input name=user value=bob>"
                               "<input type=password name=pw value=hunter2></form>"));
    BandHostFrame& frame = OpenWindow(page);
    std::string url;
    frame.Browser()->get_LocationURL(&url);
    EXPECT_EQ(url, "file://" + page);
    EXPECT_EQ(frame.GetTitle(), "Sign in - Page Browser");
}

// The expected text shows the rules: the script does not run, entities are decoded once, the link
// keeps its words but not its address, and pre keeps its leading spaces. The form follows as a
// numbered heading with name, type and value; an input without a type is listed as text.
TEST_F(BandHostTest, ViewShowsWhatThePageSaysAboveItsForms) {
    const std::string page = testsupport::MakeTempDir("pages") + "/text.html";
    ASSERT_TRUE(testsupport::WriteFile(
        page,
        "<title>T</title><script>document.write('run')</script>"
        "<h1>Tom &amp; &lt;img src=x&gt;</h1><p>one<br>two <a href=/x>link</a></p>"
        "<ul><li>first<li>second</ul><pre>a\n  b</pre><form><input name=user value=bob></form>"));
    BandHostFrame& frame = OpenWindow(page);
    // The page's markup shown as text, not obeyed: the view makes no image of it.
    EXPECT_EQ(ViewText(frame),
              "Tom & <img src=x>\none\ntwo link\nfirst\nsecond\na\n  b\nForm 1\nuser\ntext\nbob");
}

TEST_F(BandHostTest, ViewShowsTheSitesAnswerAfterALogin) {
    testsupport::DemoSite site;
    BandHostFrame& frame = OpenWindow(site.Url("/login"));
    ASSERT_EQ(Location(frame), site.Url("/login"));
    EXPECT_EQ(ViewText(frame).substr(0, 10), "Demo Site\n");

    ComPtr<IUnknown> document;
    ComPtr<IHTMLDocument2> html;
    ComPtr<IHTMLElementCollection> forms;
    ComPtr<IUnknown> item;
    ComPtr<IHTMLFormElement> form;
    // The form is reached as a script would reach it: document, its forms collection, the form
    // named login, then each input by name. Each step is asserted because the next one uses its
    // pointer.
    ASSERT_EQ(frame.Browser()->get_Document(document.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(document.As(&html), S_OK);
    ASSERT_EQ(html->get_forms(forms.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(forms->item(Variant::Text("login"), {}, item.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(item.As(&form), S_OK);
    for (const auto& [name, value] : {std::pair{"username", testsupport::DemoSite::kUser},
                                      std::pair{"password", testsupport::DemoSite::kPassword}}) {
        ComPtr<IUnknown> control;
        ComPtr<IHTMLInputElement> input;
        ASSERT_EQ(form->item(Variant::Text(name), {}, control.ReleaseAndGetAddressOf()), S_OK);
        ASSERT_EQ(control.As(&input), S_OK);
        input->put_value(value);
    }
    ASSERT_EQ(form->submit(), S_OK);
    // Waits up to 100 times 50 ms, about 5 seconds, for the site to receive the login. That only
    // proves the request arrived, so the pump after the loop gives the answer time to be shown. If
    // nothing arrives, the loop just ends and the checks below fail.
    for (int i = 0; i < 100 && site.RequestsTo("POST", "/login").empty(); ++i)
        testsupport::Pump(50);
    testsupport::Pump(200);

    EXPECT_EQ(ViewText(frame), "Welcome alice");
    EXPECT_EQ(frame.GetTitle(), "Welcome - Page Browser");
    const std::string shot = testsupport::BinDir() + "/../screenshots/band_host_welcome.png";
    std::filesystem::create_directories(std::filesystem::path(shot).parent_path());
    EXPECT_TRUE(testsupport::SaveScreenshot(&frame, shot));
}

}  // namespace

namespace {

TEST_F(BandHostTest, TheBrowserShowsThePageWithTheToolbarAndFindsItsWayBack) {
    testsupport::DemoSite site;
    BandHostFrame& frame = OpenWindow(site.Url("/login"), platform::PageView::Engine::WebKit);
    // The window names the page once it has loaded.
    EXPECT_TRUE(testsupport::PumpUntil(
        [&] { return frame.GetTitle() == "Demo Site Login - Page Browser"; }, 15))
        << frame.GetTitle() << " / " << frame.View().LastError();
    EXPECT_EQ(Location(frame), site.Url("/login"));
    EXPECT_EQ(frame.View().Text().substr(0, 9), "Demo Site");
    ASSERT_EQ(frame.Bands().size(), 1u);
    EXPECT_TRUE(frame.Bands()[0].visible);
    // Address bar, toolbar row and page, one under the other, the page taking the rest.
    wxWindow* address = frame.FindWindow("address");
    wxWindow* page = frame.View().Window();
    ASSERT_TRUE(address && page);
    const wxRect toolbar = frame.Bands()[0].window->GetScreenRect();
    EXPECT_LE(address->GetScreenRect().GetBottom(), toolbar.GetTop());
    EXPECT_LE(toolbar.GetBottom(), page->GetScreenRect().GetTop());
    EXPECT_GT(page->GetSize().GetHeight(), 150);
    const std::string shot = testsupport::BinDir() + "/../screenshots/browser_login.png";
    std::filesystem::create_directories(std::filesystem::path(shot).parent_path());
    EXPECT_TRUE(testsupport::SaveScreenshot(&frame, shot));

    // A link away, then Back: the buttons follow the history.
    auto* back = frame.FindWindow("back");
    ASSERT_NE(back, nullptr);
    // This second page gives the history an entry to go back to. Back is then judged by the
    // address, which must be the login page's again.
    frame.Open(site.Url("/search?q=x"));
    ASSERT_TRUE(
        testsupport::PumpUntil([&] { return frame.GetTitle() == "Search - Page Browser"; }));
    testsupport::Pump(200);
    EXPECT_TRUE(back->IsEnabled());
    testsupport::Click(back);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Location(frame) == site.Url("/login"); }));
}

// As in every browser, a page that has loaded has the keyboard: what the user types next goes
// into the page, not into the address bar. A user who is typing another address while a page
// loads keeps the keyboard and what he typed.
TEST_F(BandHostTest, ALoadedPageHasTheKeyboardUnlessAnAddressIsBeingTyped) {
    httplib::Server server;
    server.set_keep_alive_timeout(1);  // stopping waits for the browser's open connections
    // Atomic because the handler counts on a server thread while the test reads the number on its
    // own.
    std::atomic<int> fastLoads{0};
    server.Get("/fast", [&](const httplib::Request&, httplib::Response& res) {
        ++fastLoads;
        res.set_content("<title>Fast</title><input name=user autofocus>", "text/html");
    });
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        // Holds the answer back for 2 seconds, so that the typing below, which starts about 400 ms
        // after the request, happens while the page is still loading.
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        res.set_content("<title>Slow</title>", "text/html");
    });
    // Bound before the serving thread starts, so the port is known when the addresses are put
    // together.
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.listen_after_bind(); });
    const std::string site = "127.0.0.1:" + std::to_string(port);

    BandHostFrame& frame = OpenWindow("", platform::PageView::Engine::WebKit);
    auto* address = dynamic_cast<wxTextCtrl*>(frame.FindWindow("address"));
    auto* page = dynamic_cast<wxWebView*>(frame.View().Window());
    ASSERT_TRUE(address && page);
    // The window is the active one, as a window manager would make it.
    frame.Raise();
    wxUIActionSimulator keys;
    keys.MouseMove(address->GetScreenRect().GetPosition() + wxPoint(5, 5));
    address->SetFocus();
    testsupport::Pump(150);
    keys.Text((site + "/fast").c_str());
    keys.Char(WXK_RETURN);
    EXPECT_TRUE(
        testsupport::PumpUntil([&] { return frame.GetTitle() == "Fast - Page Browser"; }, 15));
    testsupport::Pump(300);
    EXPECT_TRUE(page->HasFocus()) << "the keyboard stayed in the address bar";
    // What is typed now, Enter included, goes to the page: the address bar neither takes it nor
    // loads the page again. (WebKit under Xvfb without a window manager never marks its document
    // focused, so the field itself is not asked.)
    keys.Text("abc");
    // In the address bar this Enter would load the page a second time, so a count that stays at 1
    // shows that the key went elsewhere.
    keys.Char(WXK_RETURN);
    testsupport::Pump(600);
    EXPECT_TRUE(page->HasFocus());
    EXPECT_EQ(address->GetValue(), "http://" + site + "/fast");
    EXPECT_EQ(fastLoads.load(), 1);

    // Typing another address while a slow page loads.
    frame.Open(site + "/slow");
    testsupport::Pump(300);
    address->SetFocus();
    // Puts the typed text after the address already there, so ?more extends it and does not
    // replace it. A finished load that rewrote the box would lose those characters and fail the
    // comparison below.
    address->SetInsertionPointEnd();
    testsupport::Pump(100);
    keys.Text("?more");
    EXPECT_TRUE(
        testsupport::PumpUntil([&] { return frame.GetTitle() == "Slow - Page Browser"; }, 15));
    testsupport::Pump(300);
    EXPECT_TRUE(address->HasFocus());
    EXPECT_EQ(address->GetValue(), "http://" + site + "/slow?more");

    // The order matters: closing the window first ends the browser's use of the server, stop()
    // makes listen_after_bind return, and join waits for that. The thread uses server by
    // reference, so it must end before the function does.
    Close();
    server.stop();
    serving.join();
}

TEST(CompleteAddressTest, WhatAUserTypesBecomesAnAddress) {
    const std::pair<const char*, const char*> cases[] = {
        {"example.org/login", "https://example.org/login"},
        {"  http://example.org  ", "http://example.org"},
        {"localhost:8080/x", "http://localhost:8080/x"},
        {"127.0.0.1:3000", "http://127.0.0.1:3000"},
        {"/tmp/page.html", "file:///tmp/page.html"},
        {"file:///tmp/a.html", "file:///tmp/a.html"},
        {"", ""},
    };
    for (const auto& [typed, address] : cases)
        EXPECT_EQ(platform::CompleteAddress(typed), address) << typed;
}

}  // namespace
