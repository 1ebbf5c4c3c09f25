// The main window on a database of 10,000 login records, made here: search as you type and
// opening to a filled list, next to the floor, the same necessary work done directly with
// SQLite and Crypto++ (one connection, the statement prepared once, the key derived once):
// reading and deciphering the searched columns (name, user name, address) of every record and
// matching them without regard to case.
//
// The keystroke is timed twice: with a text that one record matches, which is the search side
// alone, and with one that all 10,000 match, which adds filling the list with every row. The
// difference is the list's share, reported on its own line.
//
//   xvfb-run -a build/bin/main_window_bench
#include "bench/bench_setup.h"
#include "core/storage/cipher_constants.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "host/main_wnd.h"
#include "platform/wx_init.h"

#include <benchmark/benchmark.h>
#include <cryptopp/aes.h>
#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>
#include <cryptopp/sha.h>
#include <sqlite3.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Measures the real main window and a hand-written equivalent over one shared database, then
// prints both times and their ratio. Build fills a copy of the template in a private folder and
// Bench keeps it for the whole run; OpenWindow and Floor are the two ways into it. A keystroke
// pair gets the same texts and the same expected count, so a side that ends on the wrong number of
// records is marked as an error. Reporter stores the times by function name, and main joins the
// names ending in _System and _Floor. wxWidgets must be initialised and the database built before
// the benchmarks run.
constexpr int kRecords = 10000;
constexpr int kLoginTemplate = 2;
constexpr int kFolder = 1;  // the top folder, the one the window lists when it opens
// Build enciphers with this key, OpenWindow passes it to the window and Floor derives its own
// cipher from it. All three must agree, or the search would compare the typed text with wrongly
// deciphered bytes.
const std::string kMasterKey = vc::schema::kInitialAdminPassword;

using bench::Check;

struct Database {
    std::string dir;
    std::string path;
};

// Record i: "Account i" at https://www.site<i>.example.org/ as user<i>.
Database Build() {
    Database d;
    d.dir = bench::PrivateFolder("main-window-bench");
    d.path = d.dir + "/bench.spm";
    bench::TemplateCopy(d.path);

    vc::RowCiphers ciphers(kMasterKey);
    vc::CppSQLite3DB db;
    db.Open(d.path);
    // Which key a field takes is data, not code: the flag read here picks the cipher for writing,
    // and the floor's query reads the same column to pick the one for reading.
    std::map<int, bool> enciphered;
    for (auto q = db.Query("SELECT field_id, is_encrypted FROM field"); !q.AtEnd(); q.Next())
        enciphered[q.GetInt(0)] = q.GetInt(1, 0) != 0;
    auto stored = [&](int field, const std::string& value) {
        return ciphers.For(enciphered[field]).EncryptString(value);
    };
    const std::string now = vc::CurrentStoredTime();
    // One transaction covers 10,000 object rows and 60,000 object_data rows. Without it each of
    // the 70,000 inserts would be a commit of its own.
    db.Execute("BEGIN;");
    for (int i = 0; i < kRecords; ++i) {
        db.Execute(
            "INSERT INTO object (folder_id, icon, color, custom_1) VALUES (?, 187, "
            "16777215, 0)",
            {kFolder});
        // Must be read before the object_data inserts below, because each of those moves the last
        // insert id on.
        const int id = static_cast<int>(db.LastInsertId());
        const std::string n = std::to_string(i);
        const std::pair<int, std::string> fields[] = {
            {1, "Account " + n},
            {2, std::to_string(kLoginTemplate)},
            {3, now},
            {9, "user" + n},
            {10, "secret " + n},
            {11, "https://www.site" + n + ".example.org/"},
        };
        for (const auto& [field, value] : fields)
            db.Execute("INSERT INTO object_data (field_id, object_id, value) VALUES (?, ?, ?)",
                       {field, id, stored(field, value)});
    }
    db.Execute("COMMIT;");
    return d;
}

// The database is built on the first call and shared afterwards. main makes that first call, so a
// failure is reported before anything is timed.
Database& Bench() {
    static Database d = Build();
    return d;
}

// Opens the window as user 1 with every right set, so that no missing right hides records. The
// caller owns the window and has to delete it.
host::CMainWnd* OpenWindow() {
    vc::Rights rights{};
    rights.fill(1);
    return new host::CMainWnd(Bench().path, kMasterKey, 1, rights);
}

// ---- The floor: raw SQLite and Crypto++ ----

