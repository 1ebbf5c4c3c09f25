// The main window on databases of 1,000 / 10,000 / 100,000 login records, made here, each
// timing next to its floor, the two run in turn (system, floor, system, floor ...):
//   window-open    from the logon to the window with the folder's records listed; floor: the
//                  same necessary work directly with SQLite and Crypto++ (one connection, the
//                  statement prepared once, the key derived once), reading and deciphering the
//                  searched columns (name, user name, address) of every record. Goal: 1 s.
//   keystroke      a keystroke in the search box that every record matches, to the list filled
//                  with them; floor: the same texts, deciphered and in lower case in memory as
//                  the window holds them, searched for the typed text. Goal: 16 ms.
//   window-base    the heap the window holds open on an empty file (a copy of the template with
//                  its own few records), in MB: what the window costs whatever the file holds.
//                  Shown with goal "-" and "info".
//   window-memory  the heap the window holds for the records (MB): the heap of the window open
//                  on the file minus window-base, both taken in the same run, next to the
//                  deciphered texts it shows and searches (MB). Goal: under twice the texts.
//   window-total   the heap of the window open on the file, window-base included, next to the
//                  texts. Shown with goal "-" and "info".
// Heaps are the bytes malloc has handed out (mallinfo2), taken after the window has been opened
// and closed before, so that what the toolkit sets up once per program is not counted.
// One line per target and size: "target NAME SIZE system MS floor MS ratio R goal G met".
//
//   xvfb-run -a build/bin/main_window_bench [SIZE...]
#include "bench/bench_setup.h"
#include "bench/side_by_side.h"
#include "core/storage/cipher_constants.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "host/main_window/main_wnd.h"
#include "platform/ui/wx_init.h"

#include <cryptopp/aes.h>
#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>
#include <cryptopp/sha.h>
#include <sqlite3.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bench::Figures;
using bench::Median;
using bench::SideBySide;
using bench::WallMs;

int kRecords = 10000;  // the size being measured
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
    static const std::string dir = bench::PrivateFolder("main-window-bench");
    Database d;
    d.dir = dir;
    d.path = d.dir + "/bench" + std::to_string(kRecords) + ".spm";
    bench::TemplateCopy(d.path);

    vc::RowCiphers ciphers(kMasterKey);
    vc::CppSQLite3DB db;
    db.Open(d.path);
    std::map<int, bool> enciphered;
    for (auto q = db.Query("SELECT field_id, is_encrypted FROM field"); !q.AtEnd(); q.Next())
        enciphered[q.GetInt(0)] = q.GetInt(1, 0) != 0;
    auto stored = [&](int field, const std::string& value) {
        return ciphers.For(enciphered[field]).EncryptString(value);
    };
    const std::string now = vc::CurrentStoredTime();
    vc::CppSQLite3Statement object(
        db, "INSERT INTO object (folder_id, icon, color, custom_1) VALUES (?, 187, 16777215, 0)");
    vc::CppSQLite3Statement addValue(
        db, "INSERT INTO object_data (field_id, object_id, value) VALUES (?, ?, ?)");
    db.Execute("BEGIN;");
    for (int i = 0; i < kRecords; ++i) {
        object.Execute({kFolder});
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
            addValue.Execute({field, id, stored(field, value)});
    }
    db.Execute("COMMIT;");
    return d;
}

Database& Bench() {
    static std::map<int, Database> made;
    if (!made.contains(kRecords)) made[kRecords] = Build();
    return made[kRecords];
}

host::CMainWnd* OpenWindow(const std::string& path = Bench().path) {
    vc::Rights rights{};
    rights.fill(1);
    return new host::CMainWnd(path, kMasterKey, 1, rights);
}

// A copy of the template with none of the bench's records.
const std::string& EmptyFile() {
    static const std::string path = [] {
        const std::string made = Bench().dir + "/empty.spm";
        bench::TemplateCopy(made);
        return made;
    }();
    return path;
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

// Two texts typed in turn, each one keystroke from the other, that every record matches.
const char* const kAll[] = {"www.sit", "www.site"};

// `verdict` is "met", "MISSED", or "info" for a line that sets no goal.
void PrintVerdict(const char* name, const Figures& f, const char* goal, const char* verdict) {
    std::printf("target %s %d system %.2f floor %.2f ratio %.2f goal %s %s\n", name, kRecords,
                f.system, f.floor, f.ratio, goal, verdict);
    std::fflush(stdout);
}
void Print(const char* name, const Figures& f, const char* goal, bool met) {
    PrintVerdict(name, f, goal, met ? "met" : "MISSED");
}

// The searched texts of every record, deciphered and in lower case, as the window keeps them.
struct Texts {
    std::vector<std::string> names, searched;
    size_t bytes = 0;
    std::vector<int> Search(const std::string& typed) const {
        std::vector<int> found;
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i].find(typed) != std::string::npos ||
                searched[i].find(typed) != std::string::npos)
                found.push_back(static_cast<int>(i));
        return found;
    }
};

