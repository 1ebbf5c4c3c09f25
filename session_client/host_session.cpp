#include "session_client/host_session.h"

#include "platform/os/shared_memory.h"
#include "platform/win/message_box.h"
#include "platform/win/host_session_objects.h"
#include "platform/win/session_objects.h"
#include "session_client/shared_session.h"

#include <array>
#include <memory>

namespace formband {
namespace {

constexpr char kCaption[] = "Zorvane Tooolbar";

using Objects = std::array<std::unique_ptr<platform::SharedMemory>, 3>;

// The toolbar's objects, made on first use and held for the life of the process.
Objects& ToolbarObjects() {
    static Objects objects;
    return objects;
}

}  // namespace

std::optional<HostSession> ReadHostSession() {
    auto texts = platform::ReadLiveHostSession();
    if (!texts) return std::nullopt;
    return HostSession{texts->databasePath, texts->userIdText, texts->masterKey};
}

bool PublishSession(const std::string& databasePath, int userId, const std::string& masterKey) {
    // Coming into the shared block first makes the last browser process remove these objects.
    SharedSession();
    Objects& objects = ToolbarObjects();
    const std::array<const char*, 3> names{
        platform::kToolbarPathObject, platform::kToolbarUserIdObject, platform::kToolbarKeyObject};
    for (size_t i = 0; i < names.size(); ++i) {
        platform::SharedMemoryOutcome outcome = platform::SharedMemoryOutcome::Opened;
        if (!objects[i])
            objects[i] =
                platform::SharedMemory::OpenOrCreate(names[i], platform::kSharedTextSize, &outcome);
        if (outcome == platform::SharedMemoryOutcome::Foreign) {
            ReportSquattedObject(names[i]);
            return false;
        }
    }
    for (const auto& object : objects) {
        if (!object) {
            platform::ShowMessageBox("Could not create file mapping object.", kCaption,
                                     platform::MB_OK);
            return false;
        }
    }
    const std::array<std::string, 3> texts{databasePath, std::to_string(userId), masterKey};
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].size() < platform::kSharedTextSize) continue;
        // Half a path or half a key would name another file or fail as a wrong password:
        // publish that nobody is logged on instead.
        platform::WriteSharedText(*objects[0], "");
        platform::WriteSharedText(*objects[1], "-1");
        platform::WriteSharedText(*objects[2], "");
        platform::ShowMessageBox(std::string(i == 0 ? "The database path" : "The master key") +
                                     " is longer than 255 bytes and cannot be shared with "
                                     "other programs.",
                                 kCaption, platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    for (size_t i = 0; i < texts.size(); ++i) platform::WriteSharedText(*objects[i], texts[i]);
    return true;
}

}  // namespace formband
