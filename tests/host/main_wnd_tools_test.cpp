// The main window's Auto-Type and backups as a user meets them: a record typed into a small
// window of another process under Xvfb, from the menu and through the global hotkey; the records
// a window title names; backups on demand and when the window closes.
#include "host/main_window/main_wnd.h"

#include "host/desktop/auto_type.h"
#include "core/backup/backup.h"

#include "core/settings/settings_file.h"
#include "core/session/open_database.h"
#include "core/storage/records.h"
#include "core/storage/session.h"
#include "tests/host/logged_on_database.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/textdlg.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Xlib last: its macros (None, Status) would rename what other headers declare.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using host::CMainWnd;
namespace fs = std::filesystem;
using host::Keystroke;
using testsupport::FindByName;
using testsupport::RunHost;

// Opens the test database in SetUp and is typed again when a backup is restored.
constexpr char kPassword[] = "auto type key";

// A small window of another process (a child of this test) that reports the keys it receives,
// one line each: "press <key symbol>" / "release <key symbol>" (modifier keys left out).
class TypingTarget {
public:
    // Forks a child that opens the window over its own X connection, then waits for its "ready
    // <id>" line. If the pipe, the fork or the display fails, window_ stays 0, which the tests
    // check before they type.
    explicit TypingTarget(const std::string& title) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            Run(title, fds[1]);
            // _exit skips the exit handlers and stdio buffers the child inherited, which belong to
            // the test program in the parent.
            _exit(0);
        }
        // With the parent's copy of the write end closed, read reports end of file once the child
        // is gone, so Lines stops early and does not wait out its deadline.
        close(fds[1]);
        fd_ = fds[0];
        const std::vector<std::string> ready = Lines(1);
        // "ready " is six characters, so from "ready 4194305" the rest, 4194305, is the window's
        // id.
        if (!ready.empty() && ready[0].rfind("ready ", 0) == 0)
            window_ = std::stoul(ready[0].substr(6));
    }
    ~TypingTarget() {
        // The child waits for X events in an endless loop, so it is killed, then reaped so that no
        // zombie process is left. With pid_ at -1 there is no child to stop.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
    }

    unsigned long Window() const { return window_; }

    // The next `count` lines, or those that came within `wait`.
    std::vector<std::string> Lines(size_t count,
                                   std::chrono::milliseconds wait = std::chrono::seconds(8)) {
        std::vector<std::string> lines;
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (lines.size() < count && std::chrono::steady_clock::now() < deadline) {
            // One read may bring several lines or part of one. From "press a\nrele" the first line
            // is returned and "rele" stays in buffer_ until the rest arrives, even if that is in a
            // later call.
            if (const size_t end = buffer_.find('\n'); end != std::string::npos) {
                lines.push_back(buffer_.substr(0, end));
                buffer_.erase(0, end + 1);
                continue;
            }
            if (wxTheApp) testsupport::Pump(20);  // the typing may wait for our own loop
            pollfd p{fd_, POLLIN, 0};
            char chunk[256];
            // The short poll keeps the loop turning, so that the deadline is checked and our own
            // events are handled while the child is silent.
            if (poll(&p, 1, 20) > 0) {
                const ssize_t n = read(fd_, chunk, sizeof chunk);
                if (n <= 0) break;
                buffer_.append(chunk, static_cast<size_t>(n));
            }
        }
        return lines;
    }

private:
    static void Run(const std::string& title, int out) {
        Display* d = XOpenDisplay(nullptr);
        if (d == nullptr) return;
        const ::Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 40, 40, 320, 120, 1,
                                               BlackPixel(d, 0), WhitePixel(d, 0));
        XStoreName(d, w, title.c_str());
        // StructureNotifyMask is what brings the MapNotify awaited below; without it that loop
        // would not end.
        XSelectInput(d, w, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        XMapRaised(d, w);
        // "ready" is sent only after the window is mapped, because X refuses to set the input
        // focus to a window that is not viewable.
        for (XEvent e; XNextEvent(d, &e) == 0 && e.type != MapNotify;) {
        }
        // dprintf writes straight to the descriptor, with no stdio buffer to hold the line back
        // from the waiting parent.
        dprintf(out, "ready %lu\n", w);
        for (XEvent e; XNextEvent(d, &e) == 0;) {
            // Xlib keeps a copy of the keyboard map in each client. When keys are remapped to type
            // characters the keyboard lacks, the copy must be refreshed, or the lookup below would
            // give the old symbols.
            if (e.type == MappingNotify) XRefreshKeyboardMapping(&e.xmapping);
            if (e.type != KeyPress && e.type != KeyRelease) continue;
            KeySym sym = NoSymbol;
            char text[16];
            XLookupString(&e.xkey, text, sizeof text, &sym, nullptr);
            // XLookupString has already applied Shift to the symbol, so a capital arrives as its
            // own key symbol and the Shift strokes around it would only add noise to the
            // comparison.
            if (IsModifierKey(sym)) continue;
            const char* name = XKeysymToString(sym);
            dprintf(out, "%s %s\n", e.type == KeyPress ? "press" : "release", name ? name : "?");
        }
    }

    // Both stay -1 until the pipe and the fork have succeeded, and the destructor goes by them.
    pid_t pid_ = -1;
    int fd_ = -1;
    unsigned long window_ = 0;
    // Bytes read from the child but not yet returned as lines.
    std::string buffer_;
};

