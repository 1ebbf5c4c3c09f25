#include "core/storage/file_check.h"

#include "core/storage/check_record.h"
#include "core/storage/cppsqlite3.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vc {
namespace {

// Interrupts the connection's statement once `budget` has passed, unless stopped first. The
// check of the pages runs as one step of SQLite's program, so only an interrupt from outside
// reaches it; the thread lives only as long as the check.
class Deadline {
public:
    Deadline(sqlite3* db, std::chrono::milliseconds budget)
        : thread_([this, db, budget] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!stopped_.wait_for(lock, budget, [this] { return done_; })) {
                  fired_ = true;
                  sqlite3_interrupt(db);
              }
          }) {}
    ~Deadline() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        stopped_.notify_one();
        thread_.join();
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    // Whether the check was interrupted; what an interrupted check reports is not trusted.
    bool Fired() const { return fired_; }

private:
    std::atomic<bool> fired_ = false;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool done_ = false;
    std::thread thread_;  // last: starts once the members it uses exist
};

bool IsDamageCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace

std::string DamagedFileText(const std::string& dbPath, const std::string& finding) {
    return "The database file \"" + dbPath + "\" is damaged and cannot be used (" + finding +
           ").\nIt has not been changed. Restore it from your latest backup copy.";
}

std::string FindHeaderDamage(const std::string& dbPath) {
    try {
        CppSQLite3DB db;
        db.Open(dbPath);
        db.QueryInt("PRAGMA schema_version;");
        return "";
    } catch (const CppSQLite3Exception& e) {
        if (!IsDamageCode(e.Code())) throw;
        return e.Message();
    }
}

std::string FindDamage(const std::string& dbPath, int budgetMs) {
    std::string finding;
    bool outOfTime = false;
    try {
        CppSQLite3DB db;
        db.Open(dbPath);
        const Deadline deadline(db.Handle(), std::chrono::milliseconds(budgetMs));
        try {
            CppSQLite3Query q = db.Query("PRAGMA quick_check(1);");
            const std::string result = q.GetText(0);
            if (!q.AtEnd() && result != "ok") finding = result;
        } catch (const CppSQLite3Exception& e) {
            if (!deadline.Fired()) throw;
        }
        outOfTime = deadline.Fired();
    } catch (const CppSQLite3Exception& e) {
        ForgetWhole(dbPath);
        if (!IsDamageCode(e.Code())) throw;
        return e.Message();
    }
    // Out of time: the file counts as whole for now (an interrupted walk of the pages could
    // report pages it never reached as unused), but is checked again next time.
    if (outOfTime) return "";
    if (finding.empty())
        RecordWhole(dbPath);
    else
        ForgetWhole(dbPath);
    return finding;
}

std::optional<StorageError> CheckDatabaseFile(const std::string& dbPath, int budgetMs) {
    std::string finding;
    try {
        finding = IsRecordedWhole(dbPath) ? FindHeaderDamage(dbPath) : FindDamage(dbPath, budgetMs);
    } catch (const CppSQLite3Exception& e) {
        return DatabaseError(kDbErrorPrefix, e, " in proc. CheckDatabaseFile.");
    }
    if (finding.empty()) return std::nullopt;
    return StorageError{StorageError::Kind::Damaged, DamagedFileText(dbPath, finding)};
}

}  // namespace vc
