// "The forms for this page" among 10,000 stored web forms (10 of them for the page's site): the
// browser extension's round trip to the native host and back next to the same lookup in the
// browser toolbar.
//   Extension: a request boxed as the extension boxes it, framed and written to a running
//   vaultcore-native-host, its framed answer read and opened (forms with their default
//   actions). What the browser adds between the extension and the pipe is not in it.
//   Toolbar: the toolbar's own list of the page's forms (the core library's GetCurrentWebForms
//   through CoreBinding, then parsed and sorted as CFormCommands::ListForms does).
//
//   build/bin/native_host_bench
#include "bench/bench_setup.h"
#include "browser/native_host/framing.h"
#include "browser/native_host/secure_channel.h"
#include "core/storage/cipher_constants.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/schema.h"
#include "platform/canonical_path.h"
#include "platform/module_path.h"
#include "platform/private_profile.h"
#include "platform/settings_file_path.h"
#include "toolbar/core_binding.h"
#include "toolbar/core_exports.h"
#include "toolbar/form_lists.h"
#include "toolbar/shared_session.h"

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Times the same form lookup over two routes, a sealed request to a child process and a direct
// call through the toolbar's binding. Bench prepares both on first use: it fills the database,
// records its path in the settings, starts the shared session, stores a pairing and spawns the
// host with pipes on its standard input and output. Setup::Ask then carries each request over
// those pipes, starting with the hello that yields the session. Both benchmarks expect the same
// ten forms. main ends the host by closing its input and waits for it before deleting the folder.
constexpr int kForms = 10000;
constexpr int kMatchingEvery = 1000;
constexpr char kPageUrl[] = "https://www.target-bank.com/login";
const std::string kMasterKey = vc::schema::kInitialAdminPassword;

using bench::Check;

// Everything the two routes share, including the host's process id, this side's pipe ends, the
// precomputed box key and the number of the last request.
struct Setup {
    std::string dir, database, settings, folder;
    pid_t host = -1;
    int toHost = -1, fromHost = -1;
    unsigned char shared[crypto_box_BEFORENMBYTES] = {};
    std::string session;
    int64_t seq = 0;

    // Sends one request and blocks until its answer is read, so a single request is under way at a
    // time. The number is raised before sending, so the first request is 1, and the session is
    // added once the hello has supplied it.
    json Ask(json request) {
        request["seq"] = ++seq;
        if (!session.empty()) request["session"] = session;
        const std::string plain = request.dump();
        unsigned char nonce[crypto_box_NONCEBYTES];
        // The box key is the same for the whole run, and a nonce must not be used twice with one
        // key, so each request draws a new random one.
        randombytes_buf(nonce, sizeof nonce);
        // The sealed text is longer than the plain one by the 16-byte authentication tag: 100
        // bytes of JSON make a box of 116.
        std::vector<unsigned char> box(plain.size() + crypto_box_MACBYTES);
        crypto_box_easy_afternm(box.data(), reinterpret_cast<const unsigned char*>(plain.data()),
                                plain.size(), nonce, shared);
        const json envelope = {{"nonce", nativehost::Base64(nonce, sizeof nonce)},
                               {"box", nativehost::Base64(box.data(), box.size())}};
        Check(nativehost::WriteMessage(toHost, envelope.dump()), "the host does not read");
        const auto read = nativehost::ReadMessage(fromHost);
        Check(read.status == nativehost::ReadStatus::Message, "the host does not answer");
        const json answer = json::parse(read.text);
        // An answer without a box is taken as a refusal, and its text goes into the message.
        Check(answer.contains("box"), "refused: " + read.text);
        unsigned char replyNonce[crypto_box_NONCEBYTES];
        const auto replyBox = nativehost::FromBase64(answer["box"].get<std::string>());
        Check(nativehost::FromBase64(answer["nonce"].get<std::string>(), replyNonce,
                                     sizeof replyNonce) &&
                  replyBox && replyBox->size() >= crypto_box_MACBYTES,
              "not a box");
        // The size test above has to come first: for a box shorter than its tag this unsigned
        // subtraction would wrap round to a huge length.
        std::string inside(replyBox->size() - crypto_box_MACBYTES, '\0');
        // Opening also verifies the tag, so a nonzero result means the box was altered or sealed
        // under another key or nonce.
        Check(crypto_box_open_easy_afternm(reinterpret_cast<unsigned char*>(inside.data()),
                                           reinterpret_cast<const unsigned char*>(replyBox->data()),
                                           replyBox->size(), replyNonce, shared) == 0,
              "the answer does not open");
        json reply = json::parse(inside);
        // Ties the answer to this request. The fallback of -1 cannot equal seq, which is at least
        // 1 here, so a reply without a number fails too.
        Check(reply.value("re", int64_t{-1}) == seq, "the answer is to another request");
        return reply;
    }
};

// Makes 10,000 forms of nine rows each (one object, seven values, one settings row) in a single
// transaction, which saves 90,000 separate commits.
void BuildDatabase(Setup& s) {
    bench::TemplateCopy(s.database);
    vc::CEncryption builtIn;
    builtIn.SetKey(vc::BuiltInKey());
    vc::CppSQLite3DB db;
    db.Open(s.database);
    db.Execute("BEGIN;");
    const std::string webFormTemplate = builtIn.EncryptString("7");
    for (int i = 0; i < kForms; ++i) {
        db.Execute(
            "INSERT INTO object (folder_id, icon, color, custom_1) VALUES (1, 187, "
            "16777215, 0)");
        const int id = static_cast<int>(db.LastInsertId());
        const std::string url =
            i % kMatchingEvery == 0
                ? "https://accounts.target-bank.com/login?n=" + std::to_string(i)
                : "https://www.site" + std::to_string(i) + ".example.org/login";
        for (int field : {1, 2, 3, 4, 5, 6, 100}) {
            // Fields other than 1, 2 and 100 keep the null, so their rows exist without a value.
            vc::SqlValue value = nullptr;
            if (field == 1) value = builtIn.EncryptString("Form " + std::to_string(i));
            if (field == 2) value = webFormTemplate;
            if (field == 100) value = builtIn.EncryptString(url);
            db.Execute("INSERT INTO object_data (field_id, object_id, value) VALUES (?, ?, ?)",
                       {field, id, value});
        }
        db.Execute("INSERT INTO webform_param (object_id, user_id) VALUES (?, 1)", {id});
    }
    db.Execute("COMMIT;");
}

