/*
 * Draws and shows the hint popup, a layered, non-activating tool window whose size is scaled from
 * 96 DPI and which has a fixed overall alpha. RenderHint writes the picture into a top-down BGRA
 * buffer. It fills a framed grey panel and a blue label strip, draws the text with GDI into an
 * off-screen mask, and blends a grey-to-purple gradient through that coverage. THintForm keeps the
 * text, invalidates on SetText, and on WM_PAINT renders into a temporary DIB that it copies to the
 * window. Proc ties the HWND to the object through GWLP_USERDATA from WM_NCCREATE until
 * WM_NCDESTROY.
 */
#include "floatingbar/uh_form.h"

#include <cstdint>
#include <cstring>

#include "floatingbar/hx_guard.h"
#include "runtime/dib.h"

namespace hx {

namespace {

constexpr wchar_t kClass[] = L"THintForm";
constexpr COLORREF kPanel = RGB(238, 238, 238);
constexpr COLORREF kFrame = RGB(150, 150, 150);
constexpr COLORREF kLabelFill = RGB(153, 204, 255);
constexpr COLORREF kTextFrom = RGB(128, 128, 128);
constexpr COLORREF kTextTo = RGB(128, 0, 255);
// Lab_Name's place on the panel and its font's height, at 96 DPI.
constexpr RECT kLabel{1, 2, 1 + 199, 2 + 24};
constexpr int kFontPixels = 21;

// MulDiv rounds the result; for example, 21 pixels at 144 DPI is 31.5, which becomes 32.
int Scaled(int px96, int dpi) { return MulDiv(px96, dpi, 96); }

// The class is registered only when the lookup fails, so later forms in the same instance reuse
// it.
void RegisterOnce(HINSTANCE instance, WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    if (GetClassInfoExW(instance, kClass, &wc)) return;
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClass;
    RegisterClassExW(&wc);
}

// Owns a memory DC with a top-down 32-bit DIB selected into it, so GDI can draw where px points.
// The destructor reselects the old bitmap before deleting. ok() is false if the bitmap or the DC
// could not be made.
struct Dib {
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ old = nullptr;
    std::uint32_t* px = nullptr;
    Dib(int w, int h) {
        void* bits = nullptr;
        bmp = rt::TopDownArgbBitmap(w, h, &bits);
        px = static_cast<std::uint32_t*>(bits);
        dc = CreateCompatibleDC(nullptr);
        if (bmp && dc) old = SelectObject(dc, bmp);
    }
    ~Dib() {
        if (old) SelectObject(dc, old);
        if (dc) DeleteDC(dc);
        if (bmp) DeleteObject(bmp);
    }
    bool ok() const { return px && dc; }
};

// COLORREF keeps red in the low byte. This builds 0xAARRGGBB with full alpha, which in memory is
// B, G, R, A; RGB(238,238,238) gives 0xFFEEEEEE.
std::uint32_t Bgra(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

}  // namespace

// pixels must hold Scaled(kWidth) x Scaled(kHeight) values, rows top-down.
void RenderHint(const std::wstring& text, void* pixels, int dpi) {
    auto* out = static_cast<std::uint32_t*>(pixels);
    const int W = Scaled(THintForm::kWidth, dpi), H = Scaled(THintForm::kHeight, dpi);
    const RECT label{Scaled(kLabel.left, dpi), Scaled(kLabel.top, dpi), Scaled(kLabel.right, dpi),
                     Scaled(kLabel.bottom, dpi)};
    // The panel picture: light grey with a grey frame.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // A frame one pixel wide on all four sides.
            const bool frame = x == 0 || y == 0 || x == W - 1 || y == H - 1;
            out[y * W + x] = Bgra(frame ? kFrame : kPanel);
        }
    // The label stops before the last row and column, so the frame stays whole.
    for (int y = label.top; y < label.bottom && y < H - 1; ++y)
        for (int x = label.left; x < label.right && x < W - 1; ++x) out[y * W + x] = Bgra(kLabelFill);
    // Empty text leaves just the panel and the label.
    if (text.empty()) return;

