/*
 * Exercises the SQLite wrapper against real database files: error texts and codes, opening,
 * cursors, bound parameters, prepared statements, transactions and waits for a lock. The fixture
 * makes a file, opens it through the wrapper and fills a three-row table, and the tests built on
 * it count on exactly those rows. Small helpers turn a thrown exception into its message or code,
 * so that a failure can be compared like any other value, and another counts the statements a
 * connection still holds. The last tests check the boxes shown for storage errors, through a
 * recorder that collects them.
 */
#include "core/storage/cppsqlite3.h"
#include "core/storage/database_error.h"
#include "platform/win/message_box.h"
#include "tests/support/environment.h"
#include "tests/support/message_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vc::CppSQLite3DB;
using vc::CppSQLite3Exception;
using vc::CppSQLite3Query;
using vc::CppSQLite3Statement;

// The message of the exception that `fn` throws, or "no exception".
template <typename Fn>
std::string MessageOf(Fn&& fn) {
    // Only the wrapper's own exception is caught. One of another type leaves the helper and fails
    // the test, instead of passing for "no exception".
    try {
        fn();
    } catch (const CppSQLite3Exception& e) {
        return e.Message();
    }
    return "no exception";
}

// For checks where the number alone matters. It gives -1 when nothing is thrown, which is no
// SQLite result code, so a missing exception can't be taken for an expected one.
template <typename Fn>
int CodeOf(Fn&& fn) {
    try {
        fn();
    } catch (const CppSQLite3Exception& e) {
        return e.Code();
    }
    return -1;
}

// sqlite3_next_stmt gives the connection's first statement when asked with null, then the one
// after each, and null at the end. Finalized statements are no longer in that list, so the count
// shows whether cursors have let go of theirs.
int OpenStatements(sqlite3* db) {
    int n = 0;
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s)) ++n;
    return n;
}

// A fresh database file (made with SQLite directly: Open itself never creates one) holding
//   t(id INTEGER PRIMARY KEY, value TEXT, n) with rows (1,'one',10), (2,'two',NULL),
//   (3,NULL,'42abc')
class CppSQLite3Test : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = testsupport::MakeTempDir("sqlite") + "/test.spm";
        sqlite3* raw = nullptr;
        // SQLite takes a file of length zero as an empty database, so creating it is enough and no
        // table has to be made through this handle.
        ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                  nullptr),
                  SQLITE_OK);
        // Closed before the wrapper opens the path, which leaves db_ as the only connection; the
        // lock test needs to know who holds the file.
        sqlite3_close(raw);
        db_.Open(path_);
        // Column n has no declared type, so SQLite keeps each value as given: 10 stays an integer
        // and '42abc' a text. The tests of types, NULL and number reading depend on this mix.
        db_.Execute(
            "CREATE TABLE t (id INTEGER PRIMARY KEY, value TEXT, n);"
            "INSERT INTO t VALUES (1, 'one', 10), (2, 'two', NULL), (3, NULL, '42abc');");
    }
    // Kept so that a test can open more connections to the same file.
    std::string path_;
    CppSQLite3DB db_;
};

