// The floor of a logon for bench/targets_bench.cpp: a minimal program that opens the file with
// SQLite, reads the user's logon columns and unwraps the file key with the password read from
// standard input (the key derivation itself, the core's own), and nothing else.
//
//   targets_floor logon DB USER     exit status 0 when the password opens the key, 2 when not
#include "core/storage/user_keys.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

std::string Column(sqlite3_stmt* stmt, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    return text ? std::string(text, sqlite3_column_bytes(stmt, i)) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[1]) != "logon") {
        std::fputs("usage: targets_floor logon DB USER (password on standard input)\n", stderr);
        return 1;
    }
    std::string password;
    std::getline(std::cin, password, '\0');
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 1;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT check_string, custom_4, custom_5 FROM user WHERE user_id = ?",
                       -1, &stmt, nullptr);
    sqlite3_bind_int(stmt, 1, std::atoi(argv[3]));
    vc::UserKeyColumns user;
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    if (found) user = {Column(stmt, 0), Column(stmt, 1), Column(stmt, 2)};
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    return found && vc::OpenUserKey(3, user, password) ? 0 : 2;
}
