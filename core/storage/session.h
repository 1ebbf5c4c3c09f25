#pragma once
// The session values: what a logged-on user works with (database path, master key, user id,
// rights, settings file, event-log switches). Nothing holds them for the process: each export
// builds its own from its arguments, each program holds its own (the main window, a command of
// the command line), and storage functions, dialogs and pages are given the one they work on.
// It is plain data; all values start empty or zero.
#include <array>
#include <cstdint>
#include <string>

namespace vc {

constexpr int kRightsCount = 11;
constexpr int kLogSettingsCount = 13;

// A user's rights: eleven integers read from the "/"-separated rights string. Position 1 is the
// edit right, position 3 permits deleting web forms; the others belong to the host program.
using Rights = std::array<int32_t, kRightsCount>;
// The event-log switches loaded from the database parameters (see event_log.h for positions).
using LogSettings = std::array<int32_t, kLogSettingsCount>;

constexpr int kRightEdit = 1;
constexpr int kRightDeleteWebForms = 3;

struct SessionValues {
    std::string databasePath;
    // An ordinary text wherever it travels; only the cipher key derived from it is wiped.
    std::string masterKey;
    int32_t userId = 0;
    Rights rights{};
    std::string settingsPath;
    LogSettings logSettings{};
};

}  // namespace vc
