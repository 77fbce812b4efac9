// bare_window.exe: the baseline of the start-up benchmark, a Win32 program
// that shows one window and runs its message loop until it is closed.
//
// Built again as loader variants (loader_*.exe) that each import one more of
// the launcher's libraries (a LOADER_ definition names which; LOADER_SYSTEM
// the system's ones, LOADER_ALL every one), so the benchmark can tell what
// each library costs before a program's first line. The variants mark their
// first line in the start-up trace.
#include <windows.h>

#if defined(LOADER_COMCTL32V6)  // the same import, with the manifest linked
#define LOADER_COMCTL32
#endif
#if defined(LOADER_ALL)
#define LOADER_SYSTEM
#define LOADER_HX
#define LOADER_MONITORING
#endif
#if defined(LOADER_SYSTEM)
#define LOADER_ADVAPI32
#define LOADER_COMCTL32
#define LOADER_GDI32
#define LOADER_GDIPLUS
#define LOADER_OLE32
#define LOADER_SHELL32
#define LOADER_SHLWAPI
#define LOADER_VERSION
#endif
#if defined(LOADER_VARIANT)
#include "runtime/startup_trace.h"
#endif

#if defined(LOADER_ADVAPI32)
#include <winreg.h>
#endif
#if defined(LOADER_COMCTL32)
#include <commctrl.h>
#endif
#if defined(LOADER_GDIPLUS)
#include <gdiplus.h>
#endif
#if defined(LOADER_OLE32)
#include <objbase.h>
#endif
#if defined(LOADER_SHELL32)
#include <shellapi.h>
#endif
#if defined(LOADER_SHLWAPI)
#include <shlwapi.h>
#endif
#if defined(LOADER_VERSION)
#include <winver.h>
#endif
#if defined(LOADER_HX)
#include "contracts/floating_bar.h"
#endif
#if defined(LOADER_MONITORING)
#include "contracts/monitoring.h"
#endif

namespace {
LRESULT CALLBACK WndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

// One function of each imported library, only referenced: its import is
// what is measured, never a call.
[[maybe_unused]] void* volatile g_imported[] = {
#if defined(LOADER_ADVAPI32)
    reinterpret_cast<void*>(&RegCloseKey),
#endif
#if defined(LOADER_COMCTL32)
    reinterpret_cast<void*>(&InitCommonControlsEx),
#endif
#if defined(LOADER_GDI32)
    reinterpret_cast<void*>(&DeleteObject),
#endif
#if defined(LOADER_GDIPLUS)
    reinterpret_cast<void*>(&Gdiplus::GdiplusStartup),
#endif
#if defined(LOADER_OLE32)
    reinterpret_cast<void*>(&CoTaskMemFree),
#endif
#if defined(LOADER_SHELL32)
    reinterpret_cast<void*>(&ShellExecuteW),
#endif
#if defined(LOADER_SHLWAPI)
    reinterpret_cast<void*>(&PathFileExistsW),
#endif
#if defined(LOADER_VERSION)
    reinterpret_cast<void*>(&GetFileVersionInfoSizeW),
#endif
#if defined(LOADER_HX)
    reinterpret_cast<void*>(&HXShowOrHide),
#endif
#if defined(LOADER_MONITORING)
    reinterpret_cast<void*>(&Exit_Monitoring),
#endif
    nullptr};
}  // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
#if defined(LOADER_VARIANT)
    rt::StartupMark(L"program body");
#endif
    WNDCLASSW wc{};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"VantorelBareWindow";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, wc.lpszClassName, L"bare", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 570,
                             494, nullptr, nullptr, inst, nullptr);
    ShowWindow(w, SW_SHOW);
    UpdateWindow(w);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return 0;
}
