#pragma once
// The floating window of Floating.dll: one layered picture tile at a time,
// on the thread that creates it. The exports forward here.
#include <windows.h>

#include <cstdint>
#include <string>

#include "contracts/floating_window.h"

namespace fw {

inline constexpr wchar_t kWindowClass[] = L"Kq_FloatingWindow";
// Window properties an observer can read: the constant alpha in use (30 to
// 255). The window's text is the picture's source: a path or "KQLOGO".
inline constexpr wchar_t kAlphaProp[] = L"Kq.FloatingAlpha";
inline constexpr int kTileSize = 96;
// The context menu's commands: show the launcher's main window (as a
// double-click does), keep the tile above other windows, hide the tile.
inline constexpr UINT kCmdHide = 100;
inline constexpr UINT kCmdShowMain = 101;
inline constexpr UINT kCmdStayOnTop = 102;
// The launcher's window class and its command message: code 1 shows it.
inline constexpr wchar_t kLauncherClass[] = L"TForm_Vantorel";
inline constexpr UINT kLauncherCommand = WM_APP + 100;
inline constexpr LPARAM kLauncherShow = 1;

// What the window takes from "Config\Config.ini" beside the library.
struct FloatingConfig {
    std::wstring imagePath;  // IMAGEPATH; empty: the built-in picture
    int transparency = 0;    // ABValue, clamped to 0..225
    bool stayOnTop = true;   // fsStayOnTop
    bool hasPosition = false;  // FLeft and FTop both present and numbers
    int left = 0, top = 0;
};
FloatingConfig ReadConfig(const std::wstring& iniPath);
// The file the library reads: <library folder>\Config\Config.ini.
std::wstring ConfigPathBeside(HMODULE library);

// Constant alpha for a transparency value: 255 - value, value clamped to 0..225.
int AlphaForTransparency(std::int32_t value);

// The exports' work; each may throw, the exports catch.
HWND Create(HMODULE library);
void Destroy();
void SetTransparency(std::int32_t value);
const wchar_t* AboutText();
void LoadPicture(const wchar_t* pathOrName);
void Move(std::int32_t top, std::int32_t left);
TFloatingBounds Bounds();
HWND Window();

}  // namespace fw
