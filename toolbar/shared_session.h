#pragma once
// SharedSessionBlock: the logged-on state of the toolbar, one block shared by every process of
// the current user that loads the toolbar (a named shared-memory object, mode 0600). Whether a
// user is logged on is therefore the same fact in every browser window: Lock in one window
// logs all of them off. Read and written without locking; the last writer wins.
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
    // Set by the process that created the block once the fields above hold their initial
    // values.
    uint32_t ready;
};

// The block of this user; a block of this process alone when the shared one cannot be made.
SharedSessionBlock& SharedSession();

// The master key in the block.
std::string SharedMasterKey();
// Stores `key` in the block. False, leaving the block unchanged, when it is longer than 255
// bytes.
bool SetSharedMasterKey(const std::string& key);
// Overwrites the whole key buffer with zeros.
void ClearSharedMasterKey();

}  // namespace formband
