// What a user waits for, at 1,000 / 10,000 / 100,000 stored web forms, each next to a floor that
// does the same necessary work with SQLite and the cipher alone on the same file, the two run in
// turn (system, floor, system, floor ...) so that both see the same machine. Prints one line per
// target and size:
//
//   target NAME SIZE system MS floor MS ratio R goal GOAL met|MISSED
//
// with the medians of the system's and the floor's times and the median of the pairs' ratios.
//   logon        "VaultCore logon DB --user 1 --key -" (the key through VAULTCORE_KEY_FD), CPU
//                time of the process; floor: a program that opens the file, reads the user's
//                wrapping and unwraps it (the key derivation). Goal: the floor plus 50 ms.
//   page-forms   the toolbar's list of a page's forms in a session (the core library kept
//                loaded, the session's key); floor: the site's lookup value derived from the
//                session's key, the page's forms found by it in one indexed query, their names
//                deciphered (bench/page_forms_floor.h). Goal: under 50 ms.
//   native-host  the extension's "forms" request to a running vaultcore-native-host, boxed and
//                framed as the extension does it, its answer opened; floor as for page-forms,
//                with each form's address deciphered (what filling it does) and its action.
//   forms-list   the Web Forms list (every form); floor: the names of the web form records read
//                and deciphered. Goal: under 100 ms up to 10,000 forms; above, shown with goal
//                "-" and "info" in place of a verdict.
//   library-load what reaching the core library costs a toolbar call in a session; floor: the
//                same export called through a pointer held. Goal: under 3 ms.
//
//   build/bin/targets_bench [SIZE...]       (default 1000 10000 100000)
#include "bench/bench_setup.h"
#include "bench/page_forms_floor.h"
#include "core/webforms/site_index.h"
#include "bench/side_by_side.h"
#include "browser/native_host/framing.h"
#include "browser/native_host/secure_channel.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/schema.h"
#include "core/storage/user_keys.h"
#include "platform/os/canonical_path.h"
#include "platform/os/module_path.h"
#include "platform/win/private_profile.h"
#include "platform/os/settings_file_path.h"
#include "session_client/core_binding.h"
#include "session_client/core_exports.h"
#include "session_client/shared_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sodium.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using bench::Figures;
using bench::Median;
using bench::SideBySide;
using bench::WallMs;

using bench::Check;
using nlohmann::json;

constexpr int kMatchingEvery = 1000;  // one form in a thousand is the page's
constexpr char kPageUrl[] = "https://www.target-bank.com/login";
constexpr char kPageSite[] = "target-bank.com";
const std::string kPassword = vc::schema::kInitialAdminPassword;

std::string g_folder;  // the build's bin folder, ending with "/"

// `verdict` is "met", "MISSED", or "info" for a size the target sets no goal for.
void PrintVerdict(const char* name, int size, const Figures& f, const std::string& goal,
                  const char* verdict) {
    std::printf("target %s %d system %.2f floor %.2f ratio %.2f goal %s %s\n", name, size, f.system,
                f.floor, f.ratio, goal.c_str(), verdict);
    std::fflush(stdout);
}
void Print(const char* name, int size, const Figures& f, const std::string& goal, bool met) {
    PrintVerdict(name, size, f, goal, met ? "met" : "MISSED");
}

// --- The file --------------------------------------------------------------------------------

