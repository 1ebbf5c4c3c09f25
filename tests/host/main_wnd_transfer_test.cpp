// File > Import... and File > Export... in the main window, used as a user uses them: the
// import dialog's preview, its folder and its summary, and the export's warning first.
#include "core/storage/records.h"
#include "core/storage/session.h"
#include "core/transfer/keepass_xml.h"
#include "host/main_window/import_dlg.h"
#include "host/main_window/main_wnd.h"
#include "platform/os/shell_folders.h"
#include "tests/host/logged_on_database.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/filedlg.h>
#include <wx/filepicker.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include <cstdlib>
#include <fstream>

namespace {

using host::CImportDlg;
using host::CMainWnd;
using ::testing::HasSubstr;
using testsupport::FindByName;

// Sends the main window its Import and Export commands and checks both what the dialogs show and
// what ends up stored or written. A test first queues answers on a DialogDriver, then calls
// Command, which returns once the modal dialogs are closed, so the queued handlers run inside that
// call and the counts are compared after it. The fixture gives each test its own database, folder
// and window. The sample export holds one login outside a folder and one card in Money, from which
// the expected rows and totals follow.
constexpr char kBitwarden[] = R"({"folders": [{"id": "f", "name": "Money"}], "items": [
  {"type": 1, "name": "Mail", "login": {"uris": [{"uri": "https://mail.example/"}],
   "username": "me", "password": "pw"}},
  {"type": 3, "name": "Visa", "folderId": "f", "card": {"number": "4111"}}]})";

class MainWndTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        VC_REQUIRE_WX();
        vc::Rights rights{};
        // Has to come before the window is made: it fills path_ and rights, and the session's
        // masterKey is read just below. A fatal failure inside the helper leaves only the helper,
        // so without the macro SetUp would carry on with an unusable path.
        ASSERT_NO_FATAL_FAILURE(testsupport::MakeLoggedOnDatabase("transfer", "pw", path_, rights));
        dir_ = testsupport::MakeTempDir("transfer-files");
        window_ = new CMainWnd(path_, vc::Session().masterKey, 2, rights);
        window_->Show();
        testsupport::Pump(200);
    }
    void TearDown() override {
        // TearDown runs even when SetUp stopped early, and window_ is then still null. Destroy
        // only marks a top-level window for deletion in idle time, so the Pump after it gives that
        // deletion a chance to happen.
        if (window_) window_->Destroy();
        testsupport::Pump(100);
    }
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(window_);
        window_->ProcessWindowEvent(event);
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir_ + "/" + name;
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Picks the file in the dialog as typing its path does.
    static void PickFile(CImportDlg& dlg, const std::string& path) {
        auto* picker = dynamic_cast<wxFilePickerCtrl*>(FindByName(&dlg, "file"));
        ASSERT_NE(picker, nullptr);
        picker->SetPath(wxString::FromUTF8(path));
        // SetPath changes the control without raising a change event, so the dialog would not
        // notice the file; the event is built by hand and carries the new path.
        wxFileDirPickerEvent changed(wxEVT_FILEPICKER_CHANGED, picker, picker->GetId(),
                                     picker->GetPath());
        picker->GetEventHandler()->ProcessEvent(changed);
    }
    std::string path_, dir_;
    CMainWnd* window_ = nullptr;
};

TEST_F(MainWndTransferTest, TheFileMenuHasImportAndExport) {
    wxMenuBar* bar = window_->GetMenuBar();
    EXPECT_NE(bar->FindMenuItem("File", "Import..."), wxNOT_FOUND);
    EXPECT_NE(bar->FindMenuItem("File", "Export..."), wxNOT_FOUND);
}

