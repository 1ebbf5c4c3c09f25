#pragma once
// Every key of the settings file "VaultCore.ini", shared by the core library, the host program
// and the toolbar, in one table: section, key, type, the default used when the key is missing,
// and who writes it. Code names a key through SettingNamed(), which fails to compile for a key
// that is not in the table, and reads it with the table's default (core/settings/settings_file.h,
// session_client/settings.h).
#include <string_view>

namespace vc {

enum class SettingType { Integer, Text };

// Who writes the key (readers may be anywhere).
enum class SettingScope { OptionsDialog, HostProgram, Toolbar, LogonDialog, Tools };

struct Setting {
    std::string_view section;
    std::string_view key;
    SettingType type;
    int intDefault;                // for integers
    std::string_view textDefault;  // for texts
    SettingScope scope;
    int slots = 0;  // > 0: the key is numbered, key1 ... key<slots>, one value per slot
};

inline constexpr Setting kSettings[] = {
    // clang-format off
    {"Options", "brwmode",             SettingType::Integer, 1, "", SettingScope::OptionsDialog},
    {"Options", "brwpath",             SettingType::Text,    0, "", SettingScope::OptionsDialog},
    {"Options", "gridline",            SettingType::Integer, 1, "", SettingScope::OptionsDialog},
    {"Options", "regext",              SettingType::Integer, 1, "", SettingScope::OptionsDialog},
    {"Options", "systray",             SettingType::Integer, 1, "", SettingScope::OptionsDialog},
    {"Options", "loadfile",            SettingType::Integer, 2, "", SettingScope::OptionsDialog},
    {"Options", "startmode",           SettingType::Integer, 1, "", SettingScope::OptionsDialog},
    {"Options", "dbpath",              SettingType::Text,    0, "", SettingScope::OptionsDialog},
    // The database the main window opened last (loadfile 2).
    {"Options", "recentfile",          SettingType::Text,    0, "", SettingScope::HostProgram},
    // File > Recent: the databases opened last, newest first, as absolute paths.
    {"Options", "recent",              SettingType::Text,    0, "", SettingScope::HostProgram, 8},
    {"Options", "autorun",             SettingType::Integer, 1, "", SettingScope::OptionsDialog},
    {"Options", "iedbpath",            SettingType::Text,    0, "", SettingScope::Toolbar},
    {"Options", "escclick",            SettingType::Integer, 2, "", SettingScope::OptionsDialog},
    {"Options", "clearcbwhenexit",     SettingType::Integer, 0, "", SettingScope::OptionsDialog},
    {"Options", "clearcbwhenninimize", SettingType::Integer, 0, "", SettingScope::OptionsDialog},
    {"Options", "lockwhenminimize",    SettingType::Integer, 0, "", SettingScope::OptionsDialog},
    // The main window locks after lockouttime seconds without keyboard or mouse input while
    // automaticlockout is 1 (the Security page's autolock).
    {"Options", "automaticlockout",    SettingType::Integer, 0, "", SettingScope::OptionsDialog},
    {"Options", "lockouttime",         SettingType::Integer, 0, "", SettingScope::OptionsDialog},
    {"Options", "wipecount",           SettingType::Integer, 3, "", SettingScope::OptionsDialog},
    {"BackUp", "backup",               SettingType::Integer, 1, "", SettingScope::OptionsDialog},
    {"BackUp", "backupnumber",         SettingType::Integer, 50, "", SettingScope::OptionsDialog},
    {"BackUp", "path",                 SettingType::Text,    0, "", SettingScope::OptionsDialog},
    {"Global Hotkey", "enabled",       SettingType::Integer, 0, "", SettingScope::OptionsDialog},
    {"Global Hotkey", "hotkey",        SettingType::Integer, 0, "", SettingScope::OptionsDialog, 10},
    {"Global Hotkey", "wparam",        SettingType::Integer, 0, "", SettingScope::OptionsDialog, 10},
    {"Global Hotkey", "lparam",        SettingType::Integer, 0, "", SettingScope::OptionsDialog, 10},
    // The hotkey that types the record the active window's title names; empty: none.
    {"Global Hotkey", "autotype",      SettingType::Text,    0, "Ctrl+Alt+A", SettingScope::HostProgram},
    {"General", "theme",               SettingType::Integer, 4, "", SettingScope::HostProgram},
    {"General", "showp2",              SettingType::Integer, 1, "", SettingScope::Tools},
    {"General", "showkeyboard",        SettingType::Integer, 0, "", SettingScope::LogonDialog},
    {"General", "lastuserid",          SettingType::Integer, 1, "", SettingScope::LogonDialog},
    {"General", "language",            SettingType::Integer, -1, "", SettingScope::HostProgram},
    {"General", "ietbfs",              SettingType::Integer, 1, "", SettingScope::Toolbar},
    {"PwdGen", "m_strLength",          SettingType::Text,    0, "10", SettingScope::Tools},
    {"PwdGen", "m_bLowerCase",         SettingType::Integer, 1, "", SettingScope::Tools},
    {"PwdGen", "m_bUpperCase",         SettingType::Integer, 1, "", SettingScope::Tools},
    {"PwdGen", "m_bNumber",            SettingType::Integer, 1, "", SettingScope::Tools},
    {"PwdGen", "m_bSpecial",           SettingType::Integer, 0, "", SettingScope::Tools},
    {"PwdGen", "clearclipboard",       SettingType::Integer, 10, "", SettingScope::Tools},
    // The logon dialog's "Show Password" (not kept: the master password is masked at every
    // logon, so the key is neither read nor written).
    {"General", "showp",               SettingType::Integer, 0, "", SettingScope::LogonDialog},
    // clang-format on
};

// The table entry of a key; a key missing from the table is a compile-time error.
consteval const Setting& SettingNamed(std::string_view section, std::string_view key) {
    for (const Setting& setting : kSettings)
        if (setting.section == section && setting.key == key) return setting;
    throw "no such setting";
}

// The theme as the host program uses it: values outside 1-3 count as 4.
constexpr int EffectiveTheme(int stored) {
    return stored >= 1 && stored <= 3 ? stored : 4;
}

}  // namespace vc
