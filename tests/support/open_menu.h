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

}  // namespace testsupport
