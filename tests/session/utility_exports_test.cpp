#include "core/dialogs/session/utility_exports.h"

#include "core/dialogs/session/app.h"
#include "core/storage/encryption.h"
#include "core/storage/schema.h"
#include "platform/os/dynamic_library.h"
#include "platform/os/version_note.h"
#include "tests/support/build_folders.h"
#include "tests/support/environment.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

TEST(GetAppVersionTest, ReadsTheVersionOfAFileInTheLibrarysFolder) {
    struct Case {
        const char* file;
        int32_t result;
        int32_t major, minor, build, fourth;  // -1: left untouched
    };
    const Case cases[] = {
        {"fixtures/libversion_2_1_345_0.so", 1, 2, 1, 345, 0},
        {"fixtures/libversion_2_1_0_7.so", 1, 2, 1, 0, 7},
        {"session_tests", 0, -1, -1, -1, -1},  // an ELF file without a version
        {"no-such-file", 0, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        int32_t major = -1, minor = -1, build = -1, fourth = -1;
        EXPECT_EQ(GetAppVersion(&major, &minor, &build, &fourth, c.file), c.result);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
        EXPECT_EQ(build, c.build);
        EXPECT_EQ(fourth, c.fourth);
    }
    // Our own binaries carry the build version, the same in each.
    int32_t lib[4] = {-1, -1, -1, -1}, host[4] = {-1, -1, -1, -1};
    // These two must stop the test on failure: if both calls failed, both arrays would still be
    // all -1 and the comparison below would pass.
    ASSERT_EQ(GetAppVersion(&lib[0], &lib[1], &lib[2], &lib[3], vc::kLibraryFileName), 1);
    ASSERT_EQ(GetAppVersion(&host[0], &host[1], &host[2], &host[3], vc::kHostFileName), 1);
    EXPECT_EQ(std::vector<int32_t>(lib, lib + 4), std::vector<int32_t>(host, host + 4));
}

// The way the toolbar and the host call them: by name from the loaded library, which looks
// for files in its own folder.
TEST(UtilityExportsTest, CalledByNameFromTheLoadedLibrary) {
    platform::ScopedLibrary lib(testsupport::BinDir() + "/" + vc::kLibraryFileName);
    ASSERT_TRUE(lib) << platform::LastLoadError();
    auto getAppVersion = lib.Get<decltype(&GetAppVersion)>("GetAppVersion");
    auto getFolderPathEx = lib.Get<decltype(&GetFolderPathEx)>("GetFolderPathEx");
    ASSERT_NE(getAppVersion, nullptr);
    ASSERT_NE(getFolderPathEx, nullptr);
    for (const char* name : {"OpenHelpFile", "UpdateFieldsName", "RunAboutDlg"})
        EXPECT_NE(lib.Get<void (*)()>(name), nullptr) << name;
    int32_t major = 0, minor = 0, build = 0, fourth = 0;
    EXPECT_EQ(getAppVersion(&major, &minor, &build, &fourth, "fixtures/libversion_2_1_345_0.so"),
              1);
    EXPECT_EQ(build, 345);
    std::string path;
    getFolderPathEx(5, &path);
    EXPECT_EQ(path, std::string(std::getenv("XDG_DOCUMENTS_DIR")) + "/");
}

TEST(GetFolderPathExTest, SpecialFoldersEndWithASlash) {
    // Starting from a non-empty string shows that the result replaces the old content and is not
    // appended to it.
    std::string path = "old";
    GetFolderPathEx(28, &path);
    EXPECT_EQ(path, std::string(std::getenv("XDG_DATA_HOME")) + "/");
    GetFolderPathEx(5, &path);
    EXPECT_EQ(path, std::string(std::getenv("XDG_DOCUMENTS_DIR")) + "/");
    // An unknown folder number clears the output, so the documents path from the previous call
    // must not survive.
    GetFolderPathEx(12345, &path);
    EXPECT_EQ(path, "");
    GetFolderPathEx(28, nullptr);  // no output: nothing to do, no crash
}

// A database holding the field table with four fixed fields, and translation files placed in
// the library's folder for the time of one test. That folder is shared by the test processes
// that run side by side, so each of these tests holds a lock on it while it runs.
class UpdateFieldsNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string folder =
            std::filesystem::path(vc::FieldNamesFile(1036)).parent_path().string();
        lockFd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(lockFd_, 0) << folder;
        ASSERT_EQ(::flock(lockFd_, LOCK_EX), 0);
        dbPath_ = testsupport::MakeTempDir("fields") + "/names.spm";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath_.c_str(), &db), SQLITE_OK);
        Exec(db, vc::schema::kCreateField);
        for (const auto& [id, name] : kOriginal) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(db, "INSERT INTO field (field_id, name) VALUES (?, ?)", -1, &stmt,
                               nullptr);
            const std::string stored = vc::EncryptPlain(name);
            sqlite3_bind_int(stmt, 1, id);
            sqlite3_bind_text(stmt, 2, stored.c_str(), -1, SQLITE_TRANSIENT);
            ASSERT_EQ(sqlite3_step(stmt), SQLITE_DONE);
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
    }
    void TearDown() override {
        for (const std::string& f : written_) std::remove(f.c_str());
        if (lockFd_ >= 0) ::close(lockFd_);
    }

    static void Exec(sqlite3* db, const char* sql) {
        // A fatal failure here returns from Exec alone; the caller carries on, with the test
        // already marked as failed.
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    void WriteTranslation(int32_t language, const std::string& text) {
        const std::string file = vc::FieldNamesFile(language);
        ASSERT_TRUE(testsupport::WriteFile(file, text));
        written_.push_back(file);
    }
    // Every field's deciphered name.
    std::map<int, std::string> Names() const {
        // The map orders the rows by id, so the query needs no ORDER BY for the result to be
        // compared with kOriginal.
        std::map<int, std::string> names;
        sqlite3* db = nullptr;
        sqlite3_open(dbPath_.c_str(), &db);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT field_id, name FROM field", -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            names[sqlite3_column_int(stmt, 0)] =
                vc::DecryptPlain(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return names;
    }

    const std::map<int, std::string> kOriginal = {
        {1, "Name"}, {2, "Template"}, {100, "URL"}, {101, "DaduzUdara"}};
    std::string dbPath_;
    std::vector<std::string> written_;
    int lockFd_ = -1;
};

// The two files spell the section name differently, [fields] and [Fields], and both must be read.
// No file is written for 1033, so that call has to leave the table alone.
TEST_F(UpdateFieldsNameTest, RenamesExactlyTheTranslatedFields) {
    WriteTranslation(1036, "[fields]\n1=Nom\n100=l'adresse'); DROP TABLE field; --\n");
    WriteTranslation(1049, "[Fields]\n2=\xD0\xA8\xD0\xB0\xD0\xB1\xD0\xBB\xD0\xBE\xD0\xBD\n");
    testsupport::MessageRecorder boxes;

    UpdateFieldsName(1033, dbPath_);  // not a translated language
    EXPECT_EQ(Names(), kOriginal);

    UpdateFieldsName(1036, dbPath_);
    // The expectation builds up over the calls: the 1049 file translates id 2 alone, so ids 1 and
    // 100 keep the names given by the 1036 call. Id 101 is in neither file and never changes.
    auto expected = kOriginal;
    expected[1] = "Nom";
    expected[100] = "l'adresse'); DROP TABLE field; --";  // a name, stored as it stands
    EXPECT_EQ(Names(), expected);

    UpdateFieldsName(1049, dbPath_);
    expected[2] = "\xD0\xA8\xD0\xB0\xD0\xB1\xD0\xBB\xD0\xBE\xD0\xBD";
    EXPECT_EQ(Names(), expected);
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(UpdateFieldsNameTest, MissingTranslationChangesNothing) {
    testsupport::MessageRecorder boxes;
    UpdateFieldsName(1049, dbPath_);
    EXPECT_EQ(Names(), kOriginal);
    EXPECT_TRUE(boxes.messages().empty());
}

// A failing field must not end the loop: two translated ids against a database without the table
// give two boxes. A database that cannot be opened gives one box, because the loop is not reached.
TEST_F(UpdateFieldsNameTest, DatabaseErrorsAreShownAndTheLoopGoesOn) {
    WriteTranslation(1036, "[fields]\n1=Nom\n100=Adresse\n");
    // No field table: each translated id fails on its own.
    const std::string empty = testsupport::MakeTempDir("nofield") + "/empty.spm";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(empty.c_str(), &db), SQLITE_OK);
    Exec(db, "CREATE TABLE other (x INTEGER)");
    sqlite3_close(db);
    testsupport::MessageRecorder boxes;
    UpdateFieldsName(1036, empty);
    ASSERT_EQ(boxes.messages().size(), 2u);
    for (const std::string& text : boxes.texts()) {
        EXPECT_EQ(text.rfind("Database error \xE2\x84\x96 ", 0), 0u) << text;
        EXPECT_NE(text.find("SQLITE_ERROR"), std::string::npos) << text;
        // The suffix " in proc. UpdateFieldsName." is 27 characters long: 10 up to the name, 16
        // for the name and 1 for the full stop.
        EXPECT_EQ(text.substr(text.size() - 27), " in proc. UpdateFieldsName.") << text;
    }
    // A database file that is not there: one box, no file made.
    testsupport::MessageRecorder missing;
    // The second recorder starts empty, so its count covers this call and not the two boxes above.
    UpdateFieldsName(1036, empty + ".gone");
    EXPECT_EQ(missing.messages().size(), 1u);
    EXPECT_FALSE(std::ifstream(empty + ".gone").good());
}

}  // namespace
