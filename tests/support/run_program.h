#pragma once
// Running a program of ours from a test and collecting what it left: its exit status and what it
// wrote to stdout and stderr, kept apart. No shell is involved, so arguments need no quoting.
#include <string>
#include <vector>

namespace testsupport {

struct ProgramRun {
    int status = -1;  // the exit status; -1 when it could not start or did not exit normally
    int pid = -1;     // the process it ran as; -1 when it could not start
    std::string out;
    std::string err;
};

// This process's environment as "NAME=value" entries, with each of `set` ("NAME=value") in
// place of the variable of that name, and without the variables named in `unset`.
std::vector<std::string> CurrentEnvironment(const std::vector<std::string>& set = {},
                                            const std::vector<std::string>& unset = {});

// An environment (CurrentEnvironment) whose settings file is a new one of its own, holding the
// suites' cheap key cost and each of `keys` ("name=value") in its [Keys] section: the built-in
// key and check phrase settings a program started with it reads.
std::vector<std::string> EnvironmentWithKeySettings(const std::vector<std::string>& keys);

// Runs `program` (a path, or a name looked up in PATH) with `args` and the whole `environment`
// given, and waits for it to end. Its stdout and stderr go to files that are read once it has
// ended, so a child it leaves running cannot keep the run open.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment = CurrentEnvironment());

// The host program VaultCore, built next to the test programs.
ProgramRun RunHost(const std::vector<std::string>& args,
                   const std::vector<std::string>& environment = CurrentEnvironment());

}  // namespace testsupport
