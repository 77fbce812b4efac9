// Opens a window with Chinese text under the test display and checks that the
// glyphs are drawn: a missing CJK font shows as empty boxes or nothing. The
// window's picture is saved as screenshots/chinese_window.bmp for a person
// to look at.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "runtime/application.h"
#include "runtime/paths.h"

namespace {

// Counts pixels that differ from the background in a rectangle of the window.
struct Capture {
    int w = 0, h = 0;
    std::vector<unsigned char> bgr;  // bottom-up rows, 3 bytes a pixel, 4-byte aligned
    int Stride() const { return (w * 3 + 3) & ~3; }
};

Capture Grab(HWND hwnd) {
    Capture c;
    RECT r;
    GetClientRect(hwnd, &r);
    c.w = r.right;
    c.h = r.bottom;
    HDC wdc = GetDC(hwnd);
    HDC mdc = CreateCompatibleDC(wdc);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = c.w;
    bi.bmiHeader.biHeight = c.h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(wdc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mdc, bmp);
    BitBlt(mdc, 0, 0, c.w, c.h, wdc, 0, 0, SRCCOPY);
    GdiFlush();
    c.bgr.assign(static_cast<unsigned char*>(bits), static_cast<unsigned char*>(bits) + c.Stride() * c.h);
    SelectObject(mdc, old);
    DeleteObject(bmp);
    DeleteDC(mdc);
    ReleaseDC(hwnd, wdc);
    return c;
}

void SaveBmp(const Capture& c, const std::wstring& path) {
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof(ih);
    ih.biWidth = c.w;
    ih.biHeight = c.h;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + static_cast<DWORD>(c.bgr.size());
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    DWORD n;
    WriteFile(f, &fh, sizeof(fh), &n, nullptr);
    WriteFile(f, &ih, sizeof(ih), &n, nullptr);
    WriteFile(f, c.bgr.data(), static_cast<DWORD>(c.bgr.size()), &n, nullptr);
    CloseHandle(f);
}

int InkIn(const Capture& c, int x0, int y0, int x1, int y1) {
    int ink = 0;
    for (int y = y0; y < y1 && y < c.h; ++y)
        for (int x = x0; x < x1 && x < c.w; ++x) {
            const unsigned char* p = &c.bgr[(c.h - 1 - y) * c.Stride() + x * 3];
            if (p[0] < 128 && p[1] < 128 && p[2] < 128) ++ink;
        }
    return ink;
}

}  // namespace

TEST(ChineseWindow, GlyphsAreDrawn) {
    rt::Application::Instance().Initialize(L"中文窗口");
    HINSTANCE inst = GetModuleHandleW(nullptr);
    HWND form = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE | SS_WHITERECT, 100, 100,
                                420, 120, nullptr, nullptr, inst, nullptr);
    ASSERT_NE(form, nullptr);
    HFONT font = CreateFontW(-22, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, CLEARTYPE_QUALITY,
                             0, L"Microsoft YaHei");
    const wchar_t* text = L"应用-启动项目  网页-启动项目";
    HWND label = CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE, 20, 40, 380, 40, form,
                                 nullptr, inst, nullptr);
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    UpdateWindow(form);
    for (int i = 0; i < 20; ++i) {
        rt::Application::Instance().ProcessMessages();
        Sleep(20);
    }
    Capture c = Grab(form);
    ASSERT_GT(c.w, 0);
    std::wstring dir = rt::ProgramFolder() + L"screenshots\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    SaveBmp(c, dir + L"chinese_window.bmp");

    // The font that was really chosen has CJK glyphs.
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    WORD glyphs[2] = {};
    GetGlyphIndicesW(dc, L"应用", 2, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    EXPECT_NE(glyphs[0], 0xFFFF) << "no glyph for 应 in the face chosen";
    EXPECT_NE(glyphs[1], 0xFFFF);

    // Fourteen characters of 22 px text leave a good deal of ink in the label,
    // and none above it.
    EXPECT_GT(InkIn(c, 20, 40, 400, 80), 600);
    EXPECT_EQ(InkIn(c, 0, 0, 420, 30), 0);

    DestroyWindow(form);
    DeleteObject(font);
}
