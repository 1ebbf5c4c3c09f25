// The main window as a user meets it: a database made with "VaultCore new" and "user add",
// logged on, searched, a password copied, locked.
#include "host/main_window/main_wnd.h"

#include "core/settings/settings_file.h"
#include "core/dialogs/records/template_dlg.h"
#include "core/dialogs/session/logon_dlg.h"
#include "core/session/open_database.h"
#include "core/storage/database_error.h"
#include "core/storage/records.h"
#include "core/storage/session.h"
#include "core/backup/backup.h"
#include "core/dialogs/session/open_db.h"
#include "core/storage/schema.h"
#include "core/storage/template_database.h"
#include "host/main_window/change_password_dlg.h"
#include "host/main_window/new_database_dlg.h"
#include "core/dialogs/records/template_pg_general.h"
#include "host/main_window/recent_databases.h"
#include "host/main_window/record_preview.h"
#include "core/dialogs/session/about_dlg.h"
#include "platform/win/host_session_objects.h"
#include "platform/win/session_objects.h"
#include "platform/os/shared_memory.h"
#include "platform/os/program_clock.h"
#include "tests/host/logged_on_database.h"
#include "tests/support/build_folders.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"
#include "tests/support/message_recorder.h"
#include "tests/support/run_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <wx/clipbrd.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/listctrl.h>
#include <wx/treectrl.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <functional>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Drives the real main window with menu, key and mouse events and checks what it lists, copies,
// previews, locks and writes to the settings. The fixture makes a logged-on database, writes
// records through a session of its own and then opens a window on the same file, so a test that
// adds records later makes a new window before looking for them. Control passes to the window
// through Pump, which runs the event loop for a while: timers, repainting and the delayed deletion
// of destroyed windows happen there. Answers for dialogs are set up before the command that opens
// them. The tests after the fixture's need another kind of database or the program as a process of
// its own.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using host::CMainWnd;
using ::testing::IsSupersetOf;
using testsupport::Click;
using testsupport::FindById;
using testsupport::FindByName;
using testsupport::RunHost;

// The password of the user "tester". The window is not given this but the file key it opens, see
// key_.
constexpr char kPassword[] = "correct horse battery";
// Folder ids as the database stores them. The tree shows folder 14 as "Finance (2)" once SetUp has
// put two records there.
constexpr int kFinance = 14;
constexpr int kWebSites = 15;
// The list shows this template as "Login" in its second column.
constexpr int kLoginTemplate = 2;

// A database with a user "tester" (id 2) and three login records in two folders.
class MainWndTest : public ::testing::Test {
protected:
    // Writes the records before it makes the window, so that the window finds them when it first
    // reads the file.
    void SetUp() override {
        VC_REQUIRE_WX();
        // A failed ASSERT inside a helper returns from that helper alone. This wrapper ends SetUp
        // too, before the session is used.
        ASSERT_NO_FATAL_FAILURE(
            testsupport::MakeLoggedOnDatabase("main_wnd", kPassword, path_, rights_, session_));
        key_ = session_.masterKey;
        AddLogin(kFinance, "Bank of Springfield", "homer", "d0nuts!");
        AddLogin(kFinance, "Credit Union", "marge", "blue hair");
        AddLogin(kWebSites, "springfield mail", "bart", "eat my shorts");
        // The window has no parent and is not deleted by hand: TearDown calls Destroy, and
        // wxWidgets deletes it from the event loop. The 2 is the id of "tester".
        window_ = new CMainWnd(path_, key_, 2, rights_);
        window_->Show();
        testsupport::Pump(200);
        // The cast gives null both for a missing control and for one of another type, so the check
        // below covers the two cases.
        list_ = dynamic_cast<wxListCtrl*>(FindByName(window_, "records"));
        ASSERT_NE(list_, nullptr);
    }

    // GoogleTest runs this even when SetUp stopped early, hence the test for a null window. A test
    // that replaces the window has to store the new one in window_, or this would close the wrong
    // one.
    void TearDown() override {
        if (window_) {
            window_->Hide();
            window_->Destroy();
        }
        // Destroy merely queues a top-level window for deletion. Running the loop here gets it
        // done before the next test opens its window.
        testsupport::Pump(200);
    }

    void AddLogin(int folder, const std::string& name, const std::string& user,
                  const std::string& password) {
        const int id = vc::CreateNewObject(session_, kLoginTemplate, folder);
        ASSERT_GT(id, 0);
        vc::SetObjectFieldValue(session_, name, id, 1);
        vc::SetObjectFieldValue(session_, user, id, 9);
        vc::SetObjectFieldValue(session_, password, id, 10);
        vc::SetObjectFieldValue(session_, "https://" + user + ".example.org/", id, 11);
    }

    // Collects the first column as a set, so the order of the rows does not matter and two rows of
    // the same name count as one.
    std::set<std::string> ListedNames() const {
        std::set<std::string> names;
        for (long i = 0; i < list_->GetItemCount(); ++i)
            names.insert(list_->GetItemText(i).utf8_string());
        return names;
    }

    // Takes the text as the tree shows it, with the number of records: "Finance (2)" becomes
    // "Finance (3)" after another login is added there. The search goes depth first and stops at
    // the first match.
    void SelectFolder(const std::string& name) {
        auto* tree = dynamic_cast<wxTreeCtrl*>(FindByName(window_, "folders"));
        ASSERT_NE(tree, nullptr);
        // A std::function, because the lambda calls itself for the children and a plain lambda has
        // no name to do so.
        std::function<wxTreeItemId(wxTreeItemId)> find = [&](wxTreeItemId item) {
            if (tree->GetItemText(item) == name) return item;
            // The cookie holds the position among one item's children. Being local, each level of
            // the recursion has its own, and a deeper walk does not disturb the one above it.
            wxTreeItemIdValue cookie;
            for (auto c = tree->GetFirstChild(item, cookie); c.IsOk();
                 c = tree->GetNextChild(item, cookie))
                if (auto hit = find(c); hit.IsOk()) return hit;
            // An invalid id means that nothing below this item matched; the caller then goes on
            // with the next sibling, and at the root the assertion below fails.
            return wxTreeItemId();
        };
        const wxTreeItemId item = find(tree->GetRootItem());
        ASSERT_TRUE(item.IsOk()) << "no folder " << name;
        // Selecting by code sends the same selection event as a click, and the window fills the
        // list from it.
        tree->SelectItem(item);
        testsupport::Pump(50);
    }