// The form is name[code]: text. The primary code is the low byte of an extended one: 778 is 3 *
// 256 + 10, named as SQLITE_IOERR (10), and 517 is 2 * 256 + 5, named as SQLITE_BUSY (5), while
// the brackets keep the full number. 1000 belongs to the wrapper itself and is not reduced in this
// way.
TEST(CppSQLite3ExceptionTest, MessageFormatAndCodeNames) {
    struct Case {
        int code;
        std::string detail;
        std::string message;
    };
    // The last detail contains printf conversions and must come out unchanged, so a message made
    // by using the detail as a format string would fail here.
    const Case cases[] = {
        {0, "", "SQLITE_OK[0]: not an error"},
        {1, "no such table: param", "SQLITE_ERROR[1]: no such table: param"},
        {5, "database is locked", "SQLITE_BUSY[5]: database is locked"},
        {8, "x", "SQLITE_READONLY[8]: x"},
        {14, "unable to open database file", "SQLITE_CANTOPEN[14]: unable to open database file"},
        // Without a detail of its own a message carries SQLite's text for the code.
        {19, "", "SQLITE_CONSTRAINT[19]: constraint failed"},
        {25, "", "SQLITE_RANGE[25]: column index out of range"},
        {100, "", "SQLITE_ROW[100]: another row available"},
        {101, "", "SQLITE_DONE[101]: no more rows available"},
        {11, "", "SQLITE_CORRUPT[11]: database disk image is malformed"},
        {26, "", "SQLITE_NOTADB[26]: file is not a database"},
        {28, "", "SQLITE_WARNING[28]: warning message"},
        // Extended codes are named by their primary code.
        {SQLITE_IOERR_WRITE, "", "SQLITE_IOERR[778]: disk I/O error"},
        {SQLITE_BUSY_SNAPSHOT, "", "SQLITE_BUSY[517]: database is locked"},
        {1000, "Database not open", "CPPSQLITE_ERROR[1000]: Database not open"},
        {-1, "%s%d", "UNKNOWN_ERROR[-1]: %s%d"},
    };
    for (const auto& k : cases) {
        const CppSQLite3Exception e(k.code, k.detail);
        EXPECT_EQ(e.Code(), k.code);
        EXPECT_EQ(e.Message(), k.message);
        // An exception may be copied on its way to the handler, so the copy has to carry the
        // message too.
        const CppSQLite3Exception copy = e;
        EXPECT_EQ(copy.Message(), k.message);
    }
}

TEST(CppSQLite3ExceptionTest, EverySQLiteCodeHasItsNameAndAText) {
    std::vector<int> codes = {SQLITE_ROW, SQLITE_DONE};
    // The primary codes run without a gap from 0 to 28. Only ROW (100) and DONE (101) stand apart,
    // which is why they are put in by hand.
    for (int code = SQLITE_OK; code <= SQLITE_WARNING; ++code) codes.push_back(code);
    for (int code : codes) {
        const std::string message = CppSQLite3Exception(code, "").Message();
        // A code without a name of its own would come out as UNKNOWN_ERROR and fail this check.
        EXPECT_THAT(message, ::testing::StartsWith("SQLITE_")) << code;
        // With an empty detail the text after the colon has to come from SQLite, so a message
        // ending in ": " means that none was found.
        EXPECT_THAT(message, ::testing::Not(::testing::EndsWith(": "))) << code;
    }
}

