#pragma once
// The command message that other programs (the updater, a second launcher,
// the floating bar, the desktop watcher) send to the launcher's main window,
// found by its class name. wParam must be 0; lParam carries the code.
#include <windows.h>

namespace vr {

inline constexpr UINT WM_USERPRO = WM_APP + 100;  // 0x8064

enum CommandCode : LPARAM {
    UP_EXIT = 0,
    UP_SHOW = 1,
    UP_NEWSHORTCUT = 3,
    UP_ADDLIST = 4,
    UP_REBUILDPAGES = 5,
    UP_RUNBARFAILED = 6,
};

// What the main window does for each code.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    virtual void RunExitSequence() = 0;          // 0
    virtual void ShowIfHidden() = 0;             // 1
    virtual void PromptNewShortcut() = 0;        // 3
    virtual void ProcessAddListMailbox() = 0;    // 4
    virtual void RebuildCategoryPages() = 0;     // 5
    virtual void TurnOffFailedBar() = 0;         // 6
};

// Runs the handler of the code; any other code, and any non-zero wParam, do
// nothing. The message's result is always 0.
void DispatchCommand(CommandTarget& target, WPARAM wParam, LPARAM lParam);

// Sends the code to the launcher's main window, synchronously; nothing
// happens without one. The window found, or nullptr.
inline HWND NotifyMainWindow(LPARAM code) {
    HWND main = FindWindowW(L"TForm_Vantorel", nullptr);
    if (main) SendMessageW(main, WM_USERPRO, 0, code);
    return main;
}

}  // namespace vr
