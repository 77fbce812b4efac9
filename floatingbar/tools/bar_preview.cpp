// Shows the floating bar over a desktop picture, with the hint of its first
// slot, for docs/floating-bar.png:
//   bar_preview.exe [seconds]
// Loads Hx.dll as the launcher does and hands it three run records.
#include <windows.h>

#include <cmath>
#include <cstdlib>

#include "contracts/floating_bar.h"

namespace {

// A desktop picture: a sky-blue gradient with soft light bands.
void PaintDesktop(HDC dc, const RECT& r) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    for (int y = 0; y < h; y += 2) {
        const double t = double(y) / h;
        for (int x = 0; x < w; x += 8) {
            const double band = 0.5 + 0.5 * std::sin(x / 170.0 + t * 4.0);
            const int red = static_cast<int>(24 + 40 * t + 18 * band);
            const int green = static_cast<int>(84 + 70 * t + 22 * band);
            const int blue = static_cast<int>(150 + 60 * t + 20 * band);
            RECT cell{x, y, x + 8, y + 2};
            HBRUSH b = CreateSolidBrush(RGB(red, green, blue));
            FillRect(dc, &cell, b);
            DeleteObject(b);
        }
    }
}

LRESULT CALLBACK DesktopProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        PaintDesktop(dc, r);
        EndPaint(h, &ps);
        return 0;
    }
    if (m == WM_ERASEBKGND) return 1;
    return DefWindowProcW(h, m, w, l);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR cmd, int) {
    const int seconds = cmd && *cmd ? _wtoi(cmd) : 10;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DesktopProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"HxPreviewDesktop";
    RegisterClassW(&wc);
    HWND desk = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                instance, nullptr);
    UpdateWindow(desk);

    // Shell icons for all three (handles 0): a program, a folder, a web page.
    THXLPFS slots{L"记事本",  L"C:\\windows\\notepad.exe", L"",
                  L"系统目录", L"C:\\windows",              L"",
                  L"主页",    L"http://www.vantorel.com/", L"C:\\windows\\system32\\winebrowser.exe",
                  nullptr,    nullptr,                     nullptr};
    SetImageShow(slots);
    // The mouse on the first slot: the slide-in stops and the hint shows.
    if (HWND bar = FindWindowW(L"THxForm", nullptr)) PostMessageW(bar, WM_MOUSEMOVE, 0, MAKELPARAM(30, 20));

    const DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    while (static_cast<int>(end - GetTickCount()) > 0) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        Sleep(20);
    }
    return 0;
}
