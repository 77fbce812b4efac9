/*
 * Keeps one layered picture tile per process, described by a lazily allocated global State. Create
 * starts GDI+, registers the class, destroys any earlier tile, reads Config.ini beside the
 * library, loads the picture, then places, paints and shows the window. Paint draws into a
 * top-down 32-bit DIB through a GDI+ bitmap laid over its bits, then pushes it with
 * UpdateLayeredWindow, using State's alpha as the constant alpha. Handle makes the whole tile a
 * drag handle, opens the context menu on the right button and forwards double-clicks to the
 * launcher. The setters update State first and repaint only while a window exists.
 */
#include "floating/floating_window.h"

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "runtime/dib.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace fw {
namespace {

// Caps the transparency so the alpha never drops below 255 - 225 = 30.
constexpr int kMaxTransparency = 225;
constexpr wchar_t kAbout[] =
    L" Kq 悬浮窗 1.0\r\n"
    L" 拖动移动, 双击显示主窗口, 右键菜单可隐藏.";

// Owns the memory DC and DIB for one Paint call. The destructor reselects the old bitmap before
// deleting the DIB, because a bitmap still selected into a DC cannot be deleted.
struct Surface {
    HDC dc = nullptr;
    HBITMAP dib = nullptr;
    HGDIOBJ old = nullptr;
    void* bits = nullptr;
    ~Surface() {
        if (dc && old) SelectObject(dc, old);
        if (dib) DeleteObject(dib);
        if (dc) DeleteDC(dc);
    }
};

// Set to null by Destroy and by WM_DESTROY. The alpha and source outlive the window.
struct State {
    HWND hwnd = nullptr;
    int alpha = 255;
    std::wstring source = kFloatingLogoName;     // what the window shows
    std::unique_ptr<Gdiplus::Bitmap> picture;    // null: the built-in picture
};
State* g_state = nullptr;
// Zero means GDI+ is not running, so EnsureGdiplus starts it at most once until a startup
// succeeds.
ULONG_PTR g_gdiplus = 0;

void EnsureGdiplus() {
    if (g_gdiplus) return;
    Gdiplus::GdiplusStartupInput in;
    if (Gdiplus::GdiplusStartup(&g_gdiplus, &in, nullptr) != Gdiplus::Ok) {
        g_gdiplus = 0;
        throw std::runtime_error("GDI+");
    }
}

// Adds four quarter arcs of diameter 2r clockwise from the top-left corner; CloseFigure joins them
// with the straight edges. With r = 14, each corner arc sits in a 28 x 28 square.
void RoundRect(Gdiplus::GraphicsPath& path, float x, float y, float w, float h, float r) {
    path.AddArc(x, y, 2 * r, 2 * r, 180, 90);
    path.AddArc(x + w - 2 * r, y, 2 * r, 2 * r, 270, 90);
    path.AddArc(x + w - 2 * r, y + h - 2 * r, 2 * r, 2 * r, 0, 90);
    path.AddArc(x, y + h - 2 * r, 2 * r, 2 * r, 90, 90);
    path.CloseFigure();
}

// The built-in picture: a blue disc with the maker's letters.
void DrawLogo(Gdiplus::Graphics& g, const Gdiplus::RectF& box) {
    // The font is 0.36 of the box height: for the 76-pixel box, about 27 pixels.
    Gdiplus::LinearGradientBrush disc(box, Gdiplus::Color(255, 86, 170, 255), Gdiplus::Color(255, 20, 80, 190),
                                      Gdiplus::LinearGradientModeForwardDiagonal);
    g.FillEllipse(&disc, box);
    Gdiplus::Pen rim(Gdiplus::Color(230, 255, 255, 255), 3.0f);
    g.DrawEllipse(&rim, box.X + 1.5f, box.Y + 1.5f, box.Width - 3, box.Height - 3);
    Gdiplus::FontFamily family(L"Tahoma");
    Gdiplus::Font font(&family, box.Height * 0.36f, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
    Gdiplus::StringFormat centred;
    centred.SetAlignment(Gdiplus::StringAlignmentCenter);
    centred.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
    g.DrawString(L"Kq", -1, &font, box, &centred, &white);
}

// Throws when the surface cannot be made; the exports or WindowProc catch it. The GDI+ bitmap uses
// the DIB bits with a stride of 96 * 4 = 384 bytes, in premultiplied format, as ULW_ALPHA with
// AC_SRC_ALPHA takes it.
void Paint(State& s) {
    if (!s.hwnd) return;
    Surface surface;
    surface.dib = rt::TopDownArgbBitmap(kTileSize, kTileSize, &surface.bits);
    surface.dc = CreateCompatibleDC(nullptr);
    if (!surface.dib || !surface.dc || !surface.bits) throw std::runtime_error("surface");
    surface.old = SelectObject(surface.dc, surface.dib);
    {
        // The inner scope ends the Graphics and Bitmap before GdiFlush and UpdateLayeredWindow
        // read the bits.
        Gdiplus::Bitmap canvas(kTileSize, kTileSize, kTileSize * 4, PixelFormat32bppPARGB,
                               static_cast<BYTE*>(surface.bits));
        Gdiplus::Graphics g(&canvas);
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
        g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        g.Clear(Gdiplus::Color(0, 0, 0, 0));
        // A frosted tile under the picture, so that any picture can be grabbed.
        Gdiplus::GraphicsPath tile;
        RoundRect(tile, 1, 1, kTileSize - 2.0f, kTileSize - 2.0f, 14);
        Gdiplus::LinearGradientBrush glass(Gdiplus::RectF(0, 0, kTileSize, kTileSize),
                                           Gdiplus::Color(200, 250, 252, 255), Gdiplus::Color(170, 205, 222, 245),
                                           Gdiplus::LinearGradientModeVertical);
        g.FillPath(&glass, &tile);
        Gdiplus::Pen edge(Gdiplus::Color(220, 70, 120, 190), 1.5f);
        g.DrawPath(&edge, &tile);
        // A 10-pixel inset leaves a 76 x 76 box for the picture.
        const Gdiplus::RectF box(10, 10, kTileSize - 20.0f, kTileSize - 20.0f);
        if (s.picture) {
            const float w = static_cast<float>(s.picture->GetWidth()), h = static_cast<float>(s.picture->GetHeight());
            // Fits without distortion. A 200 x 100 picture gives scale min(0.38, 0.76) = 0.38, so
            // it is drawn at 76 x 38 and top y = 10 + 19 = 29.
            const float scale = std::min(box.Width / w, box.Height / h);
            const float dw = w * scale, dh = h * scale;
            g.DrawImage(s.picture.get(), box.X + (box.Width - dw) / 2, box.Y + (box.Height - dh) / 2, dw, dh);
        } else {
            DrawLogo(g, box);
        }
        g.Flush(Gdiplus::FlushIntentionSync);
    }
    GdiFlush();
    RECT r;
    // The window's current place is passed on, so a repaint never moves it.
    GetWindowRect(s.hwnd, &r);
    POINT dst{r.left, r.top}, src{0, 0};
    SIZE size{kTileSize, kTileSize};
    // The constant alpha multiplies each pixel's own alpha.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(s.alpha), AC_SRC_ALPHA};
    UpdateLayeredWindow(s.hwnd, nullptr, &dst, &size, surface.dc, &src, 0, &blend, ULW_ALPHA);
}

void ShowMainWindow() {
    // Sent synchronously. Without a window of the launcher's class, nothing happens.
    if (HWND main = FindWindowW(kLauncherClass, nullptr)) SendMessageW(main, kLauncherCommand, 0, kLauncherShow);
}

bool OnTop(HWND hwnd) { return (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

void ShowMenu(HWND hwnd, POINT at) {
    // Built afresh each time, so the grayed and checked marks follow the launcher's presence and
    // the current topmost style. The chosen command arrives as WM_COMMAND at hwnd.
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    AppendMenuW(menu, MF_STRING | (FindWindowW(kLauncherClass, nullptr) ? 0 : MF_GRAYED), kCmdShowMain, L"显示主窗口");
    AppendMenuW(menu, MF_STRING | (OnTop(hwnd) ? MF_CHECKED : 0), kCmdStayOnTop, L"悬浮窗在最前");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kCmdHide, L"隐藏悬浮窗");
    SetForegroundWindow(hwnd);
    // The focus changes this brings (and any a window closed just before
    // left pending) are taken in before the menu's loop: arriving inside it,
    // a late loss of focus would close the menu at once.
    MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd, nullptr);
    PostMessageW(hwnd, WM_NULL, 0, 0);  // lets the menu close when clicked away
    DestroyMenu(menu);
}

LRESULT Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NCHITTEST:
            // The whole tile is the caption: a drag anywhere moves it.
            return HTCAPTION;
        case WM_NCRBUTTONDOWN:
            // Not to the default handling: on a caption it waits for the
            // button's release itself and keeps it from this window.
            return 0;
        case WM_NCRBUTTONUP:
        case WM_CONTEXTMENU: {
            // The casts to short keep negative coordinates on monitors left of or above the
            // primary one.
            POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
            if (msg == WM_CONTEXTMENU && lp == -1) {  // from the keyboard: at the tile
                RECT r;
                GetWindowRect(hwnd, &r);
                at = {r.left + kTileSize / 2, r.top + kTileSize / 2};
            }
            ShowMenu(hwnd, at);
            return 0;
        }
        case WM_NCLBUTTONDBLCLK:
            ShowMainWindow();
            return 0;
        case WM_COMMAND:
            switch (LOWORD(wp)) {
                case kCmdHide: ShowWindow(hwnd, SW_HIDE); break;
                case kCmdShowMain: ShowMainWindow(); break;
                case kCmdStayOnTop:
                    // Flips between topmost and not, judged by the current extended style.
                    SetWindowPos(hwnd, OnTop(hwnd) ? HWND_NOTOPMOST : HWND_TOPMOST, 0, 0, 0, 0,
                                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                    break;
            }
            return 0;
        case WM_DESTROY:
            RemovePropW(hwnd, kAlphaProp);
            // Clears the tracked handle only when it is this window.
            if (g_state && g_state->hwnd == hwnd) g_state->hwnd = nullptr;
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// On an exception the message gets the default handling instead.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Nothing may unwind into the host's message loop.
    try {
        return Handle(hwnd, msg, wp, lp);
    } catch (...) {
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

void RegisterClassOnce(HMODULE library) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // cbSize must be set before this query. Success means this module already registered the
    // class, for example by an earlier Create.
    if (GetClassInfoExW(library, kWindowClass, &wc)) return;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = library;
    // No background brush: the layered window's content comes only from UpdateLayeredWindow.
    wc.hCursor = LoadCursorW(nullptr, IDC_SIZEALL);
    wc.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&wc)) throw std::runtime_error("window class");
}

State& Current() {
    if (!g_state) g_state = new State;
    return *g_state;
}

// Where a new window goes: the saved place while it shows on a monitor,
// else near the top right corner of the primary work area.
POINT StartPlace(const FloatingConfig& c) {
    // With MONITOR_DEFAULTTONULL, a saved place that touches no monitor yields null and falls
    // through, for example -50000, -50000.
    if (c.hasPosition) {
        RECT r{c.left, c.top, c.left + kTileSize, c.top + kTileSize};
        if (MonitorFromRect(&r, MONITOR_DEFAULTTONULL)) return {c.left, c.top};
    }
    // The full screen stands in if the work area cannot be read. On a 1920-wide work area the tile
    // goes to x = 1920 - 96 - 40 = 1784.
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return {work.right - kTileSize - 40, work.top + 80};
}

// Returns false and leaves State untouched on any failure, so the last picture stays shown. Zero
// sizes are refused because Paint divides by them.
bool LoadPictureFile(State& s, const std::wstring& path) {
    if (path.empty() || !rt::FileExists(path)) return false;
    std::unique_ptr<Gdiplus::Bitmap> file(Gdiplus::Bitmap::FromFile(path.c_str()));
    if (!file || file->GetLastStatus() != Gdiplus::Ok || !file->GetWidth() || !file->GetHeight()) return false;
    // A copy, so that the file is not held open.
    std::unique_ptr<Gdiplus::Bitmap> copy(file->Clone(0, 0, static_cast<INT>(file->GetWidth()),
                                                      static_cast<INT>(file->GetHeight()), PixelFormat32bppARGB));
    if (!copy || copy->GetLastStatus() != Gdiplus::Ok) return false;
    s.picture = std::move(copy);
    s.source = path;
    return true;
}

}  // namespace

