// The options dialog as a user works it: each page shows the settings file's values (its
// defaults without a file), writes what the user chose at OK and nothing at Cancel, and the
// Startup, BackUp, Hotkey and User Management pages do what they promise.
#include "core/dialogs/options/option_pages.h"
#include "core/dialogs/options/options_sheet.h"
#include "core/settings/settings_file.h"
#include "core/storage/params.h"
#include "core/storage/schema.h"
#include "platform/win/private_profile.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"

#include <glib.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/treebook.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
using testsupport::Click;
using testsupport::DialogDriver;
using testsupport::FindById;
using vc::COptionsSheet;

// Opens the real options sheet in a temporary home and checks it against the settings file, the
// autostart entry, the backup folder and the database. The fixture points four environment
// variables at folders under one temporary root, clears the shared session and puts the variables
// back afterwards. A test hands a script to Options(), which runs it while the sheet is open; once
// the script has closed the sheet, Ini() reads what was stored. Most behaviour is shown by opening
// the sheet again, so the order of the openings within a test matters.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

class OptionsSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        VC_REQUIRE_WX();
        root_ = testsupport::MakeTempDir("options");
        // The old values are saved before any of them is replaced below. A variable that was not
        // set is saved as an empty text and comes back as that.
        for (const char* name :
             {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "VAULTCORE_REGISTRY_DIR"})
            saved_.emplace_back(name, Env(name));
        setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (root_ + "/Documents").c_str(), 1);
        setenv("VAULTCORE_REGISTRY_DIR", (root_ + "/registry").c_str(), 1);
        // The session is shared by the whole process, so values left by an earlier test would
        // otherwise show up on the pages.
        vc::Session() = {};
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    }
    // Opens every page (RunOptions) and runs `script` on the sheet.
    void Options(const std::function<void(COptionsSheet&)>& script, const std::string& db = "",
                 const std::string& key = "") {
        // The driver has to know the script before RunOptions opens the sheet, because that call
        // returns only when the script has closed it. With `db` left empty the sheet opens without
        // a database.
        DialogDriver driver;
        driver.OnDialog<COptionsSheet>([&](COptionsSheet& sheet) { script(sheet); });
        RunOptions(db, key, 1);
    }
    std::string Ini(const std::string& section, const std::string& key) {
        return platform::GetPrivateProfileString(section, key, "<none>", vc::SettingsFilePath());
    }

    std::string root_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

template <class T>
T* Control(wxWindow* sheet, int id) {
    return testsupport::Find<T>(sheet, id);
}