// A copy of the template with `forms` web forms of three web fields each; every 1000th is for
// the page's site. Written as the store writes them (built-in key for names and addresses,
// master key for values).
void BuildDatabase(const std::string& path, int forms) {
    bench::TemplateCopy(path);
    vc::CEncryption master;
    master.SetKey(kPassword);
    vc::CEncryption builtIn;
    builtIn.SetKey(vc::BuiltInKey());
    vc::CppSQLite3DB db;
    db.Open(path);
    db.Execute("BEGIN;");
    std::vector<int> catalogue;
    for (const char* name : {"user", "pass", "remember"}) {
        db.Execute(
            "INSERT INTO field (name, type, is_custom, is_web, is_popupmenu) VALUES "
            "(?, 'text', 1, 1, 0)",
            {builtIn.EncryptString(name)});
        catalogue.push_back(static_cast<int>(db.LastInsertId()));
    }
    const std::string webFormTemplate = builtIn.EncryptString("7");
    vc::CppSQLite3Statement object(
        db, "INSERT INTO object (folder_id, icon, color, custom_1) VALUES (1, 187, 16777215, 0)");
    vc::CppSQLite3Statement value(
        db, "INSERT INTO object_data (field_id, object_id, value) VALUES (?, ?, ?)");
    vc::CppSQLite3Statement param(db,
                                  "INSERT INTO webform_param (object_id, user_id) VALUES (?, 1)");
    for (int i = 0; i < forms; ++i) {
        object.Execute({});
        const int id = static_cast<int>(db.LastInsertId());
        const std::string url =
            i % kMatchingEvery == 0
                ? "https://accounts.target-bank.com/login?n=" + std::to_string(i)
                : "https://www.site" + std::to_string(i) + ".example.org/login";
        value.Execute({1, id, builtIn.EncryptString("Form " + std::to_string(i))});
        value.Execute({2, id, webFormTemplate});
        value.Execute({100, id, builtIn.EncryptString(url)});
        for (int field : catalogue)
            value.Execute({field, id, master.EncryptString("value " + std::to_string(i))});
        param.Execute({id});
    }
    db.Execute("COMMIT;");
}

// --- Processes -------------------------------------------------------------------------------

// Runs `argv` with `input` on a pipe named by VAULTCORE_KEY_FD (and on standard input); returns
// the CPU milliseconds (user and system) of the process. Its output is thrown away.
double RunCpuMs(const std::vector<std::string>& command, const std::string& input,
                int expectedStatus) {
    int keyPipe[2];
    Check(pipe(keyPipe) == 0, "no pipe");
    Check(write(keyPipe[1], input.data(), input.size()) == static_cast<ssize_t>(input.size()),
          "pipe");
    close(keyPipe[1]);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, keyPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, keyPipe[0], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(keyPipe[0]);
    Check(spawned == 0, "cannot start " + command[0]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    Check(WIFEXITED(status) && WEXITSTATUS(status) == expectedStatus,
          command[0] + " " + command[1] + " ended with status " + std::to_string(status));
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The running native host of one file, paired as the extension pairs.
class NativeHostProcess {
public:
    explicit NativeHostProcess(const std::string& database) {
        unsigned char extensionPublic[crypto_box_PUBLICKEYBYTES];
        unsigned char extensionSecret[crypto_box_SECRETKEYBYTES];
        crypto_box_keypair(extensionPublic, extensionSecret);
        nativehost::Key key{};
        std::copy(std::begin(extensionPublic), std::end(extensionPublic), key.begin());
        const nativehost::Pairing pairing = nativehost::NewPairing(key);
        Check(nativehost::SavePairing(nativehost::PairingFilePath(), pairing), "no pairing");
        Check(crypto_box_beforenm(shared_, pairing.hostPublic.data(), extensionSecret) == 0,
              "no shared key");
        int in[2], out[2];
        Check(pipe2(in, O_CLOEXEC) == 0 && pipe2(out, O_CLOEXEC) == 0, "no pipes");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        const std::string program = g_folder + "vaultcore-native-host";
        const std::string origin = "chrome-extension://lbhmgnoeppoppepjcfdfjajellacmaod/";
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(origin.c_str()),
                        nullptr};
        Check(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) == 0,
              "the host did not start");
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        toHost_ = in[1];
        fromHost_ = out[0];
        session_ = Ask({{"action", "hello"}}).at("session");
        (void)database;
    }
    ~NativeHostProcess() {
        close(toHost_);
        close(fromHost_);
        int status = 0;
        waitpid(pid_, &status, 0);
    }

    json Ask(json request) {
        request["seq"] = ++seq_;
        if (!session_.empty()) request["session"] = session_;
        const std::string plain = request.dump();
        unsigned char nonce[crypto_box_NONCEBYTES];
        randombytes_buf(nonce, sizeof nonce);
        std::vector<unsigned char> box(plain.size() + crypto_box_MACBYTES);
        crypto_box_easy_afternm(box.data(), reinterpret_cast<const unsigned char*>(plain.data()),
                                plain.size(), nonce, shared_);
        const json envelope = {{"nonce", nativehost::Base64(nonce, sizeof nonce)},
                               {"box", nativehost::Base64(box.data(), box.size())}};
        Check(nativehost::WriteMessage(toHost_, envelope.dump()), "the host does not read");
        const auto read = nativehost::ReadMessage(fromHost_);
        Check(read.status == nativehost::ReadStatus::Message, "the host does not answer");
        const json answer = json::parse(read.text);
        Check(answer.contains("box"), "refused: " + read.text);
        unsigned char replyNonce[crypto_box_NONCEBYTES];
        const auto replyBox = nativehost::FromBase64(answer["box"].get<std::string>());
        Check(nativehost::FromBase64(answer["nonce"].get<std::string>(), replyNonce,
                                     sizeof replyNonce) &&
                  replyBox && replyBox->size() >= crypto_box_MACBYTES,
              "not a box");
        std::string inside(replyBox->size() - crypto_box_MACBYTES, '\0');
        Check(crypto_box_open_easy_afternm(reinterpret_cast<unsigned char*>(inside.data()),
                                           reinterpret_cast<const unsigned char*>(replyBox->data()),
                                           replyBox->size(), replyNonce, shared_) == 0,
              "the answer does not open");
        return json::parse(inside);
    }

private:
    pid_t pid_ = -1;
    int toHost_ = -1, fromHost_ = -1;
    unsigned char shared_[crypto_box_BEFORENMBYTES] = {};
    std::string session_;
    int64_t seq_ = 0;
};

