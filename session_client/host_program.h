#pragma once
// Starting the host program with the toolbar's session: "VaultCore DB [KEY|NULL ID]".
//
// The master key never goes on the command line, where every local user could read it in the
// process list: the program gets "-" in its place and reads the key from an inherited pipe
// (platform/win/session_objects.h). An empty key is the word NULL, as before; with nobody logged
// on only the path is passed.
#include <string>
#include <sys/types.h>
#include <vector>

namespace formband {

// The arguments after the program name for path `databasePath`, user `userId` (-1: nobody)
// and `masterKey`.
std::vector<std::string> HostProgramArguments(const std::string& databasePath, int userId,
                                              const std::string& masterKey);

class HostProgramLauncher {
public:
    // Starts `program` unless a process this launcher started is still running. True when a
    // process was started; false when one still runs or the start failed.
    bool Start(const std::string& program, const std::string& databasePath, int userId,
               const std::string& masterKey);
    // The last process started, 0 before the first.
    pid_t LastProcess() const { return pid_; }

private:
    bool StillRunning();
    pid_t pid_ = 0;
};

}  // namespace formband
