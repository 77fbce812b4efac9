#pragma once
// The interface of Monitoring.dll, the desktop watcher, as the launcher
// imports it. For each new shortcut on the desktop the library writes the
// shortcut's full path as the text of the edit control given to
// Start_Monitoring and sends the launcher's main window the command message
// with code 3.
#include <windows.h>

extern "C" {
// Starts watching; the edit receives the paths. The result is not used.
BOOL __stdcall Start_Monitoring(HWND edit);
// Stops watching. The result is not used.
BOOL __stdcall Exit_Monitoring();
}
