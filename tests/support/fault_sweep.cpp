/*
 * Repeats one write path on copies of a prepared SQLite file, making a chosen file operation fail
 * in each run, and sorts the outcomes into failed cleanly, absorbed and broken. A first run
 * without faults gives the number of calls per operation, from which the fault positions are
 * picked, and the content dump of a finished run. A faulted run is then judged by SQLite's
 * integrity check, by whether its dump is a state the path may commit, and by the messages it
 * gave. The order matters: the copy is renewed before the run, the fault is armed after the
 * set-up, and it is disarmed before the file is examined.
 */
#include "tests/support/fault_sweep.h"

#include "tests/support/environment.h"
#include "tests/support/fault_vfs.h"
#include "tests/support/message_recorder.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>

namespace testsupport {
namespace {

// Must stay at least 2, because Positions() divides by this minus one.
constexpr int kSampledPositions = 6;
// Further problems are still counted in `broken`, but their texts are dropped.
constexpr size_t kProblemsKept = 5;

// Runs `sql` on a plain connection and appends every row to `out`; "" or the error text.
std::string AppendRows(sqlite3* db, const std::string& sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    // A failed prepare leaves `stmt` null, so there is nothing to finalize on this return.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(db);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const unsigned char* text = sqlite3_column_text(stmt, i);
            // NULL gets a text of its own, so that a dump tells it from an empty string.
            out += text ? reinterpret_cast<const char*>(text) : "<null>";
            out += '|';
        }
        out += '\n';
    }
    std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return error;
}

// Opens the file for writing because SQLite can roll back a journal left by an interrupted run
// only on a writable connection.
std::string IntegrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        result = "cannot open";
    } else {
        std::string rows;
        result = AppendRows(db, "PRAGMA integrity_check;", rows);
        // AppendRows() ends each value with "|" and each row with a newline, so a sound file gives
        // exactly "ok|\n"; other rows are returned as the fault report.
        if (result.empty()) result = rows == "ok|\n" ? "ok" : rows;
    }
    // Also needed after a failed open, which usually still hands out a handle; closing a null one
    // does nothing.
    sqlite3_close_v2(db);
    return result;
}

// The positions to try out of `calls`: all, or a spread sample with both ends.
std::vector<int> Positions(int calls) {
    std::vector<int> all;
    if (FullFaultSweep() || calls <= kSampledPositions) {
        for (int n = 1; n <= calls; ++n) all.push_back(n);
        return all;
    }
    std::set<int> sample;
    // With 20 calls the steps 19 * i / 5 are 0, 3, 7, 11, 15 and 19, so positions 1, 4, 8, 12, 16
    // and 20 are tried.
    for (int i = 0; i < kSampledPositions; ++i)
        sample.insert(1 +
                      static_cast<int>(static_cast<long>(calls - 1) * i / (kSampledPositions - 1)));
    return {sample.begin(), sample.end()};
}

// An empty text counts as unclear too, as does one with any of these fragments anywhere in it.
bool IsClear(const std::string& text) {
    return !text.empty() && text.find("UNKNOWN_ERROR") == std::string::npos &&
           text.find("]: in ") == std::string::npos && text.find("]:  in") == std::string::npos;
}

}  // namespace

// Fixed orders for tables, rows and schema entries make dumps comparable as plain strings. An
// error ends the dump and replaces it with "error: " and the reason.
std::string FileDump(const std::string& path, const std::map<std::string, std::string>& queries) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return "cannot open";
    }
    std::string tables;
    std::string error = AppendRows(
        db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name;", tables);
    std::istringstream names(tables);
    for (std::string line; error.empty() && std::getline(names, line);) {
        // Drops the "|" that AppendRows() put after the name: "notes|" becomes "notes".
        const std::string table = line.substr(0, line.size() - 1);
        out += "[" + table + "]\n";
        const auto custom = queries.find(table);
        // The default query sorts by rowid, so a table made WITHOUT ROWID needs an entry in
        // `queries`.
        error =
            AppendRows(db,
                       custom != queries.end() ? custom->second
                                               : "SELECT * FROM \"" + table + "\" ORDER BY rowid;",
                       out);
    }
    if (error.empty())
        error = AppendRows(db, "SELECT type, name, sql FROM sqlite_master ORDER BY name;", out);
    sqlite3_close_v2(db);
    return error.empty() ? out : "error: " + error;
}

bool FullFaultSweep() {
    const char* mode = std::getenv("VAULTCORE_FAULT_SWEEP");
    return mode != nullptr && std::string(mode) == "full";
}

