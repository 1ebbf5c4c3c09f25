/*
 * Wraps SQLite's C interface so that failed calls become CppSQLite3Exception and statement handles
 * are released by destructors. A query on the connection is prepared, bound, stepped once and
 * handed to a cursor that owns the statement, whereas a CppSQLite3Statement keeps its handle and
 * lends it to cursors that only reset it. Because the first step comes before the cursor is
 * returned, a new cursor already stands on its first row or at its end. The connection stamps its
 * file when it opens and, if rows were changed, passes that stamp on after closing so that the
 * record of whole files can follow.
 */
#include "core/storage/cppsqlite3.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace vc {
namespace {

// Details for errors found by this wrapper itself; they go out with kCppSQLiteError, for which
// SQLite has no text.
constexpr const char* kNotOpen = "Database not open";
constexpr const char* kNullStatement = "Null Virtual Machine pointer";
constexpr const char* kBadIndex = "Invalid field index requested";
constexpr const char* kBadName = "Invalid field name requested";
constexpr const char* kBadScalar = "Invalid scalar query";
constexpr const char* kSeveralStatements = "Only one statement may take parameters";

// The text belongs to the connection and a later call may replace it, so it is copied at once.
std::string ErrorText(sqlite3* db) {
    const char* text = db ? sqlite3_errmsg(db) : nullptr;
    return text ? text : "";
}

// True when `tail` holds nothing but blanks and statement separators.
bool IsBlankTail(const char* tail) {
    // A null tail counts as blank. " ; " passes, while "; SELECT 1" stops at the S and a trailing
    // "-- note" at its first dash.
    for (; tail && *tail; ++tail) {
        const unsigned char c = static_cast<unsigned char>(*tail);
        if (c != ';' && c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    }
    return true;
}

// Prepares one statement; a prepare failure carries the connection's error text ("no such
// table: param"), which names the cause.
sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql, const char** tail = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    // The length passed includes the terminating zero, which lets SQLite read the text without
    // copying it first.
    const int rc =
        sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()) + 1, &stmt, tail);
    if (rc != SQLITE_OK) {
        std::string detail = ErrorText(db);
        sqlite3_finalize(stmt);
        throw CppSQLite3Exception(rc, detail);
    }
    // Text of only blanks or comments prepares without error to a null statement; stepping that in
    // FirstStep ends in SQLITE_MISUSE.
    return stmt;
}

// Prepares the single statement of `sql`.
sqlite3_stmt* PrepareOne(sqlite3* db, const std::string& sql) {
    const char* tail = nullptr;
    sqlite3_stmt* stmt = Prepare(db, sql, &tail);
    // SQLite compiles only the first statement and points `tail` behind it. For "DELETE FROM a;
    // DELETE FROM b" the tail is " DELETE FROM b"; without this test the second statement would
    // silently not run.
    if (!IsBlankTail(tail)) {
        sqlite3_finalize(stmt);
        throw CppSQLite3Exception(kCppSQLiteError, kSeveralStatements);
    }
    return stmt;
}