// --- Floors ----------------------------------------------------------------------------------

std::string Column(sqlite3_stmt* stmt, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    return text ? std::string(text, sqlite3_column_bytes(stmt, i)) : std::string();
}

sqlite3* OpenFile(const std::string& path) {
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK,
          "cannot open " + path);
    return db;
}

// The page's web forms, found as the index finds them: the site's lookup value derived from the
// session's master key, the forms' ids and stored values read by it in one indexed query.
// `row` is given each form's row.
void ReadPageForms(const std::string& path, const std::string& masterKey, bool withAddress,
                   const std::function<void(sqlite3_stmt*, const vc::CEncryption&)>& row) {
    sqlite3* db = OpenFile(path);
    vc::CEncryption builtIn;
    builtIn.SetKey(vc::BuiltInKey());
    sqlite3_stmt* forms = nullptr;
    const std::string sql = bench::PageFormsQuery(withAddress);
    Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &forms, nullptr) == SQLITE_OK,
          sqlite3_errmsg(db));
    const std::string webFormTemplate = builtIn.EncryptString("7");
    const std::string site = vc::SiteHash(masterKey, kPageSite);
    sqlite3_bind_text(forms, 1, webFormTemplate.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(forms, 2, site.c_str(), -1, SQLITE_TRANSIENT);
    if (withAddress) sqlite3_bind_int(forms, 3, 1);
    while (sqlite3_step(forms) == SQLITE_ROW) row(forms, builtIn);
    sqlite3_finalize(forms);
    sqlite3_close_v2(db);
}

// The toolbar's answer: each form's name after "\t\n\r" and its id after ",", in id order.
struct PageFormsAnswer {
    std::string names, ids;
    bool operator==(const PageFormsAnswer&) const = default;
};

// The toolbar's list: the names of the page's forms, deciphered.
PageFormsAnswer PageFormsFloor(const std::string& path, const std::string& masterKey) {
    PageFormsAnswer answer;
    ReadPageForms(path, masterKey, false, [&](sqlite3_stmt* form, const vc::CEncryption& key) {
        answer.names.append("\t\n\r").append(key.DecryptString(Column(form, 1)));
        answer.ids.append(",").append(std::to_string(sqlite3_column_int(form, 0)));
    });
    return answer;
}

