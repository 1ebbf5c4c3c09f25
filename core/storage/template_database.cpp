/*
 * Makes new database files out of the embedded template bytes. The three creating functions build
 * on each other: the first copies the bytes and, where settings differ from the compiled ones,
 * enciphers the values again; the second moves the Administrator to a file key; the third replaces
 * the initial password. Each level starts only after the level below has succeeded and opens the
 * file afresh by its path. The level that fails after the file exists removes it, so a caller sees
 * either a finished file or none, with the reason in the optional `error` text.
 */
#include "core/storage/template_database.h"

#include "core/storage/cipher_constants.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/key_move.h"
#include "core/storage/password_change.h"
#include "core/storage/schema.h"
#include "core/storage/user_keys.h"
#include "platform/os/secret_string.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace vc {

// Defined in the source that make_template_db generates (library vc_template_data).
extern const unsigned char kTemplateDatabaseBytes[];
// The array above is declared without a length, so sizeof cannot be used on it here; this constant
// is the only source of its size.
extern const std::size_t kTemplateDatabaseSize;

// The view points at static data and stays valid for the whole run. An SQLite file contains zero
// bytes, so use the view's size and never treat data() as a C string.
std::string_view TemplateDatabaseBytes() {
    return {reinterpret_cast<const char*>(kTemplateDatabaseBytes), kTemplateDatabaseSize};
}

namespace {

// Returns false so that a caller can set the reason and leave in one `return Fail(...)`. A null
// `error` drops the text.
bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// The template's values under the built-in key: each table and column, and which rows.
struct PlainColumn {
    // Table and column names cannot be bound as SQL parameters, so these three texts are pasted
    // into the statements. They must therefore stay constants of this table.
    const char* table;
    const char* column;
    // An SQL condition added to the WHERE clause; "1" is true for each row and so selects the
    // whole column.
    const char* rows;
};
// A template column enciphered under the built-in key needs an entry here. Without one its values
// would stay under the compiled key when a setting overrides it, and the new file could not be
// read. For object_data the condition picks only values of fields with is_encrypted = 0, because
// the others are not under this key.
constexpr PlainColumn kPlainColumns[] = {
    {"template", "name", "1"},
    {"field", "name", "1"},
    {"folder", "name", "1"},
    {"param", "value", "1"},
    {"user", "name", "1"},
    {"user", "custom_2", "1"},
    {"object_data", "value", "field_id IN (SELECT field_id FROM field WHERE is_encrypted = 0)"},
};

// The template is enciphered with the compiled built-in key and check phrase. When a setting
// overrides either, the new file's values are enciphered again under the settings in force,
// so that the file opens under them. Throws CppSQLite3Exception.
void EncipherUnderSettings(const std::string& path) {
    // `compiled` reads what the template holds and `current` writes it back. `initialAdmin` serves
    // only the check string, which depends on the Administrator's password and not on the built-in
    // key.
    CEncryption compiled;
    compiled.SetKey(kBuiltInKeyDefault);
    CEncryption current;
    current.SetKey(BuiltInKey());
    CEncryption initialAdmin;
    initialAdmin.SetKey(schema::kInitialAdminPassword);

    CppSQLite3DB db;
    db.Open(path);
    // One transaction covers the values and the check string, so they cannot end up under
    // different settings.
    db.Execute("BEGIN IMMEDIATE");
    try {
        // With only the check phrase overridden, the stored values are already under the right key
        // and just the check string below is rewritten.
        if (BuiltInKey() != kBuiltInKeyDefault) {
            for (const PlainColumn& c : kPlainColumns) {
                const std::string table = c.table, column = c.column;
                // The rows are read completely before the first UPDATE, so the query is not
                // walking a table while its rows change. NULL values are skipped and remain NULL.
                std::vector<std::pair<int64_t, std::string>> values;
                for (auto q = db.Query("SELECT rowid, " + column + " FROM \"" + table +
                                       "\" WHERE " + column + " IS NOT NULL AND " + c.rows);
                     !q.AtEnd(); q.Next())
                    values.emplace_back(q.GetInt64(0), q.GetText(1));
                for (const auto& [row, stored] : values)
                    db.Execute("UPDATE \"" + table + "\" SET " + column + " = ? WHERE rowid = ?",
                               {current.EncryptString(compiled.DecryptString(stored)), row});
            }
        }
        db.Execute("UPDATE user SET check_string = ? WHERE user_id = ?",
                   {initialAdmin.EncryptString(CheckPhrase()), schema::AdminUser().id});
        db.Execute("COMMIT");
    } catch (...) {
        // A failing ROLLBACK is swallowed here so that the `throw` below passes on the first
        // error, which is the one that explains the failure.
        try {
            db.Execute("ROLLBACK");
        } catch (const CppSQLite3Exception&) {
            // The file is removed by the caller anyway.
        }
        throw;
    }
    db.Close();
}

}  // namespace

