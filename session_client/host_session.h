#pragma once
// The session exchange with the host program: the toolbar reads the three objects the host
// program holds while it has a user logged on, and writes three of its own (names and formats
// in platform/win/session_objects.h).
#include <optional>
#include <string>

namespace formband {

struct HostSession {
    std::string databasePath;
    std::string userIdText;
    std::string masterKey;
};

// The host program's session, or nothing when any of its three objects is missing, cannot be
// mapped, is not the current user's own, or was left by a host program that has ended (such
// objects are wiped and removed).
std::optional<HostSession> ReadHostSession();

// Writes the toolbar's three objects: `databasePath`, `userId` as "%d" and `masterKey`. The
// objects are made on the first call in the process and stay while the process runs. On
// failure shows why in a message box and returns false: "Could not create file mapping
// object." / "Could not map view", or, for a path or key longer than 255 bytes, a message
// naming it; such a value is never cut short, and the objects are then cleared instead. When
// another user squats one of the names, says so once per process and returns false.
bool PublishSession(const std::string& databasePath, int userId, const std::string& masterKey);

}  // namespace formband