class RawCipher {
public:
    explicit RawCipher(const std::string& passphrase) {
        // The SHA-256 digest of the passphrase is the AES key, 32 bytes and so AES-256. Deriving
        // it here leaves only the deciphering to each value.
        CryptoPP::SHA256().CalculateDigest(
            key_, reinterpret_cast<const CryptoPP::byte*>(passphrase.data()), passphrase.size());
        dec_.SetKeyWithIV(key_, sizeof key_, vc::kCipherIV, vc::kCipherIVSize);
    }
    std::string Decrypt(const unsigned char* text, int size) {
        std::string bytes;
        // The filter chain owns the decoder and the sink handed to it, while the sink only refers
        // to bytes, which is full once this statement ends.
        CryptoPP::StringSource(text, static_cast<size_t>(size), true,
                               new CryptoPP::Base64Decoder(new CryptoPP::StringSink(bytes)));
        // Each value was enciphered from the same starting vector. CFB carries state from one call
        // to the next, so without this reset every value after the first would begin with wrong
        // bytes.
        dec_.Resynchronize(vc::kCipherIV);
        dec_.ProcessString(reinterpret_cast<CryptoPP::byte*>(bytes.data()), bytes.size());
        return bytes;
    }

private:
    CryptoPP::byte key_[CryptoPP::SHA256::DIGESTSIZE];
    CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption dec_;
};

// The floor's whole state: a read-only connection, one prepared statement and the two keys. How
// long an instance lives decides what is timed, since the constructor does the opening, preparing
// and key derivation and Search does the rest.
struct Floor {
    Floor() : master(kMasterKey), builtIn(vc::BuiltInKey()) {
        Check(
            sqlite3_open_v2(Bench().path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK,
            "cannot open");
        Check(sqlite3_prepare_v2(db,
                                 "SELECT object_data.object_id, object_data.value, "
                                 "field.is_encrypted FROM object_data JOIN field ON "
                                 "field.field_id = object_data.field_id WHERE "
                                 "object_data.field_id IN (1, 9, 11)",
                                 -1, &stmt, nullptr) == SQLITE_OK,
              "cannot prepare");
    }
    ~Floor() {
        // The statement goes first, because a connection closed with a statement still open stays
        // alive until that statement is finalized.
        sqlite3_finalize(stmt);
        sqlite3_close_v2(db);
    }
    // The ids of the records whose searched columns hold `typed` (lower case).
    std::vector<int> Search(const std::string& typed) {
        std::vector<int> found;
        int last = -1;
        // One row arrives per searched column, so a record gives up to three rows, each deciphered
        // with the key its field calls for.
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const int id = sqlite3_column_int(stmt, 0);
            RawCipher& cipher = sqlite3_column_int(stmt, 2) ? master : builtIn;
            std::string value =
                cipher.Decrypt(sqlite3_column_text(stmt, 1), sqlite3_column_bytes(stmt, 1));
            // Only the stored value is folded, so typed must already be in lower case. The cast to
            // unsigned char matters because std::tolower is undefined for negative values, which
            // bytes above 127 can be as plain char.
            for (char& c : value)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // Rows of one record that follow each other count once. The texts typed by the
            // keystroke benchmarks occur in the address alone, so there a record matches through a
            // single row.
            if (id != last && value.find(typed) != std::string::npos) {
                found.push_back(id);
                last = id;
            }
        }
        // Rewinds the statement for the next search and ends its read of the database, without
        // preparing it again.
        sqlite3_reset(stmt);
        return found;
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    RawCipher master;
    RawCipher builtIn;
};

// Texts typed in turn, each one keystroke from the other.
const char* const kFew[] = {"site7777.", "site7777"};  // one record
const char* const kAll[] = {"www.sit", "www.site"};    // every record

// The window is opened before the timed loop and deleted after it, so an iteration holds just the
// change of text and what it sets off. The count is compared once, after the last iteration.
void Keystroke_System(benchmark::State& state, const char* const* texts, size_t expected) {
    host::CMainWnd* window = OpenWindow();
    // The controls are found by window name. The cast gives null both for a name not found and for
    // a control of another kind, and the next check stops on either.
    auto* search = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("search", window));
    auto* list = dynamic_cast<wxListCtrl*>(wxWindow::FindWindowByName("records", window));
    Check(search && list, "no search box or list");
    int turn = 0;
    for (auto _ : state) {
        search->SetValue(texts[turn++ % 2]);  // the search box's text event fills the list
        benchmark::DoNotOptimize(list->GetItemCount());
    }
    if (static_cast<size_t>(list->GetItemCount()) != expected)
        state.SkipWithError("the list does not show the records found");
    delete window;
}

void Keystroke_Floor(benchmark::State& state, const char* const* texts, size_t expected) {
    // Made outside the loop, so connection, statement and keys are ready before the first
    // keystroke is timed.
    Floor floor;
    int turn = 0;
    size_t found = 0;
    for (auto _ : state) found = floor.Search(texts[turn++ % 2]).size();
    if (found != expected) state.SkipWithError("the floor finds other records");
}

