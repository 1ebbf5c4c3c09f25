// Attached files of 100 MiB: Put (pack, encipher, store) and Get (read, decipher, unpack) as the
// files page runs them, next to their floor: the same file packed into a zip archive and run
// through AES-256-CFB with the same libraries (zlib's minizip, Crypto++), nothing stored. Each
// run reports its peak resident memory (the process's high-water mark, reset before the run) and
// the memory the process held before it.
//
//   build/bin/attachments_bench                     (--benchmark_filter etc. apply)
//   VC_BENCH_FILE_MIB=20 build/bin/attachments_bench  (another file size)
#include "bench/bench_setup.h"
#include "core/records/attachment_store.h"
#include "core/storage/cipher_constants.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"

#include <benchmark/benchmark.h>
#include <cryptopp/aes.h>
#include <cryptopp/modes.h>
#include <cryptopp/sha.h>
#include <unzip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Four benchmarks share one Setup, which the first call of TheSetup builds: a folder with the
// generated source file, a database copy and the session values. BM_Put leaves the id of what it
// stored in that Setup, and BM_Get reads it back or stores the file itself when no id is there.
// The two floor runs touch no database and use only the source file and the folder. Each run notes
// the resident memory, resets the peak, works and reads the peak again; Report turns these into
// counters. main deletes the folder at the end.
const std::string kMasterKey = vc::schema::kInitialAdminPassword;

struct Setup {
    std::string dir, source, database, out;
    uint64_t size = 0;
    // Both ids start at -1; BM_Get takes a negative `stored` to mean that nothing has been put
    // yet.
    int record = -1;
    int64_t stored = -1;
};

Setup& TheSetup() {
    static Setup setup = [] {
        Setup s;
        const char* mib = std::getenv("VC_BENCH_FILE_MIB");
        // The variable counts MiB, so 20 gives 20971520 bytes, and without it the file has
        // 104857600.
        s.size = uint64_t(mib ? std::atoi(mib) : 100) * 1024 * 1024;
        s.dir = (fs::temp_directory_path() / ("attachments_bench_" + std::to_string(getpid())))
                    .string();
        fs::create_directories(s.dir + "/out");
        s.out = s.dir + "/out";
        s.source = s.dir + "/file.bin";
        // Half random bytes, half text: a file that compresses somewhat.
        std::ofstream file(s.source, std::ios::binary);
        // The fixed seed gives the same bytes in each process, so figures from separate runs
        // compare.
        std::mt19937 random(7);
        std::vector<char> piece(1024 * 1024);
        // The size is a whole number of MiB, so writing whole 1 MiB pieces ends exactly on it. A
        // piece holds 512 stretches of 2048 bytes, each 1024 random bytes followed by 1024
        // letters.
        for (uint64_t done = 0; done < s.size; done += piece.size()) {
            for (size_t i = 0; i < piece.size(); ++i)
                piece[i] = i % 2048 < 1024 ? char(random()) : char('a' + i % 26);
            file.write(piece.data(), piece.size());
        }
        file.close();
        s.database = s.dir + "/bench.spm";
        bench::TemplateCopy(s.database);
        vc::Session().databasePath = s.database;
        vc::Session().masterKey = kMasterKey;
        vc::Session().userId = 1;
        // Comes after `dir` was derived from the system's temporary folder. Temporary files that
        // follow TMPDIR now land inside `dir` and go away with it in main.
        setenv("TMPDIR", s.dir.c_str(), 1);
        s.record = vc::CreateNewObject(7, 1);
        return s;
    }();
    return setup;
}

// The resident high-water mark, and resetting it.
double PeakMiB() {
    std::ifstream status("/proc/self/status");
    // The kernel gives the figure in kB. Skipping the six characters of the label leaves atof the
    // number, and it stops at the unit: "VmHWM: 204800 kB" gives 200. Without such a line the
    // result is 0.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}
double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}
void ResetPeak() {
    // Writing 5 makes the kernel lower the high-water mark to the present resident size. The
    // temporary stream is flushed and closed at the end of this statement, so the reset is done
    // when the function returns.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// `peak` is the largest of the runs, while `before` is the reading taken ahead of the last one.
void Report(benchmark::State& state, double before, double peak) {
    const double fileMiB = TheSetup().size / 1048576.0;
    state.counters["file_MiB"] = fileMiB;
    state.counters["rss_before_MiB"] = before;
    state.counters["peak_MiB"] = peak;
    state.counters["peak_over_before_MiB"] = peak - before;
    state.SetBytesProcessed(int64_t(state.iterations()) * TheSetup().size);
}

void BM_Put(benchmark::State& state) {
    Setup& s = TheSetup();
    double before = 0, peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // The inner block ends this connection's scope before the timed call works on the same
            // database. Emptying the table keeps rows from piling up over the iterations.
            vc::CppSQLite3DB db;
            db.Open(s.database);
            db.Execute("DELETE FROM files");
        }
        before = ResidentMiB();
        ResetPeak();
        state.ResumeTiming();
        vc::StoredAttachment stored;
        if (!vc::PutAttachment(s.record, s.source, nullptr, &stored))
            state.SkipWithError("not stored");
        // Earlier rows were deleted above, so the id of the latest run is the one BM_Get can use.
        s.stored = stored.fileId;
        peak = std::max(peak, PeakMiB());
    }
    Report(state, before, peak);
}