TEST_F(MainWndTransferTest, ImportShowsWhatItWillMakeThenTheSummary) {
    const std::string file = Write("vault.json", kBitwarden);
    // The template already has sample records, so later counts are compared with this one and not
    // with zero.
    const int before = vc::WhatObjects(path_);
    testsupport::DialogDriver driver;
    driver.OnDialog<CImportDlg>([&](CImportDlg& dlg) {
        EXPECT_FALSE(testsupport::FindById(&dlg, wxID_OK)->IsEnabled());
        PickFile(dlg, file);
        auto* preview = dynamic_cast<wxListCtrl*>(FindByName(&dlg, "preview"));
        ASSERT_NE(preview, nullptr);
        ASSERT_EQ(preview->GetItemCount(), 2);
        EXPECT_EQ(preview->GetItemText(0, 0).utf8_string(), "WebForm");
        EXPECT_EQ(preview->GetItemText(0, 3).utf8_string(), "https://mail.example/");
        EXPECT_EQ(preview->GetItemText(1, 0).utf8_string(), "Credit Card");
        EXPECT_EQ(preview->GetItemText(1, 4).utf8_string(), "Imported/Money");
        EXPECT_EQ(preview->GetItemText(1, 5).utf8_string(), "new");
        EXPECT_THAT(testsupport::TextOf(FindByName(&dlg, "plan")),
                    HasSubstr("2 new (1 logins, 1 cards"));
        // Every column shows without scrolling sideways.
        int width = 0;
        for (int c = 0; c < preview->GetColumnCount(); ++c) width += preview->GetColumnWidth(c);
        EXPECT_LE(width, preview->GetClientSize().GetWidth());
        if (const char* out = std::getenv("VC_SCREENSHOT_DIR")) {
            testsupport::Pump(300);
            testsupport::SaveScreenshot(&dlg, std::string(out) + "/import_dialog.png");
        }
        testsupport::Click(testsupport::FindById(&dlg, wxID_OK));
    });
    driver.OnMessage("Imported 2 entries: 1 logins, 1 cards", wxID_OK);
    Command(CMainWnd::ID_IMPORT);
    driver.Verify();
    EXPECT_EQ(vc::WhatObjects(path_), before + 2);

    // The same file again: the preview says the entries are stored, and skipping makes none.
    driver.OnDialog<CImportDlg>([&](CImportDlg& dlg) {
        PickFile(dlg, file);
        // Ticked after the file was picked, so the preview has to be worked out again: row 0 must
        // now read "skip".
        testsupport::SetChecked(FindByName(&dlg, "skip"), true);
        auto* preview = dynamic_cast<wxListCtrl*>(FindByName(&dlg, "preview"));
        ASSERT_EQ(preview->GetItemCount(), 2);
        EXPECT_EQ(preview->GetItemText(0, 5).utf8_string(), "skip");
        testsupport::Click(testsupport::FindById(&dlg, wxID_OK));
    });
    driver.OnMessage("0 already stored were updated, 2 skipped", wxID_OK);
    Command(CMainWnd::ID_IMPORT);
    driver.Verify();
    EXPECT_EQ(vc::WhatObjects(path_), before + 2);
}

TEST_F(MainWndTransferTest, AFileWithAFaultIsNamedAndCannotBeImported) {
    const std::string file = Write("bad.csv", "name,url,username,password\n\"open,x\n");
    testsupport::DialogDriver driver;
    driver.OnDialog<CImportDlg>([&](CImportDlg& dlg) {
        PickFile(dlg, file);
        EXPECT_THAT(testsupport::TextOf(FindByName(&dlg, "plan")),
                    HasSubstr("line 2: a quoted field is not closed"));
        EXPECT_FALSE(testsupport::FindById(&dlg, wxID_OK)->IsEnabled());
        testsupport::Click(testsupport::FindById(&dlg, wxID_CANCEL));
    });
    Command(CMainWnd::ID_IMPORT);
}

TEST_F(MainWndTransferTest, ExportWarnsFirstAndWritesAFileForTheUserAlone) {
    // In the folder the dialog starts from (the documents folder).
    const std::string out = platform::GetSpecialFolderPath(platform::CSIDL_PERSONAL) + "mine.xml";
    testsupport::DialogDriver driver;
    // No file dialog is scripted for this pass: answering No has to end the export at the warning.
    driver.OnMessage("not enciphered", wxID_NO);
    Command(CMainWnd::ID_EXPORT);
    driver.Verify();
    struct stat st {};
    EXPECT_NE(::stat(out.c_str(), &st), 0) << "No wrote a file";

    driver.OnMessage("not enciphered", wxID_YES);
    // The native file dialog shows no title to the hook.
    driver.OnDialogTitled("", [&](wxDialog& d) {
        auto* pick = wxDynamicCast(&d, wxFileDialog);
        ASSERT_NE(pick, nullptr);
        pick->SetPath(wxString::FromUTF8(out));
        pick->EndModal(wxID_OK);
    });
    driver.OnMessage("Exported", wxID_OK);
    Command(CMainWnd::ID_EXPORT);
    driver.Verify();
    ASSERT_EQ(::stat(out.c_str(), &st), 0) << ::testing::PrintToString(driver.Messages());
    // st_mode also holds the file type, which the mask removes; 0600 leaves reading and writing to
    // the owner and nothing to group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The template's sample records are in it.
    EXPECT_FALSE(vc::transfer::ParseKeePassXml(testsupport::ReadFile(out)).entries.empty());
}

}  // namespace
