/*
 * Counts the library's active frames on the UI thread. Retire runs a free at once when no frame is
 * active; otherwise it queues the free, and the outermost CallScope drains the queue, newest
 * first. Module finds the library's own handle from a function's address; HostSeams and ScreenDpi
 * try the test seams first.
 */
#include "floatingbar/hx_guard.h"

#include <vector>

#include "runtime/test_hooks.h"

namespace hx {

namespace {
int g_depth = 0;
std::vector<std::function<void()>> g_retired;
}  // namespace

CallScope::CallScope() { ++g_depth; }

CallScope::~CallScope() {
    if (--g_depth != 0) return;
    // Freeing may run window procedures of ours again: hold a frame meanwhile.
    ++g_depth;
    while (!g_retired.empty()) {
        // Taken from the back, so the last one retired is freed first; frees queued during a free
        // are drained too.
        auto free = std::move(g_retired.back());
        g_retired.pop_back();
        try {
            free();
        } catch (...) {
        }
    }
    --g_depth;
}

void Retire(std::function<void()> free) {
    if (g_depth == 0) {
        free();
        return;
    }
    g_retired.push_back(std::move(free));
}

HINSTANCE Module() {
    static HINSTANCE module = [] {
        HMODULE m = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&Module), &m);
        return m;
    }();
    return module;
}

const HxHostSeams* HostSeams() {
    static const HxHostSeams* seams = static_cast<const HxHostSeams*>(rt::TestHookHostSeams());
    return seams;
}

int ScreenDpi() {
    if (const HxHostSeams* s = HostSeams(); s && s->dpi) return s->dpi();
    HDC dc = GetDC(nullptr);
    // Without a screen DC, or with a value that is not positive, the DPI falls back to 96.
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi : 96;
}

}  // namespace hx
