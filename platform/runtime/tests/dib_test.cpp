// The top-down 32-bit bitmaps: the first row in memory is the top one, and
// a pixel is 0x00RRGGBB in its low bytes, both ways (drawn and read back).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "runtime/dib.h"

TEST(TopDownArgb, TheFirstRowInMemoryIsTheTopOne) {
    void* bits = nullptr;
    HBITMAP bmp = rt::TopDownArgbBitmap(3, 2, &bits);
    ASSERT_NE(bmp, nullptr);
    ASSERT_NE(bits, nullptr);
    auto* px = static_cast<std::uint32_t*>(bits);
    px[0] = 0xFFFF0000;      // top left: red
    px[1 * 3 + 2] = 0xFF0000FF;  // bottom right (x 2, y 1): blue
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
}

TEST(TopDownArgb, ABitmapIsReadBackTopRowFirst) {
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 2, 3);
    ReleaseDC(nullptr, screen);
    ASSERT_NE(bmp, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    PatBlt(dc, 0, 0, 2, 3, BLACKNESS);
    SetPixel(dc, 1, 0, RGB(0, 255, 0));  // top right: green
    SelectObject(dc, old);
    BITMAPINFO bi = rt::TopDownArgbInfo(2, 3);
    std::vector<std::uint32_t> rows(6, 0xDEADBEEF);
    ASSERT_EQ(GetDIBits(dc, bmp, 0, 3, rows.data(), &bi, DIB_RGB_COLORS), 3);
    EXPECT_EQ(rows[1] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(rows[0] & 0xFFFFFF, 0u);
    EXPECT_EQ(rows[5] & 0xFFFFFF, 0u);
    DeleteDC(dc);
    DeleteObject(bmp);
}
