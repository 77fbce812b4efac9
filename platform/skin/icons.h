#pragma once
// The launcher's icon set at run time: every picture of icon_index.h in the
// sizes 16, 24, 32, 48, 64 and 96, stored as PNG strips in the program's
// resources (skin_res). Decoding uses GDI+: keep a GdiplusSession alive.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "skin/icon_index.h"

namespace skin {

inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 96};

// Starts GDI+ for its lifetime (nested sessions are fine).
class GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    bool ok() const { return ok_; }

private:
    ULONG_PTR token_ = 0;
    bool ok_ = false;
};

// The stored size to draw a picture of `logicalSize` (at 96 DPI) on a screen
// of `dpi`: the smallest stored size not below the scaled size, else 96.
// 16 at 144 DPI gives 24, 32 gives 48, 48 gives 96 (draw it scaled to 72).
int IconSizeForDpi(int logicalSize, int dpi);

// PNG bytes of the strip of `size` (one of kIconSizes); empty when missing.
std::string_view IconStripPng(int size, HMODULE module = nullptr);

// A decoded strip: icon i is the square at x = i * size.
struct IconStrip {
    int size = 0;
    int count = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, straight alpha, rows top-down
    std::uint32_t At(int index, int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * size * count + index * size + x];
    }
};
bool LoadIconStrip(int size, IconStrip& out, HMODULE module = nullptr);

// A size x size 32-bit icon with alpha from rows of 0xAARRGGBB pixels
// (top-down, straight alpha, stride in bytes); the caller destroys it.
HICON IconFromArgb(const void* pixels, int stride, int size);

// A 32-bit icon with alpha of one picture; the caller destroys it. Null when
// the index is out of range.
HICON CreateSkinIcon(const IconStrip& strip, int index);
// Convenience: loads the strip of `size` and makes one icon.
HICON CreateSkinIcon(int index, int size, HMODULE module = nullptr);
// An image list (ILC_COLOR32) holding all kIconCount pictures of `size` in
// index order; the caller destroys it. Null on failure.
HIMAGELIST CreateSkinImageList(int size, HMODULE module = nullptr);

// The program and tray icons of the resources, closest to `size`; the caller
// destroys them.
HICON LoadAppIcon(int size, HMODULE module = nullptr);
HICON LoadTrayIcon(int size, HMODULE module = nullptr);

}  // namespace skin
