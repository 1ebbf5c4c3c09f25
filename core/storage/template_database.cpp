#include "core/storage/template_database.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace vc {

// Defined in the source that make_template_db generates (library vc_template_data).
extern const unsigned char kTemplateDatabaseBytes[];
extern const std::size_t kTemplateDatabaseSize;

std::string_view TemplateDatabaseBytes() {
    return {reinterpret_cast<const char*>(kTemplateDatabaseBytes), kTemplateDatabaseSize};
}

namespace {

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

bool CreateDatabaseFromTemplate(const std::string& path, std::string* error) {
    if (path.empty()) return Fail(error, "No database path given.");
    // O_EXCL with O_CREAT also refuses a symbolic link, even a dangling one. The file holds a
    // password database, so only its owner may read it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return Fail(error, "The file \"" + path + "\" already exists.");
        return Fail(error, "Cannot create \"" + path + "\": " + std::strerror(errno));
    }
    const std::string_view bytes = TemplateDatabaseBytes();
    size_t written = 0;
    int failure = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = errno;
            break;
        }
        written += static_cast<size_t>(n);
    }
    if (!failure && ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && !failure) failure = errno;
    if (failure) {
        // The file is ours (O_EXCL): a half-written database must not be left behind.
        ::unlink(path.c_str());
        return Fail(error, "Cannot write \"" + path + "\": " + std::strerror(failure));
    }
    return true;
}

}  // namespace vc
