// One-entry zip archives of attached files (PackFileToTemp, UnpackArchive; see encryption.h).
#include "core/storage/encryption.h"

#include <unzip.h>
#include <zip.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace vc {
namespace {

namespace fs = std::filesystem;

constexpr size_t kChunk = 64 * 1024;

std::string TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

// The entry's path below the destination folder, or an empty path when the stored name is
// absolute or climbs out of the folder (such entries are skipped).
fs::path SafeEntryPath(const std::string& name) {
    if (name.empty() || name.front() == '/') return {};
    fs::path relative;
    // The name is rebuilt piece by piece: "a/./b" becomes a/b, and "dir/" becomes dir because its
    // last piece is empty. A ".." rejects the whole name, even in "a/../b". A name such as "./"
    // leaves an empty path, which the caller skips as well.
    for (const auto& part : fs::path(name)) {
        const std::string piece = part.string();
        if (piece == "..") return {};
        if (piece.empty() || piece == ".") continue;
        relative /= part;
    }
    return relative;
}

PackResult CopyIntoZip(zipFile zip, const std::string& sourcePath,
                       const std::function<bool(uint64_t)>& progress) {
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) return PackResult::Failed;
    std::vector<char> buffer(kChunk);
    uint64_t read = 0;
    // A file of 150000 bytes is read as 65536, 65536 and 18928: the short last read ends the loop,
    // but gcount() still gives its bytes. progress gets the running totals 65536, 131072 and
    // 150000; an empty file gives one call with 0.
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize got = in.gcount();
        if (got > 0 &&
            zipWriteInFileInZip(zip, buffer.data(), static_cast<unsigned>(got)) != ZIP_OK)
            return PackResult::Failed;
        read += static_cast<uint64_t>(got);
        if (progress && !progress(read)) return PackResult::Cancelled;
    }
    // Reaching the end sets the fail bit too, so only bad() tells a read error from a normal end.
    return in.bad() ? PackResult::Failed : PackResult::Packed;
}

void ExtractCurrent(unzFile unz, const fs::path& target) {
    if (unzOpenCurrentFile(unz) != UNZ_OK) return;
    std::error_code ignored;
    fs::create_directories(target.parent_path(), ignored);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    std::vector<char> buffer(kChunk);
    int got;
    // unzReadCurrentFile gives 0 at the end of the entry and a negative value on an error; either
    // ends the loop.
    while (out &&
           (got = unzReadCurrentFile(unz, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
        out.write(buffer.data(), got);
    unzCloseCurrentFile(unz);
}

}  // namespace

// After a failed or cancelled copy, what was written stays at archivePath; removing it is left to
// the caller, as PackFileToTemp does.
PackResult PackFile(const std::string& sourcePath, const std::string& archivePath,
                    const std::function<bool(uint64_t read)>& progress) {
    if (!fs::is_regular_file(sourcePath)) return PackResult::Failed;
    zipFile zip = zipOpen64(archivePath.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) return PackResult::Failed;
    const std::string entry = fs::path(sourcePath).filename().string();
    zip_fileinfo info{};
    PackResult result = PackResult::Failed;
    if (zipOpenNewFileInZip64(zip, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                              Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1) == ZIP_OK) {
        result = CopyIntoZip(zip, sourcePath, progress);
        // A failed close turns only Packed into Failed, so a cancelled copy still reports
        // Cancelled.
        if (zipCloseFileInZip(zip) != ZIP_OK && result == PackResult::Packed)
            result = PackResult::Failed;
    }
    if (zipClose(zip, nullptr) != ZIP_OK && result == PackResult::Packed)
        result = PackResult::Failed;
    return result;
}

std::string PackFileToTemp(const std::string& sourcePath) {
    if (!fs::is_regular_file(sourcePath)) return "";
    std::string path = TempFolder() + "/AESXXXXXX";
    // mkstemp replaces the X letters within path and creates the file, which reserves the name.
    // PackFile opens it again by that name, so the descriptor can be closed at once.
    const int fd = mkstemp(path.data());
    if (fd < 0) return "";
    close(fd);
    // A source that could not be read must not pass for a packed file.
    if (PackFile(sourcePath, path, nullptr) != PackResult::Packed) {
        std::remove(path.c_str());
        return "";
    }
    return path;
}

bool UnpackArchive(const std::string& archivePath, const std::string& destFolder) {
    unzFile unz = unzOpen64(archivePath.c_str());
    if (unz) {
        for (int rc = unzGoToFirstFile(unz); rc == UNZ_OK; rc = unzGoToNextFile(unz)) {
            unz_file_info64 info{};
            // The name buffer is zeroed and offered one byte short, so a name that fills it still
            // ends in a zero.
            char name[4096] = {};
            if (unzGetCurrentFileInfo64(unz, &info, name, sizeof(name) - 1, nullptr, 0, nullptr,
                                        0) != UNZ_OK)
                continue;
            const std::string stored = name;
            const fs::path relative = SafeEntryPath(stored);
            if (relative.empty()) continue;
            const fs::path target = fs::path(destFolder) / relative;
            // back() needs a non-empty name, which the check of relative above ensures.
            if (stored.back() == '/') {
                std::error_code ignored;
                fs::create_directories(target, ignored);
                continue;
            }
            ExtractCurrent(unz, target);
        }
        unzClose(unz);
    }
    // The call uses the archive up: it is removed whether or not its entries could be read, and
    // only after unzClose.
    std::remove(archivePath.c_str());
    return true;
}

}  // namespace vc
