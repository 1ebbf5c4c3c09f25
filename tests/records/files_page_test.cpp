// Attached files: what is put comes back byte for byte and is stored enciphered in the format
// the stored rows have always had; cancelling leaves nothing behind; getting a file never writes
// outside the chosen folder, asks before replacing, and a failed write leaves no partial file;
// the page lists, stores and deletes at once.
#include "core/records/attachment_store.h"
#include "core/storage/file_key.h"
#include "core/dialogs/records/files_list_ctrl.h"
#include "core/dialogs/records/template_pg_files.h"
#include "tests/records/record_fixture.h"
#include "tests/support/dialog_driver.h"
#include "platform/win/private_profile.h"

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <wx/dirdlg.h>
#include <zip.h>

#include <csignal>
#include <filesystem>
#include <random>

namespace {

namespace fs = std::filesystem;
using testsupport::Click;
using testsupport::DialogDriver;
using testsupport::FindById;
using vc::CTemplateDlg;
using vc::CTemplatePgFiles;

// The same size and seed give the same bytes in any run, so a failure can be repeated. Such data
// hardly compresses, which keeps an archive made from it about as large as the input.
std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// Sorted, because a directory iterator gives its entries in no particular order and callers
// compare the result as a list. Subfolders are named but not entered.
std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FilesTest : public recordtest::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        temp_ = testsupport::MakeTempDir("files_tmp");
        // With a TMPDIR of its own, a test can show that nothing was left behind by listing temp_.
        // out_ and the folders of Source are made later, so this works only while MakeTempDir puts
        // its folders somewhere other than TMPDIR.
        setenv("TMPDIR", temp_.c_str(), 1);
        out_ = testsupport::MakeTempDir("files_out");
        record_ = AddWebForm("Files", "https://files.example/");
        vc::Session().rights.fill(1);
    }
    // The environment belongs to the process, so without this later tests in the same run would
    // put their temporary files into this test's folder.
    void TearDown() override { unsetenv("TMPDIR"); }
    // The stored attachment takes its name from the last part of the path, so name is also the
    // file name Get writes later. A failed write is only an EXPECT, as the ASSERT macros cannot
    // stand in a function that returns a value.
    std::string Source(const std::string& name, const std::string& bytes) {
        const std::string path = testsupport::MakeTempDir("files_in") + "/" + name;
        EXPECT_TRUE(testsupport::WriteFile(path, bytes));
        return path;
    }
    // Turns a false return from PutAttachment, as after a cancel, into -1; callers tell success by
    // an id above zero. An exception passes through to the test.
    int64_t Put(const std::string& path, const vc::AttachmentProgress& progress = nullptr) {
        vc::StoredAttachment stored;
        if (!vc::PutAttachment(record_, path, progress, &stored)) return -1;
        return stored.fileId;
    }
    // Gives the path written, or an empty string when the existing file was kept. The lambda
    // answers the question about an existing file with replace, whatever path it is asked about.
    std::string Get(int64_t id, bool replace = true) {
        return vc::GetAttachment(
            id, out_, [replace](const std::string&) { return replace; }, nullptr);
    }
    // Counts the whole table, not just the rows of record_, so a row left under another record
    // would show as well.
    int Files() { return Count("SELECT count(*) FROM files"); }

    std::string temp_, out_;
    int record_ = -1;
};

