// Folders and record looks in the main window, as a user meets them: folders made, renamed,
// moved and deleted through the menus and keys, records moved by the menu and by a drop on a
// folder, the list's sort order and column widths kept for the next run, and a record's icon
// and colours.
#include "core/dialogs/art/tree_icons.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/params.h"
#include "core/storage/records.h"
#include "core/storage/session.h"
#include "core/session/open_database.h"
#include "core/records/folder_store.h"
#include "host/main_window/folder_tree.h"
#include "host/main_window/main_wnd.h"
#include "host/main_window/record_list.h"
#include "tests/host/logged_on_database.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>
#include <wx/choicdlg.h>
#include <wx/statusbr.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using host::CFolderTree;
using host::CMainWnd;
using host::CRecordList;
using testsupport::FindByName;
using testsupport::RunHost;

// Works on folders and records through a real CMainWnd and checks each change twice: in the tree
// and list the user sees, and in the database file. The fixture logs on to a fresh database, puts
// two records in "Finance" and one in "Web Sites", and opens the window. Modal boxes are answered
// by functions that a test gives to a DialogDriver before it sends the command, and Verify()
// follows. Changes made behind the window's back, through the store or plain SQL, are followed by
// Close() and Open(), which loads them and also plays the part of a second run.
constexpr char kPassword[] = "correct horse battery";
// Folder ids as a new database has them. "Finance" starts below "Personal", which is folder 12.
constexpr int kFinance = 14;
constexpr int kWebSites = 15;
constexpr int kLoginTemplate = 2;

// Names are stored encrypted, so the column cannot be compared with plain text in the query. A
// folder that does not exist gives "".
std::string FolderName(vc::CppSQLite3DB& db, int folder) {
    auto q = db.Query("SELECT name FROM folder WHERE folder_id = ?", {folder});
    return q.AtEnd() ? "" : vc::DecryptPlain(q.GetText(0, ""));
}

class MainWndFoldersTest : public ::testing::Test {
protected:
    // The records are added before the window opens, so it finds them when it loads. Many expected
    // labels follow from this start: "Finance (2)" and "Web Sites (1)".
    void SetUp() override {
        VC_REQUIRE_WX();
        ASSERT_NO_FATAL_FAILURE(
            testsupport::MakeLoggedOnDatabase("main_wnd_folders", kPassword, path_, rights_));
        key_ = vc::Session().masterKey;
        // Most tests here change something. If the user lacked this right they would fail in
        // confusing ways, so it is checked first.
        ASSERT_NE(rights_[vc::kRightEdit], 0);
        bank_ = AddLogin(kFinance, "Bank of Springfield");
        union_ = AddLogin(kFinance, "Credit Union");
        mail_ = AddLogin(kWebSites, "springfield mail");
        Open(rights_);
    }

    void TearDown() override { Close(); }

    // Takes the rights as a parameter, so a test can open the same database as a user who may do
    // less. Both controls belong to the window: `list_` and `tree_` are good until Close() and are
    // set anew by the next Open().
    void Open(const vc::Rights& rights) {
        window_ = new CMainWnd(path_, key_, 2, rights);
        window_->Show();
        testsupport::Pump(200);
        list_ = dynamic_cast<CRecordList*>(FindByName(window_, "records"));
        tree_ = dynamic_cast<CFolderTree*>(FindByName(window_, "folders"));
        ASSERT_NE(list_, nullptr);
        ASSERT_NE(tree_, nullptr);
    }

    // May be called without a window. The pump gives the deferred deletion time to run before a
    // new window opens on the same file.
    void Close() {
        if (window_) {
            window_->Hide();
            window_->Destroy();
            window_ = nullptr;
        }
        testsupport::Pump(200);
    }

    // Field 1 is the record's name. The new id is checked with EXPECT, since ASSERT cannot be used
    // in a function that returns a value.
    int AddLogin(int folder, const std::string& name) {
        const int id = vc::CreateNewObject(kLoginTemplate, folder);
        EXPECT_GT(id, 0);
        vc::SetObjectFieldValue(name, id, 1);
        return id;
    }