TEST_F(OptionsSheetTest, PagesInTheirTreeShowTheDefaultsWithoutASettingsFile) {
    Options([](COptionsSheet& sheet) {
        EXPECT_EQ(sheet.GetTitle(), "Options");
        std::vector<std::string> tree;
        for (size_t i = 0; i < sheet.Tree().GetPageCount(); ++i) {
            // The tree's pages are numbered in one row, nodes and pages alike. A top-level entry
            // has no parent and is listed by its name; one below it becomes "parent/page", such as
            // "Keyboard/Global Hotkeys". Only one level of parents is looked up.
            const int parent = sheet.Tree().GetPageParent(i);
            tree.push_back((parent == wxNOT_FOUND
                                ? ""
                                : sheet.Tree().GetPageText(parent).utf8_string() + "/") +
                           sheet.Tree().GetPageText(i).utf8_string());
        }
        EXPECT_EQ(tree, (std::vector<std::string>{
                            "General Preferences", "General Preferences/General",
                            "General Preferences/Startup", "General Preferences/BackUp", "Keyboard",
                            "Keyboard/General", "Keyboard/Global Hotkeys", "Security",
                            "Security/General", "User Management", "Browsers"}));
        // Position 0 is the "General Preferences" node, so its first page is at 1.
        EXPECT_EQ(sheet.Tree().GetSelection(), 1);  // General first
        // Every node and page has its picture in the tree.
        wxImageList* images = sheet.Tree().GetImageList();
        ASSERT_NE(images, nullptr);
        int width = 0, height = 0;
        images->GetSize(0, width, height);
        EXPECT_EQ(wxSize(width, height), wxSize(16, 16));
        for (size_t i = 0; i < sheet.Tree().GetPageCount(); ++i) {
            const int image = sheet.Tree().GetPageImage(i);
            // An entry without a picture has the index -1, so the lower bound matters as much as
            // the upper one.
            EXPECT_TRUE(image >= 0 && image < images->GetImageCount()) << i;
            EXPECT_TRUE(images->GetBitmap(image).IsOk()) << i;
        }
        // The radio buttons of a group have consecutive ids, so "+ 1" in the checks below means
        // the second choice of its group.
        EXPECT_TRUE(Control<wxRadioButton>(&sheet, vc::CPropertyOptionGeneral::IDC_DEFAULT_BROWSER)
                        ->GetValue());
        EXPECT_TRUE(Control<wxRadioButton>(&sheet, vc::CPropertyOptionStartup::IDC_NO_FILE + 1)
                        ->GetValue());
        EXPECT_TRUE(Control<wxRadioButton>(&sheet, vc::CPropertyOptionStartup::IDC_NORMAL_START)
                        ->GetValue());
        // The tick says whether the desktop starts the program, and nothing does so yet.
        EXPECT_FALSE(
            Control<wxCheckBox>(&sheet, vc::CPropertyOptionStartup::IDC_AUTORUN)->GetValue());
        EXPECT_TRUE(
            Control<wxRadioButton>(&sheet, vc::CPropertyKeyboardGeneral::IDC_EXIT + 1)->GetValue());
        EXPECT_EQ(
            Control<wxSpinCtrl>(&sheet, vc::CPropertyOptionSecurity1::IDC_WIPE_COUNT)->GetValue(),
            3);
        EXPECT_EQ(Control<wxSpinCtrl>(&sheet, vc::CPropertyOptionBackUp::IDC_COPIES)->GetValue(),
                  50);
        // No autolock until the user turns it on.
        EXPECT_FALSE(
            Control<wxCheckBox>(&sheet, vc::CPropertyOptionSecurity1::IDC_AUTOLOCK)->GetValue());
        EXPECT_EQ(
            Control<wxSpinCtrl>(&sheet, vc::CPropertyOptionSecurity1::IDC_LOCK_TIME)->GetValue(),
            0);
        // Without a database there is no user management.
        EXPECT_FALSE(FindById(&sheet, vc::CPropertyOptionUserManagement::IDC_FOLDER_PERMISSION)
                         ->IsEnabled());
        // For a look: VC_SCREENSHOT_DIR, and VC_SCREENSHOT_PAGE (a tree position) for a page
        // other than General (one per run: Xvfb's screen is read once per process).
        if (const char* out = std::getenv("VC_SCREENSHOT_DIR")) {
            const char* page = std::getenv("VC_SCREENSHOT_PAGE");
            // Changing the page has to come before the events are run, so that the picture shows
            // the page drawn. Without the variable the sheet stays on General, and the file name
            // gets its position, 1.
            if (page) sheet.Tree().SetSelection(std::atoi(page));
            testsupport::Pump(500);
            EXPECT_TRUE(testsupport::SaveScreenshot(
                &sheet, std::string(out) + "/options_" + (page ? page : "1") + ".png"));
        }
        Click(FindById(&sheet, wxID_CANCEL));
    });
    // Cancel writes nothing (the backup folder, made on opening, aside).
    EXPECT_EQ(Ini("Options", "brwmode"), "<none>");
    EXPECT_EQ(Ini("Options", "autorun"), "<none>");
}