// "scheme://host[:port]" of an address, in lower case.
std::string OriginOf(const std::string& url) {
    const size_t host = url.find("://");
    std::string origin =
        url.substr(0, host == std::string::npos ? 0 : url.find_first_of("/?#", host + 3));
    std::transform(origin.begin(), origin.end(), origin.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return origin;
}

// The extension's answer, in id order: each form's id, name, the user's action and "fills"
// when it was stored for the page's origin, else "asks" (every stored address of this file is
// an http(s) address with a host).
json NativeHostFloor(const std::string& path, const std::string& masterKey) {
    json forms = json::array();
    const std::string page = OriginOf(kPageUrl);
    ReadPageForms(path, masterKey, true, [&](sqlite3_stmt* form, const vc::CEncryption& key) {
        const std::string address = key.DecryptString(Column(form, 2));
        forms.push_back(
            {{"id", sqlite3_column_int(form, 0)},
             {"name", key.DecryptString(Column(form, 1))},
             {"action",
              sqlite3_column_type(form, 3) == SQLITE_NULL ? 3 : sqlite3_column_int(form, 3)},
             {"fill", OriginOf(address) == page ? "fills" : "asks"}});
    });
    return forms;
}

// The host's answer in id order, as the floor gives it.
json ById(json forms) {
    std::sort(forms.begin(), forms.end(),
              [](const json& a, const json& b) { return a.at("id") < b.at("id"); });
    return forms;
}

// The names of every web form record, deciphered.
size_t FormsListFloor(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    vc::CEncryption builtIn;
    builtIn.SetKey(vc::BuiltInKey());
    const std::string webFormTemplate = builtIn.EncryptString("7");
    sqlite3_stmt* names = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT n.value FROM object_data n JOIN object_data t ON t.object_id = "
                       "n.object_id AND t.field_id = 2 WHERE n.field_id = 1 AND t.value = ?",
                       -1, &names, nullptr);
    sqlite3_bind_text(names, 1, webFormTemplate.c_str(), -1, SQLITE_TRANSIENT);
    size_t found = 0;
    while (sqlite3_step(names) == SQLITE_ROW)
        if (!builtIn.DecryptString(Column(names, 0)).empty()) ++found;
    sqlite3_finalize(names);
    sqlite3_close_v2(db);
    return found;
}

// --- One size --------------------------------------------------------------------------------