TEST_F(FilesTest, WhatIsPutComesBackByteForByteAndIsStoredEnciphered) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // notes.txt must stay first: the query further down reads the row with the lowest file_id and
    // compares it with cases[0]. The explicit length 12 in zeros.bin keeps the zero bytes, at the
    // first of which a plain C string would end.
    const Case cases[] = {
        {"notes.txt", "A secret note that must not be readable in the database.\n"},
        {"zeros.bin", std::string("\0\0\x01\0binary\0\xff", 12) + RandomBytes(3000, 1)},
        {"empty.dat", ""},
        {"big.bin", RandomBytes(20 * 1024 * 1024, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t id = Put(Source(c.name, c.bytes));
        ASSERT_GT(id, 0);
        const std::string written = Get(id);
        EXPECT_EQ(written, out_ + "/" + c.name);
        // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of up to 20
        // MiB.
        EXPECT_TRUE(testsupport::ReadFile(written) == c.bytes);
        EXPECT_THAT(Listing(temp_), ::testing::IsEmpty()) << "temporary files left";
    }
    // The text appears nowhere in the database file.
    const std::string database = testsupport::ReadFile(path_);
    // The raw bytes of the database are searched. A zip archive carries its entry names in the
    // clear, so the search for the file name would also find an archive stored raw without
    // enciphering.
    EXPECT_EQ(database.find("A secret note"), std::string::npos);
    EXPECT_EQ(database.find("notes.txt"), std::string::npos);

    // The stored value is what the one-piece cipher reads: an archive holding the file.
    vc::CppSQLite3DB db;
    db.Open(path_);
    auto q = db.Query("SELECT value, custom_1, custom_3 FROM files ORDER BY file_id LIMIT 1");
    vc::CEncryption master;
    master.SetKey(recordtest::kMasterKey);
    const std::string archive = temp_ + "/check.zip";
    master.DecryptFile(q.GetText(0), archive);
    // The size text is itself enciphered. It counts the original file, not the archive: the note
    // is 56 characters and a line feed, hence 57.
    EXPECT_EQ(master.DecryptString(q.GetText(1)), "57 byte");
    // 1 marks a value that holds an archive; the crafted rows in a later test use 0 for a file
    // enciphered without one.
    EXPECT_EQ(q.GetInt(2), 1);
    const std::string unpacked = testsupport::MakeTempDir("files_unpacked");
    vc::UnpackArchive(archive, unpacked);
    EXPECT_EQ(testsupport::ReadFile(unpacked + "/notes.txt"), cases[0].bytes);
}

// Rows are stored as text (custom_3 the text "1"), as other readers of the table compare
// them; rows an earlier version stored as blobs still list and come back.
TEST_F(FilesTest, RowsAreStoredAsTextAndBlobRowsStillRead) {
    const int64_t id = Put(Source("kind.txt", "stored as text"));
    ASSERT_GT(id, 0);
    vc::CppSQLite3DB db;
    db.Open(path_);
    {
        // The block ends the query's life before the same row is rewritten and the connection
        // closed.
        auto q = db.Query(
            "SELECT typeof(value) || typeof(custom_1) || typeof(custom_2) || typeof(custom_3), "
            "custom_3 = '1' FROM files WHERE file_id = ?",
            {id});
        EXPECT_EQ(q.GetText(0), "texttexttexttext");
        // SQLite never counts a blob equal to a text, so a reader comparing with '1' would miss a
        // row whose flag was stored as a blob.
        EXPECT_EQ(q.GetInt(1), 1);
    }
    // The cast keeps the bytes and changes only the storage type, which gives the row the form of
    // the older blob rows.
    db.Execute(
        "UPDATE files SET value = CAST(value AS BLOB), custom_1 = CAST(custom_1 AS BLOB), "
        "custom_2 = CAST(custom_2 AS BLOB), custom_3 = CAST(custom_3 AS BLOB) WHERE file_id = ?",
        {id});
    // Makes sure the cast took effect; otherwise the read below would only repeat the text case.
    ASSERT_EQ(db.QueryInt("SELECT count(*) FROM files WHERE typeof(value) = 'blob'"), 1);
    db.Close();
    EXPECT_EQ(testsupport::ReadFile(Get(id)), "stored as text");
}

TEST_F(FilesTest, StoredLengthAndSizeTextsFollowTheFormat) {
    // Both forms: the old one and the sealed one of a file key, whose pieces are 64 KiB.
    for (const std::string& key : {std::string("key"), vc::NewFileKey()}) {
        vc::CEncryption master;
        master.SetKey(key);
        // The sizes include the empty file and the edges of a 64 KiB piece: 65536 fills one
        // exactly, 65537 needs a second for a single byte, and 200000 makes three full pieces and
        // a rest of 3392 bytes.
        for (size_t size :
             {0, 1, 2, 3, 4, 53, 54, 55, 56, 100, 1000, 4097, 65535, 65536, 65537, 200000}) {
            const std::string path = Source("f", RandomBytes(size, size));
            // StoredStreamLength works from the size alone, before anything is enciphered, so it
            // has to agree to the byte with what EncryptFile really produces.
            EXPECT_EQ(master.StoredStreamLength(size), master.EncryptFile(path).size())
                << size << (master.Seals() ? " sealed" : "");
        }
    }
    // The unit changes at exactly 1024, so 1023 is the last size given in bytes. Larger sizes are
    // shown with one decimal.
    EXPECT_EQ(vc::FileSizeText(1023), "1023 byte");
    EXPECT_EQ(vc::FileSizeText(1024), "1.0 Kb");
    EXPECT_EQ(vc::FileSizeText(1536 * 1024), "1.5 Mb");
}

TEST_F(FilesTest, CancelAtAnyPointLeavesNoRowAndNoTemporaryFile) {
    const std::string path = Source("cancel.bin", RandomBytes(3 * 1024 * 1024, 3));
    // 1000 has to come last: that round stores a row, after which the check for an empty table
    // would fail. The file must be large enough for at least 8 progress calls and small enough for
    // fewer than 1000.
    for (int cancelAt : {1, 3, 8, 1000}) {
        SCOPED_TRACE(cancelAt);
        int calls = 0;
        double last = 0;
        const int64_t id = Put(path, [&](double done) {
            last = done;
            // Returning false cancels. With cancelAt 3 the first two calls return true and the
            // third returns false; with 1 the very first call cancels.
            return ++calls < cancelAt;
        });
        if (cancelAt == 1000) {  // never cancelled
            EXPECT_GT(id, 0);
            continue;
        }
        EXPECT_EQ(id, -1) << "cancelled at " << last;
        EXPECT_EQ(Files(), 0);
        EXPECT_THAT(Listing(temp_), ::testing::IsEmpty());
    }
}

TEST_F(FilesTest, AWriteErrorDuringGetLeavesNoPartialFile) {
    // Compresses well: the archive is small, the file is not.
    std::string bytes;
    while (bytes.size() < 8 * 1024 * 1024) bytes += "every line the same, over and over\n";
    const int64_t id = Put(Source("large.txt", bytes));
    ASSERT_GT(id, 0);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. Once it is
    // ignored, the write fails with an error the code can handle.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    // Set only after Put, so that storing is not hit. The small archive still fits under the limit
    // when it is unpacked, and only the 8 MiB file runs into it. Lowering just the soft limit
    // allows raising it again without privileges.
    limited.rlim_cur = 1024 * 1024;  // writes beyond 1 MiB fail
    setrlimit(RLIMIT_FSIZE, &limited);
    // An EXPECT, not an ASSERT, so that the limit and the signal handler are put back even when
    // nothing is thrown. The limit goes first, while the signal is still ignored.
    EXPECT_THROW(Get(id), std::runtime_error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_THAT(Listing(out_), ::testing::IsEmpty());
    EXPECT_THAT(Listing(temp_), ::testing::IsEmpty());
}

TEST_F(FilesTest, GetAsksBeforeReplacingAndNeverLeavesTheFolder) {
    const int64_t id = Put(Source("report.txt", "new contents"));
    ASSERT_TRUE(testsupport::WriteFile(out_ + "/report.txt", "old contents"));
    // A refusal is no error: Get returns an empty path and throws nothing.
    EXPECT_EQ(Get(id, false), "");
    EXPECT_EQ(testsupport::ReadFile(out_ + "/report.txt"), "old contents");
    EXPECT_EQ(Get(id, true), out_ + "/report.txt");
    EXPECT_EQ(testsupport::ReadFile(out_ + "/report.txt"), "new contents");

    // Rows whose names would leave the folder: in the stored name, or inside the archive.
    vc::CEncryption master;
    master.SetKey(recordtest::kMasterKey);
    const std::string zip = temp_ + "/crafted.zip";
    zipFile z = zipOpen64(zip.c_str(), APPEND_STATUS_CREATE);
    zip_fileinfo info{};
    // The entry name climbs out of the folder it is unpacked into. The archive is written with the
    // zip library directly, since Put takes a real file and its own name.
    ASSERT_EQ(zipOpenNewFileInZip64(z, "../escaped.txt", &info, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, 6, 0),
              ZIP_OK);
    zipWriteInFileInZip(z, "x", 1);
    zipCloseFileInZip(z);
    zipClose(z, nullptr);
    const std::string crafted = master.EncryptFile(zip);
    fs::remove(zip);
    vc::CppSQLite3DB db;
    db.Open(path_);
    // The first row has the bad path in its stored name and an ordinary file as its value; the
    // second has a harmless name and the bad path inside its archive. custom_3 differs to match.
    for (const auto& [name, value] :
         {std::pair<std::string, std::string>{"../escaped.txt",
                                              master.EncryptFile(out_ + "/report.txt")},
          {"plain.txt", crafted}}) {
        db.Execute(
            "INSERT INTO files (object_id, name, path, value, custom_1, custom_2, "
            "custom_3, custom_4) VALUES (?, ?, '', ?, '', '', ?, '')",
            {record_, master.EncryptString(name), value, name == "plain.txt" ? 1 : 0});
        SCOPED_TRACE(name);
        EXPECT_THROW(Get(db.LastInsertId()), std::runtime_error);
    }
    EXPECT_THAT(Listing(out_), ::testing::ElementsAre("report.txt"));
    // out_ joined with ../escaped.txt would land here, beside the folder and so out of sight of
    // the listing above.
    EXPECT_FALSE(fs::exists(fs::path(out_).parent_path() / "escaped.txt"));
}

TEST_F(FilesTest, ThePageStoresListsAndDeletesAtOnce) {
    VC_REQUIRE_WX();
    // 1023 and 1024 bytes lie on either side of the step from byte to Kb in the size column.
    const std::string first = Source("first.txt", std::string(1023, 'a'));
    const std::string second = Source("second.txt", std::string(1024, 'b'));
    // Answers are registered before Open, which returns only when the dialog has closed.
    DialogDriver driver;
    driver.OnMessage("Are you sure you want to delete the file ''first.txt''?", wxID_YES);
    driver.OnDialog<CTemplateDlg>([&](CTemplateDlg& dlg) {
        CTemplatePgFiles* page = nullptr;
        for (size_t i = 0; i < dlg.Tab().Pages().size(); ++i)
            if ((page = dynamic_cast<CTemplatePgFiles*>(dlg.Tab().Pages()[i]))) {
                dlg.Tab().SetSelection(i);
                // Without the break the next round would overwrite page with the null result of
                // casting another page.
                break;
            }
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->List()->GetItemCount(), 0);
        EXPECT_TRUE(page->PutFile(first));
        EXPECT_TRUE(page->PutFile(second));
        auto* list = page->List();
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetItemText(0, 0), "first.txt");
        EXPECT_EQ(list->GetItemText(0, 1), "1023 byte");
        EXPECT_EQ(list->GetItemText(1, 1), "1.0 Kb");
        EXPECT_FALSE(list->GetItemText(1, 2).empty());
        // The size and the date are shown whole.
        for (int column : {1, 2})
            EXPECT_GT(list->GetColumnWidth(column),
                      list->GetTextExtent(list->GetItemText(0, column)).x)
                << "column " << column << " cuts its text";
        testsupport::SelectListItem(list, 0);
        Click(FindById(page, CTemplatePgFiles::IDC_DELETE));
        ASSERT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(list->GetItemText(0, 0), "second.txt");
        // The list keeps the file id as item data, so the right file is fetched although the rows
        // moved up after the delete.
        EXPECT_EQ(page->GetFile(list->GetItemData(0), out_), out_ + "/second.txt");
        // Closing with Cancel shows that storing and deleting did not wait for OK: one row is left
        // afterwards.
        Click(FindById(&dlg, wxID_CANCEL));
    });
    Open(vc::kWebFormTemplate, record_, false);
    EXPECT_EQ(Files(), 1);
    EXPECT_EQ(testsupport::ReadFile(out_ + "/second.txt"), std::string(1024, 'b'));
}

