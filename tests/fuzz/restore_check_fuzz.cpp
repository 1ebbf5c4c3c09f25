// A file offered for restore: a damaged copy, a database of another version or with tables,
// triggers or views of its own, or one whose users do not log on. CheckBackup judges it with
// the password "admin"; a file it accepts is restored into a copy of a new database, which
// must then pass SQLite's integrity check.
#include "core/storage/cppsqlite3.h"
#include "core/storage/template_database.h"
#include "core/backup/backup.h"
#include "tests/fuzz/fuzz_home.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string pristine;  // a new database's bytes, the target of every restore

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string path = fuzzing::FuzzHome() + "/new.spm";
    if (!vc::CreateProtectedDatabase(path)) std::abort();
    pristine = path;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& home = fuzzing::FuzzHome();
    const std::string offered = home + "/offered.buspm";
    fs::remove(offered + "-journal");
    if (!fuzzing::WriteBytes(offered, data, size)) return 0;
    if (!host::CheckBackup(offered, "admin").empty()) return 0;

    const std::string database = home + "/vault.spm", folder = home + "/backups/";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    fs::remove(database + "-journal", ignored);
    fs::copy_file(pristine, database, fs::copy_options::overwrite_existing);
    const host::BackupResult restored = host::RestoreBackup(offered, database, folder, 2, "admin");
    if (restored.ok) {
        vc::CppSQLite3DB db;
        db.Open(database);
        vc::CppSQLite3Query check = db.Query("PRAGMA integrity_check;");
        if (check.AtEnd() || check.GetText(0) != "ok") __builtin_trap();
    }
    return 0;
}