// For example, 100 gives 155, -1 gives 255 and 10000 gives 30.
int AlphaForTransparency(std::int32_t value) {
    return 255 - std::clamp<std::int32_t>(value, 0, kMaxTransparency);
}

std::wstring ConfigPathBeside(HMODULE library) {
    return rt::IncludeTrailingBackslash(rt::ExtractFilePath(rt::ModuleFileName(library))) + L"Config\\Config.ini";
}

// A missing file yields the defaults: no picture, transparency 0, topmost and no saved position.
FloatingConfig ReadConfig(const std::wstring& iniPath) {
    FloatingConfig c;
    if (!rt::FileExists(iniPath)) return c;
    rt::IniStore ini(iniPath);
    constexpr wchar_t kSection[] = L"Settings";
    c.imagePath = rt::Trim(ini.ReadString(kSection, L"IMAGEPATH", L""));
    c.transparency = std::clamp(ini.ReadInteger(kSection, L"ABValue", 0), 0, kMaxTransparency);
    c.stayOnTop = ini.ReadBool(kSection, L"fsStayOnTop", true);
    // Both edges, each a number: a value that is no number leaves the default place.
    constexpr int kMissing = INT32_MIN;
    const int left = ini.ReadInteger(kSection, L"FLeft", kMissing);
    const int top = ini.ReadInteger(kSection, L"FTop", kMissing);
    if (left != kMissing && top != kMissing) {
        c.hasPosition = true;
        c.left = left;
        c.top = top;
    }
    return c;
}