// "Get File..." remembers the folder a file was written to, and only that: a get that wrote
// nothing (the user kept the existing file) leaves the remembered folder as it was.
TEST_F(FilesTest, GetRemembersTheFolderOnlyAfterAFileWasWritten) {
    VC_REQUIRE_WX();
    const std::string ini = dir_ + "/VaultCore.ini";
    const std::string start = testsupport::MakeTempDir("files_start");
    // A known folder is put in first, so that an unchanged setting can be told from one that was
    // never written.
    platform::WritePrivateProfileString("Options", "getfilepath", start, ini);
    const std::string fresh = testsupport::MakeTempDir("files_fresh");
    ASSERT_TRUE(testsupport::WriteFile(out_ + "/doc.txt", "already here"));
    const std::string source = Source("doc.txt", "from the database");
    const auto choose = [](const std::string& folder) {
        return [folder](wxDirDialog& dlg) {
            // As the user's choice of a folder in the dialog.
            dlg.wxDirDialogBase::SetPath(wxString::FromUTF8(folder));
            // Ends the dialog in code, without a click on a native button.
            dlg.EndModal(wxID_OK);
        };
    };
    std::vector<std::string> remembered;
    DialogDriver driver;
    // The answers follow the two clicks below: out_ already holds doc.txt and the replacement is
    // refused, then fresh is empty and needs no question.
    driver.OnDialog<wxDirDialog>(choose(out_));
    driver.OnMessage("already contains a file named", wxID_NO);
    driver.OnDialog<wxDirDialog>(choose(fresh));
    driver.OnDialog<CTemplateDlg>([&](CTemplateDlg& dlg) {
        CTemplatePgFiles* page = nullptr;
        for (size_t i = 0; i < dlg.Tab().Pages().size() && !page; ++i)
            if ((page = dynamic_cast<CTemplatePgFiles*>(dlg.Tab().Pages()[i])))
                dlg.Tab().SetSelection(i);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->PutFile(source));
        testsupport::SelectListItem(page->List(), 0);
        for (int i = 0; i < 2; ++i) {
            Click(FindById(page, CTemplatePgFiles::IDC_GET));
            // Read after each click, not once at the end, as the second get would hide a wrong
            // write by the first.
            remembered.push_back(
                platform::GetPrivateProfileString("Options", "getfilepath", "", ini));
        }
        Click(FindById(&dlg, wxID_CANCEL));
    });
    Open(vc::kWebFormTemplate, record_, false);
    EXPECT_EQ(remembered, (std::vector<std::string>{start, fresh}));
    EXPECT_EQ(testsupport::ReadFile(out_ + "/doc.txt"), "already here");
    EXPECT_EQ(testsupport::ReadFile(fresh + "/doc.txt"), "from the database");
}

