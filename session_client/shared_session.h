#pragma once
// SharedSessionBlock: the logged-on state of the toolbar, one block shared by every process of
// the current user that loads the toolbar (a named shared-memory object, mode 0600). Whether a
// user is logged on is therefore the same fact in every browser window: Lock in one window
// logs all of them off. Fields are read and written without locking; the last writer wins.
//
// A session has one owner: the process that logged on (it holds a lock for the session while
// it runs), or the host program whose session the toolbar took over. The session ends for
// every process when the owner ends it, ends or dies: SharedSessionAlive() finds that out, and
// each process that keeps a copy of the key watches the session number to wipe its copy.
//
// The block lives as long as the processes using it: each process is counted in while it has
// the block (a shared lock it holds on the object, which the kernel drops however the process
// ends). The last process to leave wipes and removes the block and the toolbar's three
// published objects; a block found with nobody counted in (its processes were killed) starts
// empty. So a browser started after every earlier one has ended always logs on afresh.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

namespace formband {

inline constexpr size_t kSharedKeySize = 256;
inline constexpr int kSharedRightsCount = 24;
inline constexpr int32_t kNoUser = -1;

struct SharedSessionBlock {
    // The logged-on user's master key, zero-terminated (at most 255 bytes).
    char masterKey[kSharedKeySize];
    // The logged-on user, kNoUser when nobody is logged on.
    int32_t userId;
    // The form action waiting for the next completed page, and its form (-1 for none).
    int32_t pendingAction;
    int32_t pendingFormId;
    // The user's rights: the first eleven as the core library fills them.
    int32_t rights[kSharedRightsCount];
    // The database file the user is logged on to, canonical (platform/os/canonical_path.h).
    char databasePath[PATH_MAX];
    // Changes with every logon and log-off: what waits for a page belongs to one session.
    uint32_t sessionNumber;
    // The session the pending action was left in, and when (monotonic clock, milliseconds).
    uint32_t pendingSession;
    int64_t pendingSince;
    // Who owns the session: kOwnedByProcess or kOwnedByHostProgram.
    int32_t owner;
    // Why the last session ended (a SessionEnd), kept until the next one starts.
    int32_t endReason;
};

inline constexpr int32_t kOwnedByProcess = 0;
inline constexpr int32_t kOwnedByHostProgram = 1;

// Why a session ended, as the browsers tell the user: Lock (in any program, or "VaultCore
// lock"), the main window's lock after a time without use, or the end of the program that
// owned the session.
enum class SessionEnd : int32_t { Unknown = 0, ByHand = 1, Idle = 2, ProgramEnded = 3 };

// Who a new session belongs to: this process (it logged on), or the host program whose session
// was taken over (it lives as long as the host program holds it).
enum class SessionOwner { ThisProcess, HostProgram };

// The block of this user; a block of this process alone when the shared one cannot be made
// (when another user has made an object under its name, a message box says so once).
SharedSessionBlock& SharedSession();

// The master key in the block.
std::string SharedMasterKey();
// Stores `key` in the block. False, leaving the block unchanged, when it is longer than 255
// bytes.
bool SetSharedMasterKey(const std::string& key);
// Overwrites the whole key buffer with zeros.
void ClearSharedMasterKey();

// The database the logged-on user belongs to ("" when none).
std::string SharedDatabasePath();
// Makes `userId` (with `key`, on database `canonicalPath`) the logged-on user, or nobody for
// kNoUser, as one new session owned by `owner`: what was pending is dropped. False, changing
// nothing, when the key or path does not fit.
bool StartSharedSession(int32_t userId, const std::string& key, const std::string& canonicalPath,
                        SessionOwner owner = SessionOwner::ThisProcess);
// Ends the session, if any, for every process, for the reason `why` (kept even when there was
// none): nobody is logged on and the key is wiped.
void EndSharedSession(SessionEnd why = SessionEnd::ByHand);
// Lock: ends the shared session and the host program's session (platform/
// host_session_objects.h), so that every window, browser and program that used either asks
// for a logon again.
void EndEverySession(SessionEnd why = SessionEnd::ByHand);
// Why the last session ended; Unknown while one is live or none has ended yet.
SessionEnd LastSessionEnd();
// Whether a session is live: a user is logged on and the owner still holds the session. A
// session whose owner has gone (ended, locked, killed) is ended here for everyone.
bool SharedSessionAlive();

// What killed processes left behind, wiped and removed: the host program's objects when their
// holder has gone, and the block when no process is in any more. Every program of the system
// calls it when it starts.
void SweepAbandonedSessions();

// The monotonic clock in milliseconds, shared by all processes of the machine.
int64_t SessionClockMs();

// Says once per process that another user has made the shared object `name` under this
// user's name, so the session cannot be shared through it.
void ReportSquattedObject(const std::string& name);

}  // namespace formband