// What the target reports for keystrokes: a press and a release of each, one a line.
std::string Expected(const std::vector<std::string>& keys) {
    std::string lines;
    for (const std::string& key : keys) lines += "press " + key + "\nrelease " + key + "\n";
    return lines;
}

// Relies on Latin-1 key symbols having the same values as their characters: ' ' gives "space" and
// '!' gives "exclam". It goes byte by byte, so use it for printable ASCII only; Tab, Return and
// characters of several UTF-8 bytes are named by hand in the tests.
std::vector<std::string> KeysOf(const std::string& text) {
    std::vector<std::string> keys;
    for (char c : text) keys.push_back(XKeysymToString(static_cast<unsigned char>(c)));
    return keys;
}

template <class T>
std::vector<T> Join(std::initializer_list<std::vector<T>> parts) {
    std::vector<T> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The lines the target reported for as many keystrokes, and any that followed shortly after.
std::string Received(TypingTarget& target, const std::string& expected) {
    // One keystroke is two lines, so the newlines in `expected` tell how many to wait for. If
    // fewer come, the shorter text is returned and the comparison fails. The second read asks for
    // one more line, since a single surplus line is enough to show that too much was typed.
    std::string lines;
    for (const std::string& line : target.Lines(std::count(expected.begin(), expected.end(), '\n')))
        lines += line + "\n";
    for (const std::string& line : target.Lines(1, std::chrono::milliseconds(300)))
        lines += line + "\n";
    return lines;
}

// Every key symbol of the keyboard map, key code by key code.
std::vector<KeySym> KeyboardMap() {
    std::vector<KeySym> all;
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return all;
    int min = 0, max = 0, per = 0;
    XDisplayKeycodes(d, &min, &max);
    KeySym* map = XGetKeyboardMapping(d, min, max - min + 1, &per);
    // XGetKeyboardMapping returns `per` symbols for each key code in one flat array. With key
    // codes 8 to 255 and 7 symbols each, that is 248 * 7 = 1736 entries.
    all.assign(map, map + (max - min + 1) * per);
    XFree(map);
    XCloseDisplay(d);
    return all;
}

// Three logins (user 2, "tester"), the main window open and logged on.
class MainWndToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        VC_REQUIRE_WX();
        // A fatal failure inside the helper would end only the helper; this macro ends SetUp too,
        // before anything uses a database that was not made.
        ASSERT_NO_FATAL_FAILURE(
            testsupport::MakeLoggedOnDatabase("auto_type", kPassword, path_, rights_));
        key_ = vc::Session().masterKey;
        // The order matters: ids_[0] is the Credit Union record, to which a test gives its
        // template. Two names share the word "springfield", which the title test relies on.
        AddLogin("Credit Union", "marge", "blue hair!", "https://www.creditunion.example/login");
        AddLogin("springfield mail", "bart", "eat my shorts", "");
        AddLogin("Bank of Springfield", "homer", "d0nuts", "https://bank.example/");
        window_ = new CMainWnd(path_, key_, 2, rights_);
        window_->Show();
        testsupport::Pump(200);
    }

    void TearDown() override {
        // Destroy only schedules a top-level window for deletion, and the pump afterwards lets
        // that happen. window_ is null if SetUp stopped early or the test closed the window
        // itself.
        if (window_) window_->Destroy();
        testsupport::Pump(100);
    }

    int AddLogin(const std::string& name, const std::string& user, const std::string& password,
                 const std::string& address) {
        const int id = vc::CreateNewObject(2, 14);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
        // be used in a function that returns an int.
        EXPECT_GT(id, 0);
        // Fields 1, 9, 10 and 11 take the name, user name, password and address. The tests use the
        // same numbers: 9 and 10 to build a template, 1 to read a name back.
        vc::SetObjectFieldValue(name, id, 1);
        vc::SetObjectFieldValue(user, id, 9);
        vc::SetObjectFieldValue(password, id, 10);
        vc::SetObjectFieldValue(address, id, 11);
        ids_.push_back(id);
        return id;
    }

    // Selects the record in the list through the search box.
    void SelectRecord(const std::string& name) {
        testsupport::SetText(FindByName(window_, "search"), name);
        auto* list = dynamic_cast<wxListCtrl*>(FindByName(window_, "records"));
        ASSERT_NE(list, nullptr);
        // The search must leave exactly one row, so that row 0 is surely the record asked for.
        ASSERT_EQ(list->GetItemCount(), 1);
        testsupport::SelectListItem(list, 0);
    }

    // With VC_SCREENSHOT_DIR set, saves what the window shows there.
    void Screenshot(const std::string& name, wxWindow* window = nullptr) {
        if (const char* out = std::getenv("VC_SCREENSHOT_DIR")) {
            testsupport::Pump(300);
            EXPECT_TRUE(testsupport::SaveScreenshot(window ? window : window_,
                                                    std::string(out) + "/" + name));
        }
    }

    void Command(int id) {
        // Hands the menu event directly to the window, without opening a menu. The handler, with
        // any modal dialog it shows, has run by the time this returns.
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(window_);
        window_->ProcessWindowEvent(event);
    }

    std::string path_;
    std::string key_;  // the file key the password opens
    vc::Rights rights_{};
    // In the order of adding.
    std::vector<int> ids_;
    CMainWnd* window_ = nullptr;
};