// Each control's value reaches its key at OK and comes back at the next opening.
TEST_F(OptionsSheetTest, EverySettingRoundTripsThroughTheSettingsFile) {
    // One setting and its whole way: `set` works the control, `stored` is the text expected in the
    // file after OK, and `shown` checks the control at the next opening. The control is kept as an
    // id and not as a pointer, because each opening makes a new sheet.
    struct Case {
        const char* section;
        const char* key;
        int control;
        std::function<void(wxWindow*)> set;
        std::string stored;
        std::function<bool(wxWindow*)> shown;
    };
    // These helpers build the functions for the table. What they return captures its value by
    // copy, as it is called long after the helper's own parameter is gone.
    const auto check = [](bool on) {
        return [on](wxWindow* w) { testsupport::SetChecked(w, on); };
    };
    // Serves check boxes and radio buttons alike, which are different classes in wxWidgets. The
    // control has to be one of the two.
    const auto isChecked = [](bool on) {
        return [on](wxWindow* w) {
            if (auto* box = dynamic_cast<wxCheckBox*>(w)) return box->GetValue() == on;
            return dynamic_cast<wxRadioButton*>(w)->GetValue() == on;
        };
    };
    const auto text = [](const std::string& t) {
        return [t](wxWindow* w) { testsupport::SetText(w, t); };
    };
    const auto hasText = [](const std::string& t) {
        return [t](wxWindow* w) { return testsupport::TextOf(w) == t; };
    };
    const auto spin = [](int v) {
        // Setting a spin control from code sends no event, so the page has to read the value
        // itself when OK is clicked.
        return [v](wxWindow* w) { dynamic_cast<wxSpinCtrl*>(w)->SetValue(v); };
    };
    const auto spins = [](int v) {
        return [v](wxWindow* w) { return dynamic_cast<wxSpinCtrl*>(w)->GetValue() == v; };
    };
    using G = vc::CPropertyOptionGeneral;
    using S = vc::CPropertyOptionStartup;
    using B = vc::CPropertyOptionBackUp;
    using K = vc::CPropertyKeyboardGeneral;
    using Sec = vc::CPropertyOptionSecurity1;
    // Radio groups are stored as a number counted from 1: IDC_DEFAULT_BROWSER + 2 is the third
    // choice and gives "3", IDC_NO_FILE itself gives "1". Where the test above shows a default,
    // the value here differs from it (50 copies become 7, a wipe count of 3 becomes 35), so a page
    // that wrote nothing would fail. The keys must match the settings file to the letter,
    // "clearcbwhenninimize" included.
    const std::vector<Case> cases = {
        {"Options", "regext", G::IDC_REGEXT, check(false), "0", isChecked(false)},
        {"Options", "systray", G::IDC_SYSTRAY, check(false), "0", isChecked(false)},
        {"Options", "gridline", G::IDC_GRIDLINE, check(false), "0", isChecked(false)},
        {"Options", "brwmode", G::IDC_DEFAULT_BROWSER + 2, check(true), "3", isChecked(true)},
        {"Options", "brwpath", G::IDC_BROWSER_PATH, text("/usr/bin/firefox"), "/usr/bin/firefox",
         hasText("/usr/bin/firefox")},
        {"Options", "loadfile", S::IDC_NO_FILE, check(true), "1", isChecked(true)},
        {"Options", "startmode", S::IDC_NORMAL_START + 1, check(true), "2", isChecked(true)},
        {"Options", "dbpath", S::IDC_DB_PATH, text("/data/my.spm"), "/data/my.spm",
         hasText("/data/my.spm")},
        {"BackUp", "backup", B::IDC_ENABLED, check(false), "0", isChecked(false)},
        {"BackUp", "backupnumber", B::IDC_COPIES, spin(7), "7", spins(7)},
        {"Options", "escclick", K::IDC_EXIT + 2, check(true), "3", isChecked(true)},
        {"Options", "clearcbwhenexit", Sec::IDC_CLEAR_AT_EXIT, check(true), "1", isChecked(true)},
        {"Options", "clearcbwhenninimize", Sec::IDC_CLEAR_AT_MINIMIZE, check(true), "1",
         isChecked(true)},
        {"Options", "lockwhenminimize", Sec::IDC_LOCK_AT_MINIMIZE, check(true), "1",
         isChecked(true)},
        {"Options", "automaticlockout", Sec::IDC_AUTOLOCK, check(true), "1", isChecked(true)},
        {"Options", "lockouttime", Sec::IDC_LOCK_TIME, spin(300), "300", spins(300)},
        {"Options", "wipecount", Sec::IDC_WIPE_COUNT, spin(35), "35", spins(35)},
    };
    Options([&](COptionsSheet& sheet) {
        // Everything is set in a single opening, so a page that wrote over another page's key
        // would be noticed. The rows run in order: backups are switched off before the number of
        // copies is set, and that number is stored all the same.
        for (const Case& c : cases) c.set(FindById(&sheet, c.control));
        Click(FindById(&sheet, wxID_OK));
    });
    // Checked before the second opening, so a failure tells whether writing or reading went wrong.
    for (const Case& c : cases) EXPECT_EQ(Ini(c.section, c.key), c.stored) << c.key;
    Options([&](COptionsSheet& sheet) {
        for (const Case& c : cases) EXPECT_TRUE(c.shown(FindById(&sheet, c.control))) << c.key;
        Click(FindById(&sheet, wxID_CANCEL));
    });
}

