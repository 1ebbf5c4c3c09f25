#pragma once
// Tests that need a display. Where there is none they are skipped, except under CI (CI set and
// not empty), where a missing display fails them: a run whose window tests all skipped must not
// pass.
#include <gtest/gtest.h>

#include <cstdlib>

namespace testsupport {

// True when the environment names a display (DISPLAY or WAYLAND_DISPLAY).
inline bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

// True when a test that finds no display must fail instead of skipping.
inline bool DisplayRequired() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0';
}

// True when this test runs without the display on purpose: ctest found no window in its suite
// and runs it beside the window tests (VC_TEST_WITHOUT_DISPLAY, see cmake/tests.cmake).
inline bool DisplayWithheld() {
    const char* withheld = std::getenv("VC_TEST_WITHOUT_DISPLAY");
    return withheld != nullptr && *withheld != '\0';
}

}  // namespace testsupport

// Ends the current test (or fixture set-up) unless `available`: skipped, or failed under CI.
#define VC_REQUIRE_DISPLAY_FOR(available, why)                                          \
    do {                                                                                \
        if (!(available)) {                                                             \
            if (::testsupport::DisplayWithheld())                                       \
                FAIL() << why << " (a window test outside the display lock: its suite " \
                       << "must be named in a file that uses tests/support/display.h)"; \
            if (::testsupport::DisplayRequired()) FAIL() << why << " (CI is set)";      \
            GTEST_SKIP() << why;                                                        \
        }                                                                               \
    } while (0)

// Ends the current test unless the environment names a display.
#define VC_REQUIRE_DISPLAY(why) VC_REQUIRE_DISPLAY_FOR(::testsupport::HasDisplay(), why)
