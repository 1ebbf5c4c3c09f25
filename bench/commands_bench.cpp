// Whole commands of the host program timed from outside, each side by side with its floor (a
// minimal program doing only the necessary work with the same libraries, bench/floors/), run in
// turn A B A B ... so that both see the same machine. After the runs a table gives the medians
// and the median of the pairs' ratios.
//
//   xvfb-run -a build/bin/commands_bench     (Google Benchmark flags apply)
#include "bench/bench_setup.h"
#include "bench/side_by_side.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/schema.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

using bench::Median;

constexpr int kFieldsPerForm = 10;
// Form 0 matches, then 1000, 2000 and so on: 10 of 10000 forms, 100 of 100000.
constexpr int kMatchingEvery = 1000;
constexpr char kPageUrl[] = "https://www.target-bank.com/login";
// The floor is given the site already worked out, while the program gets the full address. The
// matching forms lie on accounts.target-bank.com, so they share the site with the page but not the
// host.
constexpr char kPageSite[] = "target-bank.com";

using bench::Check;

std::string BinDir() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().string();
}

// The first call makes the folder and points HOME and the other folder variables there; later
// calls return the same one.
std::string TempDir() {
    static const std::string dir = bench::PrivateFolder("commands-bench");
    return dir;
}

// A new database with the template's one user (id 1, password "admin").
std::string NewDatabase(const std::string& name) {
    const std::string path = TempDir() + "/" + name;
    bench::TemplateCopy(path);
    return path;
}

// A database of `forms` web forms of 10 fields each; every 1000th belongs to the page.
std::string WebFormDatabase(int forms) {
    // A finished database is reused for the same number of forms. The entry is made after the
    // commit, so a build that throws is not remembered.
    static std::map<int, std::string> made;
    if (made.contains(forms)) return made[forms];
    const std::string path = NewDatabase("forms" + std::to_string(forms) + ".spm");
    // Two keys are in use: the master key enciphers the values of the forms' own fields, the
    // built-in key the field names, titles, template numbers and addresses.
    vc::CEncryption master;
    master.SetKey(vc::schema::kInitialAdminPassword);
    vc::CEncryption builtIn;
    builtIn.SetKey(vc::BuiltInKey());
    vc::CppSQLite3DB db;
    db.Open(path);
    // One transaction for all rows: a form takes 23 inserts (1 object, 12 template fields, 10 own
    // fields), so 100000 forms make 2.3 million, far too many to commit one by one.
    db.Execute("BEGIN;");
    std::vector<int> catalogue;
    for (int i = 0; i < 2000; ++i) {
        db.Execute(
            "INSERT INTO field (name, type, is_custom, is_web, is_popupmenu) VALUES "
            "(?, 'text', 1, 1, 0)",
            {builtIn.EncryptString("field" + std::to_string(i))});
        catalogue.push_back(static_cast<int>(db.LastInsertId()));
    }
    const std::string webFormTemplate = builtIn.EncryptString("7");
    for (int i = 0; i < forms; ++i) {
        db.Execute(
            "INSERT INTO object (folder_id, icon, color, custom_1) VALUES (1, 187, 16777215, 0)");
        // Read at once, as the inserts into object_data below change the last id.
        const int id = static_cast<int>(db.LastInsertId());
        const std::string url =
            i % kMatchingEvery == 0
                ? "https://accounts.target-bank.com/login?n=" + std::to_string(i)
                : "https://www.site" + std::to_string(i) + ".example.org/login";
        // The nine fields that get no value here still get a row, holding NULL.
        for (int field : {1, 2, 3, 4, 5, 6, 7, 8, 98, 99, 100, 101}) {
            vc::SqlValue value = nullptr;
            if (field == 1) value = builtIn.EncryptString("Form " + std::to_string(i));
            if (field == 2) value = webFormTemplate;
            if (field == 100) value = builtIn.EncryptString(url);
            db.Execute("INSERT INTO object_data (field_id, object_id, value) VALUES (?, ?, ?)",
                       {field, id, value});
        }
        // The 2000 names are dealt out in turn: form 0 takes 0 to 9, form 199 takes 1990 to 1999,
        // and form 200 starts again at 0.
        for (int k = 0; k < kFieldsPerForm; ++k)
            db.Execute("INSERT INTO object_data (field_id, object_id, value) VALUES (?, ?, ?)",
                       {catalogue[(i * kFieldsPerForm + k) % 2000], id,
                        master.EncryptString("value " + std::to_string(k))});
    }
    db.Execute("COMMIT;");
    return made[forms] = path;
}

