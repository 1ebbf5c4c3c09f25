// Round trips with KeePassXC itself (Debian's keepassxc-cli): a database KeePassXC made, its XML
// and CSV exports read by our import, and our export read back by KeePassXC's import. Also the
// host program's import and export commands. Every password goes over a pipe, never on a
// command line.
#include "core/storage/records.h"
#include "core/transfer/csv_formats.h"
#include "core/transfer/database_export.h"
#include "core/transfer/database_import.h"
#include "core/transfer/import_file.h"
#include "core/transfer/keepass_xml.h"
#include "core/records/folder_store.h"
#include "tests/host/logged_on_database.h"
#include "tests/support/build_folders.h"
#include "tests/support/environment.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

// Drives keepassxc-cli and the VaultCore host program as child processes and checks that entries
// survive each crossing between the two formats. RunWithInput does the spawning and KeePassXc puts
// the database password in front of whatever else a command reads. The fixture gives each test a
// fresh temporary directory and a logged-on database, whose path_ and session_ the tests share
// with the import helper. The XML and CSV tests start from Fixture, and comparison goes by folder
// path and title, so entry order never matters. A file must be written and closed before the child
// that reads it is started.
extern char** environ;

namespace {

using namespace vc::transfer;
using ::testing::HasSubstr;

// Opens each .kdbx file these tests create. The vault database made in SetUp has a different
// password.
constexpr char kKeePassPassword[] = "test-only-Kx9";

struct PipedRun {
    // Stays -1 when the child could not be started or did not exit normally, so it can't be
    // mistaken for an exit code, which is 0 to 255.
    int status = -1;
    std::string out, err;
};

// Runs `args` with `input` on standard input and, when given, `fd3` on descriptor 3.
PipedRun RunWithInput(const std::vector<std::string>& args, const std::string& input,
                      const std::vector<std::string>& env = {}, const std::string* fd3 = nullptr) {
    // A new directory for each run keeps the captured output of one command apart from that of the
    // next.
    const std::string dir = testsupport::MakeTempDir("run");
    const std::string in = dir + "/in", key = dir + "/key", out = dir + "/out", err = dir + "/err";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the child opens it.
    std::ofstream(in) << input;
    if (fd3) std::ofstream(key) << *fd3;
    ::chmod(key.c_str(), 0600);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These opens happen in the child, so the test's own descriptors stay as they are. Output goes
    // to files rather than pipes, so the child can't block on a full pipe while the parent sits in
    // waitpid.
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT, 0600);
    if (fd3) posix_spawn_file_actions_addopen(&actions, 3, key.c_str(), O_RDONLY, 0);
    std::vector<char*> argv;
    // The pointers borrow the strings in `args`, which must outlive the spawn call. The cast is
    // needed because the spawn interface takes char* without const.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // Both arrays must end in a null pointer, as that is how the new process finds their end.
    argv.push_back(nullptr);
    std::vector<std::string> environment = testsupport::CurrentEnvironment(env);
    std::vector<char*> envp;
    // `environment` must not change after this loop, since envp points into its strings.
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    PipedRun run;
    // A bare name such as keepassxc-cli is looked up on PATH, while the host program's path
    // contains a slash and is used as it stands.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child ended by a signal has no exit code and is reported as -1, so a crash fails a
        // check for 0 and also a check for 1.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // Read only after waitpid, when the child has finished writing.
    run.out = testsupport::ReadFile(out);
    run.err = testsupport::ReadFile(err);
    return run;
}

// keepassxc-cli with the database password (and `more` lines) on standard input.
PipedRun KeePassXc(const std::vector<std::string>& args, const std::string& more = "") {
    std::vector<std::string> all = {"keepassxc-cli"};
    all.insert(all.end(), args.begin(), args.end());
    // The first line answers the database password prompt. `more` follows directly, so it needs
    // its own line breaks: the password again where a new database asks for it twice, or an
    // entry's password for `add -p`.
    return RunWithInput(all, std::string(kKeePassPassword) + "\n" + more);
}

