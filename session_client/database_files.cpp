#include "session_client/database_files.h"

#include "platform/os/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace formband {

std::string WithDatabaseExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.find('.') != std::string::npos) return path;
    return path + "." + kDatabaseExtension;
}

bool WriteTemplateDatabase(const std::string& templatePath, const std::string& path,
                           std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::ifstream in(templatePath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return fail("the template database cannot be read");
    if (bytes.empty()) return fail("the template database \"" + templatePath + "\" is missing");

    // A failed write never leaves half a database, nor destroys the file that was there. The
    // new database is private to its user.
    std::string why;
    return platform::WriteFileAtomically(path, bytes, 0600, &why) || fail(why);
}

bool DatabaseFileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace formband
