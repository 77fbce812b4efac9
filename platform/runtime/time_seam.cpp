/*
 * Keeps the seam's held flag and a settable local time. Now returns that time instead of
 * GetLocalTime until Release clears it, and a mutex guards the time.
 */
#include "runtime/time_seam.h"

#include <atomic>
#include <mutex>

namespace rt {
namespace {

std::atomic<bool> g_held{false};
std::mutex g_mutex;
std::optional<SYSTEMTIME> g_now;

}  // namespace

void TimeSeam::Hold() { g_held = true; }

void TimeSeam::Release() {
    g_held = false;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_now.reset();
}

bool TimeSeam::Held() { return g_held; }

void TimeSeam::SetNow(const SYSTEMTIME& local) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_now = local;
}

SYSTEMTIME Now() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_now) return *g_now;
    }
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return t;
}

}  // namespace rt