std::string WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The entries KeePassXC starts from: folders, non-ASCII, empty fields, custom attributes,
// expiry, an attachment, a card kept as custom attributes, and logins.
std::vector<TransferEntry> Fixture(int logins) {
    std::vector<TransferEntry> entries;
    TransferEntry card;
    card.folder = {"Finance"};
    card.title = "Visa Karte";
    card.notes = "Bank card\nsecond line";
    card.fields = {{"Card Number", "4111 1111 1111 1111", false}, {"CVV", "123", true}};
    card.attachments = {{"statement.txt", "Ünïcode statement\n"}};
    card.expires = "12/31/2030 23:00:00";
    entries.push_back(card);
    for (int i = 0; i < logins; ++i) {
        TransferEntry login;
        // Gives four folder paths: 0 goes to Work/Tief, 1 to Web/Sub, 2 to Work/Sub and 3 to
        // Web/Tief. The number in the title keeps every place unique, which ByPlace relies on.
        login.folder = {i % 2 ? "Web" : "Work", i % 3 ? "Sub" : "Tief"};
        login.title = "Site " + std::to_string(i) + (i == 0 ? " «é»" : "");
        login.user = i == 1 ? "" : "user" + std::to_string(i);
        // Quote and comma need care in CSV, and <, > and & in XML, so every login exercises the
        // escaping of both formats.
        login.password = "p\"w,<" + std::to_string(i) + ">&";
        login.urls = {"https://site" + std::to_string(i) + ".example/login"};
        login.notes = i == 2 ? "" : "note " + std::to_string(i);
        entries.push_back(login);
    }
    return entries;
}

// Entries by folder and title, for comparing one export with another.
std::map<std::string, const TransferEntry*> ByPlace(const std::vector<TransferEntry>& entries) {
    // The map points into `entries`, which must outlive it and not be resized. Login 1 gets the
    // key "Web/Sub/Site 1"; of two entries with the same key the later one wins.
    std::map<std::string, const TransferEntry*> found;
    for (const TransferEntry& e : entries) {
        std::string key;
        for (const std::string& f : e.folder) key += f + "/";
        found[key + e.title] = &e;
    }
    return found;
}

std::map<std::string, std::string> FieldMap(const TransferEntry& e) {
    std::map<std::string, std::string> fields;
    // Makes the comparison independent of field order. Only name and value are kept, and a
    // repeated name keeps its last value.
    for (const EntryField& f : e.fields) fields[f.name] = f.value;
    return fields;
}

void ExpectSameEntries(const std::vector<TransferEntry>& expected,
                       const std::vector<TransferEntry>& actual) {
    const auto want = ByPlace(expected), got = ByPlace(actual);
    // Equal sizes, together with finding every wanted place below, prove that both sides hold the
    // same set of places. A fatal failure only leaves this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [place, e] : want) {
        auto it = got.find(place);
        ASSERT_NE(it, got.end()) << place;
        const TransferEntry& a = *it->second;
        EXPECT_EQ(a.user, e->user) << place;
        EXPECT_EQ(a.password, e->password) << place;
        EXPECT_EQ(a.urls, e->urls) << place;
        EXPECT_EQ(a.notes, e->notes) << place;
        EXPECT_EQ(a.expires, e->expires) << place;
        EXPECT_EQ(FieldMap(a), FieldMap(*e)) << place;
        // Must be fatal, because the loop below indexes both lists by the same position.
        ASSERT_EQ(a.attachments.size(), e->attachments.size()) << place;
        for (size_t i = 0; i < a.attachments.size(); ++i) {
            EXPECT_EQ(a.attachments[i].name, e->attachments[i].name);
            EXPECT_EQ(a.attachments[i].data, e->attachments[i].data);
        }
    }
}

ImportSummary ImportInto(const vc::SessionValues& session, const ParsedFile& file) {
    // The callback turns each folder name into a folder under the given parent for the session's
    // user, reusing one that is already there.
    return ImportEntries(session, file, {},
                         [&session](vc::CppSQLite3DB& db, int parent, const std::string& n) {
                             return host::FindOrCreateFolder(db, parent, n, session.userId);
                         });
}

class KeePassXcRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testsupport::MakeTempDir("keepassxc");
        vc::Rights rights{};
        ASSERT_NO_FATAL_FAILURE(
            testsupport::MakeLoggedOnDatabase("kpx", "pw", path_, rights, session_));
    }
    // A KeePassXC database made from `xml` by KeePassXC's import, and its XML export.
    std::string ThroughKeePassXc(const std::string& xml, const std::string& name) {
        // `name` keeps the files of several passes in one test apart, as with "start" and "back".
        const std::string kdbx = dir_ + "/" + name + ".kdbx";
        const PipedRun made = KeePassXc({"import", "-q", "-p", "-t", "100",
                                         WriteText(dir_ + "/" + name + ".in.xml", xml), kdbx},
                                        std::string(kKeePassPassword) + "\n");
        // ASSERT can't be used in a function that returns a value, so a failure is recorded and
        // the run goes on to return whatever the export printed.
        EXPECT_EQ(made.status, 0) << made.err;
        const PipedRun exported = KeePassXc({"export", "-q", kdbx});
        EXPECT_EQ(exported.status, 0) << exported.err;
        return exported.out;
    }
    std::string dir_;
    std::string path_;
    vc::SessionValues session_;
};