    // Sends the event a chosen menu item would send, without opening a menu. The handler runs
    // inside ProcessWindowEvent, so a dialog it shows must have its answer ready before this is
    // called.
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(window_);
        window_->ProcessWindowEvent(event);
        testsupport::Pump(50);
    }

    // With VC_SCREENSHOT_DIR set, saves what the window shows there.
    void Screenshot(const std::string& name) {
        if (const char* out = std::getenv("VC_SCREENSHOT_DIR")) {
            testsupport::Pump(300);
            EXPECT_TRUE(testsupport::SaveScreenshot(window_, std::string(out) + "/" + name));
        }
    }

    // Gives "" when the clipboard cannot be opened, when it holds no text and when the text is
    // empty; a test that expects "" therefore needs a second sign, such as the status bar. The
    // locker closes the clipboard on return, which lets the window open it again.
    std::string ClipboardText() {
        wxClipboardLocker lock;
        wxTextDataObject data;
        if (!lock || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT) ||
            !wxTheClipboard->GetData(data))
            return "";
        return data.GetText().utf8_string();
    }

    std::string path_;
    // The test's own session, used to write records. The window builds a separate one from the
    // path and the key, so locking the window leaves this one usable.
    vc::SessionValues session_;
    std::string key_;  // the file key the password opens
    vc::Rights rights_{};
    CMainWnd* window_ = nullptr;
    // Belongs to window_ and goes with it: after a test makes a new window, this has to be looked
    // up again before it is used.
    wxListCtrl* list_ = nullptr;
};

// With Finance selected, "SPRING" must also find "springfield mail" in Web Sites: a search looks
// in every folder and ignores case. The table shows which fields count, and "d0nuts", the start of
// a stored password, must find nothing.
TEST_F(MainWndTest, AFolderListsItsRecordsAndTheSearchFindsNamesAcrossFolders) {
    EXPECT_EQ(window_->GetTitle(), "VaultCore - test.spm");
    SelectFolder("Finance (2)");
    EXPECT_EQ(ListedNames(), (std::set<std::string>{"Bank of Springfield", "Credit Union"}));
    EXPECT_EQ(list_->GetItemText(0, 1), "Login");
    EXPECT_FALSE(list_->GetItemText(0, 2).empty()) << "the modification time";
    Screenshot("main_window.png");

    auto* search = FindByName(window_, "search");
    struct Case {
        const char* typed;
        std::set<std::string> listed;
    };
    const Case cases[] = {
        {"SPRING", {"Bank of Springfield", "springfield mail"}},
        {"union", {"Credit Union"}},
        {"nothing like it", {}},
        {"MARGE.example", {"Credit Union"}},  // the address
        {"hom", {"Bank of Springfield"}},     // the user name
        {"d0nuts", {}},                       // never the password
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Empties the box first, so that the typed keys do not follow the text of the case before.
        testsupport::SetText(search, "");
        testsupport::TypeText(search, c.typed);
        EXPECT_EQ(ListedNames(), c.listed);
    }
    // Escape empties the search: the folder is listed again.
    testsupport::PressKey(search, WXK_ESCAPE);
    EXPECT_EQ(testsupport::TextOf(search), "");
    // The last search listed nothing, so these two rows can come only from the folder selected
    // before the searches, which the window has kept.
    EXPECT_EQ(ListedNames(), (std::set<std::string>{"Bank of Springfield", "Credit Union"}));
}

// Letters outside ASCII are found as typed; an accent is not dropped.
TEST_F(MainWndTest, TheSearchFindsLettersOutsideAscii) {
    // Added while the window is already open, so the window is closed and made again below to read
    // the file with the new record in it.
    AddLogin(kWebSites, "Ärztehaus Zürich", "praxis", "x");
    window_->Destroy();
    testsupport::Pump(100);
    window_ = new CMainWnd(path_, key_, 2, rights_);
    window_->Show();
    testsupport::Pump(200);
    list_ = dynamic_cast<wxListCtrl*>(FindByName(window_, "records"));
    ASSERT_NE(list_, nullptr);
    auto* search = FindByName(window_, "search");
    const struct {
        const char* typed;
        std::set<std::string> listed;
    } cases[] = {
        {"zürich", {"Ärztehaus Zürich"}},
        {"ZüRICH", {"Ärztehaus Zürich"}},
        {"zurich", {}},
    };
    // "ZüRICH" differs from the stored "Zürich" in the case of some letters and is found; "zurich"
    // differs by the letter itself and is not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        testsupport::SetText(search, "");
        // Sets the text in one step instead of key by key, so the search has to follow a change of
        // the text and not just typing.
        testsupport::SetText(search, c.typed);
        EXPECT_EQ(ListedNames(), c.listed);
    }
}

