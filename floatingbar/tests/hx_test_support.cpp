/*
 * Records what the floating bar library asks of its host into globals that tests read, and hands
 * the library a table of seam functions through the exported HxTestSeams. Shell opens and message
 * boxes are logged and report success. Cursor, screen width and DPI come from globals, and each
 * falls back to a far-off point or the real screen when unset. Each paint keeps a copy of the
 * pixels. ResetSeams clears all of this between tests. The helpers find the bar and hint windows
 * by class among the calling thread's windows, pump messages, and build solid or framed ARGB
 * icons.
 */
#include "hx_test_support.h"

#include "runtime/dib.h"

namespace hxtest {

std::vector<ShellCall> g_shell;
std::vector<BoxCall> g_boxes;
std::vector<std::uint32_t> g_paint;
int g_paintWidth = 0, g_paintHeight = 0;
int g_paints = 0;
std::atomic<int> g_dpi{0};
std::atomic<long> g_cursorX{-1}, g_cursorY{-1};
std::atomic<int> g_screenWidth{0};

namespace {

// Null strings are logged as empty, so a recorded call compares the same whether the library
// passed null or an empty string.
std::wstring Text(const wchar_t* s) { return s ? s : L""; }

bool SeamShellOpen(const wchar_t* verb, const wchar_t* file, const wchar_t* params, const wchar_t* dir, int show) {
    g_shell.push_back({Text(verb), Text(file), Text(params), Text(dir), show});
    return true;
}
int SeamMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, unsigned flags) {
    g_boxes.push_back({owner, Text(text), Text(caption), flags});
    return IDOK;
}
POINT SeamCursor() {
    // Far from the bar unless a test puts it somewhere.
    if (g_cursorX < 0) return POINT{5, 700};
    return POINT{g_cursorX.load(), g_cursorY.load()};
}
// Zero means unset, and then the real primary screen width is used.
int SeamScreenWidth() { return g_screenWidth ? g_screenWidth.load() : GetSystemMetrics(SM_CXSCREEN); }
void SeamPainted(const void* pixels, int width, int height) {
    auto* p = static_cast<const std::uint32_t*>(pixels);
    // Assumes a tightly packed buffer of width pixels per row; the multiply is done in size_t
    // rather than int.
    g_paint.assign(p, p + static_cast<size_t>(width) * height);
    g_paintWidth = width;
    g_paintHeight = height;
    ++g_paints;
}
// Zero means unset, and then the desktop's vertical DPI is read, which is 96 at 100% scaling.
int SeamDpi() {
    if (g_dpi) return g_dpi;
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi;
}

// Aggregate initialization fills fields by position, so this order must match HxHostSeams's field
// order.
HxHostSeams g_seams{SeamShellOpen, SeamMessageBox, SeamCursor, SeamScreenWidth, SeamPainted, SeamDpi};

}  // namespace

// Also puts the cursor back to -1, so SeamCursor falls back to its far-away point again.
void ResetSeams() {
    g_shell.clear();
    g_boxes.clear();
    g_paint.clear();
    g_paintWidth = g_paintHeight = 0;
    g_paints = 0;
    g_dpi = 0;
    g_cursorX = -1;
    g_cursorY = -1;
    g_screenWidth = 0;
}

// Looked up by export name on each call, so tests go through the exported __stdcall entry the way
// a foreign caller does.
CloseFn CloseBar() {
    return reinterpret_cast<CloseFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"Hx.dll"), "CloseWindow")));
}

namespace {
struct ClassQuery {
    const wchar_t* cls;
    HWND found;
};

// Returning FALSE on the first exact class match stops EnumThreadWindows. Longer class names are
// cut to 63 characters and then never match.
BOOL CALLBACK MatchClass(HWND h, LPARAM p) {
    auto* q = reinterpret_cast<ClassQuery*>(p);
    wchar_t c[64] = {};
    GetClassNameW(h, c, 64);
    if (wcscmp(c, q->cls) != 0) return TRUE;
    q->found = h;
    return FALSE;
}

// Only the calling thread's top-level windows are searched; the result is nullptr when none
// matches.
HWND OwnWindow(const wchar_t* cls) {
    ClassQuery q{cls, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchClass, reinterpret_cast<LPARAM>(&q));
    return q.found;
}
}  // namespace

HWND BarWindow() { return OwnWindow(L"THxForm"); }
HWND HintWindow() { return OwnWindow(L"THintForm"); }

RECT Where(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return r;
}

bool Topmost(HWND h) { return (GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// With ms 0 it drains the queue once; otherwise it keeps draining every 5 ms until ms have passed.
// The signed tick difference stays right when GetTickCount wraps.
void Pump(DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    do {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        if (ms) Sleep(5);
    } while (ms && static_cast<int>(end - GetTickCount()) > 0);
}

std::wstring WindowText(HWND h) {
    wchar_t buf[256] = {};
    GetWindowTextW(h, buf, 256);
    return buf;
}

// The mask is all zeros, so the colour bitmap's alpha decides transparency. Each mask row is
// padded to a 16-bit word, so size 32 needs 4 bytes per row and 128 in all. Both bitmaps are
// deleted right after CreateIconIndirect.
HICON SolidIcon(std::uint32_t argb, int size) {
    void* bits = nullptr;
    HBITMAP color = rt::TopDownArgbBitmap(size, size, &bits);
    auto* px = static_cast<std::uint32_t*>(bits);
    for (int i = 0; i < size * size; ++i) px[i] = argb;
    std::vector<BYTE> zeros(static_cast<size_t>((size + 15) / 16 * 2) * size, 0);
    HBITMAP mask = CreateBitmap(size, size, 1, 1, zeros.data());
    ICONINFO ii{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&ii);
    DeleteObject(mask);
    DeleteObject(color);
    return icon;
}

HICON FramedIcon(std::uint32_t argb, int border, int size) {
    void* bits = nullptr;
    HBITMAP color = rt::TopDownArgbBitmap(size, size, &bits);
    auto* px = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // For example, with border 4 and size 32, pixels 4..27 on both axes get the colour and
            // the rest are fully transparent zero.
            const bool inside = x >= border && y >= border && x < size - border && y < size - border;
            px[y * size + x] = inside ? argb : 0u;
        }
    std::vector<BYTE> zeros(static_cast<size_t>((size + 15) / 16 * 2) * size, 0);
    HBITMAP mask = CreateBitmap(size, size, 1, 1, zeros.data());
    ICONINFO ii{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&ii);
    DeleteObject(mask);
    DeleteObject(color);
    return icon;
}

// GetIconInfo succeeds only for a live handle and hands back bitmaps that the caller must delete.
bool IconAlive(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return false;
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    return true;
}

std::uint32_t PixelAt(int x, int y) {
    // Outside the last paint, a fixed sentinel is returned instead of reading past the buffer.
    if (x < 0 || y < 0 || x >= g_paintWidth || y >= g_paintHeight) return 0xDEADBEEF;
    return g_paint[static_cast<size_t>(y) * g_paintWidth + x];
}

}  // namespace hxtest

// The seams this program gives the library.
extern "C" __declspec(dllexport) HxHostSeams* HxTestSeams() { return &hxtest::g_seams; }
