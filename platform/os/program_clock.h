#pragma once
// The clock the programs' delays run on: the steady clock, plus however far a test has moved it
// on. Code that waits for a delay (the clipboard's clearing, the idle lock) compares this clock
// with its deadline on a short timer instead of counting on one long timer, so that a test
// checks what the delay does by moving the clock past it rather than by waiting it out.
#include <chrono>

namespace platform {

using ProgramClock = std::chrono::steady_clock;

// The steady clock's time, moved on by every AdvanceProgramClock so far.
ProgramClock::time_point ProgramNow();

// Moves ProgramNow() on by `by` for the rest of the process (for tests).
void AdvanceProgramClock(ProgramClock::duration by);

}  // namespace platform
