// An attached file as it comes back out of a database: the stored archive (a damaged or crafted
// zip: several entries, names that climb out of the folder, lengths that lie, a wrong CRC), or
// the stored text itself, written back out by GetAttachment into a folder of its own; and the
// same archive taken apart by UnpackArchive. Whatever the bytes, the work ends with a file
// inside the folder or an error, and nothing outside the folder is written.
//
// Input: one byte of flags (bit 0: the rest is the stored text as it is, else an archive the
// target enciphers as PutAttachment stores one; bit 1: stored as a plain file, not archived),
// then the bytes.
#include "core/records/attachment_store.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "core/storage/template_database.h"
#include "tests/fuzz/fuzz_home.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

int64_t fileId = -1;
// The target's logon to the database LLVMFuzzerInitialize makes.
vc::SessionValues session;

// The folder the file is written to, inside a folder that must stay empty but for it.
std::string Outer() {
    return fuzzing::FuzzHome() + "/out";
}
std::string Inner() {
    return Outer() + "/folder";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string& home = fuzzing::FuzzHome();
    const std::string database = home + "/vault.spm";
    if (!vc::CopyTemplateDatabase(database)) std::abort();
    session.databasePath = database;
    session.masterKey = vc::schema::kInitialAdminPassword;
    session.userId = 1;
    const int record = vc::CreateNewObject(session, 5, 1);
    const std::string sample = home + "/sample.txt";
    fuzzing::WriteBytes(sample, reinterpret_cast<const uint8_t*>("sample"), 6);
    vc::StoredAttachment stored;
    if (record <= 0 || !vc::PutAttachment(session, record, sample, nullptr, &stored)) std::abort();
    fileId = stored.fileId;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return -1;
    const bool raw = data[0] & 1;
    const bool archived = !(data[0] & 2);
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    {
        vc::DbOperation op(session.databasePath, session.masterKey);
        std::string stored;
        if (raw) {
            stored = bytes;
        } else {
            size_t read = 0;
            op.Master().EncryptStream(
                [&](char* buffer, size_t want) {
                    const size_t n = std::min(want, bytes.size() - read);
                    std::memcpy(buffer, bytes.data() + read, n);
                    read += n;
                    return n;
                },
                [&](const char* piece, size_t n) { stored.append(piece, n); });
        }
        op.db.Execute("UPDATE files SET value = ?, custom_3 = ? WHERE file_id = ?;",
                      {stored, std::string(archived ? "1" : "0"), fileId});
    }

    std::error_code ignored;
    fs::remove_all(Outer(), ignored);
    fs::create_directories(Inner());
    try {
        vc::GetAttachment(
            session, fileId, Inner(), [](const std::string&) { return true; }, nullptr);
    } catch (const std::runtime_error&) {
    } catch (const vc::CppSQLite3Exception&) {
    }
    // What UnpackArchive makes of the same bytes (it removes the archive it is given).
    const std::string archive = Outer() + "/archive.zip";
    fuzzing::WriteBytes(archive, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    vc::UnpackArchive(archive, Inner());
    for (const auto& entry : fs::directory_iterator(Outer()))
        if (entry.path() != Inner()) __builtin_trap();  // written outside the folder
    return 0;
}
