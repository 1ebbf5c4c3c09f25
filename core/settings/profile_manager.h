#pragma once
// The profile manager that option pages and a few features read and write their settings
// through. It starts out on the current user's registry, under the application's key
// (Software\Brontigo\Vidazave Dodazid\<application name>\<section>). Once a profile file name
// is set (process-wide, and it stays set), every read and write goes to that INI file instead,
// which is how the settings file is shared with the rest of the system.
#include <string>

namespace vc {

class CProfileManager {
public:
    // The process-wide profile file; "" switches back to the registry.
    static void SetProfileFileName(const std::string& path);
    static std::string ProfileFileName();

    int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue);
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue);
    bool WriteProfileInt(const std::string& section, const std::string& entry, int value);
    bool WriteProfileString(const std::string& section, const std::string& entry,
                            const std::string& value);
};

// Points the profile manager at the settings file (SettingsFilePath()).
void UseSettingsFileForProfile();

// What the library does when it starts working for a program: registers its application
// profile key (the current user's Software\Brontigo\Vidazave Dodazid, made when missing) and
// points the profile manager at the settings file. Failures are ignored.
void StartApplicationProfile();

}  // namespace vc
