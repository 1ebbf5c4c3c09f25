#include "core/records/attachment_store.h"

#include "core/records/zip_entry_reader.h"
#include "core/res/strings.h"
#include "core/storage/attachments.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/records.h"
#include "core/storage/session.h"
#include "core/tools/file_wipe.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vc {
namespace {

namespace fs = std::filesystem;

constexpr size_t kPiece = 1024 * 1024;

// Reads errno, so call it straight after the failing system call, before another call can change
// it.
std::string SystemError(const std::string& what, const std::string& path) {
    return what + " \"" + path + "\": " + std::strerror(errno);
}

// An open file descriptor, closed with the object.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now; false when the close reports an error (data not written).
    bool Close() {
        // The descriptor is given up before closing, so the destructor cannot close it a second
        // time, even when close reports an error. An object already closed counts as success.
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

void WriteAll(int fd, const char* data, size_t size, const std::string& path) {
    while (size > 0) {
        // write may accept fewer bytes than offered, so the loop moves on by what was taken. An
        // interrupted call is repeated; a result of 0 is treated as a failure, since repeating it
        // could loop forever.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error(SystemError("Cannot write the file", path));
        data += n;
        size -= static_cast<size_t>(n);
    }
}

// The blob handle of one column of one row, closed with the object.
class Blob {
public:
    Blob(sqlite3* db, const char* column, int64_t row, bool write) {
        if (sqlite3_blob_open(db, "main", "files", column, row, write ? 1 : 0, &blob_) !=
            SQLITE_OK) {
            // The destructor does not run when a constructor throws, so the handle is closed here.
            // The code and message are fetched first because closing may replace them.
            const int code = sqlite3_errcode(db);
            const std::string message = sqlite3_errmsg(db);
            sqlite3_blob_close(blob_);
            blob_ = nullptr;
            throw CppSQLite3Exception(code, message);
        }
        db_ = db;
    }
    ~Blob() {
        if (blob_) sqlite3_blob_close(blob_);
    }
    Blob(const Blob&) = delete;
    Blob& operator=(const Blob&) = delete;
    int Size() const { return sqlite3_blob_bytes(blob_); }
    void Write(const char* data, int size, int offset) {
        // Blob writes cannot change a blob's length, so the INSERT must have reserved room for
        // offset + size bytes.
        Check(sqlite3_blob_write(blob_, data, size, offset));
    }
    void Read(char* data, int size, int offset) {
        Check(sqlite3_blob_read(blob_, data, size, offset));
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) throw CppSQLite3Exception(rc, sqlite3_errmsg(db_));
    }
    sqlite3* db_ = nullptr;
    sqlite3_blob* blob_ = nullptr;
};

// Collects output in pieces of kPiece bytes and writes each into the blob.
class BlobWriter {
public:
    // Holds a reference, so the blob must outlive the writer. There is no flush on destruction:
    // the caller has to call Flush after the last Put.
    explicit BlobWriter(Blob& blob) : blob_(blob) { buffer_.reserve(kPiece); }
    void Put(const char* data, size_t size) {
        while (size > 0) {
            // With 700 KiB buffered and 600 KiB arriving, 324 KiB fill the piece, which is
            // written, and the remaining 276 KiB start the next one.
            const size_t take = std::min(size, kPiece - buffer_.size());
            buffer_.insert(buffer_.end(), data, data + take);
            data += take;
            size -= take;
            if (buffer_.size() == kPiece) Flush();
        }
    }
    void Flush() {
        if (buffer_.empty()) return;
        // Checked against the reserved length, which is an int, so the casts below cannot lose
        // digits.
        if (offset_ + buffer_.size() > static_cast<uint64_t>(blob_.Size()))
            throw std::logic_error("the stored text is longer than reckoned");
        blob_.Write(buffer_.data(), static_cast<int>(buffer_.size()), static_cast<int>(offset_));
        offset_ += buffer_.size();
        buffer_.clear();
    }
    // Includes bytes still in the buffer, so it equals what lies in the blob only after Flush.
    uint64_t Written() const { return offset_ + buffer_.size(); }

private:
    Blob& blob_;
    std::vector<char> buffer_;
    uint64_t offset_ = 0;
};

// Gathers small pieces into large writes.
class BufferedSink {
public:
    explicit BufferedSink(ByteSink sink) : sink_(std::move(sink)) { buffer_.reserve(kPiece); }
    void Put(const char* data, size_t size) {
        // What is buffered goes out first, which keeps the bytes in order when a large piece then
        // bypasses the buffer. With 1,000,000 bytes held, another 100,000 would pass 1,048,576, so
        // the old ones are sent and the new ones start the next buffer. The caller must Flush at
        // the end.
        if (buffer_.size() + size > kPiece) Flush();
        if (size >= kPiece)
            sink_(data, size);
        else
            buffer_.insert(buffer_.end(), data, data + size);
    }
    void Flush() {
        if (!buffer_.empty()) sink_(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

private:
    ByteSink sink_;
    std::vector<char> buffer_;
};

// Thrown inside the cipher stream to stop it when the user cancels.
struct Cancelled {};
// Thrown inside the cipher stream when the user keeps the file already in the folder.
struct KeptExisting {};

// A plain file name: no folders, not "." or "..", not empty.
bool IsPlainName(const std::string& name) {
    // The explicit length 3 keeps the NUL among the refused characters; without it the set would
    // end at the backslash.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// A new file for writing beside `target` (same folder), with the mode a new file gets there.
int OpenPartial(const std::string& target, std::string* partial) {
    *partial = (fs::path(target).parent_path() /
                ("." + fs::path(target).filename().string() + ".part-XXXXXX"))
                   .string();
    // mkstemp replaces the X's in place, so *partial then holds the real name. Using the target's
    // own folder keeps the later rename within one file system, as rename requires.
    const int fd = mkstemp(partial->data());
    if (fd < 0) throw std::runtime_error(SystemError("Cannot create a file in", target));
    // The mask can only be read by setting it, so it is put back at once. mkstemp makes the file
    // with mode 0600; with a mask of 022 the file ends up as 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    return fd;
}

// Writes the file through a partial name and renames it into place once complete.
class PartialFile {
public:
    explicit PartialFile(const std::string& target)
        : target_(target), fd_(OpenPartial(target, &partial_)) {}
    ~PartialFile() {
        // Runs on errors and on cancel as well, so an unfinished write leaves an existing target
        // as it was.
        if (!done_) std::remove(partial_.c_str());
    }
    void Write(const char* data, size_t size) { WriteAll(fd_.get(), data, size, target_); }
    void Commit() {
        // Data is flushed to disk and the descriptor closed before the rename, so a late write
        // error is seen while the target still has its old contents. The rename then replaces an
        // existing file in one step.
        if (::fsync(fd_.get()) != 0 || !fd_.Close())
            throw std::runtime_error(SystemError("Cannot write the file", target_));
        if (std::rename(partial_.c_str(), target_.c_str()) != 0)
            throw std::runtime_error(SystemError("Cannot write the file", target_));
        done_ = true;
    }

private:
    std::string target_;
    // Must stay declared before fd_: members are initialised in this order, and OpenPartial fills
    // this string while fd_ is being initialised.
    std::string partial_;
    Fd fd_;
    bool done_ = false;
};

bool Exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still counts as an existing file
    // and leads to the replace question.
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

PrivateTempFolder::PrivateTempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR means /tmp. mkdtemp writes the final name into path_ itself.
    path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/vaultcore-XXXXXX";
    if (::mkdtemp(path_.data()) == nullptr)  // mode 0700
        throw std::runtime_error(SystemError("Cannot create a temporary folder", path_));
}

PrivateTempFolder::~PrivateTempFolder() {
    std::error_code ignored;
    // Overwritten once, then removed (remove_all takes whatever the wipe could not).
    for (const auto& entry : fs::directory_iterator(path_, ignored))
        if (entry.is_regular_file(ignored)) WipeFileContents(entry.path().string(), 1);
    fs::remove_all(path_, ignored);
}

std::string FileSizeText(uint64_t bytes) {
    char text[64];
    if (bytes < 1024) {
        std::snprintf(text, sizeof text, LoadString(IDS_SIZE_BYTES).c_str(),
                      static_cast<int>(bytes));
        return text;
    }
    // 1536 bytes pass 1.5 to the KB text; 1,048,576 bytes make kb exactly 1024 and so pass 1.0 to
    // the MB text.
    const double kb = static_cast<double>(bytes) / 1024.0;
    if (kb < 1024)
        std::snprintf(text, sizeof text, LoadString(IDS_SIZE_KB).c_str(), kb);
    else
        std::snprintf(text, sizeof text, LoadString(IDS_SIZE_MB).c_str(), kb / 1024.0);
    return text;
}

namespace {

// PutAttachment on an open connection: in a transaction of its own, or (`ownTransaction`
// false) in the caller's. `name` and `storedPath` are what the row keeps of the file.
bool PutAttachmentOn(CppSQLite3DB& db, const CEncryption& master, bool ownTransaction, int objectId,
                     const std::string& path, const std::string& name,
                     const std::string& storedPath, const AttachmentProgress& progress,
                     StoredAttachment* stored) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        throw std::runtime_error(SystemError("Cannot read the file", path));
    const uint64_t size = static_cast<uint64_t>(st.st_size);

    // Step 1: the archive, in the private folder (a third of the work).
    PrivateTempFolder temp;
    const std::string archive = temp.Path() + "/archive.zip";
    const PackResult packed = PackFile(path, archive, [&](uint64_t read) {
        return !progress || progress(size ? 0.33 * static_cast<double>(read) / size : 0.33);
    });
    if (packed == PackResult::Cancelled) return false;
    if (packed == PackResult::Failed)
        throw std::runtime_error("Cannot read the file \"" + path + "\" into an archive.");
    const uint64_t archiveSize = fs::file_size(archive);

    // Step 2: one transaction: the row with room for the stored text, then the text itself.
    const std::string sizeText = master.EncryptString(FileSizeText(size));
    const std::string time = CurrentStoredTime();
    const std::string storedTime = master.EncryptString(time);
    const std::string kind = "1";
    const uint64_t length = master.StoredStreamLength(archiveSize);
    if (length > static_cast<uint64_t>(sqlite3_limit(db.Handle(), SQLITE_LIMIT_LENGTH, -1)))
        throw std::runtime_error("The file \"" + name +
                                 "\" is too large to be stored in the "
                                 "database.");
    // Cancel ends the work with the row rolled back and nothing stored.
    int64_t fileId = 0;
    try {
        auto write = [&] {
            // Every column is text, as readers expect. The stored text is reserved as a text of
            // zeros and filled in place, so the row is written without it ever being whole in
            // memory.
            const int64_t rowId = InsertFileRow(
                db, {objectId, master.EncryptString(name), master.EncryptString(storedPath),
                     static_cast<int64_t>(length), sizeText, storedTime, kind});
            {
                Blob value(db.Handle(), "value", rowId, true);
                BlobWriter writer(value);
                Fd in(::open(archive.c_str(), O_RDONLY | O_CLOEXEC));
                if (in.get() < 0) throw std::runtime_error(SystemError("Cannot read", archive));
                uint64_t read = 0;
                master.EncryptStream(
                    [&](char* buffer, size_t want) -> size_t {
                        ssize_t n;
                        do n = ::read(in.get(), buffer, want);
                        while (n < 0 && errno == EINTR);
                        if (n < 0) throw std::runtime_error(SystemError("Cannot read", archive));
                        read += static_cast<uint64_t>(n);
                        if (progress && archiveSize > 0 &&
                            !progress(0.33 + 0.62 * static_cast<double>(read) / archiveSize))
                            throw Cancelled{};
                        return static_cast<size_t>(n);
                    },
                    [&](const char* data, size_t n) { writer.Put(data, n); });
                writer.Flush();
                if (writer.Written() != length)
                    throw std::logic_error("the stored text is shorter than reckoned");
            }
            if (progress && !progress(0.97)) throw Cancelled{};
            return rowId;
        };
        fileId = ownTransaction ? InTransaction(db, write) : write();
    } catch (const Cancelled&) {
        return false;
    }
    if (stored) *stored = {fileId, name, FileSizeText(size), time};
    return true;
}

}  // namespace

bool PutAttachment(int objectId, const std::string& path, const AttachmentProgress& progress,
                   StoredAttachment* stored) {
    const SessionValues& session = Session();
    DbOperation op(session.databasePath, session.masterKey);
    return PutAttachmentOn(op.db, op.Master(), true, objectId, path,
                           fs::path(path).filename().string(), path, progress, stored);
}

void PutAttachmentData(CppSQLite3DB& db, const CEncryption& master, int objectId,
                       const std::string& name, const std::string& data) {
    // The archive's entry takes the file's name: one without folders, which cannot climb out.
    std::string entry = fs::path(name).filename().string();
    if (entry.empty() || entry == "." || entry == "..") entry = "attachment";
    PrivateTempFolder temp;
    const std::string path = temp.Path() + "/" + entry;
    {
        Fd out(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (out.get() < 0) throw std::runtime_error(SystemError("Cannot write", path));
        for (size_t done = 0; done < data.size();) {
            const ssize_t n = ::write(out.get(), data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw std::runtime_error(SystemError("Cannot write", path));
            done += static_cast<size_t>(n);
        }
    }
    PutAttachmentOn(db, master, false, objectId, path, name, name, nullptr, nullptr);
}

std::string GetAttachment(int64_t fileId, const std::string& folder, const ReplaceQuestion& replace,
                          const AttachmentProgress& progress) {
    const SessionValues& session = Session();
    DbOperation op(session.databasePath, session.masterKey);
    CppSQLite3DB& db = op.db;
    const CEncryption& master = op.Master();
    std::string name;
    bool archived = true;
    {
        const std::optional<FileHeader> header = ReadFileHeader(db, fileId);
        if (!header) throw std::runtime_error("The file is no longer in the database.");
        name = master.DecryptString(header->name);
        archived = header->kind != "0";
    }
    if (!IsPlainName(name))
        throw std::runtime_error("The stored file's name \"" + name +
                                 "\" names a place outside the chosen folder; nothing was "
                                 "written.");
    const std::string target = (fs::path(folder) / name).string();
    if (Exists(target) && !replace(name)) return "";

    try {
        // The stored text, read in pieces, deciphered into `sink`.
        const auto decipher = [&](const ByteSink& to) {
            BufferedSink buffered(to);
            const ByteSink sink = [&buffered](const char* data, size_t n) {
                buffered.Put(data, n);
            };
            Blob value(db.Handle(), "value", fileId, false);
            const int total = value.Size();
            int offset = 0;
            master.DecryptStream(
                [&](char* buffer, size_t want) -> size_t {
                    const int n = std::min(total - offset, static_cast<int>(want));
                    if (n <= 0) return 0;
                    value.Read(buffer, n, offset);
                    offset += n;
                    if (progress && !progress(static_cast<double>(offset) / total))
                        throw Cancelled{};
                    return static_cast<size_t>(n);
                },
                sink);
            buffered.Flush();
        };
        if (!archived) {
            PartialFile out(target);
            decipher([&](const char* data, size_t n) { out.Write(data, n); });
            out.Commit();
            return target;
        }
        // The archive is taken apart as it is deciphered, its one entry written straight
        // into the folder under the name the archive gives it.
        std::optional<PartialFile> out;
        std::string written;
        ZipEntryReader reader([&](const std::string& entry) -> ByteSink {
            if (!IsPlainName(entry))
                throw std::runtime_error("The stored file's name \"" + entry +
                                         "\" names a place outside the chosen folder; nothing "
                                         "was written.");
            written = (fs::path(folder) / entry).string();
            if (entry != name && Exists(written) && !replace(entry)) throw KeptExisting{};
            out.emplace(written);
            return [&out](const char* data, size_t n) { out->Write(data, n); };
        });
        decipher([&](const char* data, size_t n) { reader.Put(data, n); });
        reader.Finish();
        out->Commit();
        return written;
    } catch (const KeptExisting&) {
        return "";
    } catch (const Cancelled&) {
        return "";
    }
}

}  // namespace vc