// Creates the file exclusively, writes, syncs and closes it, and only then lets SQLite open it for
// the settings. Failures up to the open leave the path untouched; later ones unlink it.
bool CopyTemplateDatabase(const std::string& path, std::string* error) {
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
    // write() may take fewer bytes than offered, so the loop goes on from `written`: of 10000
    // bytes, a first call taking 4096 leaves 5904 for the next. An interrupted call wrote nothing
    // and is repeated.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = errno;
            break;
        }
        written += static_cast<size_t>(n);
    }
    // The first failure is the one reported. fsync is skipped after a failed write, while close
    // always runs to release the descriptor and its error counts only if nothing failed before.
    if (!failure && ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && !failure) failure = errno;
    if (failure) {
        // The file is ours (O_EXCL): a half-written database must not be left behind.
        ::unlink(path.c_str());
        return Fail(error, "Cannot write \"" + path + "\": " + std::strerror(failure));
    }
    if (BuiltInKey() == kBuiltInKeyDefault && CheckPhrase() == kCheckPhraseDefault) return true;
    try {
        EncipherUnderSettings(path);
    } catch (const CppSQLite3Exception& e) {
        ::unlink(path.c_str());
        return Fail(error, "Cannot encipher \"" + path +
                               "\" under the built-in key and check "
                               "phrase settings: " +
                               e.Message());
    }
    return true;
}

// An existing path already fails in CopyTemplateDatabase, so the unlink calls below can only hit
// the file created by this call.
bool CreateProtectedDatabase(const std::string& path, std::string* error, std::string* fileKey) {
    if (!CopyTemplateDatabase(path, error)) return false;
    try {
        // Declared inside the try block, so the connection object is destroyed before a handler
        // unlinks the file.
        CppSQLite3DB db;
        db.Open(path);
        const std::string password = schema::kInitialAdminPassword;
        std::string key = MoveUserToFileKey(db, schema::AdminUser().id, password, &password);
        if (fileKey) *fileKey = std::move(key);
        return true;
    } catch (const std::exception& e) {
        ::unlink(path.c_str());
        return Fail(error, "Cannot protect \"" + path + "\" with a key of its own: " + e.what());
    } catch (const CppSQLite3Exception& e) {
        ::unlink(path.c_str());
        return Fail(error, "Cannot protect \"" + path + "\" with a key of its own: " + e.Message());
    }
}

// The empty password is refused before any file is created, so that failure leaves nothing to
// remove.
bool CreateDatabaseWithPassword(const std::string& path, const std::string& adminPassword,
                                std::string* error) {
    if (adminPassword.empty()) return Fail(error, "The Administrator needs a password.");
    if (!CreateProtectedDatabase(path, error)) return false;
    try {
        CppSQLite3DB db;
        db.Open(path);
        std::string key = ChangePassword(db, schema::AdminUser().id, schema::kInitialAdminPassword,
                                         adminPassword);
        // ChangePassword returns a key that nobody needs here, so the text is wiped before its
        // memory is released.
        platform::WipeString(key);
        return true;
    } catch (const std::exception& e) {
        ::unlink(path.c_str());
        return Fail(error, "Cannot give the Administrator of \"" + path +
                               "\" the new password: " + e.what());
    } catch (const CppSQLite3Exception& e) {
        ::unlink(path.c_str());
        return Fail(error, "Cannot give the Administrator of \"" + path +
                               "\" the new password: " + e.Message());
    }
}

}  // namespace vc