// Going from the search box to a record without the mouse: Down selects a row, and the copy
// command then works on that row.
TEST_F(MainWndTest, DownFromTheSearchSelectsTheFirstRecordFound) {
    vc::WriteSettingInt(vc::SettingNamed("PwdGen", "clearclipboard"), 0);
    auto* search = FindByName(window_, "search");
    testsupport::TypeText(search, "union");
    testsupport::PressKey(search, WXK_DOWN);
    // Starting at -1 looks from the first row on. The result is the row's index, or -1 when
    // nothing is selected.
    EXPECT_EQ(list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
    Command(CMainWnd::ID_COPY_USER);
    // "union" matches Credit Union alone, so row 0 is marge's login.
    EXPECT_EQ(ClipboardText(), "marge");
}

TEST_F(MainWndTest, CopiesUserNameAddressAndPasswordAndClearsThemLater) {
    // The delay is in seconds, as the status text checked below shows with "1 s".
    vc::WriteSettingInt(vc::SettingNamed("PwdGen", "clearclipboard"), 1);
    // The trailing " m" keeps "Bank of Springfield" out, since its name ends right after
    // "Springfield"; one row remains.
    testsupport::TypeText(FindByName(window_, "search"), "springfield m");
    ASSERT_EQ(list_->GetItemCount(), 1);
    testsupport::SelectListItem(list_, 0);
    Command(CMainWnd::ID_COPY_USER);
    EXPECT_EQ(ClipboardText(), "bart");
    Command(CMainWnd::ID_COPY_ADDRESS);
    EXPECT_EQ(ClipboardText(), "https://bart.example.org/");
    Command(CMainWnd::ID_COPY_PASSWORD);
    EXPECT_EQ(ClipboardText(), "eat my shorts");
    EXPECT_EQ(window_->GetStatusBar()->GetStatusText(),
              "Password copied; the clipboard is cleared in 1 s.");
    // Moves the clock the program reads instead of waiting out the delay. The window still notices
    // it from a timer, so the event loop has to run afterwards.
    platform::AdvanceProgramClock(std::chrono::seconds(1));
    const wxString cleared = "The copied password is no longer on the clipboard.";
    // Waits for the empty clipboard and the status text together, because ClipboardText alone
    // would also give "" if the clipboard could not be opened at that moment.
    EXPECT_TRUE(testsupport::PumpUntil([&] {
        return ClipboardText().empty() && window_->GetStatusBar()->GetStatusText() == cleared;
    }));
    // Repeats the two halves of the wait one by one, so that a failure tells which of them did not
    // come about.
    EXPECT_EQ(ClipboardText(), "") << "the password outlived the delay";
    EXPECT_EQ(window_->GetStatusBar()->GetStatusText(), cleared);

    // Something copied meanwhile is left alone.
    Command(CMainWnd::ID_COPY_PASSWORD);
    {
        // The block ends the lock before the clock moves on. With the clipboard still held open
        // here, the clearer could not look at it and the check below would prove nothing.
        wxClipboardLocker lock;
        // The clipboard takes ownership of the data object, so it is not deleted here.
        wxTheClipboard->SetData(new wxTextDataObject("my own text"));
    }
    platform::AdvanceProgramClock(std::chrono::seconds(1));
    // That nothing happens can be shown only by waiting: 500 ms leaves room for about five looks
    // after the delay has run out.
    testsupport::Pump(500);  // the clearer looks at the clock every 100 ms
    EXPECT_EQ(ClipboardText(), "my own text");
}

// Every feature is a menu item away, each menu and item with its mnemonic; the toolbar carries
// the common actions.
TEST_F(MainWndTest, TheMenusAndToolbarReachEveryFeature) {
    wxMenuBar* bar = window_->GetMenuBar();
    std::vector<std::string> titles;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        titles.push_back(bar->GetMenuLabel(i).utf8_string());
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&Record", "Fol&der", "&Tools",
                                                "&Help"}));
    // FindMenuItem compares labels without their mnemonics and goes down into submenus, so the
    // columns "User Name" and "Address" are found under "Edit" although they sit a level deeper.
    const struct {
        const char* menu;
        const char* item;
    } kItems[] = {
        {"File", "New Database..."},
        {"File", "Open Database..."},
        {"File", "Recent Databases"},
        {"File", "Back Up Now"},
        {"File", "Restore from Backup..."},
        {"File", "Users..."},
        {"File", "Change Password..."},
        {"File", "Database Properties..."},
        {"File", "Lock"},
        {"File", "Exit"},
        {"Edit", "Copy User Name"},
        {"Edit", "Copy Password"},
        {"Edit", "Copy Address"},
        {"Edit", "Find"},
        {"Edit", "Select All"},
        {"Edit", "Columns"},
        {"Edit", "User Name"},
        {"Edit", "Address"},
        {"Record", "New..."},
        {"Record", "Delete"},
        {"Record", "Restore from Trash"},
        {"Folder", "Empty Trash..."},
        {"Tools", "Password Generator..."},
        {"Tools", "Web Forms..."},
        {"Tools", "Options..."},
        {"Tools", "Auto-Type"},
        {"Help", "Help"},
        {"Help", "About Zorvane..."},
    };
    for (const auto& c : kItems)
        EXPECT_NE(bar->FindMenuItem(c.menu, c.item), wxNOT_FOUND) << c.menu << " > " << c.item;
    // Submenus too.
    std::function<void(wxMenu*)> checkMnemonics = [&](wxMenu* menu) {
        for (const wxMenuItem* item : menu->GetMenuItems()) {
            // A separator has no label and would fail the test for a mnemonic.
            if (item->IsSeparator()) continue;
            EXPECT_NE(item->GetItemLabel().Find('&'), wxNOT_FOUND)
                << item->GetItemLabel() << " has no mnemonic";
            if (item->IsSubMenu()) checkMnemonics(item->GetSubMenu());
        }
    };
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) checkMnemonics(bar->GetMenu(i));
    // The part of a label after the tab is the shortcut wxWidgets binds to the item, so this
    // checks the key as well as the text.
    EXPECT_TRUE(bar->FindItem(wxID_HELP)->GetItemLabel().EndsWith("\tF1"));
    EXPECT_TRUE(bar->FindItem(wxID_FIND)->GetItemLabel().EndsWith("\tCtrl+F"));

    wxToolBar* tools = window_->GetToolBar();
    ASSERT_NE(tools, nullptr);
    for (int id : {CMainWnd::ID_NEW_RECORD, CMainWnd::ID_OPEN_RECORD, CMainWnd::ID_DELETE_RECORD,
                   CMainWnd::ID_COPY_USER, CMainWnd::ID_COPY_PASSWORD, CMainWnd::ID_GO_LOGIN,
                   CMainWnd::ID_LOCK})
        EXPECT_NE(tools->FindById(id), nullptr) << id;
    // True only if the toolbar and the windows around it are shown, so a toolbar that exists but
    // is hidden fails.
    EXPECT_TRUE(tools->IsShownOnScreen());
    Screenshot("main_window.png");

    // Find and Select All act on the search box and the list.
    Command(wxID_FIND);
    EXPECT_EQ(wxWindow::FindFocus(), FindByName(window_, "search"));
    // Find has just left the focus in the search box; it goes to the list so that Select All is
    // meant for the rows.
    list_->SetFocus();
    Command(wxID_SELECTALL);
    EXPECT_EQ(list_->GetSelectedItemCount(), list_->GetItemCount());

    testsupport::DialogDriver driver;
    // Set up before the command, since the dialog opens while Command is still running and needs
    // something to close it.
    driver.OnDialog<vc::CAboutDlg>([](vc::CAboutDlg& d) { Click(FindById(&d, wxID_OK)); });
    Command(wxID_ABOUT);
    driver.Verify();
}

