#pragma once
// The test program's side of the floating bar's seams, and helpers to make
// icons, find the bar's windows and pump messages.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "contracts/floating_bar.h"
#include "floatingbar/hx_host_seams.h"

namespace hxtest {

struct ShellCall {
    std::wstring verb, file, params, dir;
    int show;
};
struct BoxCall {
    HWND owner;
    std::wstring text, caption;
    unsigned flags;
};

extern std::vector<ShellCall> g_shell;
extern std::vector<BoxCall> g_boxes;
extern std::vector<std::uint32_t> g_paint;  // the last paint, premultiplied BGRA
extern int g_paintWidth, g_paintHeight;
extern int g_paints;
extern std::atomic<int> g_dpi;  // the DPI new bars see; 0: the screen's
extern std::atomic<long> g_cursorX, g_cursorY;
extern std::atomic<int> g_screenWidth;
void ResetSeams();

using CloseFn = void(__stdcall*)();
CloseFn CloseBar();  // the "CloseWindow" export

HWND BarWindow();
HWND HintWindow();
RECT Where(HWND h);
bool Topmost(HWND h);
void Pump(DWORD ms = 0);
std::wstring WindowText(HWND h);

// A 32 x 32 icon of one colour (0xAARRGGBB, straight alpha).
HICON SolidIcon(std::uint32_t argb, int size = 32);
// An icon of one colour inside a transparent frame `border` pixels wide.
HICON FramedIcon(std::uint32_t argb, int border, int size = 32);
bool IconAlive(HICON icon);
std::uint32_t PixelAt(int x, int y);  // of the last paint

}  // namespace hxtest