// Reads the configuration on each call, so alpha and picture values set earlier are replaced. The
// window's text is the picture's source.
HWND Create(HMODULE library) {
    EnsureGdiplus();
    RegisterClassOnce(library);
    Destroy();
    const FloatingConfig config = ReadConfig(ConfigPathBeside(library));
    State& s = Current();
    s.alpha = AlphaForTransparency(config.transparency);
    s.picture.reset();
    s.source = kFloatingLogoName;
    // A failed load leaves the built-in picture chosen just above.
    if (!config.imagePath.empty()) LoadPictureFile(s, config.imagePath);
    const POINT at = StartPlace(config);
    // A tool window stays off the taskbar.
    DWORD ex = WS_EX_LAYERED | WS_EX_TOOLWINDOW;
    if (config.stayOnTop) ex |= WS_EX_TOPMOST;
    s.hwnd = CreateWindowExW(ex, kWindowClass, s.source.c_str(), WS_POPUP, at.x, at.y, kTileSize, kTileSize, nullptr,
                             nullptr, library, nullptr);
    if (!s.hwnd) return nullptr;
    // The alpha travels as the property's handle value. ABValue 200 reads back as 55.
    SetPropW(s.hwnd, kAlphaProp, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(s.alpha)));
    // Painted before showing, so the tile never appears empty.
    Paint(s);
    ShowWindow(s.hwnd, SW_SHOWNOACTIVATE);
    return s.hwnd;
}