TEST_F(MainWndToolsTest, TypesTheSelectedRecordIntoTheWindowActiveBeforeThisOne) {
    // Text, a placeholder, a tab, characters no key of the keyboard has, Enter.
    const std::string user = vc::GetFieldName(9, path_);
    const std::string password = vc::GetFieldName(10, path_);
    // Field 101 holds the record's typing template. The field names come from the database, so the
    // placeholders match whatever it calls them. The escaped bytes are é and € in UTF-8. A
    // placeholder that names no field is expected to be typed as it stands.
    vc::SetObjectFieldValue("{DELAY=2}id: <" + user + ">{TAB}<" + password +
                                ">\xc3\xa9\xe2\x82\xac<no such field>{ENTER}",
                            ids_[0], 101);
    TypingTarget target("Sign in");
    ASSERT_NE(target.Window(), 0u);
    // Read before anything is typed, as the state the map must return to.
    const std::vector<KeySym> mapBefore = KeyboardMap();
    SelectRecord("Credit Union");
    Command(CMainWnd::ID_AUTO_TYPE);

    const std::string expected = Expected(Join<std::string>({KeysOf("id: marge"),
                                                             {"Tab"},
                                                             KeysOf("blue hair!"),
                                                             {"eacute", "U20AC"},
                                                             KeysOf("<no such field>"),
                                                             {"Return"}}));
    // Received also pumps our event loop while it waits, so the typing is finished before the
    // status text and the keyboard map are checked.
    EXPECT_EQ(Received(target, expected), expected);
    EXPECT_EQ(window_->GetStatusBar()->GetStatusText(), "Typed into \"Sign in\".");

    // The keys borrowed for them are given back: the keyboard map is as it was.
    EXPECT_EQ(KeyboardMap(), mapBefore);
}

