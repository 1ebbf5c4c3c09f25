// Importing 10,000 logins from a browser's password CSV into a new database (the goal: under
// 10 s), next to its floor: the same file read by the same CSV reader and the same rows written
// with SQLite's prepared statements and the same cipher in one transaction, without the store
// functions, the matching against stored records or the custom-field catalogue. Repetitions of
// the two run interleaved in random order, and they are compared by their medians.
//
//   build/bin/import_bench
#include "bench/bench_setup.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "core/transfer/csv.h"
#include "core/transfer/csv_formats.h"
#include "core/transfer/database_import.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 10000;

const std::string& Csv() {
    static const std::string csv = [] {
        std::string text = "name,url,username,password,note\n";
        for (int i = 0; i < kEntries; ++i)
            text += "\"Site " + std::to_string(i) + "\",https://site" + std::to_string(i) +
                    ".example/login,user" + std::to_string(i) + "@example.com,\"pa,ss\"\"" +
                    std::to_string(i) + "\",\"note\n" + std::to_string(i) + "\"\n";
        return text;
    }();
    return csv;
}

const std::string& Folder() {
    static const std::string folder = bench::PrivateFolder("import");
    return folder;
}

// A fresh copy of the template for each run, logged on to as the Administrator in `session`.
std::string FreshDatabase(benchmark::State& state, vc::SessionValues& session) {
    static int n = 0;
    const std::string path = Folder() + "/db" + std::to_string(n++) + ".spm";
    bench::TemplateCopy(path);
    session.databasePath = path;
    session.masterKey = vc::schema::kInitialAdminPassword;
    session.userId = 1;
    (void)state;
    return path;
}

void Import_System(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        vc::SessionValues session;
        const std::string path = FreshDatabase(state, session);
        state.ResumeTiming();
        const vc::transfer::ParsedFile file =
            vc::transfer::ParseKnownCsv(Csv(), vc::transfer::CsvKind::Chromium);
        const auto summary = vc::transfer::ImportEntries(
            session, file, {}, [](vc::CppSQLite3DB&, int, const std::string&) -> int {
                throw std::logic_error("no folders in this file");
            });
        if (summary.created[0] != kEntries) state.SkipWithError("not every entry was made");
        state.PauseTiming();
        std::filesystem::remove(path);
        state.ResumeTiming();
    }
}

void Bind(sqlite3_stmt* stmt, int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void Import_Floor(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        vc::SessionValues session;
        const std::string path = FreshDatabase(state, session);
        state.ResumeTiming();
        const std::vector<vc::transfer::CsvRow> rows = vc::transfer::ParseCsv(Csv());
        vc::RowCiphers ciphers(vc::schema::kInitialAdminPassword);
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        auto prepare = [&](const char* sql) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
            return stmt;
        };
        sqlite3_stmt* object = prepare("INSERT INTO object (folder_id, icon) VALUES (1, 187)");
        sqlite3_stmt* value =
            prepare("INSERT INTO object_data (field_id, object_id, value) VALUES (?, ?, ?)");
        sqlite3_exec(
            db,
            "INSERT INTO field (name, type, is_custom, is_web) VALUES ('u', 'text', 1, 1), "
            "('p', 'password', 1, 1)",
            nullptr, nullptr, nullptr);
        const int userField = static_cast<int>(sqlite3_last_insert_rowid(db)) - 1;
        const std::string stamp = vc::CurrentStoredTime();
        for (size_t r = 1; r < rows.size(); ++r) {
            const auto& f = rows[r].fields;
            sqlite3_step(object);
            sqlite3_reset(object);
            const int id = static_cast<int>(sqlite3_last_insert_rowid(db));
            // The web-form template's fields and the two inputs, each value enciphered.
            const std::pair<int, std::string> values[] = {
                {1, ciphers.BuiltIn().EncryptString(f[0])},
                {2, ciphers.BuiltIn().EncryptString("7")},
                {3, ciphers.Master().EncryptString(stamp)},
                {4, ciphers.Master().EncryptString("1")},
                {5, ciphers.Master().EncryptString(stamp)},
                {6, ciphers.Master().EncryptString("1")},
                {7, ciphers.Master().EncryptString(f[4])},
                {8, ""},
                {98, ""},
                {99, ""},
                {100, ciphers.BuiltIn().EncryptString(f[1])},
                {101, ""},
                {userField, ciphers.Master().EncryptString(f[2])},
                {userField + 1, ciphers.Master().EncryptString(f[3])},
            };
            for (const auto& [field, text] : values) {
                sqlite3_bind_int(value, 1, field);
                sqlite3_bind_int(value, 2, id);
                Bind(value, 3, text);
                sqlite3_step(value);
                sqlite3_reset(value);
            }
        }
        sqlite3_finalize(object);
        sqlite3_finalize(value);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        state.PauseTiming();
        std::filesystem::remove(path);
        state.ResumeTiming();
    }
}

BENCHMARK(Import_System)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(Import_Floor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    // Interleaved unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    bool given = false;
    for (int i = 1; i < argc; ++i)
        given |= std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0;
    if (!given) args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
