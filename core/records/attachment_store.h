#pragma once
// core/records/ is domain code: attached files, full names, folders. It uses core/storage and
// core/tools.
//
// Attached files: storing a file in a record's `files` row and writing it back out, streamed,
// so that a file of any size the database can hold passes through a few fixed-size buffers and
// never whole through memory.
//
// The stored value is the enciphered text of the file's zip archive (EncryptFile's format:
// base64 with line feeds, enciphered, base64 again), written piece by piece into the row. The
// plaintext archive is made in a private temporary folder (mode 0700, its files 0600) and is
// overwritten and removed whatever way the work ends. Getting a file back unpacks the archive as
// it is deciphered, straight into a temporary name in the chosen folder, and gives the file its
// name only when it is complete and checked; entry names that would leave the folder are
// refused.
//
// Database errors are thrown as CppSQLite3Exception, file errors as std::runtime_error (with a
// message for the user); a cancelled step leaves nothing behind (no row, no file).
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vc {

// Told the fraction of the work done (0 to 1) now and then; false cancels.
using AttachmentProgress = std::function<bool(double done)>;

// A folder only this user can enter, removed with everything in it (each file overwritten
// first) when the object goes.
class PrivateTempFolder {
public:
    PrivateTempFolder();  // throws std::runtime_error when it cannot be made
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// "%d byte", "%.1f Kb" or "%.1f Mb" of a size.
std::string FileSizeText(uint64_t bytes);

struct StoredAttachment {
    int64_t fileId = -1;
    std::string name;        // the file's name, without folders
    std::string sizeText;    // as FileSizeText gives it
    std::string storedTime;  // UTC, "%m/%d/%Y %H:%M:%S"
};

// Stores the file at `path` as an attachment of the record, with the current master key, in
// one transaction. False when cancelled (nothing stored).
bool PutAttachment(int objectId, const std::string& path, const AttachmentProgress& progress,
                   StoredAttachment* stored);

// Stores `data` as an attachment named `name` of the record, on the caller's connection and
// within its transaction (the archive is made in a private temporary folder).
void PutAttachmentData(CppSQLite3DB& db, const CEncryption& master, int objectId,
                       const std::string& name, const std::string& data);

// Asked before a file in the target folder is replaced; false keeps it (and ends the get).
using ReplaceQuestion = std::function<bool(const std::string& name)>;

// Writes the attachment `fileId` into `folder`. Returns the path written, or "" when cancelled
// or when the user kept an existing file.
std::string GetAttachment(int64_t fileId, const std::string& folder, const ReplaceQuestion& replace,
                          const AttachmentProgress& progress);

}  // namespace vc