void BM_Get(benchmark::State& state) {
    Setup& s = TheSetup();
    // Happens when a filter runs BM_Get without BM_Put; the file is then stored here, outside the
    // timed loop.
    if (s.stored < 0) {
        vc::StoredAttachment stored;
        vc::PutAttachment(s.record, s.source, nullptr, &stored);
        s.stored = stored.fileId;
    }
    double before = 0, peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Removing a file that does not exist, as on the first run, is no error for fs::remove.
        fs::remove(s.out + "/file.bin");
        before = ResidentMiB();
        ResetPeak();
        state.ResumeTiming();
        if (vc::GetAttachment(
                s.stored, s.out, [](const std::string&) { return true; }, nullptr)
                .empty())
            state.SkipWithError("not written");
        peak = std::max(peak, PeakMiB());
    }
    Report(state, before, peak);
}

// The floor of Put: the file zipped into an archive, then the file's bytes through AES-CFB.
void BM_FloorPut(benchmark::State& state) {
    Setup& s = TheSetup();
    double before = 0, peak = 0;
    unsigned char key[32];
    // The key is derived once, ahead of the loop, and so is not part of the measured time.
    CryptoPP::SHA256().CalculateDigest(key, (const CryptoPP::byte*)kMasterKey.data(),
                                       kMasterKey.size());
    for (auto _ : state) {
        state.PauseTiming();
        before = ResidentMiB();
        ResetPeak();
        state.ResumeTiming();
        const std::string archive = s.dir + "/floor.zip";
        vc::PackFile(s.source, archive, nullptr);
        CryptoPP::CFB_Mode<CryptoPP::AES>::Encryption aes(key, 32, vc::kCipherIV, 16);
        std::ifstream in(s.source, std::ios::binary);
        std::vector<char> buffer(1024 * 1024);
        // A last short piece makes read fail but leaves gcount above 0, so it is still processed;
        // the next read yields 0 and ends the loop. The 1 MiB buffer keeps this part's memory
        // independent of the file size.
        while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
            aes.ProcessString((CryptoPP::byte*)buffer.data(), in.gcount());
            benchmark::DoNotOptimize(buffer.data());
        }
        peak = std::max(peak, PeakMiB());
        // The peak is read before this clean-up. The timer must run again at the end of the body,
        // because the next iteration begins by pausing it.
        state.PauseTiming();
        fs::remove(archive);
        state.ResumeTiming();
    }
    Report(state, before, peak);
}

// The floor of Get: the file's bytes through AES-CFB deciphering, then the archive unzipped.
void BM_FloorGet(benchmark::State& state) {
    Setup& s = TheSetup();
    const std::string archive = s.dir + "/floor_get.zip";
    // Packed once before the loop, so that only the unpacking is timed.
    vc::PackFile(s.source, archive, nullptr);
    unsigned char key[32];
    CryptoPP::SHA256().CalculateDigest(key, (const CryptoPP::byte*)kMasterKey.data(),
                                       kMasterKey.size());
    double before = 0, peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        before = ResidentMiB();
        ResetPeak();
        state.ResumeTiming();
        CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption aes(key, 32, vc::kCipherIV, 16);
        // The plain source stands in for enciphered data: the work of AES-CFB depends on the
        // number of bytes, and the result is thrown away.
        std::ifstream in(s.source, std::ios::binary);
        std::vector<char> buffer(1024 * 1024);
        while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
            aes.ProcessString((CryptoPP::byte*)buffer.data(), in.gcount());
            benchmark::DoNotOptimize(buffer.data());
        }
        unzFile unz = unzOpen64(archive.c_str());
        unzGoToFirstFile(unz);
        unzOpenCurrentFile(unz);
        std::ofstream out(s.out + "/floor.bin", std::ios::binary);
        int got;
        // The call returns the number of bytes unpacked, 0 at the end of the entry and a negative
        // number on an error; both of the latter end the loop.
        while ((got = unzReadCurrentFile(unz, buffer.data(), buffer.size())) > 0)
            out.write(buffer.data(), got);
        out.close();
        unzCloseCurrentFile(unz);
        unzClose(unz);
        peak = std::max(peak, PeakMiB());
    }
    fs::remove(archive);
    Report(state, before, peak);
}

// Registration order is run order, so BM_Get normally finds what BM_Put stored. The fixed count
// keeps the library from choosing its own number of runs over so large a file.
BENCHMARK(BM_Put)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloorPut)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Get)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloorGet)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    // The error code overload does not throw, so a folder that cannot be removed leaves the exit
    // status at 0.
    fs::remove_all(TheSetup().dir, ignored);
    return 0;
}