void KeystrokeOneFound_System(benchmark::State& state) {
    Keystroke_System(state, kFew, 1);
}
void KeystrokeOneFound_Floor(benchmark::State& state) {
    Keystroke_Floor(state, kFew, 1);
}
void KeystrokeAllFound_System(benchmark::State& state) {
    Keystroke_System(state, kAll, kRecords);
}
void KeystrokeAllFound_Floor(benchmark::State& state) {
    Keystroke_Floor(state, kAll, kRecords);
}

// From the logon to the window with the folder's records listed.
void Open_System(benchmark::State& state) {
    for (auto _ : state) {
        host::CMainWnd* window = OpenWindow();
        auto* list = dynamic_cast<wxListCtrl*>(wxWindow::FindWindowByName("records", window));
        // A missing list counts as 0 rows and so ends in the error below. The window is deleted
        // before that test, which is why the count is taken now.
        const int listed = list ? list->GetItemCount() : 0;
        // Taking the window down is not part of opening it, so the clock stands still meanwhile.
        state.PauseTiming();
        delete window;
        state.ResumeTiming();
        if (listed < kRecords) {
            state.SkipWithError("the list is not filled");
            break;
        }
    }
}
void Open_Floor(benchmark::State& state) {
    for (auto _ : state) {
        // Made anew in each iteration, unlike in Keystroke_Floor: connecting, preparing and
        // deriving both keys belong to the cost of opening.
        Floor floor;
        benchmark::DoNotOptimize(floor.Search("").size());
    }
}

BENCHMARK(KeystrokeOneFound_System)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(KeystrokeOneFound_Floor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(KeystrokeAllFound_System)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(KeystrokeAllFound_Floor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Open_System)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Open_Floor)->Unit(benchmark::kMillisecond)->Iterations(5);

// Prints as the console reporter does and also keeps the wall time per iteration for the table in
// main. Failed runs are left out, so their name stays absent from the map.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0 && run.run_type == Run::RT_Iteration)
                seconds[run.run_name.function_name] = run.real_accumulated_time / run.iterations;
    }
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has taken its own flags out of argv by now, so whatever is left is a mistyped
    // argument.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!platform::EnsureWxInitialized()) {
        std::fprintf(stderr, "main_window_bench: no display (use xvfb-run)\n");
        return 1;
    }
    try {
        Bench();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "main_window_bench: cannot build the database: %s\n", e.what());
        return 1;
    } catch (const vc::CppSQLite3Exception& e) {
        std::fprintf(stderr, "main_window_bench: cannot build the database: %s\n",
                     e.Message().c_str());
        return 1;
    }
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Converts seconds to milliseconds. Looking up a name that did not run yields 0, which the
    // table loop takes as "no figure" and skips, for example under a benchmark filter.
    auto ms = [&](const std::string& name) { return reporter.seconds[name] * 1e3; };
    std::printf("\n%-44s %10s %10s %7s  %s\n", "operation", "system ms", "floor ms", "ratio",
                "aim");
    const struct {
        const char* operation;
        const char* name;
        bool aimed;
    } lines[] = {
        {"keystroke, 1 of 10,000 found (search side)", "KeystrokeOneFound", true},
        {"keystroke, 10,000 of 10,000 found", "KeystrokeAllFound", true},
        {"opening to a filled list of 10,000", "Open", false},
    };
    for (const auto& line : lines) {
        const std::string base = line.name;
        const double system = ms(base + "_System"), floor = ms(base + "_Floor");
        if (system <= 0 || floor <= 0) continue;
        // Both limits must hold. With a floor of 32 ms, 45 ms is "met" (at most 50, and at most
        // 48); with a floor of 28 ms the same 45 ms is "MISSED", because 1.5 times 28 is 42.
        char aim[48] = "none";
        if (line.aimed)
            std::snprintf(aim, sizeof aim, "%s (50 ms, 1.5x)",
                          system <= 50 && system <= 1.5 * floor ? "met" : "MISSED");
        std::printf("%-44s %10.2f %10.2f %7.2f  %s\n", line.operation, system, floor,
                    system / floor, aim);
    }
    // Needs both system keystroke benchmarks to have run, as an absent one enters the subtraction
    // as 0.
    std::printf("%-44s %10.2f\n", "list filling with 10,000 rows (the difference)",
                ms("KeystrokeAllFound_System") - ms("KeystrokeOneFound_System"));
    // With an error code given, a folder that cannot be removed does not throw and leaves the exit
    // status at 0.
    std::error_code ignored;
    std::filesystem::remove_all(Bench().dir, ignored);
    return 0;
}
