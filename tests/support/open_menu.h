#pragma once
// Finds the pop-up menu window this process has open, for tests that drive or
// look at a menu from a watcher thread while the menu's loop runs.
#include <windows.h>

#include <string>

namespace testsupport {

inline BOOL CALLBACK FindOwnOpenMenu(HWND h, LPARAM found) {
    wchar_t cls[16] = {};
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    GetClassNameW(h, cls, 16);
    if (pid != GetCurrentProcessId() || !IsWindowVisible(h) || std::wstring(cls) != L"#32768") return TRUE;
    *reinterpret_cast<HWND*>(found) = h;
    return FALSE;
}

// The visible pop-up menu of this process, if any.
inline HWND OwnOpenMenu() {
    HWND found = nullptr;
    EnumWindows(FindOwnOpenMenu, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Waits (from a thread other than the menu's) until the open menu m has
// painted: nothing of it is left to paint, and then its thread has come back
// to its message loop, so a paint begun before is over. False when m did not
// settle within ms.
inline bool WaitMenuPainted(HWND m, DWORD ms = 5000) {
    const ULONGLONG end = GetTickCount64() + ms;
    for (;;) {
        DWORD_PTR answer = 0;
        if (!GetUpdateRect(m, nullptr, FALSE) && SendMessageTimeoutW(m, WM_NULL, 0, 0, SMTO_NORMAL, ms, &answer))
            return true;
        if (!IsWindow(m) || GetTickCount64() >= end) return false;
        Sleep(5);
    }
}

}  // namespace testsupport
