#pragma once
// Runs one write path under the fault-injecting file system at every position of every kind of
// file call (or a sample of them), and checks what a user would need after each fault: the file
// passes SQLite's integrity check, holds one of the states the path commits (nothing half
// written), a failure was reported with exactly one clear message (and a fault that lost a
// write never passes silently), and after a failure running the path again without faults
// succeeds and ends at the same state as a run that never failed.
//
// The sweep samples a few positions per kind unless VAULTCORE_FAULT_SWEEP=full is set (the
// README's command for the full sweep).
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct WritePath {
    std::string name;
    // Makes the path's starting file at `path` (called once; every run gets a copy).
    std::function<void(const std::string& path)> prepare;
    // When set, runs before each run with no fault armed: what the user did before the write
    // (opening the record that is then saved), so that only the write meets the faults.
    std::function<void(const std::string& path)> beforeRun;
    // Runs the write path on `path`; true when it reports success. Message boxes are recorded
    // by the sweep; a path that reports otherwise (a command's error line) adds to `messages`.
    std::function<bool(const std::string& path, std::vector<std::string>& messages)> run;
    // The states the path may leave, in the order it commits them, after the starting state:
    // by default only the state of a run that never failed. Each is a dump (FileDump).
    std::function<std::vector<std::string>(const std::string& startingCopy)> committedStates;
    // Tables whose rows are read through another query when dumping, to leave out what differs
    // between two runs (times): table name -> SELECT.
    std::map<std::string, std::string> dumpQueries;
};

struct SweepFigures {
    int positions = 0;  // runs with a fault armed that fired
    int failed = 0;     // the path reported failure, with one message, and nothing was lost
    int absorbed = 0;   // the path succeeded all the same
    int broken = 0;     // any check failed
    std::vector<std::string> problems;  // the first few, for the test's output
};

// Every table's rows (by rowid) as text, tables by name; `queries` replaces a table's rows.
std::string FileDump(const std::string& path,
                     const std::map<std::string, std::string>& queries = {});

// Whether the full sweep was asked for.
bool FullFaultSweep();

// Sweeps `path`; prints one line of figures and returns them.
SweepFigures SweepFaults(const WritePath& path);

}  // namespace testsupport
