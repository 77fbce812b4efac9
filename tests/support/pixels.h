#pragma once
// Pictures a test reads pixel by pixel: drawn into a top-down 32-bit bitmap,
// rows of 0xAARRGGBB pixels from the top, so that the pixel at (x, y) is
// px[y * width + x].
#include <windows.h>

#include <functional>
#include <vector>

#include "runtime/dib.h"

namespace vtest {

// The pixels of a width x height picture that draw paints into a memory
// device context holding it; empty when no such bitmap could be made.
inline std::vector<DWORD> DrawnPixels(int width, int height, const std::function<void(HDC)>& draw) {
    void* bits = nullptr;
    HBITMAP bmp = rt::TopDownArgbBitmap(width, height, &bits);
    if (!bmp) return {};
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bmp);
    draw(mem);
    GdiFlush();
    const auto* px = static_cast<const DWORD*>(bits);
    std::vector<DWORD> picture(px, px + width * height);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
    return picture;
}

// What the window shows in a rectangle of its client coordinates, read from
// its own drawing surface, not from the screen, where other programs'
// windows may lie over it.
inline std::vector<DWORD> WindowPixels(HWND window, const RECT& r) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    HDC dc = GetDC(window);
    std::vector<DWORD> picture = DrawnPixels(
        width, height, [&](HDC mem) { BitBlt(mem, 0, 0, width, height, dc, r.left, r.top, SRCCOPY); });
    ReleaseDC(window, dc);
    return picture;
}

// The window's client area as it paints itself (WM_PRINTCLIENT); width and
// height receive its size.
inline std::vector<DWORD> PrintedClient(HWND window, int& width, int& height) {
    RECT r{};
    GetClientRect(window, &r);
    width = r.right;
    height = r.bottom;
    return DrawnPixels(width, height, [&](HDC mem) {
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT | PRF_ERASEBKGND);
    });
}

}  // namespace vtest
