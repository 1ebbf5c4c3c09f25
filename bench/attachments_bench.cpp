// An attached file of 100 MiB (VC_BENCH_FILE_MIB for another size): Put (pack, encipher, store)
// and Get (read, decipher, unpack) as the files page runs them, each next to its floor, the two
// run in turn (system, floor, system, floor ...):
//   attachment-in   floor: the file read once, compressed with zlib, sealed with
//                   XChaCha20-Poly1305 in pieces (the form of a file with its own key) and
//                   written into a blob of a files row of the same database, in one
//                   transaction.
//   attachment-out  floor: that blob read, opened, decompressed and written to a file, which is
//                   synced (the system delivers a whole file; SQLite's commit syncs for Put).
// Goal: within 2x of the floor. One line each: "target NAME MIB system MS floor MS ratio R goal
// G met"; the peak resident memory of each side goes to standard error.
//
//   build/bin/attachments_bench
#include "bench/bench_setup.h"
#include "bench/side_by_side.h"
#include "core/records/attachment_store.h"
#include "core/storage/cipher_constants.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "core/storage/user_keys.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>
#include <sqlite3.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bench::Median;

namespace fs = std::filesystem;

const std::string kMasterKey = vc::schema::kInitialAdminPassword;
using bench::Check;

struct Setup {
    std::string dir, source, database, out;
    uint64_t size = 0;
    int record = -1;
    int64_t stored = -1;
    vc::SessionValues session;  // logged on to `database`
    std::string floorStored;    // the floor's stored bytes, kept between its runs
};

Setup& TheSetup() {
    static Setup setup = [] {
        Setup s;
        const char* mib = std::getenv("VC_BENCH_FILE_MIB");
        s.size = uint64_t(mib ? std::atoi(mib) : 100) * 1024 * 1024;
        s.dir = (fs::temp_directory_path() / ("attachments_bench_" + std::to_string(getpid())))
                    .string();
        fs::create_directories(s.dir + "/out");
        s.out = s.dir + "/out";
        s.source = s.dir + "/file.bin";
        // Half random bytes, half text: a file that compresses somewhat.
        std::ofstream file(s.source, std::ios::binary);
        std::mt19937 random(7);
        std::vector<char> piece(1024 * 1024);
        for (uint64_t done = 0; done < s.size; done += piece.size()) {
            for (size_t i = 0; i < piece.size(); ++i)
                piece[i] = i % 2048 < 1024 ? char(random()) : char('a' + i % 26);
            file.write(piece.data(), piece.size());
        }
        file.close();
        s.database = s.dir + "/bench.spm";
        bench::TemplateCopy(s.database);
        s.session.databasePath = s.database;
        // The file's own key, as every new file and every moved user has it.
        {
            vc::CppSQLite3DB db;
            db.Open(s.database);
            s.session.masterKey = vc::MoveUserToFileKey(db, 1, kMasterKey, &kMasterKey);
        }
        s.session.userId = 1;
        setenv("TMPDIR", s.dir.c_str(), 1);
        s.record = vc::CreateNewObject(s.session, 7, 1);
        return s;
    }();
    return setup;
}

double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}
double PeakMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Wall milliseconds of `work`, and the peak resident memory it added (MiB).
struct Timed {
    double ms = 0, peak = 0;
};
Timed Time(const std::function<void()>& work) {
    const double before = ResidentMiB();
    ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    work();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return {ms, PeakMiB() - before};
}

// A key for the floor's sealing (its value does not change the work).
void Key(unsigned char (&key)[crypto_secretstream_xchacha20poly1305_KEYBYTES]) {
    crypto_generichash(key, sizeof key, reinterpret_cast<const unsigned char*>(kMasterKey.data()),
                       kMasterKey.size(), nullptr, 0);
}

constexpr size_t kSealPiece = 64 * 1024;

