#include "core/settings/startup_rules.h"

#include "core/settings/settings_file.h"
#include "platform/win/registry.h"

namespace vc {

void ApplyAutorun(int autorun, const std::string& programPath) {
    using namespace platform;
    if (autorun == 1)
        registry::SetString(Hive::CurrentUser, registry::kRunKeyPath, kAutorunValueName,
                            programPath);
    else if (autorun == 0)
        registry::DeleteValue(Hive::CurrentUser, registry::kRunKeyPath, kAutorunValueName);
}

bool AutorunIsOn() {
    using namespace platform;
    return registry::GetString(Hive::CurrentUser, registry::kRunKeyPath, kAutorunValueName)
        .has_value();
}

void ApplyStartupDatabase(const std::string& dbpath) {
    WriteSettingText(SettingNamed("Options", "dbpath"), dbpath);
    constexpr const Setting& iedbpath = SettingNamed("Options", "iedbpath");
    if (ReadSettingText(iedbpath).empty()) WriteSettingText(iedbpath, dbpath);
}

}  // namespace vc
