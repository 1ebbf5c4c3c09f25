// Web form queries on a database of 10,000 web forms of 10 fields each and a catalogue of 2,000
// custom fields, made here. Each operation of the system is measured next to its floor, the
// same necessary work done directly with SQLite, Crypto++ and libsodium (one connection,
// statements prepared once, keys derived once), the two run in turn (system, floor, system,
// floor ...) after one untimed round of each, so that both see the same machine; a table gives the
// medians of both and the median of the pairs' ratios.
//
// The page's forms, filling and capturing go through the core library as the toolbar reaches
// it in a session (loaded from libVaultCore.so beside this program, the session's key); saving
// is the record the Save Web Form dialog writes (CreateWebFormRecord), called in process.
//
//   build/bin/webforms_bench
#include "bench/bench_setup.h"
#include "bench/page_forms_floor.h"
#include "core/webforms/site_index.h"
#include "bench/side_by_side.h"
#include "core/storage/cipher_constants.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "core/webforms/web_form_capture.h"
#include "core/library/web_form_exports.h"
#include "platform/os/canonical_path.h"
#include "platform/win/private_profile.h"
#include "platform/os/settings_file_path.h"
#include "session_client/core_binding.h"
#include "session_client/core_exports.h"
#include "session_client/shared_session.h"
#include "page_browser/page_browser.h"

#include <benchmark/benchmark.h>
#include <cryptopp/aes.h>
#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>
#include <cryptopp/sha.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bench::Figures;
using bench::Median;
using bench::WallMs;

// Times four web form operations of the system, each beside raw SQL and ciphers that read or write
// the same rows. Build makes one database and loads one page into a browser, and Bench shares both
// with all the benchmarks, so rows written by one are seen by those after it. CatalogueName and
// CatalogueType name the inputs in the database, on the page and in the floor's lookups, which is
// why these match. RatioReporter collects the times by name, and main pairs the _System and _Floor
// names and sets their ratio against a limit.
constexpr int kForms = 10000;
constexpr int kFieldsPerForm = 10;
constexpr int kCatalogue = 2000;
constexpr int kPageInputs = 100;
constexpr int kMatchingEvery = 1000;  // every 1000th form belongs to the page: 10 forms
constexpr char kPageUrl[] = "https://www.target-bank.com/login";
const std::string kMasterKey = vc::schema::kInitialAdminPassword;

std::string CatalogueName(int i) {
    // Holds letters and digits alone, so Build can write it into the markup as an attribute
    // without quotes.
    return "field" + std::to_string(i);
}
std::string CatalogueType(int i) {
    // Every fifth entry is a password, which makes 20 of the page's 100 inputs. The lookups
    // compare the type along with the name, so both sides must take it from here.
    return i % 5 == 0 ? "password" : "text";
}

// What Build leaves for the benchmarks: the file, the id of the form whose fields match the page,
// and the browser that already shows the page.
struct Database {
    std::string dir;
    std::string path;
    int fillForm = 0;
    std::string fillPage;  // file:// address of a page with kPageInputs inputs
    platform::ComPtr<platform::PageBrowser> browser;
};

using bench::Check;