// New Database in the File menu: the window goes on with the new file, its Administrator
// logged on with the password just chosen.
TEST_F(MainWndTest, NewDatabaseFromTheFileMenuOpensIt) {
    // The folder exists but the file does not: creating it is the dialog's work.
    const std::string path = testsupport::MakeTempDir("menu-new") + "/Other.spm";
    testsupport::DialogDriver driver;
    driver.OnDialog<host::CNewDatabaseDlg>([&](host::CNewDatabaseDlg& dlg) {
        testsupport::SetText(FindByName(&dlg, "file"), path);
        testsupport::SetText(FindByName(&dlg, "password"), "a long passphrase");
        testsupport::SetText(FindByName(&dlg, "again"), "a long passphrase");
        Click(FindById(&dlg, wxID_OK));
    });
    // Kept for comparison, because the command does not reload this window but brings up a second
    // one for the new file.
    CMainWnd* old = window_;
    Command(CMainWnd::ID_NEW_DATABASE);
    driver.Verify();
    testsupport::Pump(200);
    CMainWnd* next = nullptr;
    // The old window can still be in the list of top-level windows, as its deletion is delayed.
    // Leaving out both the old pointer and windows being deleted finds the successor.
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* w = dynamic_cast<CMainWnd*>(top); w && w != old && !w->IsBeingDeleted()) next = w;
    ASSERT_NE(next, nullptr);
    // Hands the new window to TearDown. list_ still points into the old window and is not used
    // again in this test.
    window_ = next;
    EXPECT_EQ(next->GetTitle(), "VaultCore - Other.spm");
    EXPECT_FALSE(next->Locked());
    EXPECT_EQ(next->session().databasePath, path);
    EXPECT_TRUE(next->HoldsSession());
}

// File > Recent Databases lists the other databases opened last, by their absolute paths; one
// of them opens after the logon, and one that is gone is taken off the list.
TEST_F(MainWndTest, RecentDatabasesOpenAfterTheLogon) {
    const std::string dir = testsupport::MakeTempDir("recent");
    // The "&" is there on purpose: in a menu label it would mark a mnemonic unless it is doubled.
    const std::string other = dir + "/Other & Co.spm";
    ASSERT_EQ(RunHost({"new", other}).status, 0);
    ASSERT_EQ(RunHost({"user", "add", other, "tester", kPassword}).status, 0);
    // Forgets what earlier opens have left in the list, so that the exact comparisons below hold.
    for (const std::string& path : host::RecentDatabases()) host::ForgetDatabase(path);
    const std::string gone = dir + "/Gone.spm";
    ASSERT_TRUE(testsupport::WriteFile(gone, "x"));
    {
        // A path given relative to the working folder is kept absolute.
        const std::string before = fs::current_path();
        fs::current_path(dir);
        host::RememberDatabase("Other & Co.spm");
        // The working folder belongs to the whole process, so it is put back before anything else
        // resolves a relative path.
        fs::current_path(before);
    }
    host::RememberDatabase(gone);
    host::RememberDatabase(path_);
    fs::remove(gone);
    // The newest comes first: remembered in the order other, gone, path_, they are listed the
    // other way round. The deleted file is still in the list, since it is dropped only when
    // someone tries to open it.
    EXPECT_EQ(host::RecentDatabases(), (std::vector<std::string>{path_, gone, other}));

    // Made anew so that its menu shows the list just built.
    window_->Destroy();
    window_ = new CMainWnd(path_, key_, 2, rights_);
    window_->Show();
    testsupport::Pump(100);
    // Reads window_ at the time of the call, so the same lambda serves the window that replaces
    // this one later. No submenu gives an empty list.
    const auto recentLabels = [this] {
        std::vector<std::string> labels;
        wxMenuBar* bar = window_->GetMenuBar();
        // FindMenuItem gives the id and FindItem turns it into the item, whose submenu holds the
        // paths.
        wxMenuItem* recent = bar->FindItem(bar->FindMenuItem("File", "Recent Databases"));
        if (recent == nullptr || !recent->IsSubMenu()) return labels;
        for (const wxMenuItem* item : recent->GetSubMenu()->GetMenuItems())
            labels.push_back(item->GetItemLabel().utf8_string());
        return labels;
    };
    // The database open now is not offered.
    EXPECT_EQ(recentLabels(),
              (std::vector<std::string>{"&1 " + gone, "&2 " + dir + "/Other && Co.spm"}));

    testsupport::DialogDriver driver;
    driver.OnMessage("is no longer there");
    // The first entry is the deleted file: the window says so and opens nothing.
    Command(wxID_FILE1);
    driver.Verify();
    // The remaining entry keeps its number 2, and with it wxID_FILE2, which is why that id is used
    // below although the entry is now alone.
    EXPECT_EQ(recentLabels(), (std::vector<std::string>{"&2 " + dir + "/Other && Co.spm"}));
    EXPECT_EQ(host::RecentDatabases(), (std::vector<std::string>{path_, other}));

    driver.OnDialog<vc::CLogOnDlg>([](vc::CLogOnDlg& dlg) {
        testsupport::Choose(FindById(&dlg, vc::CLogOnDlg::IDC_USER_LIST), "tester");
        testsupport::SetText(FindById(&dlg, vc::CLogOnDlg::IDC_PASSWORD), kPassword);
        Click(FindById(&dlg, wxID_OK));
    });
    CMainWnd* old = window_;
    Command(wxID_FILE2);
    driver.Verify();
    testsupport::Pump(200);
    CMainWnd* next = nullptr;
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* w = dynamic_cast<CMainWnd*>(top); w && w != old && !w->IsBeingDeleted()) next = w;
    ASSERT_NE(next, nullptr);
    window_ = next;
    EXPECT_EQ(next->GetTitle(), "VaultCore - Other & Co.spm");
    EXPECT_FALSE(next->Locked());
    // Opening a database moves it to the front; the one left behind follows it.
    EXPECT_EQ(host::RecentDatabases(), (std::vector<std::string>{other, path_}));
    EXPECT_EQ(vc::ReadSettingText(vc::SettingNamed("Options", "recentfile")), other);
    // The new window numbers its entries afresh from 1 and leaves out the database it has open
    // itself.
    EXPECT_EQ(recentLabels(), (std::vector<std::string>{"&1 " + path_}));
}

