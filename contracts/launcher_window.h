#pragma once
// The launcher's main window as other programs reach it: found by its class
// name, told things with the command message. The updater, a second
// launcher, the floating bar (Hx.dll), the desktop watcher (Monitoring.dll)
// and the end-to-end tests all use these names.
#include <windows.h>

namespace vr {

inline constexpr wchar_t kMainWindowClass[] = L"TForm_Vantorel";

// wParam must be 0; lParam carries the code. Sent, not posted: the sender
// waits until the launcher has handled it. The result is always 0.
inline constexpr UINT WM_USERPRO = WM_APP + 100;  // 0x8064
static_assert(WM_USERPRO == 0x8064, "the number other programs send");

enum CommandCode : LPARAM {
    UP_EXIT = 0,             // run the exit sequence (the updater, before it replaces files)
    UP_SHOW = 1,             // show the window when hidden (a second start)
    UP_NEWSHORTCUT = 3,      // a new desktop shortcut is in the watcher's edit (Monitoring.dll)
    UP_ADDLIST = 4,          // read the [AddList] mailbox
    UP_REBUILDPAGES = 5,     // rebuild the category pages
    UP_RUNBARFAILED = 6,     // the floating bar failed: turn it off (Hx.dll)
};

// Sends the code to the launcher's main window, synchronously; nothing
// happens without one. The window found, or nullptr.
inline HWND NotifyMainWindow(LPARAM code) {
    HWND main = FindWindowW(kMainWindowClass, nullptr);
    if (main) SendMessageW(main, WM_USERPRO, 0, code);
    return main;
}

}  // namespace vr