void RunSize(const std::string& dir, int forms) {
    const std::string database = dir + "/forms" + std::to_string(forms) + ".spm";
    BuildDatabase(database, forms);
    const std::vector<std::string> logon = {
        g_folder + "VaultCore", "logon", database, "--user", "1", "--key", "-"};
    // The first logon moves the user to the file's own key and checks the whole file.
    RunCpuMs(logon, kPassword, 0);
    std::string fileKey;
    {
        vc::CppSQLite3DB db;
        db.Open(database);
        const auto user = vc::ReadUserKeyColumns(db, 1);
        Check(user.has_value(), "no user 1");
        fileKey = vc::OpenUserKey(3, *user, kPassword).value_or("");
        Check(!fileKey.empty(), "the password does not open the file key");
    }
    const std::vector<std::string> floorLogon = {g_folder + "targets_floor", "logon", database,
                                                 "1"};
    const Figures logonFigures = SideBySide(
        5, [&] { return RunCpuMs(logon, kPassword, 0); },
        [&] { return RunCpuMs(floorLogon, kPassword, 0); });
    Print("logon", forms, logonFigures, "floor+50", logonFigures.system <= logonFigures.floor + 50);

    // A session as the toolbar holds it.
    const std::string settings = platform::SettingsFilePath();
    platform::WritePrivateProfileString("Options", "iedbpath", database, settings);
    Check(formband::StartSharedSession(1, fileKey, platform::CanonicalPath(database)),
          "no shared session");
    const size_t expected = static_cast<size_t>((forms + kMatchingEvery - 1) / kMatchingEvery);
    {
        formband::CoreBinding binding(g_folder, settings);
        PageFormsAnswer answer;  // the system's last one, which the floor's must equal
        const auto pageForms = [&] {
            return WallMs([&] {
                answer = {};
                binding.CallCore<formband::core::GetCurrentWebFormsWithKeyFn>(
                    formband::core::kGetCurrentWebFormsWithKey, [&](auto fn) {
                        fn(&answer.names, &answer.ids, kPageUrl, database, binding.MasterKey());
                    });
                Check(static_cast<size_t>(std::count(answer.ids.begin(), answer.ids.end(), ',')) ==
                          expected,
                      "wrong number of forms for the page");
            });
        };
        Check(binding.EnsureSession() == 1, "the toolbar has no session");
        const Figures pf = SideBySide(21, pageForms, [&] {
            return WallMs([&] {
                Check(PageFormsFloor(database, fileKey) == answer,
                      "the floor's forms are not the toolbar's");
            });
        });
        Print("page-forms", forms, pf, "<50", pf.system < 50);

        // Every web form record, the template's own sample among them.
        const size_t listed = FormsListFloor(database);
        Check(listed >= static_cast<size_t>(forms), "the floor misses forms");
        const auto formsList = [&] {
            return WallMs([&] {
                std::string names, ids;
                binding.CallCore<formband::core::GetCurrentWebFormsFn>(
                    formband::core::kGetCurrentWebForms,
                    [&](auto fn) { fn(&names, &ids, "", database); });
                Check(static_cast<size_t>(std::count(ids.begin(), ids.end(), ',')) == listed,
                      "wrong number of forms in the list");
            });
        };
        const Figures fl = SideBySide(forms >= 100000 ? 5 : 11, formsList, [&] {
            return WallMs([&] { Check(FormsListFloor(database) == listed, "fl"); });
        });
        // The goal is set for 10,000 forms; larger files are shown beside it, without one.
        if (forms <= 10000)
            Print("forms-list", forms, fl, "<100", fl.system < 100);
        else
            PrintVerdict("forms-list", forms, fl, "-", "info");

        // Reaching the library: a call of a cheap export through the binding, next to the same
        // export called through a pointer held.
        const auto folderPath = formband::core::kGetFolderPathEx;
        platform::ScopedLibrary held(binding.CoreLibraryPath());
        const auto direct = held.Get<formband::core::GetFolderPathExFn>(folderPath);
        Check(direct != nullptr, "no GetFolderPathEx");
        const Figures ll = SideBySide(
            21,
            [&] {
                return WallMs([&] {
                    binding.CallCore<formband::core::GetFolderPathExFn>(folderPath, [&](auto fn) {
                        std::string text;
                        fn(28, &text);
                    });
                });
            },
            [&] {
                return WallMs([&] {
                    std::string text;
                    direct(28, &text);
                });
            });
        Print("library-load", forms, ll, "<3", ll.system < 3);
    }
    {
        NativeHostProcess host(database);
        json answer;  // the host's last one, in id order
        const Figures nh = SideBySide(
            21,
            [&] {
                return WallMs([&] {
                    const json reply = host.Ask({{"action", "forms"}, {"url", kPageUrl}});
                    Check(reply.at("forms").size() == expected, "wrong number of forms (host)");
                    answer = ById(reply.at("forms"));
                });
            },
            [&] {
                return WallMs([&] {
                    Check(NativeHostFloor(database, fileKey) == answer,
                          "the floor's forms are not the host's");
                });
            });
        Print("native-host", forms, nh, "<50", nh.system < 50);
    }
    formband::StartSharedSession(formband::kNoUser, "", "");
    std::filesystem::remove(database);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {1000, 10000, 100000};
    const std::string dir = bench::PrivateFolder("targets-bench");
    ::setenv("VAULTCORE_SHM_SCOPE", ("targets-bench-" + std::to_string(getpid())).c_str(), 1);
    ::signal(SIGPIPE, SIG_IGN);
    ::setenv("VAULTCORE_KEY_FD", "3", 1);  // the descriptor the logon reads the key from
    int status = 0;
    try {
        Check(sodium_init() >= 0, "libsodium");
        g_folder = std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
        for (int size : sizes) RunSize(dir, size);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "targets_bench: %s\n", e.what());
        status = 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return status;
}