TEST_F(MainWndToolsTest, TheHotkeyTypesTheRecordTheActiveWindowsTitleNames) {
    // Names "Credit Union" and, in other capitals, "springfield mail". "Bank of Springfield" does
    // not appear in full, so two records are offered, not three.
    TypingTarget target("Credit Union and Springfield Mail - Sign in");
    ASSERT_NE(target.Window(), 0u);
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XSetInputFocus(d, target.Window(), RevertToParent, CurrentTime);
    // Two records are named: the user chooses one.
    testsupport::DialogDriver driver;
    // Registered before the keys are sent: the dialog opens while Received pumps events, when this
    // function can no longer step in.
    driver.OnDialog<wxSingleChoiceDialog>([](wxSingleChoiceDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Auto-Type");
        wxListBox* list = nullptr;
        for (wxWindow* child : dialog.GetChildren())
            if (auto* box = dynamic_cast<wxListBox*>(child)) list = box;
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 2u);
        EXPECT_EQ(list->GetString(1), "springfield mail");
        testsupport::Choose(list, "Credit Union");
        if (const char* out = std::getenv("VC_SCREENSHOT_DIR"))
            testsupport::SaveScreenshot(&dialog, std::string(out) + "/auto_type_choice.png");
        testsupport::Click(testsupport::FindById(&dialog, wxID_OK));
    });
    // XTest fakes physical keys, so the symbols must first be turned into the key codes of the
    // current map.
    const KeyCode control = XKeysymToKeycode(d, XK_Control_L);
    const KeyCode alt = XKeysymToKeycode(d, XK_Alt_L);
    const KeyCode a = XKeysymToKeycode(d, XK_a);
    // Control and Alt must be down before A for the server to see the combination, and they are
    // released after it in reverse order.
    for (KeyCode code : {control, alt, a}) XTestFakeKeyEvent(d, code, True, CurrentTime);
    for (KeyCode code : {a, alt, control}) XTestFakeKeyEvent(d, code, False, CurrentTime);
    // Requests wait in Xlib's buffer; XSync sends them and returns after the server has handled
    // them.
    XSync(d, False);

    // Without a template: user name, Tab, password, Enter.
    const std::string expected =
        Expected(Join<std::string>({KeysOf("marge"), {"Tab"}, KeysOf("blue hair!"), {"Return"}}));
    EXPECT_EQ(Received(target, expected), expected);
    driver.Verify();
    XCloseDisplay(d);
}

