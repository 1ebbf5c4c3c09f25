#pragma once
// Opening a page in a new browser window: the program of this process (the browser the
// toolbar lives in) is started once more with the address as its only argument, after "--"
// (the end of its options). Addresses come from the database, so only a web page or a file
// (http, https, file) is ever passed: anything else could be taken for an option.
#include <sys/types.h>

#include <string>

namespace formband {

// `address` is an http, https or file address (scheme in any letter case).
bool IsBrowsableAddress(const std::string& address);
// The message that says why `address` is not opened in a new window.
std::string RefusedAddressText(const std::string& address);

// Starts a new window of this process's program at `address`. False when the address is not
// browsable or the program could not be started. The window's process is reaped as soon as it
// ends (by the event loop of this process).
bool StartBrowserWindow(const std::string& address);
// The same with `program`; the process id goes to `started` when given.
bool StartWindowProgram(const std::string& program, const std::string& address,
                        pid_t* started = nullptr);

}  // namespace formband