// Binds `params` to the statement's "?" in order; the error the binding met, or SQLITE_OK.
int BindAll(sqlite3_stmt* stmt, const SqlParams& params) {
    // The count must match exactly: SQLite treats an unbound "?" as NULL, so a forgotten value
    // would otherwise go unnoticed.
    if (sqlite3_bind_parameter_count(stmt) != static_cast<int>(params.size())) return SQLITE_RANGE;
    for (size_t i = 0; i < params.size(); ++i) {
        const SqlValue& v = params[i];
        // SQLite numbers its parameters from 1, so params[0] goes to slot 1.
        const int slot = static_cast<int>(i) + 1;
        int rc = SQLITE_OK;
        switch (v.kind()) {
            case SqlValue::Kind::Null:
                rc = sqlite3_bind_null(stmt, slot);
                break;
            case SqlValue::Kind::Integer:
                rc = sqlite3_bind_int64(stmt, slot, v.integer());
                break;
            case SqlValue::Kind::Real:
                rc = sqlite3_bind_double(stmt, slot, v.real());
                break;
            case SqlValue::Kind::Text:
                // SQLITE_TRANSIENT makes SQLite copy the bytes, because a cursor may go on
                // stepping after `params` is gone. The explicit size also binds text that contains
                // zero bytes in full.
                rc = sqlite3_bind_text(stmt, slot, v.text().data(),
                                       static_cast<int>(v.text().size()), SQLITE_TRANSIENT);
                break;
        }
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

// Prepares the single statement of `sql` and binds `params` to its "?" in order.
sqlite3_stmt* PrepareBound(sqlite3* db, const std::string& sql, const SqlParams& params) {
    sqlite3_stmt* stmt = PrepareOne(db, sql);
    const int rc = BindAll(stmt, params);
    if (rc != SQLITE_OK) {
        // BindAll reports a wrong count without SQLite having failed, so the connection's message
        // could belong to some earlier call; the general text of the code is used instead.
        std::string detail = rc == SQLITE_RANGE ? sqlite3_errstr(rc) : ErrorText(db);
        sqlite3_finalize(stmt);
        throw CppSQLite3Exception(rc, detail);
    }
    return stmt;
}

// Steps a fresh statement once and wraps it in a cursor; a failed step finalizes it and
// throws the finalize code with the connection's error text.
CppSQLite3Query FirstStep(sqlite3* db, sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return CppSQLite3Query(db, stmt, true);
    if (rc == SQLITE_ROW) return CppSQLite3Query(db, stmt, false);
    // Finalize normally repeats the code of the failed step; `rc` stands in when it reports
    // SQLITE_OK, as it does for a null statement.
    const int code = sqlite3_finalize(stmt);
    throw CppSQLite3Exception(code != SQLITE_OK ? code : rc, ErrorText(db));
}

// Takes the cursor by value, so the statement is released when the call is over, even when it
// throws. No row is an error, but a NULL in the first column reads as 0, and text is read up to
// its first non-digit: "12abc" gives 12.
int ScalarOf(CppSQLite3Query query) {
    if (query.AtEnd() || query.ColumnCount() < 1)
        throw CppSQLite3Exception(kCppSQLiteError, kBadScalar);
    const char* text = query.Text(0);
    return std::atoi(text ? text : "");
}

}  // namespace

// --- CppSQLite3Exception -------------------------------------------------------------------

CppSQLite3Exception::CppSQLite3Exception(int code, const std::string& detail) : code_(code) {
    // Every SQLite code has a text of SQLite's own; no message goes out with an empty detail.
    const char* shown =
        !detail.empty() || code == kCppSQLiteError ? detail.c_str() : sqlite3_errstr(code);
    // Code 5 with "database is locked" becomes "SQLITE_BUSY[5]: database is locked". The buffer
    // comes from SQLite's allocator and must go back through sqlite3_free; it is null when memory
    // runs out, which leaves the message empty.
    char* text = sqlite3_mprintf("%s[%d]: %s", CodeName(code), code, shown);
    message_ = text ? text : "";
    sqlite3_free(text);
}

// The wrapper's own code is compared whole before the mask is applied, as its low byte could be
// taken for an SQLite code. An extended code such as 787 (a foreign key violation) masks to 19 and
// is named SQLITE_CONSTRAINT.
const char* CppSQLite3Exception::CodeName(int code) {
    if (code == kCppSQLiteError) return "CPPSQLITE_ERROR";
    // An extended code (SQLITE_IOERR_WRITE, ...) is named by its primary code in its low byte.
    switch (code & 0xff) {
        case SQLITE_OK:
            return "SQLITE_OK";
        case SQLITE_ERROR:
            return "SQLITE_ERROR";
        case SQLITE_INTERNAL:
            return "SQLITE_INTERNAL";
        case SQLITE_PERM:
            return "SQLITE_PERM";
        case SQLITE_ABORT:
            return "SQLITE_ABORT";
        case SQLITE_BUSY:
            return "SQLITE_BUSY";
        case SQLITE_LOCKED:
            return "SQLITE_LOCKED";
        case SQLITE_NOMEM:
            return "SQLITE_NOMEM";
        case SQLITE_READONLY:
            return "SQLITE_READONLY";
        case SQLITE_INTERRUPT:
            return "SQLITE_INTERRUPT";
        case SQLITE_IOERR:
            return "SQLITE_IOERR";
        case SQLITE_CORRUPT:
            return "SQLITE_CORRUPT";
        case SQLITE_NOTFOUND:
            return "SQLITE_NOTFOUND";
        case SQLITE_FULL:
            return "SQLITE_FULL";
        case SQLITE_CANTOPEN:
            return "SQLITE_CANTOPEN";
        case SQLITE_PROTOCOL:
            return "SQLITE_PROTOCOL";
        case SQLITE_EMPTY:
            return "SQLITE_EMPTY";
        case SQLITE_SCHEMA:
            return "SQLITE_SCHEMA";
        case SQLITE_TOOBIG:
            return "SQLITE_TOOBIG";
        case SQLITE_CONSTRAINT:
            return "SQLITE_CONSTRAINT";
        case SQLITE_MISMATCH:
            return "SQLITE_MISMATCH";
        case SQLITE_MISUSE:
            return "SQLITE_MISUSE";
        case SQLITE_NOLFS:
            return "SQLITE_NOLFS";
        case SQLITE_AUTH:
            return "SQLITE_AUTH";
        case SQLITE_FORMAT:
            return "SQLITE_FORMAT";
        case SQLITE_RANGE:
            return "SQLITE_RANGE";
        case SQLITE_NOTADB:
            return "SQLITE_NOTADB";
        case SQLITE_NOTICE:
            return "SQLITE_NOTICE";
        case SQLITE_WARNING:
            return "SQLITE_WARNING";
        case SQLITE_ROW:
            return "SQLITE_ROW";
        case SQLITE_DONE:
            return "SQLITE_DONE";
        default:
            return "UNKNOWN_ERROR";
    }
}

// --- CppSQLite3Query -----------------------------------------------------------------------

CppSQLite3Query::CppSQLite3Query(sqlite3* db, sqlite3_stmt* stmt, bool atEnd, bool ownStatement)
    : db_(db),
      stmt_(stmt),
      atEnd_(atEnd),
      columns_(stmt ? sqlite3_column_count(stmt) : 0),
      ownStatement_(ownStatement) {}

// The source is left without a statement, so its destructor releases nothing and a later read from
// it throws.
CppSQLite3Query::CppSQLite3Query(CppSQLite3Query&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      stmt_(std::exchange(other.stmt_, nullptr)),
      atEnd_(std::exchange(other.atEnd_, true)),
      columns_(std::exchange(other.columns_, 0)),
      ownStatement_(std::exchange(other.ownStatement_, false)) {}

// Releases the statement held so far before taking over the other one; moving onto itself is
// caught first, since it would finalize the very statement to be kept. An error from that release
// is dropped because the operator is noexcept.
CppSQLite3Query& CppSQLite3Query::operator=(CppSQLite3Query&& other) noexcept {
    if (this == &other) return *this;
    try {
        Finish();
    } catch (const CppSQLite3Exception&) {
    }
    db_ = std::exchange(other.db_, nullptr);
    stmt_ = std::exchange(other.stmt_, nullptr);
    atEnd_ = std::exchange(other.atEnd_, true);
    columns_ = std::exchange(other.columns_, 0);
    ownStatement_ = std::exchange(other.ownStatement_, false);
    return *this;
}

// A destructor must not throw, so an error from finalizing is lost here; a caller who needs it
// calls Finish() first.
CppSQLite3Query::~CppSQLite3Query() {
    try {
        Finish();
    } catch (const CppSQLite3Exception&) {
    }
}

void CppSQLite3Query::CheckStatement() const {
    if (!stmt_) throw CppSQLite3Exception(kCppSQLiteError, kNullStatement);
}

// The column count is fixed when the cursor is made, so at the end of the rows a valid index still
// passes and a wrong one still throws.
void CppSQLite3Query::CheckIndex(int index) const {
    CheckStatement();
    if (index < 0 || index >= columns_) throw CppSQLite3Exception(kCppSQLiteError, kBadIndex);
}

// Once the statement is gone, after Finish() or a failed step, this throws instead of answering
// true.
bool CppSQLite3Query::AtEnd() const {
    CheckStatement();
    return atEnd_;
}

void CppSQLite3Query::Next() {
    CheckStatement();
    // A finished cursor stays at its end: stepping a done statement again would restart it.
    if (atEnd_) return;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE) {
        atEnd_ = true;
    } else if (rc != SQLITE_ROW) {
        // A borrowed statement (CppSQLite3Statement) is only reset: its owner finalizes it.
        const int code = ownStatement_ ? sqlite3_finalize(stmt_) : sqlite3_reset(stmt_);
        // Cleared before the throw, so that the destructor does not finalize or reset the
        // statement a second time.
        stmt_ = nullptr;
        throw CppSQLite3Exception(code != SQLITE_OK ? code : rc, ErrorText(db_));
    }
}

// May be called repeatedly; after the first call there is no statement left and nothing happens.
// Every other access then throws.
void CppSQLite3Query::Finish() {
    if (!stmt_) return;
    if (!ownStatement_) {
        // A borrowed statement is left ready to run again.
        sqlite3_reset(stmt_);
        stmt_ = nullptr;
        return;
    }
    const int rc = sqlite3_finalize(stmt_);
    // Cleared before the code is examined: if the throw below happens, the destructor finds
    // nothing more to finalize.
    stmt_ = nullptr;
    if (rc != SQLITE_OK) throw CppSQLite3Exception(rc, ErrorText(db_));
}

int CppSQLite3Query::ColumnCount() const {
    CheckStatement();
    return columns_;
}

// Compares names with their case and returns the first match, so of two columns with the same name
// only the left one can be reached by name. It also works at the end of the rows, since names
// belong to the statement and not to a row.
int CppSQLite3Query::ColumnIndex(const char* name) const {
    CheckStatement();
    if (name) {
        for (int i = 0; i < columns_; ++i) {
            const char* column = sqlite3_column_name(stmt_, i);
            if (column && std::strcmp(column, name) == 0) return i;
        }
    }
    throw CppSQLite3Exception(kCppSQLiteError, kBadName);
}

int CppSQLite3Query::ColumnType(int index) const {
    CheckIndex(index);
    // At the end there is no row to ask, so each column counts as NULL; this is what makes the
    // typed getters return their `nullValue` on an empty result.
    return atEnd_ ? SQLITE_NULL : sqlite3_column_type(stmt_, index);
}

const char* CppSQLite3Query::Text(int index) const {
    CheckIndex(index);
    if (atEnd_) return nullptr;
    // The pointer is SQLite's own memory and holds only until the cursor moves or is finished; a
    // caller who needs the text longer must copy it. It is null for a NULL column.
    return reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
}

const char* CppSQLite3Query::Text(const char* name) const {
    return Text(ColumnIndex(name));
}

int CppSQLite3Query::GetInt(int index, int nullValue) const {
    // The type is asked before the value is read, because sqlite3_column_int turns NULL into 0 and
    // the two could no longer be told apart.
    if (ColumnType(index) == SQLITE_NULL) return nullValue;
    // Only the low 32 bits of a larger integer survive: 4294967297 reads as 1. GetInt64 reads such
    // values in full.
    return sqlite3_column_int(stmt_, index);
}

int CppSQLite3Query::GetInt(const char* name, int nullValue) const {
    return GetInt(ColumnIndex(name), nullValue);
}

int64_t CppSQLite3Query::GetInt64(int index, int64_t nullValue) const {
    if (ColumnType(index) == SQLITE_NULL) return nullValue;
    return sqlite3_column_int64(stmt_, index);
}

std::string CppSQLite3Query::GetText(int index, const std::string& nullValue) const {
    if (ColumnType(index) == SQLITE_NULL) return nullValue;
    // The text must be fetched before its size: the first call may convert the value to UTF-8, and
    // the second then counts the converted bytes. Using that size instead of the first zero byte
    // keeps text with embedded zeros whole.
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    const int bytes = sqlite3_column_bytes(stmt_, index);
    return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

std::string CppSQLite3Query::GetText(const char* name, const std::string& nullValue) const {
    return GetText(ColumnIndex(name), nullValue);
}

// Also true at the end of the rows, where ColumnType reports NULL; an unknown name throws.
bool CppSQLite3Query::IsNull(const char* name) const {
    return ColumnType(ColumnIndex(name)) == SQLITE_NULL;
}

// --- CppSQLite3Statement -------------------------------------------------------------------

CppSQLite3Statement::CppSQLite3Statement(CppSQLite3DB& db, const std::string& sql)
    : db_(db.Handle()) {
    if (!db_) throw CppSQLite3Exception(kCppSQLiteError, kNotOpen);
    // If this throws, the destructor does not run, but PrepareOne has already finalized what it
    // prepared.
    stmt_ = PrepareOne(db_, sql);
}

CppSQLite3Statement::~CppSQLite3Statement() {
    // If the connection was closed first, SQLite keeps its handle alive until its last statement
    // is finalized, so this order is allowed too.
    sqlite3_finalize(stmt_);
}

void CppSQLite3Statement::Bind(const SqlParams& params) {
    // SQLite refuses to bind to a statement that is still running, so the reset comes first. It
    // may return the error of the previous run, which was reported then and is ignored here. A
    // reset keeps the old values; clearing them is a separate call.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    const int rc = BindAll(stmt_, params);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, rc == SQLITE_RANGE ? sqlite3_errstr(rc) : ErrorText(db_));
}

int CppSQLite3Statement::Execute(const SqlParams& params) {
    Bind(params);
    int rc;
    // Rows the statement returns are thrown away, but it must be stepped to its end for its work
    // to be complete.
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        // The statement's own code (a constraint's extended code) with the connection's text.
        const int code = sqlite3_reset(stmt_);
        throw CppSQLite3Exception(code != SQLITE_OK ? code : rc, ErrorText(db_));
    }
    sqlite3_reset(stmt_);
    return sqlite3_changes(db_);
}

// The cursor borrows the statement, so it must not outlive this object. All cursors share the one
// handle: finish or destroy the first before running the statement again, because releasing it
// later would reset the newer run.
CppSQLite3Query CppSQLite3Statement::Query(const SqlParams& params) {
    Bind(params);
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE) return CppSQLite3Query(db_, stmt_, true, false);
    if (rc == SQLITE_ROW) return CppSQLite3Query(db_, stmt_, false, false);
    const int code = sqlite3_reset(stmt_);
    throw CppSQLite3Exception(code != SQLITE_OK ? code : rc, ErrorText(db_));
}