// Open hands a private copy to the desktop's program for the file's type, which is gone once
// the dialog is closed; without a program the user is told and nothing is left behind.
TEST_F(FilesTest, OpenHandsAPrivateCopyToTheDesktopsProgram) {
    VC_REQUIRE_WX();
    const int64_t id = Put(Source("notes.txt", "open me"));
    ASSERT_GT(id, 0);
    // A stand-in for xdg-open: notes what it was given, and how it may be read.
    const std::string bin = testsupport::MakeTempDir("files_bin");
    const std::string seen = out_ + "/seen";
    // The script writes to seen.tmp and renames it at the end, so the wait below never finds a
    // half-written file. It notes the path, the mode of the folder, the mode of the file, then the
    // contents.
    ASSERT_TRUE(testsupport::WriteFile(
        bin + "/xdg-open",
        "#!/bin/sh\n{ echo \"$1\"; stat -c '%a' \"$(dirname \"$1\")\" \"$1\"; cat "
        "\"$1\"; } > " +
            seen + ".tmp\nmv " + seen + ".tmp " + seen + "\n"));
    fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
    const std::string path = std::getenv("PATH");
    setenv("PATH", (bin + ":" + path).c_str(), 1);

    DialogDriver driver;
    driver.OnDialog<CTemplateDlg>([&](CTemplateDlg& dlg) {
        dlg.Tab().SetSelection(2);
        auto* page = dynamic_cast<CTemplatePgFiles*>(dlg.Tab().Pages().at(2));
        ASSERT_NE(page, nullptr);
        testsupport::SelectListItem(page->List(), 0);
        testsupport::ExpectScreenshot(&dlg, "record_files.png");
        Click(FindById(page, CTemplatePgFiles::IDC_OPEN));
        // The program runs as a process of its own, so the test keeps handling events until its
        // note appears, and gives up after 100 rounds.
        for (int i = 0; i < 100 && !fs::exists(seen); ++i) testsupport::Pump(50);
        Click(FindById(&dlg, wxID_CANCEL));
    });
    Open(vc::kWebFormTemplate, record_, false);
    driver.Verify();
    const std::string said = testsupport::ReadFile(seen);
    const std::string opened = said.substr(0, said.find('\n'));
    EXPECT_EQ(fs::path(opened).filename(), "notes.txt");
    // What follows the path starts with its line feed: mode 700 for the folder, 600 for the file,
    // then the text. Only the owner can reach the copy.
    EXPECT_EQ(said.substr(opened.size()), "\n700\n600\nopen me");
    // The folder made for the copy has to go as well, not just the file in it.
    EXPECT_FALSE(fs::exists(fs::path(opened).parent_path())) << "the copy outlived the dialog";

    // No program to open it with.
    setenv("PATH", testsupport::MakeTempDir("files_nobin").c_str(), 1);
    driver.OnMessage("No program could be started to open \"notes.txt\"");
    driver.OnDialog<CTemplateDlg>([&](CTemplateDlg& dlg) {
        auto* page = dynamic_cast<CTemplatePgFiles*>(dlg.Tab().Pages().at(2));
        EXPECT_EQ(page->OpenFile(id), "");
        Click(FindById(&dlg, wxID_CANCEL));
    });
    Open(vc::kWebFormTemplate, record_, false);
    // Put back before the last checks, since the changed PATH would otherwise reach later tests in
    // the process.
    setenv("PATH", path.c_str(), 1);
    driver.Verify();
    EXPECT_THAT(Listing(temp_), ::testing::IsEmpty()) << "a copy was left in the temporary folder";
}

}  // namespace