// Runs the program with its output thrown away; the wall seconds from start to exit.
double Run(const std::vector<std::string>& command, int expectedStatus) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn does not search PATH, so command[0] must be a path to the program, and it
    // returns its error instead of setting errno. The clock already runs, so starting the process
    // counts.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Check(spawned == 0, "cannot start " + command[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A command that fails quickly must not pass for a fast one, so another status or a death by
    // signal throws and the time is not used.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expectedStatus)
        throw std::runtime_error(command[0] + " ended with status " +
                                 std::to_string(WEXITSTATUS(status)));
    return seconds;
}

struct Figures {
    double system = 0;
    double floor = 0;
    double ratio = 0;
};
std::map<std::string, Figures> g_figures;  // by table row

// Times `system` and `floor` in turn, each iteration one pair; the benchmark's time is the
// system's.
void SideBySide(benchmark::State& state, const std::string& row,
                const std::vector<std::string>& system, int systemStatus,
                const std::vector<std::string>& floor, int floorStatus) {
    std::vector<double> systemTimes, floorTimes, ratios;
    try {
        Run(system, systemStatus);  // warm-up: caches and the file system
        Run(floor, floorStatus);
        for (auto _ : state) {
            const double a = Run(system, systemStatus);
            const double b = Run(floor, floorStatus);
            state.SetIterationTime(a);
            systemTimes.push_back(a);
            floorTimes.push_back(b);
            ratios.push_back(a / b);
        }
    } catch (const std::exception& e) {
        // The row gets no entry in g_figures and so is missing from the closing table; the other
        // benchmarks still run.
        state.SkipWithError(e.what());
        return;
    }
    Figures& f = g_figures[row];
    // The median of the pairs' ratios can differ from the ratio of the medians: system 4, 6, 9
    // against floor 2, 2, 6 gives the ratios 2, 3, 1.5 and so 2, not 6 / 2 = 3.
    f = {Median(systemTimes), Median(floorTimes), Median(ratios)};
    state.counters["floor_ms"] = f.floor * 1e3;
    state.counters["ratio"] = f.ratio;
}

void Help(benchmark::State& state) {
    // command_floor without arguments is expected to end with status 1, which therefore counts as
    // success here.
    SideBySide(state, "VaultCore --help", {BinDir() + "/VaultCore", "--help"}, 0,
               {BinDir() + "/command_floor"}, 1);
}

void Forms(benchmark::State& state) {
    const int forms = static_cast<int>(state.range(0));
    const std::string db = WebFormDatabase(forms);
    SideBySide(state, "VaultCore forms, " + std::to_string(forms) + " forms",
               {BinDir() + "/VaultCore", "forms", db, kPageUrl}, 0,
               {BinDir() + "/command_floor", "forms", db, kPageSite}, 0);
}

BENCHMARK(Help)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(Forms)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-44s %10s %10s %7s\n", "work", "system ms", "floor ms", "ratio");
    for (const auto& [row, f] : g_figures) {
        std::printf("%-44s %10.2f %10.2f %7.2f\n", row.c_str(), f.system * 1e3, f.floor * 1e3,
                    f.ratio);
    }
    // The databases are needed until the last benchmark has ended; a failed removal is ignored and
    // does not change the exit status.
    std::error_code ignored;
    std::filesystem::remove_all(TempDir(), ignored);
    return 0;
}