TEST_F(OptionsSheetTest, StartupPageSetsAutorunAndTheToolbarsDatabase) {
    // Desktops start what they find in the autostart folder under XDG_CONFIG_HOME, so whether this
    // file exists is the setting itself.
    const std::string entry = root_ + "/config/autostart/Zorvane.desktop";
    Options([](COptionsSheet& sheet) {
        testsupport::SetChecked(FindById(&sheet, vc::CPropertyOptionStartup::IDC_AUTORUN), true);
        testsupport::SetText(FindById(&sheet, vc::CPropertyOptionStartup::IDC_DB_PATH),
                             "/data/first.spm");
        Click(FindById(&sheet, wxID_OK));
    });
    // Stops the test here if the entry is missing, as the next steps read it.
    ASSERT_TRUE(fs::exists(entry));
    // Opened again, the page shows the entry that is there.
    Options([](COptionsSheet& sheet) {
        EXPECT_TRUE(
            Control<wxCheckBox>(&sheet, vc::CPropertyOptionStartup::IDC_AUTORUN)->GetValue());
        Click(FindById(&sheet, wxID_CANCEL));
    });
    EXPECT_NE(testsupport::ReadFile(entry).find("VaultCore"), std::string::npos);
    // The database path was also copied to "iedbpath", which was still empty. The second round
    // below changes "dbpath" and finds this key already filled.
    EXPECT_EQ(Ini("Options", "iedbpath"), "/data/first.spm");

    Options([](COptionsSheet& sheet) {
        testsupport::SetChecked(FindById(&sheet, vc::CPropertyOptionStartup::IDC_AUTORUN), false);
        testsupport::SetText(FindById(&sheet, vc::CPropertyOptionStartup::IDC_DB_PATH),
                             "/data/second.spm");
        Click(FindById(&sheet, wxID_OK));
    });
    // Clearing the tick removes the file rather than marking it as disabled.
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_EQ(Ini("Options", "dbpath"), "/data/second.spm");
    EXPECT_EQ(Ini("Options", "iedbpath"), "/data/first.spm");  // already set: kept
}

// OK without touching a page keeps what the settings file holds, also a value the page's
// controls cannot show (a number outside a spin's range, an unknown hotkey action).
TEST_F(OptionsSheetTest, OkKeepsStoredValuesTheUserDidNotChange) {
    using Sec = vc::CPropertyOptionSecurity1;
    using H = vc::CPropertyHotkey;
    struct Stored {
        const char* section;
        const char* key;
        const char* value;
    };
    // A key holds one value at a time, so the extremes take two rounds: the wipe count is stored
    // as 500 and then as -1, the number of copies as 5000 and then as -5. The autolock switch has
    // to stay first in each round, because the script reads it as round[0]. The hotkey rows stand
    // only in the first round and remain in the file during the second.
    const std::vector<std::vector<Stored>> rounds = {
        {{"Options", "automaticlockout", "0"},
         {"Options", "lockouttime", "60"},
         {"Options", "wipecount", "500"},
         {"BackUp", "backupnumber", "5000"},
         {"Global Hotkey", "enabled", "1"},
         {"Global Hotkey", "hotkey1", "3"},
         {"Global Hotkey", "wparam1", "65"},
         {"Global Hotkey", "lparam1", "3"}},
        {{"Options", "automaticlockout", "1"},
         {"Options", "lockouttime", "100000"},
         {"Options", "wipecount", "-1"},
         {"BackUp", "backupnumber", "-5"}},
    };
    for (const auto& round : rounds) {
        // Written before the sheet opens, as the pages take their values from the file at that
        // moment.
        for (const Stored& value : round)
            platform::WritePrivateProfileString(value.section, value.key, value.value,
                                                vc::SettingsFilePath());
        Options([&](COptionsSheet& sheet) {
            EXPECT_EQ(Control<wxCheckBox>(&sheet, Sec::IDC_AUTOLOCK)->GetValue(),
                      std::string(round[0].value) == "1");
            // True only for the first round, which has eight entries against four, since only that
            // one sets the hotkeys and a lock time of 60.
            if (round.size() > 4) {
                // The time is shown as stored although autolock is switched off, so turning it off
                // does not lose the number.
                EXPECT_EQ(Control<wxSpinCtrl>(&sheet, Sec::IDC_LOCK_TIME)->GetValue(), 60);
                auto* list = Control<wxListCtrl>(&sheet, H::IDC_LIST);
                ASSERT_EQ(list->GetItemCount(), 1);
                EXPECT_EQ(list->GetItemText(0), "Unknown action 3");
                // Picks the row so that its action would be shown for editing. The choice has no
                // entry for action 3 and stays empty, and OK must still write the 3 back.
                testsupport::SelectListItem(list, 0);
                EXPECT_EQ(Control<wxChoice>(&sheet, H::IDC_ACTION)->GetSelection(), wxNOT_FOUND);
            }
            Click(FindById(&sheet, wxID_OK));
        });
        for (const Stored& value : round) EXPECT_EQ(Ini(value.section, value.key), value.value);
    }
    // A value set in the control replaces the one it could not show.
    Options([](COptionsSheet& sheet) {
        // The file holds -1 from the second round here, a value the control could not show. Now
        // that the user has set a number, that number has to win.
        Control<wxSpinCtrl>(&sheet, Sec::IDC_WIPE_COUNT)->SetValue(7);
        Click(FindById(&sheet, wxID_OK));
    });
    EXPECT_EQ(Ini("Options", "wipecount"), "7");
}