// Edit > Columns: the user adds the user name and address and drops the template; the list
// shows them, sorts by them, fits them to their texts and keeps the choice for the next logon.
TEST_F(MainWndTest, TheUserChoosesTheListsColumns) {
    // The long name and user name are there for the widths: they do not fit a column of ordinary
    // size. The window opened further down reads this record.
    AddLogin(kFinance, "A record whose name is far longer than a column is wide at first",
             "homer.j.simpson.of.742.evergreen.terrace", "x");
    wxMenuBar* bar = window_->GetMenuBar();
    // Command is not enough here, since a check item's event also carries its new state: wxWidgets
    // passes 1 for checked and 0 for unchecked in the event's int.
    const auto choose = [&](const char* column, bool show) {
        wxCommandEvent event(wxEVT_MENU, bar->FindMenuItem("Edit", column));
        event.SetInt(show ? 1 : 0);
        event.SetEventObject(window_);
        window_->ProcessWindowEvent(event);
        testsupport::Pump(50);
    };
    const auto headers = [&] {
        std::vector<std::string> captions;
        for (int i = 0; i < list_->GetColumnCount(); ++i) {
            wxListItem item;
            // GetColumn fills in just the parts named in the mask; without it the caption would
            // stay empty.
            item.SetMask(wxLIST_MASK_TEXT);
            list_->GetColumn(i, item);
            captions.push_back(item.GetText().utf8_string());
        }
        return captions;
    };
    EXPECT_EQ(headers(), (std::vector<std::string>{"Name", "Template", "Modified"}));
    choose("User Name", true);
    choose("Address", true);
    choose("Template", false);
    // A column appears at its own place and not at the end: the two new ones come before
    // "Modified" although they were chosen later.
    EXPECT_EQ(headers(), (std::vector<std::string>{"Name", "User Name", "Address", "Modified"}));
    // The events went past the menu, so the check marks are brought up to date by the window's
    // update handlers, which this call runs.
    bar->UpdateMenus();
    EXPECT_TRUE(bar->IsChecked(bar->FindMenuItem("Edit", "User Name")));
    EXPECT_FALSE(bar->IsChecked(bar->FindMenuItem("Edit", "Template")));

    // Closed and opened again: the same columns, fitted to what they show.
    window_->Destroy();
    window_ = new CMainWnd(path_, key_, 2, rights_);
    window_->Show();
    testsupport::Pump(200);
    list_ = dynamic_cast<wxListCtrl*>(FindByName(window_, "records"));
    ASSERT_NE(list_, nullptr);
    EXPECT_EQ(headers(), (std::vector<std::string>{"Name", "User Name", "Address", "Modified"}));
    // The count is 3 with the record added at the start of this test.
    SelectFolder("Finance (3)");
    ASSERT_EQ(list_->GetItemCount(), 3);
    for (long row = 0; row < list_->GetItemCount(); ++row) {
        for (int column = 0; column < list_->GetColumnCount(); ++column) {
            const wxString text = list_->GetItemText(row, column);
            EXPECT_GE(list_->GetColumnWidth(column), list_->GetTextExtent(text).x)
                << "\"" << text << "\" is cut";
        }
    }
    // By name the rows are "A record...", "Bank of Springfield" and "Credit Union", so row 1 is
    // homer's login, and column 2 is the address.
    EXPECT_EQ(list_->GetItemText(1, 2), "https://homer.example.org/");
    Screenshot("main_window_columns.png");

    // A click on the user name's header sorts by it.
    wxListEvent click(wxEVT_LIST_COL_CLICK, list_->GetId());
    click.SetEventObject(list_);
    // Column 1 is "User Name" now that "Template" is gone.
    click.m_col = 1;
    list_->HandleWindowEvent(click);
    std::vector<std::string> sorted;
    for (long row = 0; row < list_->GetItemCount(); ++row)
        sorted.push_back(list_->GetItemText(row, 1).utf8_string());
    // Sorted by name, the long user name stood first. By user name "homer" comes before it, being
    // its beginning, so the order shows that the click had an effect.
    EXPECT_EQ(sorted, (std::vector<std::string>{"homer", "homer.j.simpson.of.742.evergreen.terrace",
                                                "marge"}));
    EXPECT_EQ(list_->GetSortIndicator(), 1);
}