// --- CppSQLite3DB --------------------------------------------------------------------------

CppSQLite3DB::~CppSQLite3DB() {
    Close();
}

void CppSQLite3DB::Open(const std::string& path) {
    // Whatever was open is closed first, so if the new file cannot be opened, the object ends up
    // closed and not on the old file.
    Close();
    sqlite3* db = nullptr;
    // Read-write only: a missing file is an error, never a new empty database.
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails. It carries the message, so
        // the text is copied before the handle is closed, which is still required.
        std::string detail = db ? ErrorText(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        throw CppSQLite3Exception(rc, detail);
    }
    db_ = db;
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    path_ = path;
    // Taken before this connection can write, so it describes the file as found; Close compares
    // the record with it.
    openedAs_ = StampOf(path);
}

void CppSQLite3DB::Close() {
    if (!db_) return;
    // close_v2 lets a cursor that outlives its connection still finish cleanly.
    // Only a connection that wrote carries the record: a change made by another program while
    // this one only read is not taken for this program's own.
    const bool wrote = sqlite3_total_changes(db_) > 0;
    // The close comes before the record is carried, because closing can itself change the file,
    // for instance when a write-ahead log is folded back into it; the new stamp must include that.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    // Emptied along with the handle, so the stamp cannot be applied to a file opened later.
    const std::optional<FileStamp> openedAs = std::exchange(openedAs_, std::nullopt);
    if (wrote && openedAs) CarryWholeRecord(path_, *openedAs);
}

