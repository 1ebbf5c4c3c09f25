#pragma once
// Database files as the toolbar handles them: the open and new-database file dialogs, and
// writing a new database from the template database.
#include <string>

class wxWindow;

namespace formband {

inline constexpr char kDatabaseExtension[] = "spm";
// The template database, installed next to the toolbar library.
inline constexpr char kTemplateFileName[] = "template.spm";

// The titles of the two file dialogs: they say what is chosen.
inline constexpr char kOpenDatabaseTitle[] = "Open a passwords file";
inline constexpr char kNewDatabaseTitle[] = "Create a new passwords file";

// The file dialog for an existing database, starting in `initialFolder`. The chosen file's
// full path, or "" on Cancel.
std::string RunOpenDatabaseDialog(wxWindow* parent, const std::string& initialFolder);

// The file dialog for a new database ("Passwords.spm" offered, replacing a file asked first).
// The chosen path, with ".spm" appended when the file name has no extension; "" on Cancel.
std::string RunNewDatabaseDialog(wxWindow* parent, const std::string& initialFolder);

// Appends ".spm" when the file name of `path` has no extension.
std::string WithDatabaseExtension(const std::string& path);

// Writes a copy of the template file `templatePath` to `path`, replacing a file there only
// once the copy is complete. On failure `path` is left as it was and `error` says why.
bool WriteTemplateDatabase(const std::string& templatePath, const std::string& path,
                           std::string* error);

// True when `path` names an existing regular file.
bool DatabaseFileExists(const std::string& path);

}  // namespace formband