    // Reads the rows from top to bottom, so comparing the result checks the sort order along with
    // the contents.
    std::vector<std::string> ListedNames() const {
        std::vector<std::string> names;
        for (long i = 0; i < list_->GetItemCount(); ++i)
            names.push_back(list_->GetItemText(i).utf8_string());
        return names;
    }

    // The folder's label in the tree; "" when it is not shown.
    std::string Label(int folder) const {
        // The label includes the number of records in the folder, as in "Finance (2)"; a folder
        // without records shows its bare name.
        const wxTreeItemId item = tree_->ItemOf(folder);
        return item.IsOk() ? tree_->GetItemText(item).utf8_string() : "";
    }

    void Select(int folder) {
        ASSERT_TRUE(tree_->SelectFolder(folder)) << "folder " << folder << " is not shown";
        testsupport::Pump(50);
    }

    // The handler runs inside this call. If it opens a modal dialog, the call returns only after
    // the dialog has closed, so the answer must be with the driver beforehand.
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(window_);
        window_->ProcessWindowEvent(event);
        testsupport::Pump(50);
    }

    // Answers the folder name box with `name`.
    static std::function<void(wxTextEntryDialog&)> Name(const std::string& name) {
        // The name is captured by value because the function runs later, when the dialog is up and
        // the caller's string may be gone. The entry field is found by its type among the dialog's
        // children.
        return [name](wxTextEntryDialog& dialog) {
            wxWindow* entry = nullptr;
            for (wxWindow* child : dialog.GetChildren())
                if (dynamic_cast<wxTextCtrl*>(child)) entry = child;
            testsupport::SetText(entry, name);
            testsupport::Click(testsupport::FindById(&dialog, wxID_OK));
        };
    }

    // Chooses the folder whose path ends with `name`, after noting what was offered.
    std::function<void(wxSingleChoiceDialog&)> Choose(const std::string& name) {
        return [this, name](wxSingleChoiceDialog& dialog) {
            // The list box is looked up by type among the children; the small function lets the
            // search stop at the first one.
            auto* box = dynamic_cast<wxListBox*>([&]() -> wxWindow* {
                for (wxWindow* child : dialog.GetChildren())
                    if (dynamic_cast<wxListBox*>(child)) return child;
                return nullptr;
            }());
            ASSERT_NE(box, nullptr);
            // Emptied first, so `offered_` holds the choices of the latest dialog. A test can then
            // check which folders were missing, not just pick one.
            offered_.clear();
            int index = -1;
            for (unsigned i = 0; i < box->GetCount(); ++i) {
                const std::string path = box->GetString(i).utf8_string();
                offered_.push_back(path);
                // Compares the end of the path. The length test comes first because for a shorter
                // path the subtraction would wrap round to a huge position and compare() would
                // throw. If several paths end alike, the last one is taken.
                if (path.size() >= name.size() &&
                    path.compare(path.size() - name.size(), name.size(), name) == 0)
                    index = static_cast<int>(i);
            }
            ASSERT_GE(index, 0) << "no folder " << name << " offered";
            testsupport::Choose(box, index);
            testsupport::Click(testsupport::FindById(&dialog, wxID_OK));
        };
    }

    // Opens a connection of its own, so the answer comes from the file and not from anything the
    // window remembers.
    int FolderOf(int record) {
        vc::CppSQLite3DB db;
        db.Open(path_);
        return db.QueryInt("SELECT folder_id FROM object WHERE object_id = ?", {record});
    }

    std::string path_;
    std::string key_;  // the file key the password opens
    vc::Rights rights_{};
    CMainWnd* window_ = nullptr;
    CRecordList* list_ = nullptr;
    CFolderTree* tree_ = nullptr;
    int bank_ = 0, union_ = 0, mail_ = 0;
    // The folder paths that the last folder choice offered, in the order shown.
    std::vector<std::string> offered_;
};

