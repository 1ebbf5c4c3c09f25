// A second browser process for the toolbar's tests: loads the toolbar's session code the way
// any process that loads the toolbar does and runs one command on it.
//
//   toolbar_session_tool FOLDER SETTINGS lock      Lock, as the toolbar's Lock command
//   toolbar_session_tool FOLDER SETTINGS ensure    EnsureSession; prints "<result> <user id>"
//
// FOLDER holds the core library to bind; SETTINGS is the settings file.
#include "toolbar/core_binding.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: toolbar_session_tool FOLDER SETTINGS lock|ensure\n", stderr);
        return 1;
    }
    formband::CoreBinding binding(argv[1], argv[2]);
    const std::string command = argv[3];
    if (command == "lock") {
        binding.Lock(nullptr);
        return 0;
    }
    if (command == "ensure") {
        const int result = binding.EnsureSession(nullptr);
        std::printf("%d %d\n", result, static_cast<int>(binding.UserId()));
        return 0;
    }
    return 1;
}