// The floor of Put: read, compress, seal (XChaCha20-Poly1305 in pieces, as the file's own key
// seals) and write into a blob, each byte once.
void FloorPut(Setup& s) {
    unsigned char key[crypto_secretstream_xchacha20poly1305_KEYBYTES];
    Key(key);
    crypto_secretstream_xchacha20poly1305_state state;
    unsigned char header[crypto_secretstream_xchacha20poly1305_HEADERBYTES];
    crypto_secretstream_xchacha20poly1305_init_push(&state, header, key);
    std::string pending;
    std::vector<unsigned char> sealed(kSealPiece + crypto_secretstream_xchacha20poly1305_ABYTES);
    const auto seal = [&](bool last) {
        while (pending.size() >= kSealPiece || (last && !pending.empty()) || last) {
            const size_t n = std::min(pending.size(), kSealPiece);
            unsigned long long made = 0;
            const bool final = last && n == pending.size();
            crypto_secretstream_xchacha20poly1305_push(
                &state, sealed.data(), &made,
                reinterpret_cast<const unsigned char*>(pending.data()), n, nullptr, 0,
                final ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0);
            s.floorStored.append(reinterpret_cast<char*>(sealed.data()), made);
            pending.erase(0, n);
            if (final) break;
        }
    };
    std::ifstream in(s.source, std::ios::binary);
    z_stream z{};
    deflateInit(&z, Z_DEFAULT_COMPRESSION);
    std::vector<unsigned char> input(1024 * 1024), output(1024 * 1024);
    s.floorStored.assign(reinterpret_cast<char*>(header), sizeof header);
    int flush = Z_NO_FLUSH;
    do {
        in.read(reinterpret_cast<char*>(input.data()), input.size());
        z.next_in = input.data();
        z.avail_in = static_cast<uInt>(in.gcount());
        flush = in ? Z_NO_FLUSH : Z_FINISH;
        do {
            z.next_out = output.data();
            z.avail_out = static_cast<uInt>(output.size());
            deflate(&z, flush);
            pending.append(reinterpret_cast<char*>(output.data()), output.size() - z.avail_out);
            seal(false);
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    seal(true);
    const std::string& stored = s.floorStored;
    sqlite3* db = nullptr;
    sqlite3_open_v2(s.database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "BEGIN; DELETE FROM files WHERE name = 'floor';", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO files (object_id, name, value) VALUES (?, 'floor', ?)", -1,
                       &insert, nullptr);
    sqlite3_bind_int(insert, 1, s.record);
    sqlite3_bind_blob64(insert, 2, stored.data(), stored.size(), SQLITE_STATIC);
    Check(sqlite3_step(insert) == SQLITE_DONE, std::string("floor insert: ") + sqlite3_errmsg(db));
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
}

// The floor of Get: read the blob, open the sealed pieces, decompress and write the file, each
// byte once, and sync it.
void FloorGet(Setup& s) {
    unsigned char key[crypto_secretstream_xchacha20poly1305_KEYBYTES];
    Key(key);
    sqlite3* db = nullptr;
    sqlite3_open_v2(s.database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM files WHERE name = 'floor'", -1, &read, nullptr);
    Check(sqlite3_step(read) == SQLITE_ROW, "no floor row");
    std::string stored(static_cast<const char*>(sqlite3_column_blob(read, 0)),
                       sqlite3_column_bytes(read, 0));
    sqlite3_finalize(read);
    sqlite3_close_v2(db);
    crypto_secretstream_xchacha20poly1305_state state;
    Check(crypto_secretstream_xchacha20poly1305_init_pull(
              &state, reinterpret_cast<const unsigned char*>(stored.data()), key) == 0,
          "floor header");
    std::string opened;
    opened.reserve(stored.size());
    std::vector<unsigned char> piece(kSealPiece);
    const size_t sealedPiece = kSealPiece + crypto_secretstream_xchacha20poly1305_ABYTES;
    for (size_t at = crypto_secretstream_xchacha20poly1305_HEADERBYTES; at < stored.size();) {
        const size_t n = std::min(sealedPiece, stored.size() - at);
        unsigned long long got = 0;
        unsigned char tag = 0;
        Check(crypto_secretstream_xchacha20poly1305_pull(
                  &state, piece.data(), &got, &tag,
                  reinterpret_cast<const unsigned char*>(stored.data()) + at, n, nullptr, 0) == 0,
              "floor piece");
        opened.append(reinterpret_cast<char*>(piece.data()), got);
        at += n;
    }
    z_stream z{};
    inflateInit(&z);
    z.next_in = reinterpret_cast<unsigned char*>(opened.data());
    z.avail_in = static_cast<uInt>(opened.size());
    std::vector<unsigned char> output(1024 * 1024);
    std::ofstream out(s.out + "/floor.bin", std::ios::binary | std::ios::trunc);
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = output.data();
        z.avail_out = static_cast<uInt>(output.size());
        status = inflate(&z, Z_NO_FLUSH);
        out.write(reinterpret_cast<char*>(output.data()), output.size() - z.avail_out);
    }
    inflateEnd(&z);
    Check(status == Z_STREAM_END, "floor inflate");
    // Durably written, as the system delivers a file (and as SQLite's commit is for Put).
    out.close();
    const int fd = ::open((s.out + "/floor.bin").c_str(), O_WRONLY | O_CLOEXEC);
    Check(fd >= 0 && ::fsync(fd) == 0, "floor sync");
    ::close(fd);
}

void SideBySide(const char* name, int pairs, const std::function<void()>& system,
                const std::function<void()>& floor) {
    std::vector<double> a, b, r, peakA, peakB;
    for (int i = 0; i < pairs; ++i) {
        const Timed x = Time(system);
        const Timed y = Time(floor);
        a.push_back(x.ms);
        b.push_back(y.ms);
        r.push_back(x.ms / y.ms);
        peakA.push_back(x.peak);
        peakB.push_back(y.peak);
    }
    const double ratio = Median(r);
    std::printf("target %s %llu system %.2f floor %.2f ratio %.2f goal <2x %s\n", name,
                static_cast<unsigned long long>(TheSetup().size >> 20), Median(a), Median(b), ratio,
                ratio < 2 ? "met" : "MISSED");
    std::fprintf(stderr, "%s: peak memory added, system %.1f MiB, floor %.1f MiB\n", name,
                 Median(peakA), Median(peakB));
    std::fflush(stdout);
}

}  // namespace

int main() {
    int status = 0;
    try {
        Setup& s = TheSetup();
        const auto put = [&] {
            {
                vc::CppSQLite3DB db;
                db.Open(s.database);
                db.Execute("DELETE FROM files WHERE name IS NOT 'floor'");
            }
            vc::StoredAttachment stored;
            Check(vc::PutAttachment(s.session, s.record, s.source, nullptr, &stored), "not stored");
            s.stored = stored.fileId;
        };
        SideBySide("attachment-in", 3, put, [&] { FloorPut(s); });
        const auto get = [&] {
            fs::remove(s.out + "/file.bin");
            Check(!vc::GetAttachment(
                       s.session, s.stored, s.out, [](const std::string&) { return true; }, nullptr)
                       .empty(),
                  "not written");
        };
        SideBySide("attachment-out", 3, get, [&] { FloorGet(s); });
        Check(fs::file_size(s.out + "/floor.bin") == s.size &&
                  fs::file_size(s.out + "/file.bin") == s.size,
              "a file came back with another size");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "attachments_bench: %s\n", e.what());
        status = 1;
    } catch (const vc::CppSQLite3Exception& e) {
        std::fprintf(stderr, "attachments_bench: %s\n", e.Message().c_str());
        status = 1;
    }
    std::error_code ignored;
    fs::remove_all(TheSetup().dir, ignored);
    return status;
}