TEST_F(MainWndFoldersTest, NewAndRenameFolderThroughTheMenuAndF2) {
    testsupport::DialogDriver driver;
    Select(kFinance);
    // The blanks round the name must not be stored: the folder is expected to be called "Taxes".
    driver.OnDialog<wxTextEntryDialog>(Name("  Taxes "));
    Command(CMainWnd::ID_NEW_FOLDER);
    driver.Verify();

    vc::CppSQLite3DB db;
    db.Open(path_);
    // The window selects the folder it has just made, which is how the test learns the new id.
    const int taxes = tree_->SelectedFolder();
    ASSERT_NE(taxes, kFinance) << "the new folder is selected";
    EXPECT_EQ(FolderName(db, taxes), "Taxes");
    EXPECT_EQ(db.QueryInt("SELECT parent_id FROM folder WHERE folder_id = ?", {taxes}), kFinance);
    // Still "Finance (2)": the number counts records, so a new sub-folder does not raise it.
    EXPECT_EQ(tree_->GetItemText(tree_->GetItemParent(tree_->GetSelection())), "Finance (2)");
    EXPECT_TRUE(ListedNames().empty());

    // F2 on the tree renames; Cancel and an empty name change nothing.
    driver.OnDialog<wxTextEntryDialog>(Name("Tax 2026"));
    // Three renames in a row: the first is accepted, the second cancelled, the third confirmed
    // with blanks only. The name from the first has to survive the other two.
    testsupport::PressKey(tree_, WXK_F2);
    driver.OnDialog<wxTextEntryDialog>(
        [](wxTextEntryDialog& d) { testsupport::Click(testsupport::FindById(&d, wxID_CANCEL)); });
    testsupport::PressKey(tree_, WXK_F2);
    driver.OnDialog<wxTextEntryDialog>(Name("   "));
    testsupport::PressKey(tree_, WXK_F2);
    driver.Verify();
    EXPECT_EQ(FolderName(db, taxes), "Tax 2026");
    EXPECT_EQ(Label(taxes), "Tax 2026");
}

TEST_F(MainWndFoldersTest, MovesRecordsByTheMenuAndByADropOnAFolder) {
    ASSERT_EQ(vc::SetDBParam("logpar3", "1", path_, key_), 1);  // "Edit object" events on
    Close();
    Open(rights_);
    testsupport::DialogDriver driver;
    Select(kFinance);
    ASSERT_EQ(ListedNames(), (std::vector<std::string>{"Bank of Springfield", "Credit Union"}));
    // Row 1 is "Credit Union", because the list is sorted by name.
    testsupport::SelectListItem(list_, 1);
    driver.OnDialog<wxSingleChoiceDialog>(Choose("Web Sites"));
    Command(CMainWnd::ID_MOVE_RECORDS);
    driver.Verify();
    EXPECT_EQ(FolderOf(union_), kWebSites);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Bank of Springfield"}));
    // One record changed folders, so the counts go from 2 and 1 to 1 and 2 without the window
    // being opened again.
    EXPECT_EQ(Label(kFinance), "Finance (1)");
    EXPECT_EQ(Label(kWebSites), "Web Sites (2)");
    // The move is a change of the record: its stamp and an event.
    EXPECT_EQ(vc::GetObjectFieldValue(union_, 6, path_, key_), "2");
    EXPECT_FALSE(vc::GetObjectFieldValue(union_, 5, path_, key_).empty());
    {
        // The braces end the query and its connection before the next move. An unfinished SELECT
        // could keep the file locked against the window's write.
        vc::CppSQLite3DB db;
        db.Open(path_);
        auto q =
            db.Query("SELECT Event, Information, User FROM logfile WHERE Object = ?", {union_});
        // The record's name and the kind of event are encrypted in the log, while the user id is a
        // plain number.
        ASSERT_FALSE(q.AtEnd());
        EXPECT_EQ(vc::DecryptPlain(q.GetText(0)), "Edit object");
        EXPECT_EQ(vc::DecryptPlain(q.GetText(1)), "Credit Union");
        EXPECT_EQ(q.GetInt(2), 2);
    }

    // Dropping the last Finance record on "Web Sites"; beside the folder's label is no folder.
    wxRect rect;
    // The `true` asks for the rectangle of the label text, not of the whole row. The first drop is
    // at the height of "Web Sites" but 40 pixels to the right of its text and must be refused; the
    // second is 4 pixels inside the text and counts.
    ASSERT_TRUE(tree_->GetBoundingRect(tree_->ItemOf(kWebSites), rect, true));
    EXPECT_FALSE(tree_->DropRecordsAt({rect.GetRight() + 40, rect.y + rect.height / 2}, {bank_}));
    EXPECT_TRUE(tree_->DropRecordsAt({rect.x + 4, rect.y + rect.height / 2}, {bank_}));
    testsupport::Pump(50);
    EXPECT_EQ(FolderOf(bank_), kWebSites);
    EXPECT_TRUE(ListedNames().empty()) << "the list shows the folder the records left";
    // With its last record gone "Finance" loses its number, and "Web Sites" has its own record
    // plus the two moved ones.
    EXPECT_EQ(Label(kFinance), "Finance");
    EXPECT_EQ(Label(kWebSites), "Web Sites (3)");
}

