#pragma once
// The template database: every new database file is a byte copy of it. It is generated at build
// time from the fixed contents of schema.h (core/storage/generator/), installed next to the
// binaries as "template.spm" and embedded in the code, so writing a new file needs nothing else.
//
// Its one user is "Administrator" with the initial password schema::kInitialAdminPassword.
#include <string>
#include <string_view>

namespace vc {

// The name of the installed copy next to the binaries.
inline constexpr char kTemplateFileName[] = "template.spm";

// The embedded bytes of the template database.
std::string_view TemplateDatabaseBytes();

// Writes a copy of the template database to `path` as it ships (the first logon scheme, the
// Administrator's master key the initial password): byte for byte, except that while a setting
// overrides the built-in key or the check phrase (encryption.h) its values are enciphered again
// under the settings in force, so that the new file always opens. Never replaces anything: an
// existing path (file, folder or link) is refused and left as it was. On failure returns false,
// removes whatever it had begun to write and, when `error` is given, sets a one-line reason.
bool CopyTemplateDatabase(const std::string& path, std::string* error = nullptr);

// A new database as the programs make it: CopyTemplateDatabase, then the Administrator moved to
// a random file key of the third scheme (user_keys.h), still with the initial password;
// `fileKey`, when given, gets the key. Fails as CopyTemplateDatabase does.
bool CreateProtectedDatabase(const std::string& path, std::string* error = nullptr,
                             std::string* fileKey = nullptr);

// A new database for a person at the keyboard: CreateProtectedDatabase, then the
// Administrator's password changed from the initial one to `adminPassword` (not empty). Fails
// as CreateProtectedDatabase does, leaving no file.
bool CreateDatabaseWithPassword(const std::string& path, const std::string& adminPassword,
                                std::string* error = nullptr);

}  // namespace vc