SweepFigures SweepFaults(const WritePath& path) {
    SweepFigures figures;
    FaultVfs vfs;
    const std::string dir = MakeTempDir("sweep");
    const std::string starting = dir + "/start.spm";
    path.prepare(starting);
    const std::string startingBytes = ReadFile(starting);
    const std::string copy = dir + "/run.spm";
    // The old journal has to go first: SQLite could otherwise roll it back into the new copy.
    const auto fresh = [&] {
        std::remove((copy + "-journal").c_str());
        WriteFile(copy, startingBytes);
    };
    const auto dump = [&] { return FileDump(copy, path.dumpQueries); };
    const auto problem = [&](const std::string& text) {
        ++figures.broken;
        if (figures.problems.size() < kProblemsKept) figures.problems.push_back(text);
    };

    // A run that never fails: its call counts and the states it commits.
    fresh();
    const std::string before = dump();
    std::vector<std::string> states = {before};
    std::string after;
    std::array<int, 4> calls{}, setUpCalls{};
    {
        MessageRecorder boxes;
        vfs.Disarm();
        if (path.beforeRun) path.beforeRun(copy);
        // Calls made by beforeRun are subtracted below, so that position 1 is the first call of
        // run() itself.
        for (FaultOp op : kFaultOps) setUpCalls[static_cast<size_t>(op)] = vfs.Calls(op);
        std::vector<std::string> messages;
        if (!path.run(copy, messages) || !boxes.texts().empty() || !messages.empty()) {
            problem("the run without faults failed or showed a message");
            return figures;
        }
        for (FaultOp op : kFaultOps)
            calls[static_cast<size_t>(op)] = vfs.Calls(op) - setUpCalls[static_cast<size_t>(op)];
        after = dump();
    }
    // `after` is not added to the states a path lists itself. The list must contain it, or runs
    // that succeed are reported as ending in an unknown state.
    if (path.committedStates) {
        fresh();
        for (const std::string& s : path.committedStates(copy)) states.push_back(s);
    } else {
        states.push_back(after);
    }

    for (FaultOp op : kFaultOps) {
        for (bool persistent : {false, true}) {
            for (int n : Positions(calls[static_cast<size_t>(op)])) {
                std::ostringstream where;
                where << path.name << ": " << FaultOpName(op) << " #" << n
                      << (persistent ? " onwards" : " once") << ": ";
                fresh();
                bool ok = false;
                std::vector<std::string> texts;
                {
                    MessageRecorder boxes;
                    if (path.beforeRun) {
                        path.beforeRun(copy);
                        for (const std::string& text : boxes.texts()) texts.push_back(text);
                    }
                    // Armed only now, so the fault hits run() and not its set-up, matching how the
                    // calls were counted.
                    vfs.Arm(op, n, persistent);
                    ok = path.run(copy, texts);
                    for (const std::string& text : boxes.texts()) texts.push_back(text);
                }
                const bool fired = vfs.Fired();
                vfs.Disarm();
                // The run never reached call `n`, so it says nothing about this fault and is left
                // out of the figures.
                if (!fired) continue;
                ++figures.positions;
                // Comes before dump(), which opens the file read-only and could not roll back a
                // leftover journal.
                const std::string integrity = IntegrityOf(copy);
                const std::string state = dump();
                const bool known = std::find(states.begin(), states.end(), state) != states.end();
                if (integrity != "ok") {
                    problem(where.str() + "integrity check: " + integrity);
                    continue;
                }
                if (!known) {
                    problem(where.str() + "the file holds a state no run commits");
                    continue;
                }
                // A failure must be reported exactly once: neither silently nor with a second
                // message.
                if (!ok && texts.size() != 1) {
                    problem(where.str() + "failed with " + std::to_string(texts.size()) +
                            " messages");
                    continue;
                }
                // Failed runs have exactly one text by now, so this concerns runs that returned
                // true. They may be silent only when the file reached `after`; one that ended in
                // `before`, say, needs its one message.
                if (texts.size() > 1 || (state != after && texts.empty())) {
                    problem(where.str() + std::to_string(texts.size()) +
                            " messages for a run that " + (ok ? "succeeded" : "failed"));
                    continue;
                }
                if (!texts.empty() && !IsClear(texts[0])) {
                    problem(where.str() + "unclear message: " + texts[0]);
                    continue;
                }
                // A failed run must be able to start over; a run that succeeded is done.
                if (!ok) {
                    // The retry works on the file as the failed run left it, without fresh(), and
                    // with the fault disarmed.
                    MessageRecorder retryBoxes;
                    std::vector<std::string> retryMessages;
                    if (path.beforeRun) path.beforeRun(copy);
                    const bool retried = path.run(copy, retryMessages);
                    if (!retried || !retryBoxes.texts().empty() || !retryMessages.empty() ||
                        dump() != after || IntegrityOf(copy) != "ok") {
                        problem(where.str() + "the retry did not end where a clean run ends");
                        continue;
                    }
                }
                // Each position that fired ends up in exactly one of failed, absorbed or broken,
                // so the three add up to `positions`.
                ++(ok ? figures.absorbed : figures.failed);
            }
        }
    }
    std::cout << "fault sweep " << path.name << (FullFaultSweep() ? " (full)" : " (sampled)")
              << ": " << figures.positions << " positions, " << figures.failed
              << " failed cleanly, " << figures.absorbed << " absorbed, " << figures.broken
              << " broken" << std::endl;
    return figures;
}

}  // namespace testsupport