    // The text's coverage, drawn white on black by GDI (which finds a font
    // for every character), then coloured along the gradient.
    const int lw = label.right - label.left, lh = label.bottom - label.top;
    Dib mask(lw, lh);
    if (!mask.ok()) return;
    // Starts black, so the brightness of the white text is its coverage.
    std::memset(mask.px, 0, static_cast<size_t>(lw) * lh * 4);
    // The negative height selects the font by character height: 21 pixels at 96 DPI.
    HFONT font = CreateFontW(-Scaled(kFontPixels, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
    HGDIOBJ oldFont = SelectObject(mask.dc, font);
    SetBkMode(mask.dc, TRANSPARENT);
    SetTextColor(mask.dc, RGB(255, 255, 255));
    // Left inset of 2 pixels, scaled. Text that is too long is cut with an ellipsis, and vertical
    // centring works because the text is single-line.
    RECT r{Scaled(2, dpi), 0, lw, lh};
    DrawTextW(mask.dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    // GDI may batch drawing, so the flush makes sure the text is in the DIB before mask.px is
    // read.
    GdiFlush();
    SelectObject(mask.dc, oldFont);
    DeleteObject(font);
    for (int y = 0; y < lh; ++y)
        for (int x = 0; x < lw; ++x) {
            const std::uint32_t m = mask.px[y * lw + x];
            // Antialiasing can differ per channel, so coverage is the channels' mean: white gives
            // 255, black gives 0 and the pixel is skipped.
            const int cover = ((m >> 16 & 0xFF) + (m >> 8 & 0xFF) + (m & 0xFF)) / 3;
            if (!cover) continue;
            // The gradient spans the label's width, from (128,128,128) at column 0 to (128,0,255)
            // at the last column.
            const double t = lw > 1 ? double(x) / (lw - 1) : 0.0;
            auto mix = [t](int a, int b) { return a + (b - a) * t; };
            const double tr = mix(GetRValue(kTextFrom), GetRValue(kTextTo));
            const double tg = mix(GetGValue(kTextFrom), GetGValue(kTextTo));
            const double tb = mix(GetBValue(kTextFrom), GetBValue(kTextTo));
            std::uint32_t& d = out[(y + label.top) * W + x + label.left];
            const double a = cover / 255.0;
            // Mixes the text colour over the opaque label in proportion to coverage, with
            // rounding; coverage 128 lands about half-way. The result keeps full alpha.
            auto blend = [a](double src, int dst) { return static_cast<std::uint32_t>(src * a + dst * (1 - a) + 0.5); };
            d = 0xFF000000u | blend(tr, d >> 16 & 0xFF) << 16 | blend(tg, d >> 8 & 0xFF) << 8 | blend(tb, d & 0xFF);
        }
}

// The window is created hidden, and this is passed as the creation parameter for Proc to store.
THintForm::THintForm(HINSTANCE instance, int dpi)
    : dpi_(dpi), width_(Scaled(kWidth, dpi)), height_(Scaled(kHeight, dpi)) {
    RegisterOnce(instance, &THintForm::Proc);
    hwnd_ = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kClass, L"", WS_POPUP, 0, 0, width_, height_, nullptr,
                            nullptr, instance, this);
    if (hwnd_) SetLayeredWindowAttributes(hwnd_, 0, kAlpha, LWA_ALPHA);
}

THintForm::~THintForm() { Destroy(); }

void THintForm::Destroy() {
    if (hwnd_) DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

// The text is kept even without a window and is also set as the window text; the repaint then
// draws it.
void THintForm::SetText(const std::wstring& text) {
    text_ = text;
    if (!hwnd_) return;
    SetWindowTextW(hwnd_, text_.c_str());
    InvalidateRect(hwnd_, nullptr, FALSE);
}

// Shows the window without taking focus, and UpdateWindow paints it at once instead of waiting for
// the queue.
void THintForm::ShowAt(int left, int top) {
    if (!hwnd_) return;
    SetWindowPos(hwnd_, HWND_TOP, left, top, width_, height_, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateWindow(hwnd_);
}

void THintForm::Hide() {
    if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
}

// The whole picture is rendered again at the form's DPI on each paint; nothing is drawn if the DIB
// could not be made.
void THintForm::Paint(HDC dc) {
    Dib pic(width_, height_);
    if (!pic.ok()) return;
    RenderHint(text_, pic.px, dpi_);
    BitBlt(dc, 0, 0, width_, height_, pic.dc, 0, 0, SRCCOPY);
}

LRESULT CALLBACK THintForm::Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    CallScope scope;
    try {
        // The pointer is stored on WM_NCCREATE. Messages that arrive before it, such as
        // WM_GETMINMAXINFO, see a null self.
        if (m == WM_NCCREATE) {
            auto* cs = reinterpret_cast<CREATESTRUCTW*>(l);
            SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        }
        auto* self = reinterpret_cast<THintForm*>(GetWindowLongPtrW(h, GWLP_USERDATA));
        switch (m) {
            case WM_PAINT: {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(h, &ps);
                if (self) self->Paint(dc);
                EndPaint(h, &ps);
                return 0;
            }
            case WM_ERASEBKGND:
                return 1;
            // Clicking the hint never activates it, so focus stays where it was.
            case WM_MOUSEACTIVATE:
                return MA_NOACTIVATE;
            // Breaks both links, so a later Destroy does not destroy a stale handle and no message
            // reaches a freed object.
            case WM_NCDESTROY:
                SetWindowLongPtrW(h, GWLP_USERDATA, 0);
                if (self) self->hwnd_ = nullptr;
                break;
        }
    } catch (...) {
        // Nothing unwinds into Windows.
    }
    // Messages that break out of the switch, WM_NCCREATE among them, get default handling;
    // creation goes on only if WM_NCCREATE returns TRUE.
    return DefWindowProcW(h, m, w, l);
}

}  // namespace hx