// "Clear backup folder" says so when the Trash cannot take the backups.
TEST_F(OptionsSheetTest, ClearingTheBackupFolderReportsItemsTheTrashRefused) {
    const std::string folder = root_ + "/backups/";
    fs::create_directories(folder);
    ASSERT_TRUE(testsupport::WriteFile(folder + "a.buspm", "kept"));
    // Names a folder of this test's own, so the page does not use its default backup folder.
    platform::WritePrivateProfileString("BackUp", "path", folder, vc::SettingsFilePath());
    // A file where the Trash folder should be: nothing can be moved there.
    const std::string trash = std::string(g_get_user_data_dir()) + "/Trash";
    const std::string aside = trash + ".aside";
    std::error_code error;
    // Fails without harm when there is no Trash folder yet. `error` keeps that outcome and decides
    // below whether there is something to move back.
    fs::rename(trash, aside, error);
    ASSERT_TRUE(testsupport::WriteFile(trash, "not a folder"));
    DialogDriver driver;
    // Queued before the sheet opens, since the box appears in the middle of the script's click.
    driver.OnMessage("could not be moved to the Trash", wxID_OK);
    driver.OnDialog<COptionsSheet>([](COptionsSheet& sheet) {
        Click(FindById(&sheet, vc::CPropertyOptionBackUp::IDC_CLEAR_FOLDER));
        Click(FindById(&sheet, wxID_CANCEL));
    });
    RunOptionsBackUp();
    // The plain file has to go before the real folder can take its name again. Both steps come
    // before the checks, because the other tests in this process share the same Trash.
    fs::remove(trash);
    if (!error) fs::rename(aside, trash);
    driver.Verify();
    // A file the Trash refused stays where it was with its contents: it is not deleted instead.
    EXPECT_EQ(testsupport::ReadFile(folder + "a.buspm"), "kept");
}

