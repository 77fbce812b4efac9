#pragma once
// Test seam for timers and the clock. Held, the timers of the ui layer
// start no system timer: a test fires them itself (ui::Timer::Fire), so
// start-up timers and timed tasks are tested without waiting. The clock
// reads the local time, or a time a test has set.
#include <windows.h>

#include <optional>

namespace rt {

class TimeSeam {
public:
    static void Hold();     // timers wait for Fire from now on
    static void Release();  // back to real timers and the real clock
    static bool Held();
    // The time Now() gives until Release.
    static void SetNow(const SYSTEMTIME& local);
};

// The local time (GetLocalTime), or the time set through the seam.
SYSTEMTIME Now();

}  // namespace rt