TEST_F(MainWndToolsTest, RecordsNamedByATitle) {
    struct Case {
        const char* title;
        std::vector<std::string> names;
    };
    // Names match in any case, and a record named twice in a title is listed once. "Springfield"
    // alone is only a part of two names and so matches neither.
    const Case cases[] = {
        {"CREDIT UNION - Firefox", {"Credit Union"}},
        {"creditunion.example - Log in", {"Credit Union"}},  // the address's host, without www
        {"bank.example: welcome", {"Bank of Springfield"}},
        {"Springfield Mail / springfield mail", {"springfield mail"}},
        {"Springfield", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<std::string> names;
        // Asks the matching function directly with the path and key, without the window or the
        // hotkey.
        for (const host::TitleMatch& match : host::RecordsForTitle(c.title, path_, key_))
            names.push_back(match.name);
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(MainWndToolsTest, BacksUpOnDemandAndWhenTheWindowCloses) {
    const std::string folder = testsupport::MakeTempDir("main_wnd_backups") + "/";
    ASSERT_TRUE(vc::WriteSettingText(vc::SettingNamed("BackUp", "path"), folder));
    ASSERT_TRUE(vc::WriteSettingInt(vc::SettingNamed("BackUp", "backup"), 1));
    // A limit of two is just enough for the copy made on demand and the one made on closing.
    ASSERT_TRUE(vc::WriteSettingInt(vc::SettingNamed("BackUp", "backupnumber"), 2));

    wxMenuBar* bar = window_->GetMenuBar();
    EXPECT_NE(bar->FindMenuItem("File", "Back Up Now"), wxNOT_FOUND);
    EXPECT_NE(bar->FindMenuItem("File", "Restore from Backup..."), wxNOT_FOUND);
    wxMenuItem* autoType = bar->FindItem(CMainWnd::ID_AUTO_TYPE);
    ASSERT_NE(autoType, nullptr);
    EXPECT_EQ(autoType->GetItemLabel(), "&Auto-Type\tCtrl+Shift+V");
    Command(CMainWnd::ID_BACK_UP_NOW);
    Screenshot("main_window_backed_up.png");
    const std::vector<std::string> first = host::BackupsOf(path_, folder);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(window_->GetStatusBar()->GetStatusText(),
              wxString::FromUTF8("Backed up to \"" + first[0] + "\"."));

    // A copy that cannot be made on closing lets the user stay.
    const std::string away = path_ + ".away";
    // With the database file moved away there is nothing to copy, so the backup on closing fails
    // and the question appears.
    fs::rename(path_, away);
    {
        testsupport::DialogDriver driver;
        driver.OnMessage("Close the database anyway?", wxID_NO);
        // Close returns false when the window's handler vetoes it, here because the answer is No.
        EXPECT_FALSE(window_->Close());
        driver.Verify();
    }
    testsupport::Pump(100);
    EXPECT_TRUE(window_->IsShown());
    // Must be back in place before the second Close, or that copy would fail too.
    fs::rename(away, path_);

    // Closing takes a copy; two are kept.
    EXPECT_TRUE(window_->Close());
    // The closed window deletes itself, so TearDown must not call Destroy through this pointer.
    window_ = nullptr;
    testsupport::Pump(100);
    const std::vector<std::string> kept = host::BackupsOf(path_, folder);
    ASSERT_EQ(kept.size(), 2u);
    // The list runs from oldest to newest: the copy made on demand is still first, and the one
    // from closing follows it.
    EXPECT_EQ(kept[0], first[0]);
    // Raises the limit again, so that it does not stay at two for later users of the setting.
    ASSERT_TRUE(vc::WriteSettingInt(vc::SettingNamed("BackUp", "backupnumber"), 50));
}

TEST_F(MainWndToolsTest, RestoresABackupAfterTheQuestionAndKeepsTheCurrentContent) {
    const std::string folder = testsupport::MakeTempDir("main_wnd_restore") + "/";
    ASSERT_TRUE(vc::WriteSettingText(vc::SettingNamed("BackUp", "path"), folder));
    Command(CMainWnd::ID_BACK_UP_NOW);
    const std::vector<std::string> before = host::BackupsOf(path_, folder);
    ASSERT_EQ(before.size(), 1u);
    // Added after the backup, so this record tells the two contents apart: it is there in the
    // current one and missing from the restored one.
    const int added = AddLogin("Added later", "lisa", "saxophone", "");
    // Reads the name from the database by path and key, independently of what the window's list
    // shows.
    const auto stored = [&] { return vc::GetObjectFieldValue(added, 1, path_, key_); };

    // Chooses `chosen`, types `password` for it, then answers the question with `answer` (a
    // wrong password gets its refusal instead).
    const auto restoreFrom = [&](const std::string& chosen, const std::string& password,
                                 int answer) {
        testsupport::DialogDriver driver;
        // The file dialog is a native one, seen before it has its title.
        driver.OnDialogTitled("", [chosen](wxDialog& dialog) {
            auto* files = wxDynamicCast(&dialog, wxFileDialog);
            ASSERT_NE(files, nullptr);
            EXPECT_EQ(files->GetWildcard().BeforeFirst('|'), "Backups (*.buspm)");
            // Stands in for the user picking a file: the path is set and the dialog is ended as if
            // OK had been pressed.
            files->SetPath(wxString::FromUTF8(chosen));
            files->EndModal(wxID_OK);
        });
        driver.OnDialog<wxPasswordEntryDialog>([password](wxPasswordEntryDialog& dialog) {
            EXPECT_EQ(dialog.GetTitle(), "Restore from Backup");
            dialog.SetValue(wxString::FromUTF8(password));
            dialog.EndModal(wxID_OK);
        });
        // wxID_CANCEL is not a button pressed here; it marks the run with the wrong password, in
        // which the refusal is expected in place of the question.
        if (answer == wxID_CANCEL)
            driver.OnMessage("The password is not that of a user who may log on to it.");
        else
            driver.OnMessage("The current content is kept as a backup first.", answer);
        // The dialogs run inside this call, so their handlers are registered above, and Verify can
        // check them as soon as it returns.
        Command(CMainWnd::ID_RESTORE_BACKUP);
        driver.Verify();
    };
    const auto names = [&] {
        // Collects the names from the window's cached rows, to show whether the list was reloaded
        // and not only the file replaced.
        std::set<std::string> all;
        for (const CMainWnd::Row& row : window_->Cached())
            all.insert(std::string(window_->Cached().Name(row)));
        return all;
    };
    // A wrong password, then No: nothing changes.
    restoreFrom(before[0], "not the password", wxID_CANCEL);
    restoreFrom(before[0], kPassword, wxID_NO);
    EXPECT_EQ(stored(), "Added later");
    // Still one backup: the copy of the current content is made only after a Yes.
    EXPECT_EQ(host::BackupsOf(path_, folder).size(), 1u);

    restoreFrom(before[0], kPassword, wxID_YES);
    EXPECT_FALSE(window_->Locked()) << "the same user and password open the restored content";
    EXPECT_EQ(stored(), "");
    EXPECT_FALSE(names().count("Added later"));
    EXPECT_TRUE(names().count("Credit Union")) << "the list was not loaded again";
    const std::vector<std::string> after = host::BackupsOf(path_, folder);
    // The backup that was restored and, after it, the copy of the content it replaced, which the
    // status text names as after[1].
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(window_->GetStatusBar()->GetStatusText(),
              wxString::FromUTF8("Restored from \"" + fs::path(before[0]).filename().string() +
                                 "\"; the content before is kept in \"" +
                                 fs::path(after[1]).filename().string() + "\"."));
    Screenshot("main_window_restored.png");
}

}  // namespace