TEST_F(OptionsSheetTest, BackUpPageMakesItsFolderAndClearsItIntoTheTrash) {
    // The default place, under the documents folder the fixture has set. The slash at the end is
    // part of the stored value and of the text shown.
    const std::string folder = root_ + "/Documents/Zorvane BackUp/";
    DialogDriver driver;
    driver.OnDialog<COptionsSheet>([&](COptionsSheet& sheet) {
        // This entry point opens a sheet with the backup page alone, unlike the other tests, which
        // open every page.
        ASSERT_EQ(sheet.OptionPages().size(), 1u);
        EXPECT_EQ(testsupport::TextOf(FindById(&sheet, vc::CPropertyOptionBackUp::IDC_FOLDER)),
                  folder);
        // Written from within the script, because the folder does not exist until the page has
        // been opened.
        ASSERT_TRUE(testsupport::WriteFile(folder + "a.buspm", "first"));
        ASSERT_TRUE(testsupport::WriteFile(folder + "b.buspm", "second"));
        Click(FindById(&sheet, vc::CPropertyOptionBackUp::IDC_CLEAR_FOLDER));
        Click(FindById(&sheet, wxID_CANCEL));
    });
    RunOptionsBackUp();
    // Made and kept at once, even after Cancel.
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(Ini("BackUp", "path"), folder);
    // The folder itself stays: clearing takes only what is in it.
    EXPECT_TRUE(fs::is_empty(folder));
    // In the trash, where the user can restore them (GLib keeps the data folder it found when
    // the process started).
    const std::string trash = std::string(g_get_user_data_dir()) + "/Trash/files/";
    EXPECT_EQ(testsupport::ReadFile(trash + "a.buspm"), "first");
    EXPECT_EQ(testsupport::ReadFile(trash + "b.buspm"), "second");

    // With backups off, only "Enabled" can be used.
    platform::WritePrivateProfileString("BackUp", "backup", "0", vc::SettingsFilePath());
    // The same driver takes another script for the next opening, after the first one has been used
    // up.
    driver.OnDialog<COptionsSheet>([](COptionsSheet& sheet) {
        EXPECT_FALSE(FindById(&sheet, vc::CPropertyOptionBackUp::IDC_CLEAR_FOLDER)->IsEnabled());
        EXPECT_FALSE(FindById(&sheet, vc::CPropertyOptionBackUp::IDC_COPIES)->IsEnabled());
        // The tick takes effect on the other controls at once, without OK.
        testsupport::SetChecked(FindById(&sheet, vc::CPropertyOptionBackUp::IDC_ENABLED), true);
        EXPECT_TRUE(FindById(&sheet, vc::CPropertyOptionBackUp::IDC_CLEAR_FOLDER)->IsEnabled());
        Click(FindById(&sheet, wxID_CANCEL));
    });
    RunOptionsBackUp();
}