// Builds the database in a temporary folder, in one transaction.
Database Build() {
    Database d;
    d.dir = bench::PrivateFolder("webforms-bench");
    d.path = d.dir + "/bench.spm";
    bench::TemplateCopy(d.path);

    vc::CEncryption master;
    master.SetKey(kMasterKey);
    vc::CEncryption builtIn;
    builtIn.SetKey(vc::BuiltInKey());
    vc::CppSQLite3DB db;
    db.Open(d.path);
    db.Execute("BEGIN;");
    // Turns a catalogue index into the field_id the database gave it; addForm receives indices and
    // looks the ids up here.
    std::vector<int> catalogue;
    for (int i = 0; i < kCatalogue; ++i) {
        // The name is enciphered and the type is stored in clear. Equal names give equal stored
        // text because each encryption starts from the same vector, so a query can find a field by
        // its enciphered name.
        db.Execute(
            "INSERT INTO field (name, type, is_custom, is_web, is_popupmenu) VALUES "
            "(?, ?, 1, 1, 0)",
            {builtIn.EncryptString(CatalogueName(i)), CatalogueType(i)});
        catalogue.push_back(static_cast<int>(db.LastInsertId()));
    }
    // The same for each form, so it is enciphered once instead of 10,001 times.
    const std::string webFormTemplate = builtIn.EncryptString("7");
    // Adds an object row, twelve fixed field rows and one row per catalogue index, then returns
    // the object's id. The name, template and address use the built-in key, while the input values
    // use the master key.
    auto addForm = [&](const std::string& name, const std::string& url,
                       const std::vector<int>& fields) {
        db.Execute(
            "INSERT INTO object (folder_id, icon, color, custom_1) VALUES (1, 187, "
            "16777215, 0)");
        // Taken at once, since the object_data inserts that follow change the last insert id.
        const int id = static_cast<int>(db.LastInsertId());
        for (int field : {1, 2, 3, 4, 5, 6, 7, 8, 98, 99, 100, 101}) {
            // Fields other than 1, 2 and 100 are stored as rows with a null value.
            vc::SqlValue value = nullptr;
            if (field == 1) value = builtIn.EncryptString(name);
            if (field == 2) value = webFormTemplate;
            if (field == 100) value = builtIn.EncryptString(url);
            db.Execute("INSERT INTO object_data (field_id, object_id, value) VALUES (?, ?, ?)",
                       {field, id, value});
        }
        for (size_t k = 0; k < fields.size(); ++k)
            db.Execute(
                "INSERT INTO object_data (field_id, object_id, value) VALUES (?, ?, ?)",
                {catalogue[fields[k]], id, master.EncryptString("value " + std::to_string(k))});
        return id;
    };
    for (int i = 0; i < kForms; ++i) {
        // Form 3 gets catalogue entries 30 to 39, and form 200 starts again at entry 0 because
        // 2000 modulo 2000 is 0. Each entry thus serves 50 forms, so a lookup by name alone is not
        // enough and needs the object id as well.
        std::vector<int> fields;
        for (int k = 0; k < kFieldsPerForm; ++k)
            fields.push_back((i * kFieldsPerForm + k) % kCatalogue);
        const std::string url =
            i % kMatchingEvery == 0
                ? std::string("https://accounts.target-bank.com/login?n=") + std::to_string(i)
                : "https://www.site" + std::to_string(i) + ".example.org/login";
        addForm("Form " + std::to_string(i), url, fields);
    }
    // Entries 0 to 99 in order, the same ones the page's inputs are named after, so every input
    // has a stored value to be filled with.
    std::vector<int> pageFields(kPageInputs);
    for (int k = 0; k < kPageInputs; ++k) pageFields[k] = k;
    d.fillForm = addForm("Page form", "https://www.fill-page.example.net/", pageFields);
    // Committed before the benchmarks open connections of their own, which could not see the rows
    // earlier.
    db.Execute("COMMIT;");

    std::string markup = "<!DOCTYPE html><title>Bench</title><form method=post action=/login>";
    for (int k = 0; k < kPageInputs; ++k)
        markup += "<input type=" + CatalogueType(k) + " name=" + CatalogueName(k) + ">";
    markup += "<input type=submit></form>";
    const std::string pagePath = d.dir + "/page.html";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the browser reads it.
    std::ofstream(pagePath) << markup;
    d.fillPage = "file://" + pagePath;
    d.browser = platform::PageBrowser::Create();
    d.browser->Navigate(d.fillPage, {}, {}, {}, {});
    // The load error is read after the pending work has run, as the page may not have finished
    // loading when Navigate returns.
    d.browser->RunPending();
    Check(d.browser->LastError().empty(), "the page did not load: " + d.browser->LastError());
    return d;
}

// Built on the first call, which main makes inside its try block, and kept until the process ends.
Database& Bench() {
    static Database d = Build();
    return d;
}

// The toolbar's binding to the core library, made once the session is open.
std::unique_ptr<formband::CoreBinding>& TheBinding() {
    static std::unique_ptr<formband::CoreBinding> binding;
    return binding;
}
formband::CoreBinding& Binding() {
    return *TheBinding();
}

// ---- The floor's tools: raw SQLite and Crypto++ ----

class RawDb {
public:
    // Opened for writing too, because the capture and save floors insert rows through it. The
    // benchmarks make one per iteration, so the cost of connecting is part of the floor.
    explicit RawDb(const std::string& path) {
        Check(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK,
              "cannot open");
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    // The caller owns the statement and finalizes it before the RawDb goes out of scope.
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        Check(sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) == SQLITE_OK, sqlite3_errmsg(db_));
        return stmt;
    }
    void Exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
};