TEST_F(MainWndFoldersTest, WithoutTheEditRightNothingMoves) {
    Close();
    // Just the window gets the reduced rights. The database and the logged-on user stay as they
    // were, so the refusals come from the window's own check.
    vc::Rights readOnly = rights_;
    readOnly[vc::kRightEdit] = 0;
    Open(readOnly);
    testsupport::DialogDriver driver;
    Select(kFinance);
    // Runs one attempt and expects the refusal box for it. Verifying after each attempt keeps a
    // missing box from being covered by the next one.
    const auto refused = [&](const std::function<void()>& attempt) {
        driver.OnMessage("You do not have sufficient privileges");
        attempt();
        driver.Verify();
    };
    wxRect rect;
    ASSERT_TRUE(tree_->GetBoundingRect(tree_->ItemOf(kWebSites), rect, true));
    refused([&] { tree_->DropRecordsAt({rect.x + 4, rect.y + rect.height / 2}, {bank_}); });
    // A record has to be selected, so that the move is refused for the missing right and not for
    // an empty selection.
    testsupport::SelectListItem(list_, 0);
    for (int command :
         {CMainWnd::ID_MOVE_RECORDS, CMainWnd::ID_NEW_FOLDER, CMainWnd::ID_RENAME_FOLDER,
          CMainWnd::ID_DELETE_FOLDER, CMainWnd::ID_MOVE_FOLDER})
        refused([&] { Command(command); });
    EXPECT_EQ(FolderOf(bank_), kFinance);
    vc::CppSQLite3DB db;
    db.Open(path_);
    EXPECT_EQ(FolderName(db, kFinance), "Finance");
    EXPECT_EQ(db.QueryInt("SELECT parent_id FROM folder WHERE folder_id = ?", {kFinance}), 12);
}

