/*
 * Routes shell open requests through one process-wide switch: while it is armed, ShellOpen appends
 * each call to a shared record and starts nothing. One mutex guards both the flag and the record,
 * and Calls returns a copy.
 */
#include "runtime/shell_seam.h"

#include <shellapi.h>

#include <mutex>

namespace rt {

namespace {
std::mutex g_lock;
bool g_armed = false;
std::vector<ShellCall> g_calls;

// Empty strings become null, so the shell applies its defaults.
const wchar_t* OrNull(const std::wstring& s) { return s.empty() ? nullptr : s.c_str(); }
}  // namespace

void ShellSeam::Arm() {
    std::lock_guard<std::mutex> l(g_lock);
    g_armed = true;
}

void ShellSeam::Disarm() {
    std::lock_guard<std::mutex> l(g_lock);
    g_armed = false;
    g_calls.clear();
}

bool ShellSeam::Armed() {
    std::lock_guard<std::mutex> l(g_lock);
    return g_armed;
}

std::vector<ShellCall> ShellSeam::Calls() {
    std::lock_guard<std::mutex> l(g_lock);
    return g_calls;
}

bool ShellOpen(const ShellCall& call) {
    {
        std::lock_guard<std::mutex> l(g_lock);
        if (g_armed) {
            g_calls.push_back(call);
            return true;
        }
    }
    // The lock is released before this call, so a slow launch does not block the seam.
    HINSTANCE r = ShellExecuteW(call.owner, OrNull(call.verb), call.file.c_str(), OrNull(call.parameters),
                                OrNull(call.directory), call.show);
    // ShellExecuteW reports success as a value above 32.
    return reinterpret_cast<INT_PTR>(r) > 32;
}

}  // namespace rt