Texts ReadTexts() {
    Floor floor;
    Texts texts;
    std::map<int, size_t> at;
    while (sqlite3_step(floor.stmt) == SQLITE_ROW) {
        const int id = sqlite3_column_int(floor.stmt, 0);
        RawCipher& cipher = sqlite3_column_int(floor.stmt, 2) ? floor.master : floor.builtIn;
        std::string value =
            cipher.Decrypt(sqlite3_column_text(floor.stmt, 1), sqlite3_column_bytes(floor.stmt, 1));
        texts.bytes += value.size();
        for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto [slot, added] = at.try_emplace(id, texts.names.size());
        if (added) {
            texts.names.push_back(value);
            texts.searched.emplace_back();
        } else {
            texts.searched[slot->second] += "\n" + value;
        }
    }
    sqlite3_reset(floor.stmt);
    return texts;
}

size_t HeapBytes() {
    return mallinfo2().uordblks;
}

void RunSize() {
    Bench();
    const size_t records = static_cast<size_t>(kRecords);
    const auto open = [&] {
        host::CMainWnd* window = nullptr;
        int listed = 0;
        const double ms = WallMs([&] {
            window = OpenWindow();
            auto* list = dynamic_cast<wxListCtrl*>(wxWindow::FindWindowByName("records", window));
            listed = list ? list->GetItemCount() : 0;
        });
        delete window;
        Check(listed >= kRecords, "the list is not filled");
        return ms;
    };
    const Figures opening = SideBySide(kRecords >= 100000 ? 3 : 5, open, [&] {
        return WallMs([&] { Check(Floor().Search("").size() >= records, "floor"); });
    });
    Print("window-open", opening, "<1000", opening.system < 1000);

    const Texts texts = ReadTexts();
    // The window's own heap, whatever the file holds: the median of a few openings.
    std::vector<double> bases;
    for (int i = 0; i < 3; ++i) {
        const size_t before = HeapBytes();
        host::CMainWnd* empty = OpenWindow(EmptyFile());
        bases.push_back(static_cast<double>(HeapBytes()) - static_cast<double>(before));
        delete empty;
    }
    const double base = Median(bases);
    const size_t before = HeapBytes();
    host::CMainWnd* window = OpenWindow();
    const double held = static_cast<double>(HeapBytes()) - static_cast<double>(before);
    auto* search = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("search", window));
    auto* list = dynamic_cast<wxListCtrl*>(wxWindow::FindWindowByName("records", window));
    Check(search && list, "no search box or list");
    int turn = 0, floorTurn = 0;
    const Figures keystroke = SideBySide(
        21,
        [&] {
            const double ms = WallMs([&] { search->SetValue(kAll[turn++ % 2]); });
            Check(static_cast<size_t>(list->GetItemCount()) == records, "not every record");
            return ms;
        },
        [&] {
            return WallMs([&] {
                Check(texts.Search(kAll[floorTurn++ % 2]).size() == records, "floor search");
            });
        });
    Print("keystroke", keystroke, "<16", keystroke.system < 16);
    delete window;
    const double textBytes = std::max(1.0, 1.0 * texts.bytes);
    PrintVerdict("window-base", {base / 1e6, 0, 0}, "-", "info");
    const Figures memory = {(held - base) / 1e6, texts.bytes / 1e6, (held - base) / textBytes};
    Print("window-memory", memory, "<2x", memory.ratio < 2);
    PrintVerdict("window-total", {held / 1e6, texts.bytes / 1e6, held / textBytes}, "-", "info");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {1000, 10000, 100000};
    if (!platform::EnsureWxInitialized()) {
        std::fprintf(stderr, "main_window_bench: no display (use xvfb-run)\n");
        return 1;
    }
    int status = 0;
    try {
        for (int size : sizes) {
            kRecords = size;
            RunSize();
            std::filesystem::remove(Bench().path);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "main_window_bench: %s\n", e.what());
        status = 1;
    } catch (const vc::CppSQLite3Exception& e) {
        std::fprintf(stderr, "main_window_bench: %s\n", e.Message().c_str());
        status = 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(Bench().dir, ignored);
    return status;
}