TEST_F(MainWndFoldersTest, MovesAFolderButNeverIntoItsOwnFolders) {
    testsupport::DialogDriver driver;
    // Finance (below "Personal", 12) gets a sub-folder, then moves below "Web Sites".
    const int taxes = host::CreateFolder(path_, kFinance, "Taxes", 2);
    Close();
    Open(rights_);
    Select(kFinance);
    driver.OnDialog<wxSingleChoiceDialog>(Choose("Web Sites"));
    Command(CMainWnd::ID_MOVE_FOLDER);
    driver.Verify();
    // Looks for "Finance" anywhere in the path, which catches the folder itself and also those
    // below it, whose paths pass through it.
    for (const std::string& path : offered_) {
        EXPECT_EQ(path.find("Finance"), std::string::npos) << path << " was offered";
    }
    vc::CppSQLite3DB db;
    db.Open(path_);
    EXPECT_EQ(db.QueryInt("SELECT parent_id FROM folder WHERE folder_id = ?", {kFinance}),
              kWebSites);
    EXPECT_EQ(db.QueryInt("SELECT parent_id FROM folder WHERE folder_id = ?", {taxes}), kFinance);
    // Still one record: what a sub-folder holds does not count for the folder above it.
    EXPECT_EQ(tree_->GetItemText(tree_->GetItemParent(tree_->GetSelection())), "Web Sites (1)");

    // The store refuses what the dialog does not offer, and folders that stay where they are.
    struct Case {
        const char* what;
        int folder, parent;
    };
    // These rows rely on the move just made: "Web Sites" now holds "Finance", which holds "Taxes",
    // so "Taxes" is the grandchild of "Web Sites". Accepting one of the first three would make a
    // loop that no longer hangs from the root. Folder 1 is the root, 2 a system folder, and 999
    // does not exist.
    const Case refused[] = {
        {"into itself", kFinance, kFinance},       {"into its child", kFinance, taxes},
        {"into its grandchild", kWebSites, taxes}, {"the database root", 1, kFinance},
        {"a system folder", 2, kFinance},          {"into a missing folder", kFinance, 999},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // A folder without a parent has NULL there; IFNULL turns it into 0, so the values before
        // and after can be compared as plain numbers.
        const int before =
            db.QueryInt("SELECT IFNULL(parent_id, 0) FROM folder WHERE folder_id = ?", {c.folder});
        EXPECT_FALSE(host::MoveFolder(path_, c.folder, c.parent));
        EXPECT_EQ(
            db.QueryInt("SELECT IFNULL(parent_id, 0) FROM folder WHERE folder_id = ?", {c.folder}),
            before);
    }
}

TEST_F(MainWndFoldersTest, DeletingAFolderKeepsWhatItHeld) {
    testsupport::DialogDriver driver;
    const int taxes = host::CreateFolder(path_, kFinance, "Taxes", 2);
    // Lies one level deeper than the records of the fixture, to show that deleting "Finance" moves
    // its direct contents and leaves deeper ones where they are.
    const int receipt = AddLogin(taxes, "Receipt");
    const int empty = host::CreateFolder(path_, kWebSites, "Empty", 2);
    Close();
    Open(rights_);
    vc::CppSQLite3DB db;
    db.Open(path_);
    const int records = db.QueryInt("SELECT count(*) FROM object");

    // No keeps everything; Yes moves the two records and the sub-folder up to "Personal".
    Select(kFinance);
    // The question counts what lies directly in the folder. The receipt in "Taxes" is not among
    // the 2 records, though three would be found by searching downwards.
    driver.OnMessage("holds 2 records and 1 folder. They will be moved to \"Personal\"", wxID_NO);
    testsupport::PressKey(tree_, WXK_DELETE);
    driver.Verify();
    EXPECT_EQ(FolderName(db, kFinance), "Finance");
    driver.OnMessage("holds 2 records and 1 folder", wxID_YES);
    testsupport::PressKey(tree_, WXK_DELETE);
    driver.Verify();
    EXPECT_EQ(db.QueryInt("SELECT count(*) FROM folder WHERE folder_id = ?", {kFinance}), 0);
    // The number of records is the same as before the deletion, so none was lost or copied on the
    // way.
    EXPECT_EQ(db.QueryInt("SELECT count(*) FROM object"), records);
    EXPECT_EQ(FolderOf(bank_), 12);
    EXPECT_EQ(FolderOf(union_), 12);
    // The receipt keeps its folder; it is "Taxes" itself that gets 12 as its new parent.
    EXPECT_EQ(FolderOf(receipt), taxes);
    EXPECT_EQ(db.QueryInt("SELECT parent_id FROM folder WHERE folder_id = ?", {taxes}), 12);
    // The selection goes to the parent, so the user sees at once where the records went.
    EXPECT_EQ(tree_->SelectedFolder(), 12);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Bank of Springfield", "Credit Union"}));

    // An empty folder goes after a plain question; a system folder is refused.
    Select(empty);
    driver.OnMessage("Delete the folder \"Empty\"?", wxID_YES);
    Command(CMainWnd::ID_DELETE_FOLDER);
    Select(2);
    driver.OnMessage("cannot be deleted");
    Command(CMainWnd::ID_DELETE_FOLDER);
    driver.Verify();
    EXPECT_EQ(db.QueryInt("SELECT count(*) FROM folder WHERE folder_id = ?", {empty}), 0);
    EXPECT_EQ(db.QueryInt("SELECT count(*) FROM folder WHERE folder_id = 2"), 1);
}