TEST_F(KeePassXcRoundTrip, KeePassXcsExportsComeInAndOurExportGoesBack) {
    // KeePassXC makes the database (from an XML file, the one way its command line takes
    // attachments, custom attributes and expiry together) and exports it.
    const std::vector<TransferEntry> fixture = Fixture(1000);
    const std::string theirs = ThroughKeePassXc(WriteKeePassXml(fixture), "start");
    const ParsedFile read = ParseKeePassXml(theirs);
    ASSERT_NO_FATAL_FAILURE(ExpectSameEntries(fixture, read.entries));

    // Into our database: nothing lost on the way there ...
    const ImportSummary summary = ImportInto(session_, read);
    // Fixture(1000) yields 1001 entries. The card is the extra one and is not counted in
    // created[0].
    EXPECT_EQ(summary.created[0], 1000);
    EXPECT_EQ(summary.attachments, 1);
    const std::vector<TransferEntry> ours = ReadDatabaseEntries(session_);
    std::vector<TransferEntry> imported;
    // Keeps only entries under the fixture's three top folders, since anything else in the
    // database would upset the size check. The test for an empty folder path must come before
    // folder[0].
    for (const TransferEntry& e : ours)
        if (e.folder.size() &&
            (e.folder[0] == "Finance" || e.folder[0] == "Web" || e.folder[0] == "Work"))
            imported.push_back(e);
    ASSERT_NO_FATAL_FAILURE(ExpectSameEntries(fixture, imported));

    // ... and back: KeePassXC's import reads our export with the same entries.
    const std::string back = ThroughKeePassXc(WriteKeePassXml(imported), "back");
    // Compared with the original fixture rather than with `imported`, so a loss on any leg of the
    // trip shows.
    ASSERT_NO_FATAL_FAILURE(ExpectSameEntries(fixture, ParseKeePassXml(back).entries));
}

// A database made entry by entry with KeePassXC's own commands, not from an XML file of ours.
TEST_F(KeePassXcRoundTrip, ADatabaseMadeWithKeePassXcsCommandsComesIn) {
    const std::string kdbx = dir_ + "/made.kdbx";
    const std::string pw = kKeePassPassword;
    ASSERT_EQ(RunWithInput({"keepassxc-cli", "db-create", "-q", "-p", "-t", "100", kdbx},
                           pw + "\n" + pw + "\n")
                  .status,
              0);
    ASSERT_EQ(KeePassXc({"mkdir", "-q", kdbx, "Bank"}).status, 0);
    // Standard input carries two lines here: the database password, then the new entry's password
    // that -p asks for.
    const PipedRun added =
        KeePassXc({"add", "-q", kdbx, "Bank/Konto Ã¼", "-u", "jo", "--url",
                   "https://bank.example/login", "--notes", "first\nsecond", "-p"},
                  "se\"cr,et\n");
    ASSERT_EQ(added.status, 0) << added.err;
    const std::string file = WriteText(dir_ + "/scan.txt", "scanned\n");
    ASSERT_EQ(
        KeePassXc({"attachment-import", "-q", kdbx, "Bank/Konto Ã¼", "scan.txt", file}).status, 0);
    const PipedRun xml = KeePassXc({"export", "-q", kdbx});
    ASSERT_EQ(xml.status, 0) << xml.err;

    const ImportSummary summary = ImportInto(session_, ParseKeePassXml(xml.out));
    EXPECT_EQ(summary.created[0], 1);
    EXPECT_EQ(summary.attachments, 1);
    const TransferEntry* found = nullptr;
    // `found` points into this vector, so it has to stay alive and unchanged until the last check.
    const std::vector<TransferEntry> ours = ReadDatabaseEntries(session_);
    for (const TransferEntry& e : ours)
        if (e.title == "Konto Ã¼") found = &e;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->folder, std::vector<std::string>{"Bank"});
    EXPECT_EQ(found->user, "jo");
    EXPECT_EQ(found->password, "se\"cr,et");
    EXPECT_EQ(found->urls, std::vector<std::string>{"https://bank.example/login"});
    EXPECT_EQ(found->notes, "first\nsecond");  // its command reads "\\n" as a line break
    ASSERT_EQ(found->attachments.size(), 1u);
    EXPECT_EQ(found->attachments[0].data, "scanned\n");
}