void CppSQLite3DB::CheckDB() const {
    if (!db_) throw CppSQLite3Exception(kCppSQLiteError, kNotOpen);
}

int CppSQLite3DB::Execute(const std::string& sql) {
    CheckDB();
    char* error = nullptr;
    // Runs each statement in the text in turn and stops at the first failure. Those before it keep
    // their effect unless the caller has opened a transaction around them.
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string detail = error ? error : ErrorText(db_);
        sqlite3_free(error);
        throw CppSQLite3Exception(rc, detail);
    }
    // Counts the rows of the latest INSERT, UPDATE or DELETE only: a DELETE of 3 rows followed by
    // an UPDATE of 2 gives 2. Other statements leave the count alone, so after a CREATE TABLE it
    // is still the earlier number.
    return sqlite3_changes(db_);
}

int CppSQLite3DB::Execute(const std::string& sql, const SqlParams& params) {
    CheckDB();
    sqlite3_stmt* stmt = PrepareBound(db_, sql, params);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        // Finalizing comes before the throw, as nothing else owns this statement.
        const int code = sqlite3_finalize(stmt);
        throw CppSQLite3Exception(code != SQLITE_OK ? code : rc, ErrorText(db_));
    }
    sqlite3_finalize(stmt);
    return sqlite3_changes(db_);
}

CppSQLite3Query CppSQLite3DB::Query(const std::string& sql) {
    CheckDB();
    // The first step runs here, so a statement without rows, such as an INSERT, has already taken
    // effect when the cursor is returned.
    return FirstStep(db_, Prepare(db_, sql));
}

CppSQLite3Query CppSQLite3DB::Query(const std::string& sql, const SqlParams& params) {
    CheckDB();
    return FirstStep(db_, PrepareBound(db_, sql, params));
}

// Meant for queries that yield a row, such as COUNT(*). An empty result throws, while a SUM over
// no rows is NULL and gives 0.
int CppSQLite3DB::QueryInt(const std::string& sql) {
    return ScalarOf(Query(sql));
}

int CppSQLite3DB::QueryInt(const std::string& sql, const SqlParams& params) {
    return ScalarOf(Query(sql, params));
}

int64_t CppSQLite3DB::LastInsertId() const {
    CheckDB();
    // SQLite keeps this per connection: inserts made through other connections do not show, and it
    // is 0 before the first insert.
    return sqlite3_last_insert_rowid(db_);
}

}  // namespace vc
