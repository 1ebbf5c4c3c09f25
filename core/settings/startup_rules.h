#pragma once
// What applying the Startup page does besides writing its own keys.
#include <string>

namespace vc {

// The name of the program's value under the current user's Run key.
inline constexpr char kAutorunValueName[] = "Zorvane";

// autorun 1: the Run key (created when missing) gets the value "Zorvane" = `programPath`;
// autorun 0: the value is deleted. Failures are ignored.
void ApplyAutorun(int autorun, const std::string& programPath);

// Whether the program starts with the desktop session: the Run value (and with it the desktop's
// autostart entry) is there, whatever the "autorun" setting says.
bool AutorunIsOn();

// Writes dbpath; when iedbpath is still empty, the toolbar's database becomes that file too.
void ApplyStartupDatabase(const std::string& dbpath);

}  // namespace vc
