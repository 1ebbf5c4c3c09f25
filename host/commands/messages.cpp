#include "host/commands/messages.h"

#include "core/storage/cppsqlite3.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace host {
namespace {

namespace fs = std::filesystem;

// Why a file could not be opened at all: it is missing, a folder, or not ours to read.
std::string WhyNotOpened(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return "there is no such file";
    if (fs::is_directory(path, ec)) return "it is a folder, not a database file";
    if (access(path.c_str(), R_OK | W_OK) != 0) return "you are not allowed to read and change it";
    return "it cannot be opened";
}

}  // namespace

int Fail(const std::string& command, const std::string& text) {
    std::fprintf(stderr, "VaultCore: %s: %s\n", command.c_str(), text.c_str());
    return 1;
}

std::string DatabaseErrorText(const std::string& path, const vc::CppSQLite3Exception& e) {
    std::string why;
    switch (e.Code() & 0xff) {
        case SQLITE_CANTOPEN:
            why = WhyNotOpened(path);
            break;
        case SQLITE_NOTADB:
            why = "it is not a database file";
            break;
        case SQLITE_CORRUPT:
            why = "the database file is damaged";
            break;
        case SQLITE_READONLY:
        case SQLITE_PERM:
            why = "the file is read-only; nothing was changed";
            break;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            why = "another program is using the database (it is locked); try again later";
            break;
        case SQLITE_FULL:
            why = "the disk is full; nothing was changed";
            break;
        case SQLITE_IOERR:
            why = "the file could not be read or written";
            break;
        default:
            // A SQLite file of another program lacks our tables.
            why = e.Message().find("no such table") != std::string::npos
                      ? "it is not a VaultCore database"
                      : "the database reported an error";
    }
    // SQLite's own wording of its codes; the wrapper's own errors carry their message.
    const std::string code =
        e.Code() < vc::kCppSQLiteError
            ? "SQLite error " + std::to_string(e.Code()) + ": " + sqlite3_errstr(e.Code())
            : e.Message();
    return "\"" + path + "\": " + why + " (" + code + ")";
}

}  // namespace host
