/*
 * Puts a layer between SQLite and its default file system that can make a chosen read, write, sync
 * or lock fail. The constructor registers the layer as the default; each file opened through it
 * wraps a real file, and the wrapped calls ask the active FaultVfs for an error before they are
 * passed on. SQLite calls plain functions, so they reach the object and the real file system
 * through two globals. For that reason only one FaultVfs may exist at a time, and connections
 * opened through it must be closed before it is destroyed.
 */
#include "tests/support/fault_vfs.h"

#include <cstdlib>
#include <new>

namespace testsupport {
namespace {

FaultVfs* g_active = nullptr;
sqlite3_vfs* g_real = nullptr;

// Our file: SQLite allocates szOsFile bytes; the real file's structure follows ours.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<FaultFile*>(f)->real;
}

// Counts the call and returns the error to inject, or SQLITE_OK to let it proceed. With no active
// object nothing is counted or failed.
int Inject(FaultOp op) {
    return g_active ? g_active->Next(op) : SQLITE_OK;
}

int Close(sqlite3_file* f) {
    return Real(f)->pMethods->xClose(Real(f));
}

int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    // An injected error returns before the real call, so the buffer is left untouched and the file
    // is not accessed.
    if (const int rc = Inject(FaultOp::Read)) return rc;
    return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}

int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    if (const int rc = Inject(FaultOp::Write)) return rc;
    return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
}

// Shares the counter of writes, since it changes the file too: write number n may be a truncation.
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (const int rc = Inject(FaultOp::Write)) return rc;
    return Real(f)->pMethods->xTruncate(Real(f), size);
}

// Counted and failed on request, but never passed on: the tests need the order of SQLite's
// calls, not durability against power loss, and thousands of real flushes would only be slow.
int Sync(sqlite3_file* f, int flags) {
    return Inject(FaultOp::Sync);
}

int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}

int Lock(sqlite3_file* f, int level) {
    if (const int rc = Inject(FaultOp::Lock)) return rc;
    return Real(f)->pMethods->xLock(Real(f), level);
}

// Neither counted nor failed, so a fault armed for locks concerns only taking or raising one.
int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}

int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}

int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}

int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}

int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}

int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}

int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}

void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}

int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}

int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    // No memory-mapped reads: every read goes through Read and can fail.
    *out = nullptr;
    return SQLITE_OK;
}

int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return SQLITE_OK;
}

// The entries follow the member order of sqlite3_io_methods. Version 3 tells SQLite that the table
// reaches as far as Fetch and Unfetch.
const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<FaultFile*>(f);
    // The real file starts right behind ours in the same allocation. On a 64-bit platform
    // FaultFile holds two pointers, so that is at byte 16; the constructor asks for the sum of
    // both sizes to make room.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->base.pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. Ours is therefore
    // set exactly when the real file has methods, so that Close always has something to forward
    // to.
    if (file->real->pMethods != nullptr) file->base.pMethods = &kMethods;
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    // No flush of the folder either (see Sync).
    return g_real->xDelete(g_real, name, 0);
}

int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_real->xAccess(g_real, name, flags, out);
}

int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return g_real->xFullPathname(g_real, name, size, out);
}

void* DlOpen(sqlite3_vfs*, const char* name) {
    return g_real->xDlOpen(g_real, name);
}

void DlError(sqlite3_vfs*, int size, char* out) {
    g_real->xDlError(g_real, size, out);
}

void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return g_real->xDlSym(g_real, handle, symbol);
}

void DlClose(sqlite3_vfs*, void* handle) {
    g_real->xDlClose(g_real, handle);
}

int Randomness(sqlite3_vfs*, int size, char* out) {
    return g_real->xRandomness(g_real, size, out);
}

int Sleep(sqlite3_vfs*, int microseconds) {
    return g_real->xSleep(g_real, microseconds);
}

int CurrentTime(sqlite3_vfs*, double* out) {
    return g_real->xCurrentTime(g_real, out);
}

// The real file system may leave this entry null, and then 0 is reported.
int GetLastError(sqlite3_vfs*, int size, char* out) {
    return g_real->xGetLastError ? g_real->xGetLastError(g_real, size, out) : 0;
}

