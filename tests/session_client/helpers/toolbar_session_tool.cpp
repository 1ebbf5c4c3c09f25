// A second browser process for the session client's and the toolbar's tests: loads the session
// client the way any process that loads the toolbar does and runs one command on it.
//
//   toolbar_session_tool FOLDER SETTINGS lock      Lock, as the toolbar's Lock command
//   toolbar_session_tool FOLDER SETTINGS ensure    EnsureSession; prints "<result> <user id>"
//   toolbar_session_tool FOLDER SETTINGS hold      the same, then waits until it is killed
//   toolbar_session_tool FOLDER SETTINGS ensure-publish-twice
//                       EnsureSession, then PublishSession twice; prints the three results
//
// Message boxes are not shown but written to stderr, one line each.
// FOLDER holds the core library to bind; SETTINGS is the settings file.
#include "platform/win/message_box.h"
#include "session_client/core_binding.h"

#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs(
            "usage: toolbar_session_tool FOLDER SETTINGS lock|ensure|hold|ensure-publish-twice\n",
            stderr);
        return 1;
    }
    platform::SetMessageBoxBackend([](const std::string& text, const std::string& caption, long) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return platform::IDOK;
    });
    formband::CoreBinding binding(argv[1], argv[2]);
    const std::string command = argv[3];
    if (command == "lock") {
        binding.Lock();
        return 0;
    }
    if (command == "ensure" || command == "hold") {
        const int result = binding.EnsureSession();
        std::printf("%d %d\n", result, static_cast<int>(binding.UserId()));
        std::fflush(stdout);
        if (command == "hold") pause();
        return 0;
    }
    if (command == "ensure-publish-twice") {
        const int result = binding.EnsureSession();
        const bool first = binding.PublishSession();
        const bool second = binding.PublishSession();
        std::printf("%d %d %d\n", result, first ? 1 : 0, second ? 1 : 0);
        return 0;
    }
    return 1;
}
