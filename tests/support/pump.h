#pragma once
// Waiting in a test's own UI thread: messages (or only the application's
// hand-overs) are served until a condition holds or a time on the clock has
// passed. A deadline, not a count of rounds: a round takes longer on a
// loaded or emulated machine than its pause.
#include <windows.h>

#include <functional>

#include "runtime/application.h"

namespace vtest {

namespace detail {
inline bool ServeUntil(const std::function<bool()>& done, DWORD timeoutMs, bool messages) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        if (messages) rt::Application::Instance().ProcessMessages();
        else rt::Application::Instance().ServeHandOvers();
        if (done()) return true;
        if (GetTickCount64() >= end) return false;
        if (messages) MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        else Sleep(2);
    }
}
}  // namespace detail

// Pumps the thread's messages until done() holds (true) or timeoutMs pass (false).
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
    return detail::ServeUntil(done, timeoutMs, true);
}

// Serves only the application's hand-overs until done() holds or timeoutMs pass.
inline bool ServeHandOversUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
    return detail::ServeUntil(done, timeoutMs, false);
}

}  // namespace vtest