int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return g_real->xCurrentTimeInt64(g_real, out);
}

// Gives the extended I/O error that suits the kind of call. A lock fails with an I/O error and not
// with SQLITE_BUSY, so a busy handler does not simply wait and try again.
int DefaultError(FaultOp op) {
    switch (op) {
        case FaultOp::Read:
            return SQLITE_IOERR_READ;
        case FaultOp::Write:
            return SQLITE_IOERR_WRITE;
        case FaultOp::Sync:
            return SQLITE_IOERR_FSYNC;
        case FaultOp::Lock:
            return SQLITE_IOERR_LOCK;
    }
    return SQLITE_IOERR;
}

}  // namespace

const char* FaultOpName(FaultOp op) {
    switch (op) {
        case FaultOp::Read:
            return "read";
        case FaultOp::Write:
            return "write";
        case FaultOp::Sync:
            return "sync";
        case FaultOp::Lock:
            return "lock";
    }
    return "?";
}

FaultVfs::FaultVfs() {
    // Registers the built-in file systems, without which the search for the default one below
    // could find nothing.
    sqlite3_initialize();
    real_ = sqlite3_vfs_find(nullptr);
    if (real_ == nullptr) std::abort();
    g_real = real_;
    // Version 2 announces xCurrentTimeInt64. It is forwarded without a check, so the real file
    // system must provide it as well.
    vfs_.iVersion = 2;
    vfs_.szOsFile = static_cast<int>(sizeof(FaultFile)) + real_->szOsFile;
    vfs_.mxPathname = real_->mxPathname;
    vfs_.zName = "vaultcore-fault";
    vfs_.xOpen = Open;
    vfs_.xDelete = Delete;
    vfs_.xAccess = Access;
    vfs_.xFullPathname = FullPathname;
    vfs_.xDlOpen = DlOpen;
    vfs_.xDlError = DlError;
    vfs_.xDlSym = DlSym;
    vfs_.xDlClose = DlClose;
    vfs_.xRandomness = Randomness;
    vfs_.xSleep = Sleep;
    vfs_.xCurrentTime = CurrentTime;
    vfs_.xGetLastError = GetLastError;
    vfs_.xCurrentTimeInt64 = CurrentTimeInt64;
    // Set, like g_real, before registration, because SQLite may call the functions as soon as the
    // layer is the default.
    g_active = this;
    sqlite3_vfs_register(&vfs_, 1);
}

FaultVfs::~FaultVfs() {
    sqlite3_vfs_unregister(&vfs_);
    // Makes the former default the default again explicitly, so that later connections do not
    // depend on which one SQLite would pick.
    sqlite3_vfs_register(real_, 1);
    g_active = nullptr;
}

// Starts counting again from zero, so n is relative to this call and 1 means the next call of that
// kind. An error of 0 selects the usual one for op.
void FaultVfs::Arm(FaultOp op, int n, bool persistent, int error) {
    calls_ = {};
    armed_ = true;
    op_ = op;
    n_ = n;
    persistent_ = persistent;
    error_ = error != 0 ? error : DefaultError(op);
    fired_ = false;
}

// Also clears the counts and the fired flag, so read Calls and Fired first. Counting goes on while
// disarmed, which is how a run without faults is measured.
void FaultVfs::Disarm() {
    calls_ = {};
    armed_ = false;
    fired_ = false;
}

int FaultVfs::Calls(FaultOp op) const {
    return calls_[static_cast<size_t>(op)];
}

// Every kind is counted, but only the armed one can fail. Armed for write 3, the third write fails
// and the fourth succeeds; with persistent set, the fourth and all later ones fail too.
int FaultVfs::Next(FaultOp op) {
    const int call = ++calls_[static_cast<size_t>(op)];
    if (!armed_ || op != op_) return SQLITE_OK;
    if (call == n_ || (persistent_ && call > n_)) {
        fired_ = true;
        return error_;
    }
    return SQLITE_OK;
}

}  // namespace testsupport