// The pane under the list shows the selected record at a glance, never its password.
TEST_F(MainWndTest, ThePreviewShowsTheSelectedRecordButNotItsPassword) {
    auto* preview = dynamic_cast<host::CRecordPreview*>(FindByName(window_, "preview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->IsShownOnScreen());
    SelectFolder("Finance (2)");
    // Looks the row up by its name, so the test does not depend on how the list is sorted.
    long bank = -1;
    for (long i = 0; i < list_->GetItemCount(); ++i)
        if (list_->GetItemText(i) == "Bank of Springfield") bank = i;
    ASSERT_GE(bank, 0);
    testsupport::SelectListItem(list_, bank);
    testsupport::Pump(100);
    EXPECT_EQ(preview->ValueOf("User name:"), "homer");
    EXPECT_EQ(preview->ValueOf("Address:"), "https://homer.example.org/");
    // Eight dots stand for "d0nuts!", which has seven characters: the mask does not give away the
    // length.
    EXPECT_EQ(preview->ValueOf("Password:"), "\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF");
    // Stays false if no child carries the user name at all, so a missing label fails like one that
    // is cut off.
    bool userShown = false;
    for (wxWindow* child : preview->GetChildren()) {
        // Looks at the label of each child, so the password is noticed wherever in the pane it
        // might turn up.
        EXPECT_EQ(child->GetLabel().Find("d0nuts"), wxNOT_FOUND) << "the password is shown";
        // Laid out inside the pane, not squeezed to nothing.
        if (child->GetLabel() == "homer")
            userShown = child->GetSize().y > 0 && child->GetSize().x > 0 &&
                        child->GetRect().GetBottom() < preview->GetClientSize().y;
    }
    EXPECT_TRUE(userShown);
    Screenshot("main_window_preview.png");

    Command(CMainWnd::ID_LOCK);
    EXPECT_EQ(preview->ValueOf("User name:"), "") << "nothing of the record stays shown";
}

// Checks both sides of a lock: first that the session, the shared objects and the cached rows are
// there, then that they are gone. Without the first half, a window that had loaded nothing would
// pass.
TEST_F(MainWndTest, LockWipesTheSessionAndHidesTheList) {
    EXPECT_TRUE(window_->HoldsSession());
    // Reads the session as another process would, from the shared memory the window has filled.
    const auto held = platform::ReadLiveHostSession();
    ASSERT_TRUE(held.has_value()) << "the toolbar finds no session";
    EXPECT_EQ(held->masterKey, key_);
    EXPECT_EQ(held->userIdText, "2");
    // At least the three records of SetUp; the comparison leaves room for others in the database.
    EXPECT_GE(window_->Cached().size(), 3u);

    Command(CMainWnd::ID_LOCK);
    EXPECT_TRUE(window_->Locked());
    EXPECT_TRUE(window_->Cached().empty());
    EXPECT_TRUE(window_->session().masterKey.empty());
    EXPECT_FALSE(platform::ReadLiveHostSession().has_value());
    EXPECT_FALSE(list_->IsShownOnScreen());
    // The rows are removed as well as hidden, so no names stay behind in the control.
    EXPECT_EQ(list_->GetItemCount(), 0);
    wxWindow* logon = FindByName(window_, "logon");
    ASSERT_NE(logon, nullptr);
    EXPECT_TRUE(logon->IsShownOnScreen());
    Screenshot("main_window_locked.png");
}

TEST_F(MainWndTest, TheLogOnButtonBringsTheListBackAfterTheLogon) {
    Command(CMainWnd::ID_LOCK);
    ASSERT_TRUE(window_->Locked());
    testsupport::DialogDriver driver;
    // Makes the answer to one logon dialog. An empty password stands for Cancel. The inner lambda
    // keeps a copy of the password, because it runs after this call has returned.
    const auto logOn = [](const std::string& password) {
        return [password](vc::CLogOnDlg& dlg) {
            testsupport::Choose(testsupport::FindById(&dlg, vc::CLogOnDlg::IDC_USER_LIST),
                                "tester");
            testsupport::SetText(testsupport::FindById(&dlg, vc::CLogOnDlg::IDC_PASSWORD),
                                 password);
            testsupport::Click(
                testsupport::FindById(&dlg, password.empty() ? wxID_CANCEL : wxID_OK));
        };
    };
    // Cancel keeps the window locked; the right password opens it again.
    driver.OnDialog<vc::CLogOnDlg>(logOn(""));
    testsupport::Click(FindByName(window_, "logon"));
    EXPECT_TRUE(window_->Locked());
    driver.OnDialog<vc::CLogOnDlg>(logOn(kPassword));
    testsupport::Click(FindByName(window_, "logon"));
    driver.Verify();
    testsupport::Pump(100);
    EXPECT_FALSE(window_->Locked());
    // This is the same list control as before the lock: the window comes back to life and is not
    // replaced by another.
    EXPECT_TRUE(list_->IsShownOnScreen());
    EXPECT_GE(window_->Cached().size(), 3u);
    EXPECT_TRUE(window_->HoldsSession());
    EXPECT_EQ(window_->session().masterKey, key_);
}

TEST_F(MainWndTest, OpensAContactAndALoginInTheirRecordDialogs) {
    const int contact = vc::CreateNewObject(session_, vc::kContactTemplate, 13);
    ASSERT_GT(contact, 0);
    vc::SetObjectFieldValue(session_, "Ned Flanders", contact, 1);
    // Destroy only queues the deletion, and the event loop does not run before the next window is
    // made, so the two exist side by side for a while. Locked first, the old one has already given
    // up its session.
    window_->Lock();
    window_->Destroy();
    window_ = new CMainWnd(path_, key_, 2, rights_);
    window_->Show();
    list_ = dynamic_cast<wxListCtrl*>(FindByName(window_, "records"));
    ASSERT_NE(list_, nullptr);

    testsupport::DialogDriver driver;
    testsupport::TypeText(FindByName(window_, "search"), "flanders");
    ASSERT_EQ(list_->GetItemCount(), 1);
    EXPECT_EQ(list_->GetItemText(0, 1), "Contact");
    driver.OnDialog<vc::CTemplateDlg>([](vc::CTemplateDlg& dlg) {
        testsupport::Click(testsupport::FindById(&dlg, wxID_CANCEL));
    });
    // Opens the record from the list itself; the login further down is opened by the menu command,
    // so both ways are covered.
    testsupport::ActivateListItem(list_, 0);
    driver.Verify();

    // A login opens in the same dialog, on a General page of its template's fields.
    driver.OnDialog<vc::CTemplateDlg>([](vc::CTemplateDlg& dlg) {
        auto* general = dynamic_cast<vc::CTemplatePgGeneral*>(dlg.Tab().Pages().front());
        ASSERT_NE(general, nullptr);
        // Field 1 is the name, the same number AddLogin writes it to.
        EXPECT_EQ(testsupport::TextOf(general->ControlOf(1)), "Credit Union");
        testsupport::Click(testsupport::FindById(&dlg, wxID_CANCEL));
    });
    testsupport::SetText(FindByName(window_, "search"), "credit");
    ASSERT_EQ(list_->GetItemCount(), 1);
    testsupport::SelectListItem(list_, 0);
    Command(CMainWnd::ID_OPEN_RECORD);
    driver.Verify();
}

// Every Lock elsewhere (a browser's, the extension's and "VaultCore lock" all end the host
// session the same way) locks the window within a second, and nothing of its session stays.
TEST_F(MainWndTest, EndingTheSessionFromOutsideLocksTheWindow) {
    // One way ends the session by a command from another process, the other by taking away a
    // single shared object; the window has to treat both as the end of the session.
    const struct {
        const char* way;
        std::function<void()> end;
    } kCases[] = {
        {"VaultCore lock", [] { EXPECT_EQ(RunHost({"lock"}).status, 0); }},
        {"one of its objects removed",
         [] { platform::WipeAndRemoveSharedMemory(platform::kHostKeyObject); }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.way);
        // The first case leaves the window locked, so the next one starts with a new window and a
        // live session.
        if (window_->Locked()) {
            window_->Destroy();
            testsupport::Pump(100);
            window_ = new CMainWnd(path_, key_, 2, rights_);
            window_->Show();
            testsupport::Pump(200);
            list_ = dynamic_cast<wxListCtrl*>(FindByName(window_, "records"));
        }
        ASSERT_TRUE(window_->HoldsSession());
        c.end();
        EXPECT_TRUE(testsupport::PumpUntil([&] { return window_->Locked(); }, 1));
        EXPECT_TRUE(window_->Cached().empty());
        EXPECT_TRUE(window_->session().masterKey.empty());
        EXPECT_FALSE(list_->IsShownOnScreen());
        // In the second case just the key object was removed from outside. That the path and the
        // user id are gone too shows that the window itself clears up the rest.
        for (const char* name :
             {platform::kHostPathObject, platform::kHostUserIdObject, platform::kHostKeyObject})
            EXPECT_FALSE(platform::SharedMemory::OpenExisting(name, 1)) << name;
    }
}

TEST_F(MainWndTest, LocksByItselfAfterTheIdleTime) {
    // The idle time is in seconds, so the 2 s the clock is moved below exceed it.
    vc::WriteSettingInt(vc::SettingNamed("Options", "lockouttime"), 1);
    platform::AdvanceProgramClock(std::chrono::seconds(2));
    // With a look every half second, 1200 ms gives at least two chances to lock by mistake.
    testsupport::Pump(1200);  // the window looks twice a second
    EXPECT_FALSE(window_->Locked()) << "the autolock is off";
    vc::WriteSettingInt(vc::SettingNamed("Options", "automaticlockout"), 1);
    // Moved again after the setting is on, so the idle time is over whatever the window made of
    // the first 2 s.
    platform::AdvanceProgramClock(std::chrono::seconds(2));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return window_->Locked(); }));
    // The browsers say why.
    EXPECT_EQ(formband::LastSessionEnd(), formband::SessionEnd::Idle);
    EXPECT_TRUE(window_->session().masterKey.empty());
    EXPECT_FALSE(platform::ReadLiveHostSession().has_value());
    EXPECT_FALSE(list_->IsShownOnScreen());
    // The setting outlives the window; left on, it could lock the windows of later tests. The
    // checks above are EXPECTs, so this line is reached even when one of them fails.
    vc::WriteSettingInt(vc::SettingNamed("Options", "automaticlockout"), 0);
}

