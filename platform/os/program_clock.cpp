#include "platform/os/program_clock.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<ProgramClock::rep> movedOn{0};

}  // namespace

ProgramClock::time_point ProgramNow() {
    return ProgramClock::now() + ProgramClock::duration(movedOn.load());
}

void AdvanceProgramClock(ProgramClock::duration by) {
    movedOn += by.count();
}

}  // namespace platform