TEST_F(KeePassXcRoundTrip, KeePassXcsCsvExportComesIn) {
    // Five logins are enough to include the one without a user (1) and the one without notes (2).
    const std::vector<TransferEntry> fixture = Fixture(5);
    const std::string kdbx = dir_ + "/csv.kdbx";
    ASSERT_EQ(KeePassXc({"import", "-q", "-p", "-t", "100",
                         WriteText(dir_ + "/csv.xml", WriteKeePassXml(fixture)), kdbx},
                        std::string(kKeePassPassword) + "\n")
                  .status,
              0);
    const PipedRun csv = KeePassXc({"export", "-q", "-f", "csv", kdbx});
    ASSERT_EQ(csv.status, 0) << csv.err;
    // The kind is detected from the export itself, so this covers recognising KeePassXC's header
    // as well as reading its rows.
    const ParsedFile read = ParseKnownCsv(csv.out, DetectCsvKind(csv.out));
    const auto got = ByPlace(read.entries);
    // Checks the four values below for each fixture entry; custom fields, expiry and attachments
    // are compared in the XML round trip.
    for (const auto& [place, e] : ByPlace(fixture)) {
        auto it = got.find(place);
        ASSERT_NE(it, got.end()) << place;
        EXPECT_EQ(it->second->user, e->user);
        EXPECT_EQ(it->second->password, e->password);
        EXPECT_EQ(it->second->urls, e->urls);
        EXPECT_EQ(it->second->notes, e->notes);
    }
}

// The host program's commands, with the key on descriptor 3.
TEST_F(KeePassXcRoundTrip, HostCommandsImportAndExport) {
    const std::string host = testsupport::BinDir() + "/VaultCore";
    // The password SetUp gave the database. It reaches the host on descriptor 3, the number named
    // in the environment variable, and "--key -" goes with it.
    const std::string key = "pw";
    const std::vector<std::string> env = {"VAULTCORE_KEY_FD=3"};
    const std::string good =
        WriteText(dir_ + "/good.csv", "name,url,username,password\nA,https://a.example,ann,1\n");
    const std::string bad =
        WriteText(dir_ + "/bad.csv", "name,url,username,password\nB,https://b.example,b,2\nC,x\n");
    const int before = vc::WhatObjects(path_);

    const PipedRun refused =
        RunWithInput({host, "import", path_, bad, "--user", "2", "--key", "-"}, "", env, &key);
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, HasSubstr("line 3: 2 fields where the header has 4"));
    EXPECT_EQ(vc::WhatObjects(path_), before);

    const PipedRun imported = RunWithInput(
        {host, "import", path_, good, "--folder", "Browser", "--user", "2", "--key", "-"}, "", env,
        &key);
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_THAT(imported.out, HasSubstr("Imported 1 entries: 1 logins"));
    const PipedRun again = RunWithInput({host, "import", path_, good, "--skip-matches", "--user",
                                         "2", "--folder", "Browser", "--key", "-"},
                                        "", env, &key);
    EXPECT_THAT(again.out, HasSubstr("0 updated, 1 skipped"));
    // One more than before after two runs: the first added A and the second skipped it as a match.
    EXPECT_EQ(vc::WhatObjects(path_), before + 1);

    // With the key itself after --key instead of "-", the command must exit with 1, even though
    // the key is the right one.
    EXPECT_EQ(RunWithInput({host, "import", path_, good, "--key", "pw"}, "").status, 1);

    const std::string out = dir_ + "/out.csv";
    // The target exists beforehand with wider permissions, so the checks below show that exporting
    // over an old file still ends with mode 0600.
    WriteText(out, "old");
    ::chmod(out.c_str(), 0644);
    const PipedRun exported =
        RunWithInput({host, "export", path_, out, "--format", "csv", "--user", "2", "--key", "-"},
                     "", env, &key);
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_THAT(exported.err, HasSubstr("will not be enciphered"));
    struct stat st {};
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_THAT(testsupport::ReadFile(out), HasSubstr("\"A\",\"https://a.example\",\"ann\",\"1\""));
}

}  // namespace