TEST(CppSQLite3OpenTest, MissingPathIsCantOpenAndCreatesNothing) {
    const std::string dir = testsupport::MakeTempDir("missing");
    // The first path lacks only the file, the second its folder as well; both must give the same
    // error.
    for (const std::string& path : {dir + "/new.spm", dir + "/no/folder/new.spm"}) {
        CppSQLite3DB db;
        EXPECT_EQ(MessageOf([&] { db.Open(path); }),
                  "SQLITE_CANTOPEN[14]: unable to open database file");
        // sqlite3_open_v2 usually hands back a handle even when it fails. A wrapper that kept it
        // would count as open here.
        EXPECT_FALSE(db.IsOpen());
        EXPECT_FALSE(fs::exists(path));
    }
    // Looks at the whole folder, so a stray journal or a newly made subfolder would be noticed as
    // well.
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST(CppSQLite3OpenTest, ClosedConnectionRefusesWork) {
    CppSQLite3DB db;
    // These calls on a connection that was never opened give the wrapper's own code 1000, with or
    // without parameters, and not a code from SQLite.
    const std::string notOpen = "CPPSQLITE_ERROR[1000]: Database not open";
    EXPECT_EQ(MessageOf([&] { db.Execute("SELECT 1"); }), notOpen);
    EXPECT_EQ(MessageOf([&] { db.Execute("SELECT ?", {1}); }), notOpen);
    EXPECT_EQ(MessageOf([&] { db.Query("SELECT 1"); }), notOpen);
    EXPECT_EQ(MessageOf([&] { db.QueryInt("SELECT 1"); }), notOpen);
}

TEST(CppSQLite3OpenTest, FileThatIsNotADatabaseFailsAtFirstStatement) {
    const std::string path = testsupport::MakeTempDir("notdb") + "/text.spm";
    const std::string content(2048, 'x');
    ASSERT_TRUE(testsupport::WriteFile(path, content));
    CppSQLite3DB db;
    // SQLite reads the header only when a statement needs the file, so opening succeeds on any
    // readable file. A successful Open is therefore no proof that the file is a database.
    db.Open(path);
    EXPECT_EQ(CodeOf([&] { db.QueryInt("SELECT count(*) FROM sqlite_master"); }), SQLITE_NOTADB);
    db.Close();
    // The failed attempt must leave the file as it was, byte for byte.
    EXPECT_EQ(testsupport::ReadFile(path), content);
}

TEST_F(CppSQLite3Test, QueryWalksRowsAndReadsColumns) {
    CppSQLite3Query q = db_.Query("SELECT id, value, n FROM t ORDER BY id;");
    ASSERT_EQ(q.ColumnCount(), 3);
    std::vector<std::string> seen;
    // A query already stands on its first row when it is returned, so the loop tests for the end
    // first and moves on last. The second argument is what NULL reads as: row 2 has no n and gives
    // -1, while '42abc' in row 3 gives 42.
    for (; !q.AtEnd(); q.Next())
        seen.push_back(std::to_string(q.GetInt("id")) + ":" + q.GetText("value", "<null>") + ":" +
                       std::to_string(q.GetInt(2, -1)));
    EXPECT_EQ(seen, (std::vector<std::string>{"1:one:10", "2:two:-1", "3:<null>:42"}));
    // A cursor at its end stays there.
    q.Next();
    EXPECT_TRUE(q.AtEnd());
}

TEST_F(CppSQLite3Test, CursorAtEndReadsAsNull) {
    // No row has id 99, so the cursor starts at its end. Column names are still found there, and
    // each value reads as NULL: the default if one is given, otherwise 0 or an empty text, and a
    // null pointer from Text.
    CppSQLite3Query q = db_.Query("SELECT value, n FROM t WHERE id = 99;");
    EXPECT_TRUE(q.AtEnd());
    EXPECT_EQ(q.GetInt("n", 7), 7);
    EXPECT_EQ(q.GetInt("n"), 0);
    EXPECT_EQ(q.GetText("value", "dflt"), "dflt");
    EXPECT_EQ(q.GetText("value"), "");
    EXPECT_EQ(q.Text(0), nullptr);
    EXPECT_TRUE(q.IsNull("value"));
    EXPECT_EQ(q.ColumnType(1), SQLITE_NULL);
}

TEST_F(CppSQLite3Test, ColumnTypesAndNullness) {
    // Row 2 supplies an integer, a text and a NULL. The two literals add the kinds that the table
    // doesn't hold, a float and a blob.
    CppSQLite3Query q = db_.Query("SELECT id, value, n, 2.5, x'00' FROM t WHERE id = 2;");
    EXPECT_EQ(q.ColumnType(0), SQLITE_INTEGER);
    EXPECT_EQ(q.ColumnType(1), SQLITE_TEXT);
    EXPECT_EQ(q.ColumnType(2), SQLITE_NULL);
    EXPECT_EQ(q.ColumnType(3), SQLITE_FLOAT);
    EXPECT_EQ(q.ColumnType(4), SQLITE_BLOB);
    EXPECT_FALSE(q.IsNull("value"));
    EXPECT_TRUE(q.IsNull("n"));
    EXPECT_STREQ(q.Text("value"), "two");
    EXPECT_EQ(q.GetInt64(0), 2);
}

TEST_F(CppSQLite3Test, ColumnLookupErrors) {
    CppSQLite3Query q = db_.Query("SELECT value FROM t;");
    const std::string badName = "CPPSQLITE_ERROR[1000]: Invalid field name requested";
    const std::string badIndex = "CPPSQLITE_ERROR[1000]: Invalid field index requested";
    // Names are compared with their case, unlike column names in SQL itself, so "Value" does not
    // find value. A null name gives the same error.
    EXPECT_EQ(MessageOf([&] { q.ColumnIndex("Value"); }), badName);
    EXPECT_EQ(MessageOf([&] { q.ColumnIndex(nullptr); }), badName);
    EXPECT_EQ(MessageOf([&] { q.GetText("nope"); }), badName);
    // With one column only index 0 is valid, so 1 is the first past the end and -1 the last before
    // the start.
    for (int index : {-1, 1, 100}) {
        EXPECT_EQ(MessageOf([&] { q.ColumnType(index); }), badIndex) << index;
        EXPECT_EQ(MessageOf([&] { q.GetInt(index); }), badIndex) << index;
    }
}

TEST_F(CppSQLite3Test, SharedColumnNameGivesTheLeftmost) {
    db_.Execute("CREATE TABLE u (id INTEGER, value TEXT); INSERT INTO u VALUES (1, 'right');");
    // Both result columns are called value, one holding 'one' and the other 'right'. A lookup by
    // name stops at the left one, so a caller who needs the other has to use its index or give it
    // an alias.
    CppSQLite3Query q = db_.Query("SELECT t.value, u.value FROM t, u WHERE t.id = u.id;");
    EXPECT_EQ(q.ColumnIndex("value"), 0);
    EXPECT_EQ(q.GetText("value"), "one");
}

TEST_F(CppSQLite3Test, QueryIntReadsLikeAtoi) {
    struct Case {
        const char* sql;
        int value;
    };
    // Leading spaces are skipped, digits are taken up to the first character that doesn't fit, and
    // text without leading digits gives 0. So '42abc' reads as 42, ' 7' as 7 and 'x5' as 0.
    const Case cases[] = {
        {"SELECT count(*) FROM t;", 3},
        {"SELECT n FROM t WHERE id = 3;", 42},  // '42abc'
        {"SELECT n FROM t WHERE id = 2;", 0},   // NULL
        {"SELECT ' 7';", 7},
        {"SELECT 'x5';", 0},
        {"SELECT 3.9;", 3},
        {"SELECT -12;", -12},
    };
    for (const auto& k : cases) EXPECT_EQ(db_.QueryInt(k.sql), k.value) << k.sql;
    // A missing row is an error, while a row holding NULL reads as 0, so the two can be told
    // apart.
    EXPECT_EQ(MessageOf([&] { db_.QueryInt("SELECT id FROM t WHERE id = 99;"); }),
              "CPPSQLITE_ERROR[1000]: Invalid scalar query");
    // A statement that gives no rows fails in the same way. Its WHERE matches nothing, so the
    // table stays the same even if it runs.
    EXPECT_EQ(MessageOf([&] { db_.QueryInt("UPDATE t SET n = 1 WHERE id = 99;"); }),
              "CPPSQLITE_ERROR[1000]: Invalid scalar query");
}

TEST_F(CppSQLite3Test, SyntaxErrorTexts) {
    // SQLite finds a bad word and an unknown table alike while preparing, so both come as code 1.
    // Query and Execute must report the same text for the same mistake.
    EXPECT_EQ(MessageOf([&] { db_.Query("SELEC value FROM t;"); }),
              "SQLITE_ERROR[1]: near \"SELEC\": syntax error");
    EXPECT_EQ(MessageOf([&] { db_.Query("SELECT * FROM param;"); }),
              "SQLITE_ERROR[1]: no such table: param");
    EXPECT_EQ(MessageOf([&] { db_.Execute("SELEC value FROM t;"); }),
              "SQLITE_ERROR[1]: near \"SELEC\": syntax error");
    EXPECT_EQ(MessageOf([&] { db_.Execute("SELECT * FROM param;"); }),
              "SQLITE_ERROR[1]: no such table: param");
}

TEST_F(CppSQLite3Test, ExecuteCountsChangesAndRunsSeveralStatements) {
    EXPECT_EQ(db_.Execute("UPDATE t SET n = 0;"), 3);
    // Two rows go in but the result is 1: it is the count of the last statement, not the sum over
    // all of them.
    EXPECT_EQ(
        db_.Execute("INSERT INTO t (value) VALUES ('a'); INSERT INTO t (value) VALUES ('b');"), 1);
    // The table held ids 1 to 3, so the two inserts took 4 and 5. The DELETE below removes exactly
    // these two.
    EXPECT_EQ(db_.LastInsertId(), 5);
    EXPECT_EQ(db_.Execute("DELETE FROM t WHERE id > ?;", {3}), 2);
    EXPECT_EQ(MessageOf([&] { db_.Execute("INSERT INTO t (id) VALUES (1);"); }),
              "SQLITE_CONSTRAINT[19]: UNIQUE constraint failed: t.id");
}

// A prepared statement runs again and again with new values, also after a run that failed and
// after a cursor left before its end.
// A transaction keeps all of its work when the work returns and none of it when the work
// throws, whatever it throws; the connection is usable afterwards either way.
TEST_F(CppSQLite3Test, InTransactionCommitsOnReturnAndRollsBackOnAnyThrow) {
    // What the work returns is handed on to the caller, so a result can be taken out of the
    // transaction.
    EXPECT_EQ(vc::InTransaction(db_,
                                [&] {
                                    db_.Execute("INSERT INTO t (id, value) VALUES (4, 'four');");
                                    return 4;
                                }),
              4);
    // An exception that has nothing to do with the database must also cause the rollback, and then
    // reach the caller with its type unchanged.
    EXPECT_THROW(vc::InTransaction(db_,
                                   [&] {
                                       db_.Execute("INSERT INTO t (id) VALUES (5);");
                                       throw std::runtime_error("cancelled half-way");
                                   }),
                 std::runtime_error);
    EXPECT_THROW(vc::InTransaction(db_,
                                   [&] {
                                       // This insert succeeds before the next one hits the taken
                                       // id 1. By default SQLite undoes only the statement that
                                       // broke the constraint, so row 6 disappears only through a
                                       // rollback of the whole transaction.
                                       db_.Execute("INSERT INTO t (id) VALUES (6);");
                                       db_.Execute("INSERT INTO t (id) VALUES (1);");  // taken
                                   }),
                 CppSQLite3Exception);
    // A connection sees its own uncommitted rows, so the absence of 5 and 6 here means that they
    // were really rolled back, and not merely left waiting.
    CppSQLite3Query ids = db_.Query("SELECT group_concat(id) FROM t;");
    EXPECT_EQ(ids.GetText(0), "1,2,3,4");
}

TEST_F(CppSQLite3Test, PreparedStatementRunsManyTimes) {
    CppSQLite3Statement insert(db_, "INSERT INTO t (id, value) VALUES (?, ?);");
    CppSQLite3Statement find(db_, "SELECT value FROM t WHERE id >= ? ORDER BY id;");
    EXPECT_EQ(insert.Execute({10, "ten"}), 1);
    // After a failed step a statement has to be reset before it can take new values. The insert of
    // id 11 below uses the same statement and shows that this was done.
    EXPECT_EQ(MessageOf([&] {
                  insert.Execute({10, "again"});
              }),
              "SQLITE_CONSTRAINT[19]: UNIQUE constraint failed: t.id");
    EXPECT_EQ(insert.Execute({11, "eleven"}), 1);
    {
        // The block ends the cursor while "eleven" is still unread. The next Query on the same
        // statement must start from the beginning with its own value and not go on from here.
        CppSQLite3Query q = find.Query({10});
        ASSERT_FALSE(q.AtEnd());
        EXPECT_EQ(q.GetText(0), "ten");  // left before "eleven"
    }
    CppSQLite3Query q = find.Query({11});
    ASSERT_FALSE(q.AtEnd());
    EXPECT_EQ(q.GetText(0), "eleven");
    q.Next();
    EXPECT_TRUE(q.AtEnd());
    EXPECT_TRUE(find.Query({12}).AtEnd());
    // Two parameters and one value: this is refused, instead of the second parameter becoming NULL
    // or keeping the value of an earlier run.
    EXPECT_EQ(MessageOf([&] { insert.Execute({12}); }),
              "SQLITE_RANGE[25]: column index out of range");
    EXPECT_EQ(MessageOf([&] { CppSQLite3Statement two(db_, "SELECT 1; SELECT 2;"); }),
              "CPPSQLITE_ERROR[1000]: Only one statement may take parameters");
}

TEST_F(CppSQLite3Test, BoundValuesAreDataNeverStatementText) {
    // Pasted into the statement, the quote would end the literal and the rest would run as SQL. As
    // a bound value it remains one string.
    const std::string hostile = "O'Brien'); DROP TABLE t; --";
    EXPECT_EQ(db_.Execute("INSERT INTO t (value, n) VALUES (?, ?);", {hostile, nullptr}), 1);
    const int64_t id = db_.LastInsertId();

    // Searching with the same bound value shows that it was stored whole, and typeof that it was
    // stored as text.
    CppSQLite3Query q = db_.Query("SELECT id, typeof(value), n FROM t WHERE value = ?;", {hostile});
    ASSERT_FALSE(q.AtEnd());
    EXPECT_EQ(q.GetInt64(0), id);
    EXPECT_EQ(q.GetText(1), "text");
    EXPECT_TRUE(q.IsNull("n"));
    q.Finish();
    // The three rows of the fixture and the new one; had the DROP TABLE run, this query would
    // throw.
    EXPECT_EQ(db_.QueryInt("SELECT count(*) FROM t;"), 4);

    // Each kind binds as itself, in order.
    db_.Execute("INSERT INTO t (id, value, n) VALUES (?, ?, ?);", {int64_t{1} << 40, "it's", 2.5});
    // 2^40 doesn't fit in 32 bits, so a match means that the full 64-bit value was bound. The
    // three values differ in kind, so a mix-up of their order would find no row.
    EXPECT_EQ(db_.QueryInt("SELECT count(*) FROM t WHERE id = ? AND value = ? AND n = ?;",
                           {int64_t{1} << 40, "it's", 2.5}),
              1);
    // The explicit length keeps the zero byte inside the string, and binding has to go by that
    // length.
    const std::string withZero("a\0b", 3);
    db_.Execute("UPDATE t SET value = ? WHERE id = 1;", {withZero});
    // On a text SQLite's length() counts only up to the first zero, which would give 1 here. As a
    // blob all 3 bytes are counted.
    EXPECT_EQ(db_.QueryInt("SELECT length(CAST(value AS BLOB)) FROM t WHERE id = 1;"), 3);
}

TEST_F(CppSQLite3Test, ParameterMisuseIsRefused) {
    // One value too few, and in the next check one too many; both are refused with the same code.
    EXPECT_EQ(CodeOf([&] { db_.Execute("UPDATE t SET n = ? WHERE id = ?;", {1}); }), SQLITE_RANGE);
    EXPECT_EQ(CodeOf([&] { db_.Query("SELECT ?;", {1, 2}); }), SQLITE_RANGE);
    EXPECT_EQ(MessageOf([&] { db_.Execute("UPDATE t SET n = ?; DELETE FROM t;", {1}); }),
              "CPPSQLITE_ERROR[1000]: Only one statement may take parameters");
    // The refused calls must not have done part of their work: no n has become 1 and no row is
    // gone.
    EXPECT_EQ(db_.QueryInt("SELECT count(*) FROM t WHERE n = 1;"), 0);
    EXPECT_EQ(db_.QueryInt("SELECT count(*) FROM t;"), 3);
    // A trailing separator is not a second statement.
    EXPECT_EQ(db_.Execute("UPDATE t SET n = ?;  \n", {1}), 3);
}

TEST_F(CppSQLite3Test, MovingACursorTransfersTheStatement) {
    CppSQLite3Query a = db_.Query("SELECT value FROM t ORDER BY id;");
    CppSQLite3Query b = db_.Query("SELECT id FROM t;");
    EXPECT_EQ(OpenStatements(db_.Handle()), 2);
    b = std::move(a);  // finishes b's own statement first
    EXPECT_EQ(OpenStatements(db_.Handle()), 1);
    EXPECT_EQ(b.GetText(0), "one");
    // A cursor that has given its statement away throws when used, so it can't disturb the one
    // that now owns it.
    EXPECT_EQ(MessageOf([&] { a.AtEnd(); }), "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");
    CppSQLite3Query c(std::move(b));
    // The position moves along with the statement: it stood on "one", so one step leads to "two".
    c.Next();
    EXPECT_EQ(c.GetText(0), "two");
    c.Finish();
    // Two moves and one Finish leave nothing open, so no statement was lost on the way.
    EXPECT_EQ(OpenStatements(db_.Handle()), 0);
    EXPECT_EQ(MessageOf([&] { c.GetText(0); }),
              "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");
}

TEST_F(CppSQLite3Test, FailedStatementThrowsFromFinishButNotFromDestructor) {
    // A statement whose step failed reports the failure again when it is finalized.
    auto failedStatement = [&] {
        // Made with the C interface, so that the step has already failed before a cursor takes
        // over the statement. Id 1 is taken, which breaks the primary key.
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_.Handle(), "INSERT INTO t (id) VALUES (1);", -1, &stmt, nullptr);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_CONSTRAINT);
        return stmt;
    };
    {
        CppSQLite3Query q(db_.Handle(), failedStatement(), false);
        // sqlite3_finalize returns the error of the last failed step, and Finish passes it on as
        // an exception.
        EXPECT_EQ(CodeOf([&] { q.Finish(); }), SQLITE_CONSTRAINT);
    }
    testsupport::MessageRecorder recorder;
    // The same error must be dropped when the cursor is merely destroyed: a destructor that throws
    // while another exception is under way ends the program.
    EXPECT_NO_THROW({ CppSQLite3Query q(db_.Handle(), failedStatement(), false); });
    EXPECT_TRUE(recorder.messages().empty());
    // Finalizing frees the statement even when it reports an error, so neither cursor may leave
    // one behind.
    EXPECT_EQ(OpenStatements(db_.Handle()), 0);
}

