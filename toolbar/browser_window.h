#pragma once
// Opening a page in a new browser window: the program of this process (the browser the
// toolbar lives in) is started once more with the address as its only argument.
#include <string>

namespace formband {

// Starts a new window of this process's program at `address`. False when it could not be
// started. Windows started earlier that have ended meanwhile are reaped.
bool StartBrowserWindow(const std::string& address);

}  // namespace formband