// The logon that moved the user's values to the file key leaves older backups in the old form:
// the window offers to replace them, and Yes leaves one fresh backup in their place.
TEST(MainWndAfterTheMove, OffersToReplaceTheBackupsOfTheOldForm) {
    VC_REQUIRE_WX();
    const std::string dir = testsupport::MakeTempDir("main_wnd_move");
    const std::string path = dir + "/old.spm";
    ASSERT_NO_FATAL_FAILURE(testsupport::MakeTemplateCopy(path));
    const std::string folder = dir + "/backups/";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const vc::Setting& backupPath = vc::SettingNamed("BackUp", "path");
    // Kept to be put back at the end, since the setting is not tied to this test's folder.
    const std::string settingBefore = vc::ReadSettingText(backupPath);
    ASSERT_TRUE(vc::WriteSettingText(backupPath, folder));
    // Made before the first logon, while the file still has the old form; afterwards there would
    // be nothing to offer.
    ASSERT_TRUE(host::BackUpDatabase(path, folder, 0).ok);
    const std::vector<std::string> old = host::BackupsOf(path, folder);

    std::string key = "admin";
    int32_t userId = 1, loggedOn = 0;
    vc::Rights rights{};
    vc::SessionValues session;
    // The logon that moves the values. From here on the file and its backup differ in form, which
    // is what the window notices.
    vc::OpenDatabase(session, path, key, userId, loggedOn, true, rights, nullptr,
                     vc::ShowStorageError);
    ASSERT_EQ(loggedOn, 1);
    {
        testsupport::DialogDriver driver;
        // The answer has to be ready before the window exists, as the question comes by itself
        // while the loop runs.
        driver.OnMessage("still holds them", wxID_YES);
        CMainWnd* window = new CMainWnd(path, key, userId, rights);
        window->Show();
        testsupport::Pump(300);
        driver.Verify();
        window->Destroy();
        testsupport::Pump(100);
    }
    const std::vector<std::string> now = host::BackupsOf(path, folder);
    ASSERT_EQ(now.size(), 1u);
    // One backup before and one after would look alike by number; the different path shows that it
    // was replaced and not kept.
    EXPECT_NE(now, old);
    EXPECT_TRUE(host::BackupsInOldForm(path, folder).empty());
    vc::WriteSettingText(backupPath, settingBefore);
}

