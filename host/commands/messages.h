#pragma once
// How the host program speaks: every message starts with "VaultCore:" and names the command;
// a database error says in words what went wrong, SQLite's own code and text only after that.
#include <string>

namespace vc {
class CppSQLite3Exception;
}

namespace host {

// Prints "VaultCore: COMMAND: TEXT" as one line on stderr and returns exit status 1.
int Fail(const std::string& command, const std::string& text);

// What went wrong with the database file at `path`, for a user: "\"PATH\": there is no such
// file (SQLite error 14: unable to open database file)".
std::string DatabaseErrorText(const std::string& path, const vc::CppSQLite3Exception& e);

}  // namespace host
