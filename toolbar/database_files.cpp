#include "toolbar/database_files.h"

#include "platform/os/atomic_file.h"
#include "platform/ui/wx_text.h"
#include "toolbar/identifiers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filedlg.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace formband {
namespace {

wxString Filter(bool withAllFiles) {
    // wxWidgets takes description and pattern pairs separated by "|", so each added type needs
    // both halves.
    std::string filter = std::string(kProgramTitle) + " Files (*.spm)|*.spm";
    if (withAllFiles) filter += "|All files (*.*)|*";
    return wxString::FromUTF8(filter);
}

using platform::Wx;

}  // namespace

std::string RunOpenDatabaseDialog(wxWindow* parent, const std::string& initialFolder) {
    wxFileDialog dialog(parent, kOpenDatabaseTitle, Wx(initialFolder), wxEmptyString, Filter(true),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return "";
    return dialog.GetPath().utf8_string();
}

std::string RunNewDatabaseDialog(wxWindow* parent, const std::string& initialFolder) {
    wxFileDialog dialog(parent, kNewDatabaseTitle, Wx(initialFolder),
                        wxString("Passwords.") + kDatabaseExtension, Filter(false),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return "";
    const std::string path = dialog.GetPath().utf8_string();
    return path.empty() ? "" : WithDatabaseExtension(path);
}

// Looks for a dot in the last path component only: "/home/a.b/Work" becomes "/home/a.b/Work.spm",
// while "/home/Work.old" stays as it is.
std::string WithDatabaseExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.find('.') != std::string::npos) return path;
    return path + "." + kDatabaseExtension;
}

bool WriteTemplateDatabase(const std::string& templatePath, const std::string& path,
                           std::string* error) {
    // Returns false so that callers can return its result directly; `error` may be null.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::ifstream in(templatePath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return fail("the template database cannot be read");
    // Stopping on empty content before the write keeps an existing file at `path` from being
    // replaced by an empty one.
    if (bytes.empty()) return fail("the template database \"" + templatePath + "\" is missing");

    // A failed write never leaves half a database, nor destroys the file that was there. The
    // new database is private to its user.
    std::string why;
    // `fail` runs only when the write returns false, so success leaves `error` untouched.
    return platform::WriteFileAtomically(path, bytes, 0600, &why) || fail(why);
}

bool DatabaseFileExists(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts; a folder or a failed stat
    // gives false.
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace formband
