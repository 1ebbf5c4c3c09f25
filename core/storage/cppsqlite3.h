#pragma once
// The database access layer: a connection, a forward-only cursor and the error both throw.
// Every message reads "<CODE NAME>[<code>]: <detail>", the detail being the connection's error
// text or, where there is none, SQLite's own text for the code. Every value that is not a
// compile-time constant is bound to a "?" of the statement, never formatted into its text.
#include "core/storage/check_record.h"

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace vc {

class CppSQLite3Exception {
public:
    CppSQLite3Exception(int code, const std::string& detail);
    virtual ~CppSQLite3Exception() = default;
    CppSQLite3Exception(const CppSQLite3Exception&) = default;
    CppSQLite3Exception& operator=(const CppSQLite3Exception&) = default;

    int Code() const { return code_; }
    const std::string& Message() const { return message_; }
    // "SQLITE_ERROR", "SQLITE_NOTADB", "CPPSQLITE_ERROR", ...: every SQLite code, extended codes
    // by their primary code; "UNKNOWN_ERROR" only for a code that is not SQLite's.
    static const char* CodeName(int code);

private:
    int code_;
    std::string message_;
};

constexpr int kCppSQLiteError = 1000;

// One value bound to a "?" of a statement.
class SqlValue {
public:
    enum class Kind { Null, Integer, Real, Text };
    SqlValue(std::nullptr_t) {}
    SqlValue(int v) : kind_(Kind::Integer), int_(v) {}
    SqlValue(int64_t v) : kind_(Kind::Integer), int_(v) {}
    SqlValue(double v) : kind_(Kind::Real), real_(v) {}
    SqlValue(std::string v) : kind_(Kind::Text), text_(std::move(v)) {}
    SqlValue(const char* v) : kind_(Kind::Text), text_(v) {}

    Kind kind() const { return kind_; }
    int64_t integer() const { return int_; }
    double real() const { return real_; }
    const std::string& text() const { return text_; }

private:
    Kind kind_ = Kind::Null;
    int64_t int_ = 0;
    double real_ = 0;
    std::string text_;
};
using SqlParams = std::vector<SqlValue>;

class CppSQLite3Query {
public:
    CppSQLite3Query() = default;
    CppSQLite3Query(sqlite3* db, sqlite3_stmt* stmt, bool atEnd, bool ownStatement = true);
    CppSQLite3Query(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query& operator=(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query(const CppSQLite3Query&) = delete;
    CppSQLite3Query& operator=(const CppSQLite3Query&) = delete;
    virtual ~CppSQLite3Query();

    bool AtEnd() const;
    void Next();
    void Finish();
    int ColumnCount() const;
    int ColumnIndex(const char* name) const;
    int ColumnType(int index) const;
    // The column's text, or nullptr for NULL (also when the cursor is at end).
    const char* Text(int index) const;
    const char* Text(const char* name) const;
    int GetInt(int index, int nullValue = 0) const;
    int GetInt(const char* name, int nullValue = 0) const;
    int64_t GetInt64(int index, int64_t nullValue = 0) const;
    std::string GetText(int index, const std::string& nullValue = "") const;
    std::string GetText(const char* name, const std::string& nullValue = "") const;
    bool IsNull(const char* name) const;

private:
    void CheckStatement() const;
    void CheckIndex(int index) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    bool atEnd_ = true;
    int columns_ = 0;
    bool ownStatement_ = false;
};

class CppSQLite3DB;

// A statement prepared once on an open connection and run many times with new values: the
// writes of one operation that repeat for each item. It must end before its connection.
class CppSQLite3Statement {
public:
    CppSQLite3Statement(CppSQLite3DB& db, const std::string& sql);
    ~CppSQLite3Statement();
    CppSQLite3Statement(const CppSQLite3Statement&) = delete;
    CppSQLite3Statement& operator=(const CppSQLite3Statement&) = delete;

    // Runs the statement with its "?" bound to `params` in order; returns the change count.
    int Execute(const SqlParams& params);
    // Runs a query with `params`; the cursor is valid until the statement runs again.
    CppSQLite3Query Query(const SqlParams& params);

private:
    void Bind(const SqlParams& params);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

class CppSQLite3DB {
public:
    CppSQLite3DB() = default;
    virtual ~CppSQLite3DB();
    CppSQLite3DB(const CppSQLite3DB&) = delete;
    CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;

    // Opens an existing file read-write; never creates one (a missing path is code 14).
    void Open(const std::string& path);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }

    // Runs the whole text (several statements allowed); returns SQLite's change count.
    int Execute(const std::string& sql);
    // One statement with its "?" bound in order; returns the change count.
    int Execute(const std::string& sql, const SqlParams& params);
    CppSQLite3Query Query(const std::string& sql);
    CppSQLite3Query Query(const std::string& sql, const SqlParams& params);
    // First column of the first row as atoi reads it; no row: "Invalid scalar query".
    int QueryInt(const std::string& sql);
    int QueryInt(const std::string& sql, const SqlParams& params);
    int64_t LastInsertId() const;
    void SetBusyTimeout(int milliseconds) { busyTimeoutMs_ = milliseconds; }
    sqlite3* Handle() const { return db_; }

private:
    void CheckDB() const;

    sqlite3* db_ = nullptr;
    int busyTimeoutMs_ = 60000;
    // The file and its state at Open: Close carries a record of a whole check over this
    // connection's own writes (see check_record.h).
    std::string path_;
    std::optional<FileStamp> openedAs_;
};

// Runs `work` inside one immediate transaction on `db` and returns what it returns: committed
// when it returns, rolled back when it throws, and whatever it threw goes on.
template <class Work>
auto InTransaction(CppSQLite3DB& db, Work&& work) -> decltype(work()) {
    db.Execute("BEGIN IMMEDIATE;");
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            db.Execute("COMMIT;");
        } else {
            auto result = work();
            db.Execute("COMMIT;");
            return result;
        }
    } catch (...) {
        try {
            db.Execute("ROLLBACK;");
        } catch (const CppSQLite3Exception&) {
            // Closing the connection rolls back whatever is left.
        }
        throw;
    }
}

// The prefixes of the database error (prefix + exception message + suffix: DatabaseError,
// storage_error.h):
constexpr const char* kDbErrorPrefix = "Database error \xE2\x84\x96 ";  // "Database error № "
constexpr const char* kErrorNoPrefix = "ERROR \xE2\x84\x96 ";           // "ERROR № "
constexpr const char* kErrorNPrefix = "ERROR N ";

}  // namespace vc
