// Monitoring.dll: watches the user's desktop folder for new shortcut files
// and reports each to the edit control given to Start_Monitoring (see
// desktop_watch.h for how).
#include <memory>
#include <mutex>

#include "monitoring/desktop_watch.h"
#include "contracts/monitoring.h"

namespace {

std::mutex g_lock;
std::unique_ptr<monitoring::Watch> g_watch;

}  // namespace

extern "C" {

BOOL __stdcall Start_Monitoring(HWND edit) {
    try {
        if (!edit || !IsWindow(edit)) return FALSE;
        std::lock_guard<std::mutex> hold(g_lock);
        // A second start replaces the first watch: one report per shortcut.
        g_watch.reset();
        g_watch = monitoring::Watch::Start(monitoring::UserDesktopFolder(), edit);
        return g_watch ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}

BOOL __stdcall Exit_Monitoring() {
    try {
        std::lock_guard<std::mutex> hold(g_lock);
        // Signals the thread and returns: it may be waiting on the caller's
        // own thread with a report.
        bool wasOn = g_watch != nullptr;
        g_watch.reset();
        return wasOn ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}

}  // extern "C"
