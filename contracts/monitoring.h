#pragma once
// The interface of Monitoring.dll, the desktop watcher, as the launcher
// imports it. For each new shortcut on the desktop the library writes the
// shortcut's full path as the text of the edit control given to
// Start_Monitoring, then sends the command message with code 3
// (UP_NEWSHORTCUT, contracts/launcher_window.h) to the edit's top-level
// window, the launcher's main window.
#include <windows.h>

extern "C" {
// Starts watching; the edit receives the paths. The result is not used.
BOOL __stdcall Start_Monitoring(HWND edit);
// Stops watching. The result is not used.
BOOL __stdcall Exit_Monitoring();
}
