#pragma once
// A SQLite file system that fails on request, for tests of what a write path does when the disk
// fails. It wraps the default file system and, while it exists, is the process's default: every
// connection opened meanwhile goes through it. It counts the read, write, sync and lock calls
// made on every file (database and journal) and fails the Nth call of one kind with an I/O
// error, once or from then on. A failed write or sync changes nothing on disk; a sync that
// succeeds is counted but not passed on to the disk (the tests simulate failing calls, not
// power loss).
#include <sqlite3.h>

#include <array>

namespace testsupport {

enum class FaultOp { Read, Write, Sync, Lock };
constexpr std::array<FaultOp, 4> kFaultOps = {FaultOp::Read, FaultOp::Write, FaultOp::Sync,
                                              FaultOp::Lock};
const char* FaultOpName(FaultOp op);

class FaultVfs {
public:
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // Restarts the counts and fails the `n`th call of `op` from now on (counting from 1); with
    // `persistent`, every later call of that kind fails too. `error` 0 means the I/O error of
    // the kind (SQLITE_IOERR_READ, _WRITE, _FSYNC, _LOCK); SQLITE_FULL stands for a full disk.
    void Arm(FaultOp op, int n, bool persistent, int error = 0);
    // Restarts the counts and fails nothing.
    void Disarm();
    // Calls of `op` since the last Arm or Disarm.
    int Calls(FaultOp op) const;
    // Whether the armed fault has been returned at least once.
    bool Fired() const { return fired_; }

    // Used by the file methods: the error to return for this call of `op`, or SQLITE_OK.
    int Next(FaultOp op);

private:
    sqlite3_vfs vfs_{};
    sqlite3_vfs* real_ = nullptr;
    std::array<int, 4> calls_{};
    bool armed_ = false;
    FaultOp op_ = FaultOp::Write;
    int n_ = 0;
    bool persistent_ = false;
    int error_ = 0;
    bool fired_ = false;
};

}  // namespace testsupport