void Destroy() {
    if (!g_state) return;
    if (HWND old = g_state->hwnd) {
        // Cleared before DestroyWindow, so WM_DESTROY finds no match. IsWindow skips a window that
        // is already gone.
        g_state->hwnd = nullptr;
        if (IsWindow(old)) DestroyWindow(old);
    }
    g_state->picture.reset();
}

void SetTransparency(std::int32_t value) {
    State& s = Current();
    s.alpha = AlphaForTransparency(value);
    // Without a window only the stored alpha changes.
    if (!s.hwnd) return;
    SetPropW(s.hwnd, kAlphaProp, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(s.alpha)));
    Paint(s);
}

const wchar_t* AboutText() { return kAbout; }

void LoadPicture(const wchar_t* pathOrName) {
    if (!pathOrName) return;
    State& s = Current();
    // Only an exact match with the logo name after trimming selects the built-in picture. Anything
    // else is taken as a path.
    const std::wstring text = rt::Trim(pathOrName);
    if (text == kFloatingLogoName) {
        s.picture.reset();
        s.source = kFloatingLogoName;
    } else {
        // Needed when this runs before any Create.
        EnsureGdiplus();
        if (!LoadPictureFile(s, text)) return;
    }
    if (!s.hwnd) return;
    SetWindowTextW(s.hwnd, s.source.c_str());
    Paint(s);
}

// The first argument is the top edge. SWP_SHOWWINDOW also shows a hidden tile.
void Move(std::int32_t top, std::int32_t left) {
    State& s = Current();
    if (!s.hwnd) return;
    SetWindowPos(s.hwnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

TFloatingBounds Bounds() {
    TFloatingBounds b{0, 0, 0, 0};
    if (!g_state || !g_state->hwnd) return b;
    RECT r;
    if (!GetWindowRect(g_state->hwnd, &r)) return b;
    b.V0 = r.left;
    b.V1 = r.top;
    // A hidden tile reports zero width but its real height. Without a window, all four values stay
    // zero.
    b.V2 = IsWindowVisible(g_state->hwnd) ? r.right - r.left : 0;
    b.V3 = r.bottom - r.top;
    return b;
}

// DllMain uses this to find the window when the library is unloaded.
HWND Window() { return g_state ? g_state->hwnd : nullptr; }

}  // namespace fw