// Prepares everything once, in an order that matters: the scope variable is set before the shared
// session starts and before the spawn, since the child receives this process's environment. The
// pairing file is likewise written before the host runs.
Setup& Bench() {
    static Setup* setup = [] {
        auto* s = new Setup;
        s->dir = bench::PrivateFolder("native-host-bench");
        ::setenv("VAULTCORE_SHM_SCOPE", ("native-host-bench-" + std::to_string(getpid())).c_str(),
                 1);
        // Has to precede the other libsodium calls. A result of 1 means it was already
        // initialised, so just a negative one is a failure.
        Check(sodium_init() >= 0, "libsodium");
        s->folder = platform::ModuleFolderOf(reinterpret_cast<const void*>(&Bench));
        s->database = s->dir + "/bench.spm";
        BuildDatabase(*s);
        s->settings = platform::SettingsFilePath();
        platform::WritePrivateProfileString("Options", "iedbpath", s->database, s->settings);
        Check(formband::StartSharedSession(1, kMasterKey, platform::CanonicalPath(s->database)),
              "no shared session");

        // The pairing the extension would have made.
        unsigned char extensionPublic[crypto_box_PUBLICKEYBYTES];
        unsigned char extensionSecret[crypto_box_SECRETKEYBYTES];
        crypto_box_keypair(extensionPublic, extensionSecret);
        nativehost::Key key{};
        std::copy(std::begin(extensionPublic), std::end(extensionPublic), key.begin());
        const nativehost::Pairing pairing = nativehost::NewPairing(key);
        Check(nativehost::SavePairing(nativehost::PairingFilePath(), pairing), "no pairing");
        // Combines the host's public key with the extension's secret key once, so that Ask can use
        // the faster calls that take a ready shared key.
        Check(crypto_box_beforenm(s->shared, pairing.hostPublic.data(), extensionSecret) == 0,
              "no shared key");

        int in[2], out[2];
        // Close-on-exec keeps the original descriptors out of the host. If it inherited the
        // writing end of its own input, it would not see the end of input when main closes toHost,
        // and the wait there would hang.
        Check(pipe2(in, O_CLOEXEC) == 0 && pipe2(out, O_CLOEXEC) == 0, "no pipes");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The duplicates on 0 and 1 do not carry the close-on-exec flag, so they are what the host
        // keeps.
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // Joined without a separator, so folder must end in a slash.
        const std::string program = s->folder + "vaultcore-native-host";
        const std::string origin = "chrome-extension://lbhmgnoeppoppepjcfdfjajellacmaod/";
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(origin.c_str()),
                        nullptr};
        Check(posix_spawn(&s->host, program.c_str(), &actions, nullptr, argv, environ) == 0,
              "the host did not start");
        posix_spawn_file_actions_destroy(&actions);
        // The host has its own copies of these ends. Keeping out[1] open here would make a read
        // block for good after the host had died, instead of reporting the end.
        close(in[0]);
        close(out[1]);
        s->toHost = in[1];
        s->fromHost = out[0];
        // Sent while session is still empty and therefore without one; the value returned goes
        // with the later requests.
        s->session = s->Ask({{"action", "hello"}}).at("session");
        return s;
    }();
    return *setup;
}

void FormsForPage_Extension(benchmark::State& state) {
    // Fetched before the loop, so building the database and starting the host are not timed.
    Setup& s = Bench();
    for (auto _ : state) {
        const json reply = s.Ask({{"action", "forms"}, {"url", kPageUrl}});
        if (reply.at("forms").size() != kForms / kMatchingEvery)
            state.SkipWithError("wrong number of forms");
    }
}

void FormsForPage_Toolbar(benchmark::State& state) {
    Setup& s = Bench();
    // Made outside the loop, so what is timed is the call, the parsing and the sorting.
    formband::CoreBinding binding(s.folder, s.settings);
    for (auto _ : state) {
        std::string names, ids;
        binding.CallCore<formband::core::GetCurrentWebFormsFn>(
            formband::core::kGetCurrentWebForms,
            [&](auto fn) { fn(&names, &ids, kPageUrl, binding.DatabasePath()); });
        // The core returns names and ids as two separate strings, which are joined into entries
        // here before sorting.
        std::vector<formband::FormEntry> entries = formband::ParseFormList(names, ids);
        formband::SortFormList(entries);
        if (entries.size() != kForms / kMatchingEvery) state.SkipWithError("wrong number of forms");
    }
}

BENCHMARK(FormsForPage_Extension)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(FormsForPage_Toolbar)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Normally the setup the benchmarks used; if a filter ran none of them, it is made here first.
    Setup& s = Bench();
    // Closing the host's input is its signal to finish. The order from here on matters: waitpid
    // returns after the host has exited, and then the session it may use is replaced and the files
    // go.
    close(s.toHost);
    int status = 0;
    waitpid(s.host, &status, 0);
    formband::StartSharedSession(formband::kNoUser, "", "");
    std::filesystem::remove_all(s.dir);
    return 0;
}
