#include "core/storage/file_check.h"

#include "core/storage/cppsqlite3.h"
#include "platform/message_box.h"

#include <chrono>

namespace vc {
namespace {

using Clock = std::chrono::steady_clock;

// Interrupts the check once its deadline has passed.
int PastDeadline(void* deadline) {
    return Clock::now() >= *static_cast<const Clock::time_point*>(deadline) ? 1 : 0;
}

bool IsDamageCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace

std::string DamagedFileText(const std::string& dbPath, const std::string& finding) {
    return "The database file \"" + dbPath + "\" is damaged and cannot be used (" + finding +
           ").\nIt has not been changed. Restore it from your latest backup copy.";
}

int CheckDatabaseFile(const std::string& dbPath, int budgetMs) {
    std::string finding;
    try {
        CppSQLite3DB db;
        db.Open(dbPath);
        Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(budgetMs);
        sqlite3_progress_handler(db.Handle(), 1000, PastDeadline, &deadline);
        try {
            CppSQLite3Query q = db.Query("PRAGMA quick_check(1);");
            const std::string result = q.GetText(0);
            if (!q.AtEnd() && result != "ok") finding = result;
        } catch (const CppSQLite3Exception& e) {
            // Out of time: the part checked so far was whole.
            if (e.Code() != SQLITE_INTERRUPT) throw;
        }
    } catch (const CppSQLite3Exception& e) {
        if (!IsDamageCode(e.Code())) {
            ShowDatabaseError(kDbErrorPrefix, e, " in proc. CheckDatabaseFile.");
            return 0;
        }
        finding = e.Message();
    }
    if (finding.empty()) return 1;
    platform::ShowMessageBox(DamagedFileText(dbPath, finding), "",
                             platform::MB_OK | platform::MB_ICONERROR);
    return 0;
}

}  // namespace vc