std::string Column(sqlite3_stmt* stmt, int i) {
    // A null column gives a null pointer, which becomes an empty string. The length comes from
    // SQLite and not from a terminating zero.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    return text ? std::string(text, sqlite3_column_bytes(stmt, i)) : std::string();
}

void Bind(sqlite3_stmt* stmt, int i, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy. Callers pass temporaries such as the result
    // of Encrypt, which are gone before the statement is stepped.
    sqlite3_bind_text(stmt, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// One key, derived once; the stored form is base64 (lines of 72) of AES-256-CFB.
class RawCipher {
public:
    // Hashes the passphrase into a 32-byte key and sets up both directions with it, so a single
    // object can encipher names and decipher values.
    explicit RawCipher(const std::string& passphrase) {
        CryptoPP::SHA256().CalculateDigest(
            key_, reinterpret_cast<const CryptoPP::byte*>(passphrase.data()), passphrase.size());
        enc_.SetKeyWithIV(key_, sizeof key_, vc::kCipherIV, vc::kCipherIVSize);
        dec_.SetKeyWithIV(key_, sizeof key_, vc::kCipherIV, vc::kCipherIVSize);
    }
    std::string Decrypt(const std::string& stored) {
        std::string bytes;
        CryptoPP::StringSource(stored, true,
                               new CryptoPP::Base64Decoder(new CryptoPP::StringSink(bytes)));
        // Back to the starting vector: CFB would otherwise continue from the previous value and
        // garble the start of this one.
        dec_.Resynchronize(vc::kCipherIV);
        dec_.ProcessString(reinterpret_cast<CryptoPP::byte*>(bytes.data()), bytes.size());
        return bytes;
    }
    // Takes its argument by value because the text is enciphered in place. The output has to equal
    // the stored form byte for byte, line breaks included, since FillPage_Floor and the other
    // lookups compare it in SQL.
    std::string Encrypt(std::string plain) {
        enc_.Resynchronize(vc::kCipherIV);
        enc_.ProcessString(reinterpret_cast<CryptoPP::byte*>(plain.data()), plain.size());
        std::string out;
        CryptoPP::StringSource(
            plain, true, new CryptoPP::Base64Encoder(new CryptoPP::StringSink(out), true, 72));
        return out;
    }

private:
    CryptoPP::byte key_[32];
    CryptoPP::CFB_Mode<CryptoPP::AES>::Encryption enc_;
    CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption dec_;
};

// ---- The forms of a page ----

// The toolbar's last answer for the page (names, then ids), which the floor's must equal.
std::string& PageFormsAnswer() {
    static std::string answer;
    return answer;
}

// The toolbar's list of the page's forms, in a session.
void CurrentWebForms_System() {
    Database& d = Bench();
    std::string names, ids;
    Binding().CallCore<formband::core::GetCurrentWebFormsWithKeyFn>(
        formband::core::kGetCurrentWebFormsWithKey,
        [&](auto fn) { fn(&names, &ids, kPageUrl, d.path, Binding().MasterKey()); });
    Check(std::count(ids.begin(), ids.end(), ',') == kForms / kMatchingEvery,
          "unexpected forms: " + ids);
    PageFormsAnswer() = names + ids;
}

// Derives the site's lookup value from the session's key, finds the page's forms by it in one
// indexed query and deciphers their names.
void CurrentWebForms_Floor() {
    Database& d = Bench();
    RawDb db(d.path);
    RawCipher builtIn(vc::BuiltInKey());
    sqlite3_stmt* forms = db.Prepare(bench::PageFormsQuery(false).c_str());
    Bind(forms, 1, builtIn.Encrypt("7"));
    Bind(forms, 2, vc::SiteHash(kMasterKey, "target-bank.com"));
    std::string names, ids;
    while (sqlite3_step(forms) == SQLITE_ROW) {
        names += "\t\n\r" + builtIn.Decrypt(Column(forms, 1));
        ids += "," + std::to_string(sqlite3_column_int(forms, 0));
    }
    sqlite3_finalize(forms);
    Check(names + ids == PageFormsAnswer(), "the floor's forms are not the toolbar's: " + ids);
    benchmark::DoNotOptimize(names);
}

// ---- Filling a page of 100 inputs ----

void FillPage_System() {
    Database& d = Bench();
    Binding().CallCore<formband::core::GetWebFormDataFn>(
        formband::core::kGetWebFormData,
        [&](auto fn) { fn(d.browser.Get(), d.fillForm, 1, d.path, Binding().MasterKey(), 0); });
}

// 100 indexed lookups of (name, type) in the form, each name enciphered and value deciphered.
void FillPage_Floor() {
    Database& d = Bench();
    RawDb db(d.path);
    RawCipher builtIn(vc::BuiltInKey());
    RawCipher master(kMasterKey);
    sqlite3_stmt* lookup = db.Prepare(
        "SELECT object_data.value FROM field JOIN object_data ON field.field_id = "
        "object_data.field_id WHERE field.name = ? AND field.is_custom = 1 AND field.type = ? "
        "AND object_data.object_id = ?");
    int found = 0;
    for (int k = 0; k < kPageInputs; ++k) {
        Bind(lookup, 1, builtIn.Encrypt(CatalogueName(k)));
        Bind(lookup, 2, CatalogueType(k));
        sqlite3_bind_int(lookup, 3, d.fillForm);
        if (sqlite3_step(lookup) == SQLITE_ROW) {
            benchmark::DoNotOptimize(master.Decrypt(Column(lookup, 0)));
            ++found;
        }
        sqlite3_reset(lookup);
    }
    sqlite3_finalize(lookup);
    Check(!(found != kPageInputs), "lookups missed");
}

// ---- Capturing a page of 100 inputs into a new web form ----

int NewWebForm(const std::string& path) {
    vc::CppSQLite3DB db;
    db.Open(path);
    db.Execute(
        "INSERT INTO object (folder_id, icon, color, custom_1) VALUES (1, 187, 16777215, 0)");
    // The last insert id belongs to the connection, so it has to be asked of the one that made the
    // insert.
    return static_cast<int>(db.LastInsertId());
}

void CapturePage_System(int id) {
    Database& d = Bench();
    Binding().CallCore<formband::core::GetWebFormDataFn>(
        formband::core::kGetWebFormData,
        [&](auto fn) { fn(d.browser.Get(), id, 0, d.path, Binding().MasterKey(), 0); });
}

// The same rows (the catalogue already holds every field) written in one transaction.
void CapturePage_Floor(int id) {
    Database& d = Bench();
    RawDb db(d.path);
    RawCipher builtIn(vc::BuiltInKey());
    RawCipher master(kMasterKey);
    sqlite3_stmt* field = db.Prepare(
        "SELECT field_id FROM field WHERE name = ? AND is_custom = 1 AND type = ? AND "
        "is_web = 1");
    sqlite3_stmt* insert =
        db.Prepare("INSERT INTO object_data (field_id, object_id, value) VALUES (?, ?, ?)");
    db.Exec("BEGIN IMMEDIATE");
    for (int k = 0; k < kPageInputs; ++k) {
        Bind(field, 1, builtIn.Encrypt(CatalogueName(k)));
        Bind(field, 2, CatalogueType(k));
        Check(!(sqlite3_step(field) != SQLITE_ROW), "field missing");
        sqlite3_bind_int(insert, 1, sqlite3_column_int(field, 0));
        sqlite3_reset(field);
        sqlite3_bind_int(insert, 2, id);
        Bind(insert, 3, master.Encrypt(""));
        Check(!(sqlite3_step(insert) != SQLITE_DONE), "insert failed");
        sqlite3_reset(insert);
    }
    db.Exec("COMMIT");
    sqlite3_finalize(field);
    sqlite3_finalize(insert);
}

// ---- Saving a page as a new web form (the record, its inputs, every user's settings) ----

std::vector<vc::WebFormField> PageFields(int inputs) {
    // Asked for 10, 100 or 1000 inputs, which stays below the 2,000 catalogue entries, so each
    // input already has its field and no new ones are needed.
    std::vector<vc::WebFormField> fields;
    for (int k = 0; k < inputs; ++k)
        fields.push_back({CatalogueName(k), "value " + std::to_string(k), CatalogueType(k)});
    return fields;
}

void SaveWebForm_System(const std::vector<vc::WebFormField>& fields) {
    Database& d = Bench();
    vc::SessionValues session;
    session.databasePath = d.path;
    session.masterKey = kMasterKey;
    session.userId = 1;
    Check(vc::CreateWebFormRecord(session, "Bench", kPageUrl, 1, fields) >= 0,
          "the record was not made");
}

// The same rows, in the same order, on one connection in one transaction: the object row, one
// row per template field, the seven stamped values, a settings row per user, then each input
// (the catalogue holds every field already).
void SaveWebForm_Floor(const std::vector<vc::WebFormField>& fields) {
    Database& d = Bench();
    RawDb db(d.path);
    RawCipher builtIn(vc::BuiltInKey());
    RawCipher master(kMasterKey);
    db.Exec("BEGIN IMMEDIATE");
    db.Exec("INSERT INTO object (folder_id, icon, color, custom_1) VALUES (1, 187, 16777215, 0)");
    sqlite3_stmt* last = db.Prepare("SELECT last_insert_rowid()");
    sqlite3_step(last);
    const int id = sqlite3_column_int(last, 0);
    sqlite3_finalize(last);
    sqlite3_stmt* templateFields =
        db.Prepare("SELECT field_id FROM template_fields WHERE template_id = 7");
    sqlite3_stmt* insert =
        db.Prepare("INSERT INTO object_data (field_id, object_id, value) VALUES (?, ?, ?)");
    while (sqlite3_step(templateFields) == SQLITE_ROW) {
        sqlite3_bind_int(insert, 1, sqlite3_column_int(templateFields, 0));
        sqlite3_bind_int(insert, 2, id);
        sqlite3_bind_null(insert, 3);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(templateFields);
    sqlite3_stmt* update =
        db.Prepare("UPDATE object_data SET value = ? WHERE field_id = ? AND object_id = ?");
    const std::pair<int, std::string> values[] = {
        {4, master.Encrypt("1")},        {3, master.Encrypt("12/14/2026 02:00:00")},
        {2, builtIn.Encrypt("7")},       {1, builtIn.Encrypt("Bench")},
        {6, master.Encrypt("1")},        {5, master.Encrypt("12/14/2026 02:00:00")},
        {100, builtIn.Encrypt(kPageUrl)}};
    for (const auto& [field, value] : values) {
        Bind(update, 1, value);
        sqlite3_bind_int(update, 2, field);
        sqlite3_bind_int(update, 3, id);
        sqlite3_step(update);
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    db.Exec(("INSERT INTO webform_param (object_id, user_id) SELECT " + std::to_string(id) +
             ", user_id FROM user")
                .c_str());
    sqlite3_stmt* field = db.Prepare(
        "SELECT field_id FROM field WHERE name = ? AND is_custom = 1 AND type = ? AND "
        "is_web = 1");
    for (const vc::WebFormField& input : fields) {
        Bind(field, 1, builtIn.Encrypt(input.name));
        Bind(field, 2, input.type);
        Check(!(sqlite3_step(field) != SQLITE_ROW), "field missing");
        sqlite3_bind_int(insert, 1, sqlite3_column_int(field, 0));
        sqlite3_reset(field);
        sqlite3_bind_int(insert, 2, id);
        Bind(insert, 3, master.Encrypt(input.value));
        Check(!(sqlite3_step(insert) != SQLITE_DONE), "insert failed");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(field);
    sqlite3_finalize(insert);
    db.Exec("COMMIT");
}

// Runs system and floor in turn `pairs` times after one untimed round of each; `prepare` (may
// be empty) runs untimed before each of them and gives what it made to both.
Figures SideBySide(int pairs, const std::function<int()>& prepare,
                   const std::function<void(int)>& system, const std::function<void(int)>& floor) {
    const auto timed = [&](const std::function<void(int)>& work) {
        const int made = prepare ? prepare() : 0;
        return WallMs([&] { work(made); });
    };
    timed(system);
    timed(floor);
    std::vector<double> a, b, r;
    for (int i = 0; i < pairs; ++i) {
        a.push_back(timed(system));
        b.push_back(timed(floor));
        r.push_back(a.back() / std::max(b.back(), 1e-6));
    }
    return {Median(a), Median(b), Median(r)};
}

// Opens a session as the toolbar holds it on the bench's database, and the binding.
void OpenSession() {
    Database& d = Bench();
    const std::string settings = platform::SettingsFilePath();
    platform::WritePrivateProfileString("Options", "iedbpath", d.path, settings);
    Check(formband::StartSharedSession(1, kMasterKey, platform::CanonicalPath(d.path)),
          "no shared session");
    const std::string folder =
        std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
    TheBinding() = std::make_unique<formband::CoreBinding>(folder, settings);
    Check(Binding().EnsureSession() == 1, "the toolbar has no session");
}

void Run() {
    struct Target {
        const char* operation;
        int pairs;
        double limit;  // 0: none yet
        std::function<int()> prepare;
        std::function<void(int)> system, floor;
    };
    const auto newForm = [] { return NewWebForm(Bench().path); };
    const auto save = [](int inputs) {
        const std::vector<vc::WebFormField> fields = PageFields(inputs);
        return std::pair<std::function<void(int)>, std::function<void(int)>>(
            [fields](int) { SaveWebForm_System(fields); },
            [fields](int) { SaveWebForm_Floor(fields); });
    };
    const auto save10 = save(10), save100 = save(100), save1000 = save(1000);
    const Target targets[] = {
        {"GetCurrentWebForms, 10 of 10,000 forms", 21, 1.5, nullptr,
         [](int) { CurrentWebForms_System(); }, [](int) { CurrentWebForms_Floor(); }},
        {"GetWebFormData, filling 100 inputs", 21, 2.0, nullptr, [](int) { FillPage_System(); },
         [](int) { FillPage_Floor(); }},
        {"GetWebFormData, capturing 100 inputs", 21, 0, newForm,
         [](int id) { CapturePage_System(id); }, [](int id) { CapturePage_Floor(id); }},
        {"Save Web Form, 10 inputs", 21, 3.0, nullptr, save10.first, save10.second},
        {"Save Web Form, 100 inputs", 21, 3.0, nullptr, save100.first, save100.second},
        {"Save Web Form, 1000 inputs", 11, 3.0, nullptr, save1000.first, save1000.second},
    };
    std::printf("\n%-40s %10s %10s %7s  %s\n", "operation", "system ms", "floor ms", "ratio",
                "target");
    for (const Target& t : targets) {
        const Figures f = SideBySide(t.pairs, t.prepare, t.system, t.floor);
        char verdict[32] = "none yet";
        if (t.limit > 0)
            std::snprintf(verdict, sizeof verdict, "%s %.1f", f.ratio <= t.limit ? "<=" : "ABOVE",
                          t.limit);
        std::printf("%-40s %10.3f %10.3f %7.2f  %s\n", t.operation, f.system, f.floor, f.ratio,
                    verdict);
        std::fflush(stdout);
    }
}

}  // namespace

int main() {
    ::setenv("VAULTCORE_SHM_SCOPE", ("webforms-bench-" + std::to_string(getpid())).c_str(), 1);
    try {
        Bench();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "webforms_bench: cannot build the database: %s\n", e.what());
        return 1;
    } catch (const vc::CppSQLite3Exception& e) {
        std::fprintf(stderr, "webforms_bench: cannot build the database: %s\n",
                     e.Message().c_str());
        return 1;
    }
    // The plan of the lookup that fills each element: it must start from the field name index.
    {
        vc::CppSQLite3DB db;
        db.Open(Bench().path);
        std::printf("Plan of the fill lookup:\n");
        for (auto q = db.Query("EXPLAIN QUERY PLAN SELECT FIELD.field_id, OBJECT_DATA.value FROM "
                               "FIELD, OBJECT_DATA ON FIELD.field_id = OBJECT_DATA.field_id WHERE "
                               "FIELD.field_id = OBJECT_DATA.field_id AND FIELD.name =? AND "
                               "FIELD.is_custom=1 AND FIELD.type =? AND OBJECT_DATA.object_id=?;",
                               {"x", "text", 1});
             !q.AtEnd(); q.Next())
            std::printf("  %s\n", q.GetText(3).c_str());
    }
    int status = 0;
    try {
        OpenSession();
        Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "webforms_bench: %s\n", e.what());
        status = 1;
    } catch (const vc::CppSQLite3Exception& e) {
        std::fprintf(stderr, "webforms_bench: %s\n", e.Message().c_str());
        status = 1;
    }
    TheBinding().reset();
    formband::StartSharedSession(formband::kNoUser, "", "");
    std::error_code ignored;
    std::filesystem::remove_all(Bench().dir, ignored);
    return status;
}
