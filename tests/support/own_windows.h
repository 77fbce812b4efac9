#pragma once
// The windows of a class this process has: top-level ones and every window
// inside them, for tests of when a window is made.
#include <windows.h>

#include <string>
#include <vector>

namespace testsupport {

struct OwnWindowQuery {
    std::wstring className;
    std::vector<HWND> found;
};

inline BOOL CALLBACK CollectOwnWindowOfClass(HWND h, LPARAM p) {
    auto* q = reinterpret_cast<OwnWindowQuery*>(p);
    wchar_t cls[128] = {};
    GetClassNameW(h, cls, 128);
    if (q->className == cls) q->found.push_back(h);
    return TRUE;
}

inline BOOL CALLBACK CollectInOwnTopWindow(HWND h, LPARAM p) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid != GetCurrentProcessId()) return TRUE;
    CollectOwnWindowOfClass(h, p);
    EnumChildWindows(h, CollectOwnWindowOfClass, p);  // all descendants
    return TRUE;
}

inline std::vector<HWND> OwnWindowsOfClass(const std::wstring& className) {
    OwnWindowQuery q{className, {}};
    EnumWindows(CollectInOwnTopWindow, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

}  // namespace testsupport
