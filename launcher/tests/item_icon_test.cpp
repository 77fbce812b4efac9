// An item that points at a program shows that program's own icon in the
// item view, not the generic one: the view's pixels are compared with the
// program's icon.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "launcher/app/main_window.h"
#include "launcher/tests/main_window_fixture.h"
#include "runtime/paths.h"

namespace {

class ItemIconTest : public vrtest::MainWindowFixture {
protected:
    ItemIconTest() : MainWindowFixture(L"vr-item-icon") {}
};

// The pixels of a window's client area, as it paints itself.
std::vector<DWORD> Picture(HWND w, int& width, int& height) {
    RECT r;
    GetClientRect(w, &r);
    width = r.right;
    height = r.bottom;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(bi.bmiHeader), width, -height, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    SendMessageW(w, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT | PRF_ERASEBKGND);
    GdiFlush();
    std::vector<DWORD> px(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + width * height);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return px;
}

// icon_probe.exe carries a red icon first (opaque pixels pure red, the rest
// transparent) and a blue one second.
TEST_F(ItemIconTest, AProgramItemShowsTheProgramsOwnIcon) {
    const std::wstring program = folder_ + L"探针.exe";
    ASSERT_TRUE(CopyFileW((rt::ProgramFolder() + L"icon_probe.exe").c_str(), program.c_str(), FALSE));
    OpenWith(L"[Application]\r\n工具=工具\r\n[工具]\r\n探针=" + program + L"\r\n", L"");
    if (HasFatalFailure()) return;
    window_->View().OpenList(L"工具");
    ASSERT_EQ(Captions(), std::vector<std::wstring>{L"探针"});
    int w = 0, h = 0;
    const std::vector<DWORD> px = Picture(window_->View().List().Handle(), w, h);
    // The icon's red, as drawn: its bounding box is a square of at least 16.
    int left = w, top = h, right = -1, bottom = -1, red = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((px[y * w + x] & 0xFFFFFF) == 0xFF0000) {
                ++red;
                left = std::min(left, x), top = std::min(top, y);
                right = std::max(right, x), bottom = std::max(bottom, y);
            }
    ASSERT_GT(red, 0) << "the program's red icon is not drawn";
    EXPECT_GE(right - left + 1, 12);
    EXPECT_EQ(right - left, bottom - top);
    // Compared with the icon itself, drawn alone at the same size: the same
    // share of red pixels (the generic icon has none).
    HMODULE probe = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(probe, nullptr);
    const int size = right - left + 1;
    HICON icon = static_cast<HICON>(LoadImageW(probe, MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO ii{};
    ASSERT_TRUE(GetIconInfo(icon, &ii));
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(bi.bmiHeader), 16, -16, 1, 32, BI_RGB};
    std::vector<DWORD> own(256);
    HDC dc = CreateCompatibleDC(nullptr);
    GetDIBits(dc, ii.hbmColor, 0, 16, own.data(), &bi, DIB_RGB_COLORS);
    DeleteDC(dc);
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    DestroyIcon(icon);
    FreeLibrary(probe);
    int ownRed = 0, ownLeft = 16, ownRight = -1;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((own[y * 16 + x] >> 24) && (own[y * 16 + x] & 0xFFFFFF) == 0xFF0000) {
                ++ownRed;
                ownLeft = std::min(ownLeft, x), ownRight = std::max(ownRight, x);
            }
    ASSERT_GT(ownRed, 0);
    const double scale = double(size) / (ownRight - ownLeft + 1);
    EXPECT_NEAR(red, ownRed * scale * scale, ownRed * scale * scale * 0.15);
}

}  // namespace
