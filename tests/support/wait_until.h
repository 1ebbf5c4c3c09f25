#pragma once
// Waiting for something another thread or process does: checks `done` every few milliseconds
// until it holds or `seconds` have passed, and says whether it held. Windows' events need
// PumpUntil (dialog_driver.h), which runs the event loop while it waits.
#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

inline bool WaitUntil(const std::function<bool()>& done, double seconds = 10) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace testsupport
