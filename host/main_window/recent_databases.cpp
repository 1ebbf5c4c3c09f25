/*
 * Keeps the recent list as one text setting with numbered slots: each change reads the whole list,
 * edits it in memory and writes all slots back, so positions never have to be shifted in place.
 */
#include "host/main_window/recent_databases.h"

#include "core/settings/settings_file.h"
#include "platform/os/canonical_path.h"

#include <algorithm>

namespace host {
namespace {

constexpr const vc::Setting& kRecent = vc::SettingNamed("Options", "recent");
static_assert(kRecent.slots == kRecentDatabases);

// Slots past the end of `paths` are blanked, so a list that became shorter leaves no old entries
// behind.
void Store(const std::vector<std::string>& paths) {
    for (int slot = 1; slot <= kRecentDatabases; ++slot)
        vc::WriteSettingText(kRecent, slot <= static_cast<int>(paths.size()) ? paths[slot - 1] : "",
                             slot);
}

}  // namespace

std::vector<std::string> RecentDatabases() {
    std::vector<std::string> paths;
    for (int slot = 1; slot <= kRecentDatabases; ++slot) {
        std::string path = vc::ReadSettingText(kRecent, slot);
        // Slots holding "a", "", "a", "b" give a, b.
        if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(std::move(path));
    }
    return paths;
}

void RememberDatabase(const std::string& path) {
    const std::string absolute = platform::CanonicalPath(path);
    if (absolute.empty()) return;
    std::vector<std::string> paths = RecentDatabases();
    // Erased before it is inserted, so reopening a listed file moves it to the front instead of
    // pushing out the oldest.
    std::erase(paths, absolute);
    paths.insert(paths.begin(), absolute);
    if (paths.size() > kRecentDatabases) paths.resize(kRecentDatabases);
    Store(paths);
    vc::WriteSettingText(vc::SettingNamed("Options", "recentfile"), absolute);
}

void ForgetDatabase(const std::string& path) {
    std::vector<std::string> paths = RecentDatabases();
    std::erase(paths, path);
    Store(paths);
}

}  // namespace host