TEST_F(OptionsSheetTest, HotkeyListHoldsTenRowsAndFillsTheSlots) {
    using H = vc::CPropertyHotkey;
    Options([](COptionsSheet& sheet) {
        auto* list = Control<wxListCtrl>(&sheet, H::IDC_LIST);
        // Hotkeys are off by default, and the list cannot be used until the box below is ticked.
        EXPECT_FALSE(list->IsEnabled());
        testsupport::SetChecked(FindById(&sheet, H::IDC_ENABLED), true);
        auto* hotkey = dynamic_cast<vc::CHotKeyCtrl*>(FindById(&sheet, H::IDC_HOTKEY));
        ASSERT_NE(hotkey, nullptr);
        // The stored action is the position in this choice plus one: position 1 is stored as "2",
        // and position 0, picked further down, as "1".
        testsupport::Choose(FindById(&sheet, H::IDC_ACTION), 1);
        // The second argument holds the modifier keys: 2 is shown as Ctrl and 3 as Ctrl+Shift.
        hotkey->SetHotKey('K', 2);
        // Adds the same hotkey ten times. Equal rows are accepted, so only their number sets the
        // limit.
        for (int i = 0; i < 10; ++i) Click(FindById(&sheet, H::IDC_ADD));
        EXPECT_EQ(list->GetItemCount(), 10);
        EXPECT_FALSE(FindById(&sheet, H::IDC_ADD)->IsEnabled()) << "no eleventh row";
        EXPECT_EQ(list->GetItemText(0, 0), "Paste: DaduzUdara");
        EXPECT_EQ(list->GetItemText(0, 1), "Ctrl+K");
        // Remove all but the first two; make the second Ctrl+Shift+F5 "activate".
        for (int i = 2; i < 10; ++i)
            list->SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // One click takes all eight selected rows, 2 to 9, which leaves the first two.
        Click(FindById(&sheet, H::IDC_REMOVE));
        ASSERT_EQ(list->GetItemCount(), 2);
        // Update works on the selected row, so the row is picked before the new values are
        // entered.
        testsupport::SelectListItem(list, 1);
        testsupport::Choose(FindById(&sheet, H::IDC_ACTION), 0);
        // 0x74 is the key code of F5, 116 in decimal, which is the form the settings file holds.
        hotkey->SetHotKey(0x74, 3);
        Click(FindById(&sheet, H::IDC_UPDATE));
        EXPECT_EQ(list->GetItemText(1, 0), "General: Activate Zorvane Vidazave Dodazid");
        EXPECT_EQ(list->GetItemText(1, 1), "Ctrl+Shift+F5");
        Click(FindById(&sheet, wxID_OK));
    });
    EXPECT_EQ(Ini("Global Hotkey", "enabled"), "1");
    EXPECT_EQ(Ini("Global Hotkey", "hotkey1"), "2");
    EXPECT_EQ(Ini("Global Hotkey", "wparam1"), std::to_string('K'));
    EXPECT_EQ(Ini("Global Hotkey", "lparam1"), "2");
    EXPECT_EQ(Ini("Global Hotkey", "hotkey2"), "1");
    EXPECT_EQ(Ini("Global Hotkey", "wparam2"), std::to_string(0x74));
    EXPECT_EQ(Ini("Global Hotkey", "lparam2"), "3");
    // The two rows fill slots 1 and 2, and the slots after them are written as 0, which marks them
    // as free.
    EXPECT_EQ(Ini("Global Hotkey", "hotkey3"), "0");
    EXPECT_EQ(Ini("Global Hotkey", "hotkey10"), "0");

    // Restore defaults: Ctrl+Shift+A activates the program, and that is all.
    Options([](COptionsSheet& sheet) {
        // Restoring writes to the settings file at once. The sheet is cancelled afterwards, and
        // the checks below still find the defaults stored.
        Click(FindById(&sheet, H::IDC_RESTORE));
        auto* list = Control<wxListCtrl>(&sheet, H::IDC_LIST);
        ASSERT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(list->GetItemText(0, 1), "Ctrl+Shift+A");
        Click(FindById(&sheet, wxID_CANCEL));
    });
    // 65 is the code of the letter A, and the 3 below stands for Ctrl+Shift.
    EXPECT_EQ(Ini("Global Hotkey", "wparam1"), "65");
    EXPECT_EQ(Ini("Global Hotkey", "lparam1"), "3");
    // Slot 2 held the activate hotkey from the first part, so the 0 shows that the old rows were
    // cleared and not just the first one replaced.
    EXPECT_EQ(Ini("Global Hotkey", "hotkey2"), "0");
}

TEST_F(OptionsSheetTest, UserManagementWritesTheDatabasesFolderPermission) {
    const std::string db = root_ + "/test.spm";
    const std::string key = vc::schema::kInitialAdminPassword;
    ASSERT_NO_FATAL_FAILURE(testsupport::UseFreshDatabase(db, 1, key));
    using U = vc::CPropertyOptionUserManagement;
    // Read from the fresh database instead of assumed, so the test holds whether the permission
    // starts on or off.
    const int before = vc::GetDBParamInt("folderper", db, key);
    Options(
        [&](COptionsSheet& sheet) {
            auto* box = Control<wxCheckBox>(&sheet, U::IDC_FOLDER_PERMISSION);
            EXPECT_TRUE(box->IsEnabled());
            // Any value above 0 counts as on.
            EXPECT_EQ(box->GetValue(), before > 0);
            // The box may be ticked already. The second opening then makes sure of a real change,
            // from 1 to 0.
            testsupport::SetChecked(box, true);
            Click(FindById(&sheet, wxID_OK));
        },
        db, key);
    EXPECT_EQ(vc::GetDBParamInt("folderper", db, key), 1);
    Options(
        [&](COptionsSheet& sheet) {
            EXPECT_TRUE(Control<wxCheckBox>(&sheet, U::IDC_FOLDER_PERMISSION)->GetValue());
            testsupport::SetChecked(FindById(&sheet, U::IDC_FOLDER_PERMISSION), false);
            Click(FindById(&sheet, wxID_OK));
        },
        db, key);
    // Switching it off stores a 0 in the database.
    EXPECT_EQ(vc::GetDBParamInt("folderper", db, key), 0);
}

}  // namespace
