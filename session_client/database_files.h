#pragma once
// Database files as the session client handles them: their extension, the template database
// a new one is copied from, and whether a path names one. The file dialogs that choose them
// are in session_client/dialogs/database_dialogs.h.
#include <string>

namespace formband {

inline constexpr char kDatabaseExtension[] = "spm";
// The template database, installed next to the toolbar library.
inline constexpr char kTemplateFileName[] = "template.spm";

// Appends ".spm" when the file name of `path` has no extension.
std::string WithDatabaseExtension(const std::string& path);

// Writes a copy of the template file `templatePath` to `path`, replacing a file there only
// once the copy is complete. On failure `path` is left as it was and `error` says why.
bool WriteTemplateDatabase(const std::string& templatePath, const std::string& path,
                           std::string* error);

// True when `path` names an existing regular file.
bool DatabaseFileExists(const std::string& path);

}  // namespace formband