// A file that is not a database: the window opens with nothing listed and shows the error of
// each read in its box.
// A logon with the template's initial password, which anybody can look up, ends in the window
// saying so and offering Change Password; another password asks nothing.
TEST(MainWndAfterTheInitialPassword, AsksForAPasswordOfTheUsersOwn) {
    VC_REQUIRE_WX();
    testsupport::WriteCheapKeyCost();
    const std::string path = testsupport::MakeTempDir("initial-password") + "/vault.spm";
    std::string fileKey;
    ASSERT_TRUE(vc::CreateProtectedDatabase(path, nullptr, &fileKey));
    // Taken from the schema, so the test follows the id that new databases give their
    // administrator.
    const int admin = vc::schema::AdminUser().id;
    testsupport::DialogDriver driver;
    driver.OnDialogTitled("Log On to Zorvane (vault.spm)", [](wxDialog& dialog) {
        testsupport::SetText(testsupport::FindById(&dialog, 1039),
                             vc::schema::kInitialAdminPassword);
        Click(FindById(&dialog, wxID_OK));
    });
    int32_t userId = admin;
    const vc::SessionValues session;
    // Logging on through the dialog is what leaves the notice behind. The window below gets the
    // file key directly and could not tell by itself which password was typed.
    ASSERT_TRUE(vc::RunLogOnDialog(session, path, userId).has_value());
    // Two answers in a row: first the message, then the Change Password dialog it leads to, which
    // is cancelled so that the password stays as it is.
    driver.OnMessage("You logged on with the initial password \"admin\"");
    driver.OnDialog<host::CChangePasswordDlg>(
        [](host::CChangePasswordDlg& dlg) { Click(FindById(&dlg, wxID_CANCEL)); });
    vc::Rights rights{};
    rights.fill(1);
    auto* window = new CMainWnd(path, fileKey, admin, rights);
    window->Show();
    testsupport::Pump(500);
    driver.Verify();
    // The window has already taken the notice, so asking again gives false and a later window
    // would not repeat the message.
    EXPECT_FALSE(vc::TakeInitialPasswordNotice()) << "the notice is taken once";
    window->Destroy();
    testsupport::Pump(100);
}

TEST(MainWndOnADamagedFile, OpensEmptyAndShowsEachReadError) {
    VC_REQUIRE_WX();
    const std::string path = testsupport::MakeTempDir("main_wnd_notes") + "/notes.spm";
    // 4096 times the letter "n" does not begin with the header of an SQLite file, so a read fails
    // with SQLITE_NOTADB.
    ASSERT_TRUE(testsupport::WriteFile(path, std::string(4096, 'n')));
    // Stands before the window, so that errors shown while the window is being made are recorded
    // too.
    testsupport::MessageRecorder boxes;
    CMainWnd* window = new CMainWnd(path, kPassword, 2, vc::Rights{});
    testsupport::Pump(100);
    EXPECT_TRUE(window->Cached().empty());
    auto* list = dynamic_cast<wxListCtrl*>(FindByName(window, "records"));
    // The -1 makes a missing list fail, where 0 would pass for an empty one.
    EXPECT_EQ(list ? list->GetItemCount() : -1, 0);
    const std::string error =
        "ERROR \xE2\x84\x96 SQLITE_NOTADB[26]: file is not a database in function CMainWnd::";
    // Both reads have to report their own error, in whatever order; further messages are allowed.
    EXPECT_THAT(boxes.texts(), IsSupersetOf({error + "LoadRows", error + "LoadFolders"}));
    window->Destroy();
    testsupport::Pump(100);
}

// The program itself: "VaultCore open" logs on, holds the session the toolbar takes over while
// its window is open, keeps the window when "VaultCore lock" ends that session, and can then
// be closed.
TEST(HostOpen, HoldsTheSessionForTheToolbarUntilLocked) {
    VC_REQUIRE_DISPLAY("the window needs a display (xvfb-run)");
    const std::string path = testsupport::MakeTempDir("open_command") + "/test.spm";
    ASSERT_EQ(RunHost({"new", path}).status, 0);
    ASSERT_EQ(RunHost({"user", "add", path, "tester", kPassword}).status, 0);
    std::vector<std::string> all = {
        testsupport::BinDir() + "/VaultCore", "open", path, "--user", "2", "--key", kPassword};
    // posix_spawn wants writable pointers ended by a null pointer. They point into the strings of
    // "all", which therefore must stay alive and unchanged until the program has been started.
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The path is used as it is, without a search through PATH. Passing environ gives the program
    // this process's surroundings, its display among them.
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    std::optional<platform::HostSessionTexts> held;
    // Waits up to 10 s, 200 times 50 ms, and stops as soon as the session can be read.
    for (int i = 0; i < 200 && !held; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // With WNOHANG, waitpid returns the pid once the program has ended. Waiting on would be
        // pointless, and the assertion below reports the missing session.
        if (waitpid(pid, nullptr, WNOHANG) == pid) break;
        held = platform::ReadLiveHostSession();
    }
    ASSERT_TRUE(held.has_value()) << "no session for the toolbar";
    // The shared key is the file key that the password opens, not the password given on the
    // command line.
    EXPECT_EQ(held->masterKey, testsupport::FileKeyOf(path, 2, kPassword));
    EXPECT_EQ(held->userIdText, "2");
    // "VaultCore" alone opens it next time; the custom start file is left alone.
    EXPECT_EQ(vc::ReadSettingText(vc::SettingNamed("Options", "recentfile")), path);
    EXPECT_EQ(vc::ReadSettingText(vc::SettingNamed("Options", "dbpath")), "");

    EXPECT_EQ(RunHost({"lock"}).status, 0);
    for (int i = 0; i < 200 && platform::ReadLiveHostSession().has_value(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(platform::ReadLiveHostSession().has_value());
    // A result of 0 means that the child is still running.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the window went away with the session";
    kill(pid, SIGTERM);
    // Waits for the end after the signal, so that no dead process is left behind and the database
    // is no longer in use when the test returns.
    waitpid(pid, nullptr, 0);
}

}  // namespace