// On a database that cannot be written each change shows the database error with the command
// it failed in, and the file, the tree, the list and the status bar stay as they were.
TEST_F(MainWndFoldersTest, ARefusedWriteShowsTheErrorAndChangesNothing) {
    // The selections are made and the states noted before the attempts, and the loop compares with
    // these after each command. The list entry is needed for the states to include a selection
    // made by the user.
    Select(kFinance);
    testsupport::SelectListItem(list_, 0);
    ASSERT_NO_FATAL_FAILURE(testsupport::MakeReadOnly(path_));
    const std::string file = testsupport::ReadFile(path_);
    const std::string status = window_->GetStatusBar()->GetStatusText().utf8_string();
    const std::vector<std::string> listed = ListedNames();
    using Driver = testsupport::DialogDriver;
    // `function` is the command's name as it ends the error text. `attempt` queues the answers its
    // dialogs need and then runs the command, so the write fails after the user has confirmed.
    struct Case {
        const char* function;
        std::function<void(Driver&)> attempt;
    };
    const Case cases[] = {
        {"NewFolder",
         [&](Driver& d) {
             d.OnDialog<wxTextEntryDialog>(Name("Taxes"));
             Command(CMainWnd::ID_NEW_FOLDER);
         }},
        {"RenameFolder",
         [&](Driver& d) {
             d.OnDialog<wxTextEntryDialog>(Name("Money"));
             Command(CMainWnd::ID_RENAME_FOLDER);
         }},
        {"MoveFolder",
         [&](Driver& d) {
             d.OnDialog<wxSingleChoiceDialog>(Choose("Web Sites"));
             Command(CMainWnd::ID_MOVE_FOLDER);
         }},
        {"DeleteFolder",
         [&](Driver& d) {
             d.OnMessage("Delete the folder \"Finance\"?", wxID_YES);
             Command(CMainWnd::ID_DELETE_FOLDER);
         }},
        {"MoveRecordsTo",
         [&](Driver&) {
             // Called directly with the records and the target, so no folder choice has to be
             // answered.
             window_->MoveRecordsTo({bank_, union_}, kWebSites);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        Driver driver;
        // The three escaped bytes are the UTF-8 form of the numero sign. The 8 in brackets is
        // SQLite's result code for SQLITE_READONLY.
        const std::string error =
            "ERROR \xE2\x84\x96 SQLITE_READONLY[8]: attempt to write a readonly database in "
            "function CMainWnd::" +
            std::string(c.function);
        driver.OnMessage(error);
        c.attempt(driver);
        driver.Verify();
        // OnMessage is also satisfied by part of a text, as other tests here use it. This compares
        // the whole message and makes sure that the error was the last box shown.
        EXPECT_EQ(driver.Messages().back(), error);
        // Compared inside EXPECT_TRUE so that a failure does not print the bytes of two whole
        // database files.
        EXPECT_TRUE(testsupport::ReadFile(path_) == file) << "the file changed";
        EXPECT_EQ(tree_->SelectedFolder(), kFinance);
        EXPECT_EQ(Label(kFinance), "Finance (2)");
        EXPECT_EQ(Label(kWebSites), "Web Sites (1)");
        EXPECT_EQ(ListedNames(), listed);
        EXPECT_EQ(window_->GetStatusBar()->GetStatusText().utf8_string(), status);
    }
}

TEST_F(MainWndFoldersTest, SortOrderAndColumnWidthsAreKeptForTheNextRun) {
    AddLogin(kFinance, "Allowance");
    Close();
    Open(rights_);
    Select(kFinance);
    ASSERT_EQ(ListedNames(),
              (std::vector<std::string>{"Allowance", "Bank of Springfield", "Credit Union"}));
    // A click on "Name" (the sort column) turns the order round.
    wxListEvent click(wxEVT_LIST_COL_CLICK, list_->GetId());
    // The event is built by hand as a click on the header would send it. The list starts in
    // ascending order of the name, so a click on that same column reverses it.
    click.SetEventObject(list_);
    click.m_col = CRecordList::kName;
    list_->HandleWindowEvent(click);
    const std::vector<std::string> reversed = {"Credit Union", "Bank of Springfield", "Allowance"};
    EXPECT_EQ(ListedNames(), reversed);
    // A column dragged to a new width.
    list_->SetColumnWidth(CRecordList::kTemplate, 222);
    wxListEvent drag(wxEVT_LIST_COL_END_DRAG, list_->GetId());
    // Setting a width in code does not send the event that ends a drag with the mouse, so the test
    // sends it as well; that is what tells the list that the user chose the width.
    drag.SetEventObject(list_);
    drag.m_col = CRecordList::kTemplate;
    list_->HandleWindowEvent(drag);
    testsupport::Pump(100);

    Close();
    Open(rights_);
    Select(kFinance);
    EXPECT_EQ(list_->GetSortIndicator(), CRecordList::kName) << "the header's arrow";
    EXPECT_FALSE(list_->IsAscendingSortIndicator());
    EXPECT_EQ(ListedNames(), reversed);
    EXPECT_EQ(list_->GetColumnWidth(CRecordList::kTemplate), 222);

    // Sorting by the modification time: the record changed last comes last.
    vc::SetObjectFieldValue("01/02/2030 10:00:00", bank_, 5);
    // The dates are chosen so that sorting them as text gives the wrong answer: "01/02/2030" comes
    // before "12/31/2029" by its characters, but is two days later. "Bank of Springfield"
    // therefore has to come last.
    vc::SetObjectFieldValue("12/31/2029 23:59:59", union_, 5);
    Close();
    Open(rights_);
    Select(kFinance);
    // Changing to another column starts in ascending order, although the order kept from before
    // was descending.
    list_->SortByColumn(CRecordList::kModified);
    EXPECT_EQ(ListedNames(),
              (std::vector<std::string>{"Allowance", "Credit Union", "Bank of Springfield"}));
}

TEST_F(MainWndFoldersTest, RecordsAndFoldersShowTheirIconsAndColours) {
    {
        // Written with plain SQL in a scope of its own, so the connection is closed before the
        // window is opened again and loads the values.
        vc::CppSQLite3DB db;
        db.Open(path_);
        // Row colour light blue (0x00BBGGRR), font red, icon 70 (a star).
        db.Execute("UPDATE object SET icon = 70, color = ?, custom_1 = '255' WHERE object_id = ?",
                   {0xF0D0A0, union_});
        // The user's own icon for "Web Sites"; other folders look as they do for the first user.
        db.Execute(
            "INSERT INTO folder_param (folder_id, user_id, icon_open, icon_close) "
            "VALUES (?, 2, 191, 199)",
            {kWebSites});
    }
    Close();
    Open(rights_);
    struct Look {
        int folder, icon, expandedIcon;
        wxColour text;
    };
    // Each row gives the folder, its normal icon, its expanded icon and its text colour. For "Web
    // Sites" these are the `icon_close` and `icon_open` inserted above for user 2, so 199 comes
    // before 191. A null colour means that the text colour is not checked.
    const Look looks[] = {
        {2, 61, 61, wxNullColour},            // the Trash
        {11, 70, 70, wxColour(255, 0, 0)},    // red text
        {kWebSites, 199, 191, wxNullColour},  // the user's own
        {kFinance, 199, 199, wxNullColour},   // the first user's
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.folder);
        const wxTreeItemId item = tree_->ItemOf(look.folder);
        ASSERT_TRUE(item.IsOk());
        EXPECT_EQ(tree_->GetItemImage(item, wxTreeItemIcon_Normal), look.icon);
        EXPECT_EQ(tree_->GetItemImage(item, wxTreeItemIcon_Expanded), look.expandedIcon);
        if (look.text.IsOk()) {
            EXPECT_EQ(tree_->GetItemTextColour(item), look.text);
        }
    }
    Select(kFinance);
    ASSERT_EQ(ListedNames(), (std::vector<std::string>{"Bank of Springfield", "Credit Union"}));
    // The stored number has blue in its highest byte: 0xF0D0A0 is blue F0, green D0, red A0, and
    // wxColour takes red first. In the same way 255 is 0x0000FF, pure red.
    EXPECT_EQ(list_->GetItemBackgroundColour(1), wxColour(0xA0, 0xD0, 0xF0));
    EXPECT_EQ(list_->GetItemTextColour(1), wxColour(255, 0, 0));
    wxListItem item;
    item.SetId(1);
    // GetItem fills in only what the mask asks for, so without this flag the image number would
    // not be read.
    item.SetMask(wxLIST_MASK_IMAGE);
    ASSERT_TRUE(list_->GetItem(item));
    EXPECT_EQ(item.GetImage(), 70);
    // The other keeps the list's own colours and its template's icon.
    EXPECT_FALSE(list_->GetItemBackgroundColour(0).IsOk() &&
                 list_->GetItemBackgroundColour(0) == wxColour(0xA0, 0xD0, 0xF0));
    item.SetId(0);
    ASSERT_TRUE(list_->GetItem(item));
    EXPECT_EQ(item.GetImage(), 25);
    // Both show each index as the picture of that index.
    const auto pixels = [](const wxBitmap& bitmap) {
        // Gives the picture's bytes for comparing two bitmaps by content. wxImage keeps three
        // colour bytes per pixel and the transparency apart from them, so a 16x16 picture with
        // alpha gives 768 + 256 = 1024 bytes.
        const wxImage image = bitmap.ConvertToImage();
        std::vector<unsigned char> bytes(
            image.GetData(), image.GetData() + 3 * image.GetWidth() * image.GetHeight());
        if (image.HasAlpha())
            bytes.insert(bytes.end(), image.GetAlpha(),
                         image.GetAlpha() + image.GetWidth() * image.GetHeight());
        return bytes;
    };
    // The tree and the list have separate image lists, yet the same number must mean the same icon
    // in both, because the database stores just the number.
    for (wxImageList* icons : {tree_->GetImageList(), list_->GetImageList(wxIMAGE_LIST_SMALL)}) {
        ASSERT_NE(icons, nullptr);
        EXPECT_EQ(icons->GetImageCount(), vc::kTreeIconCount);
        // The reference picture is asked for in the image list's own size; bitmaps of different
        // sizes could not be equal byte for byte.
        for (int index : {25, 70, 199})
            EXPECT_EQ(pixels(icons->GetBitmap(index)),
                      pixels(vc::TreeIconBundle(index).GetBitmap(icons->GetSize())))
                << index;
    }
    // Saves a picture of the window only when the variable names a folder, with row 0 selected so
    // that the coloured row 1 stays visible in its own colours.
    if (const char* out = std::getenv("VC_SCREENSHOT_DIR")) {
        testsupport::SelectListItem(list_, 0);
        testsupport::Pump(300);
        EXPECT_TRUE(
            testsupport::SaveScreenshot(window_, std::string(out) + "/main_window_folders.png"));
    }
}

}  // namespace