TEST_F(CppSQLite3Test, BusyTimeOutIsAppliedAtEveryOpen) {
    CppSQLite3DB other;
    // Set while there is no connection yet, so the object has to remember the value and apply it
    // when Open runs.
    other.SetBusyTimeout(50);
    other.Open(path_);
    // The exclusive lock lasts until COMMIT, so the other connection gives up after about 50
    // milliseconds.
    db_.Execute("BEGIN EXCLUSIVE; UPDATE t SET n = 5;");
    EXPECT_EQ(CodeOf([&] { other.Execute("UPDATE t SET n = 6;"); }), SQLITE_BUSY);

    // With the default time-out the writer waits for the lock instead of failing at once.
    CppSQLite3DB waiting;
    waiting.Open(path_);
    // The thread uses db_ while this one uses only the waiting connection. It must be joined
    // before db_ is used here again.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        db_.Execute("COMMIT;");
    });
    EXPECT_NO_THROW(waiting.Execute("UPDATE t SET n = 7;"));
    release.join();
    // The commit wrote 5 first. Finding 7 means that the waiting update ran after it, and that the
    // refused 6 was never stored.
    EXPECT_EQ(db_.QueryInt("SELECT n FROM t WHERE id = 1;"), 7);
}

// Each kind of storage error is shown in the box it has always had: the text as it stands, the
// product name as the title, OK, and the error icon except where the box never had one.
TEST(DatabaseErrorBoxTest, EachKindOfErrorHasItsBox) {
    using Kind = vc::StorageError::Kind;
    const struct {
        Kind kind;
        long style;
    } cases[] = {
        {Kind::Database, platform::MB_OK | platform::MB_ICONERROR},
        {Kind::Damaged, platform::MB_OK | platform::MB_ICONERROR},
        {Kind::KeyNotMoved, platform::MB_OK | platform::MB_ICONERROR},
        {Kind::ReadOnly, platform::MB_OK},
        {Kind::LogonFailed, platform::MB_OK},
        {Kind::Unreadable, platform::MB_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // A new recorder for each kind, so a count of 1 belongs to this call alone.
        testsupport::MessageRecorder recorder;
        vc::ShowStorageError({c.kind, "what went wrong"});
        ASSERT_EQ(recorder.messages().size(), 1u);
        EXPECT_EQ(recorder.messages()[0].text, "what went wrong");
        EXPECT_EQ(recorder.messages()[0].caption, "Zorvane Vidazave Dodazid");
        EXPECT_EQ(recorder.messages()[0].style, c.style);
    }
}

TEST(DatabaseErrorBoxTest, ShowsPrefixMessageAndSuffix) {
    testsupport::MessageRecorder recorder;
    const CppSQLite3Exception e(1, "no such table: param");
    // The three parts are joined with nothing added, so the spaces between them must come from the
    // prefix and the suffix. The doubled space inside the second suffix has to survive as well.
    vc::ShowDatabaseError(vc::kDbErrorPrefix, e, " in proc. GetDBParamString.");
    vc::ShowDatabaseError(vc::kErrorNPrefix, e, " in function  IsBookmark");
    ASSERT_EQ(recorder.messages().size(), 2u);
    // The three escaped bytes are the numero sign in UTF-8.
    EXPECT_EQ(recorder.messages()[0].text,
              "Database error \xE2\x84\x96 SQLITE_ERROR[1]: no such table: param in proc. "
              "GetDBParamString.");
    EXPECT_EQ(recorder.messages()[0].style, platform::MB_OK | platform::MB_ICONERROR);
    EXPECT_EQ(recorder.messages()[1].text,
              "ERROR N SQLITE_ERROR[1]: no such table: param in function  IsBookmark");
}

}  // namespace
