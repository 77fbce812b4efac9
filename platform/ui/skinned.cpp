/*
 * Keeps the process-wide skin, tells registered listeners when it changes, and scales logical
 * 96-dpi pixels to the screen. It also fills image lists from the skin's icon strip on first use,
 * offers GDI+ painting helpers and the shared hint window, and implements the borderless skinned
 * form. SetSkin replaces the stored skin, bumps a generation counter, runs the listeners and then
 * repaints each form that has a window. A SkinnedForm registers such a listener in its constructor
 * to realign and repaint, and removes it in its destructor. The form's own HitTest drives
 * WM_NCHITTEST, the hover and pressed faces, and which button a click runs.
 */
#include "ui/skinned.h"

#include <objidl.h>
#include <windowsx.h>
#include <gdiplus.h>

#include <algorithm>
#include <map>
#include <memory>

#include "runtime/application.h"
#include "runtime/test_hooks.h"
#include "skin/icons.h"
#include "skin/skin_files.h"
#include "skin/skin_gdi.h"
#include "ui/image_list.h"

namespace ui {

void EnsureGdiplus();  // image.cpp

namespace {

// The skin a program starts with: the built-in one, or in a preview program
// or tested copy, for the pictures of the documentation, the skin file its
// hook names (runtime/test_hooks.h).
skin::Skin StartSkin() {
    skin::Skin s = skin::DefaultSkin();
    // An empty hook text keeps the built-in skin; a file that fails to load also keeps it, and its
    // error text is dropped.
    const std::wstring path = rt::TestHookText(rt::TestHook::PreviewSkin);
    if (!path.empty()) {
        // Loaded into a separate Skin and copied only on success, so a failed load cannot leave
        // the built-in skin half overwritten.
        skin::Skin file;
        std::wstring error;
        if (skin::LoadSkinFile(path, file, error)) s = file;
    }
    return s;
}

skin::Skin& SkinStore() {
    // A function-local static is made on the first call, so the hook is read when a skin is first
    // asked for rather than at static initialisation.
    static skin::Skin s = StartSkin();
    return s;
}
// Counts SetSkin calls, so a caller that remembers SkinGeneration can tell that skin-dependent
// values it cached are stale.
int g_generation = 0;
// Ids start at 1 and only grow, so a removed id is never handed out again.
int g_nextListener = 1;
std::map<int, std::function<void()>>& Listeners() {
    static std::map<int, std::function<void()>> m;
    return m;
}

// COLORREF keeps red in the low byte; GDI+ wants ARGB components, opaque unless an alpha is given.
Gdiplus::Color GpColor(COLORREF c, BYTE a = 255) { return Gdiplus::Color(a, GetRValue(c), GetGValue(c), GetBValue(c)); }

// A radius of 0.25 or less (diameter at most 0.5) gives a plain rectangle. Otherwise the diameter
// is clamped to the width and height: a 10x6 rectangle with radius 4 gets d = 8 clamped to 6, so
// its short sides become half circles.
void AddRoundPath(Gdiplus::GraphicsPath& p, Gdiplus::RectF r, float rad) {
    float d = rad * 2;
    if (d <= 0.5f) {
        p.AddRectangle(r);
        return;
    }
    d = std::min({d, r.Width, r.Height});
    // Corners are added clockwise from the top-left, and CloseFigure joins the last arc back to
    // the first.
    p.AddArc(r.X, r.Y, d, d, 180, 90);
    p.AddArc(r.X + r.Width - d, r.Y, d, d, 270, 90);
    p.AddArc(r.X + r.Width - d, r.Y + r.Height - d, d, d, 0, 90);
    p.AddArc(r.X, r.Y + r.Height - d, d, d, 90, 90);
    p.CloseFigure();
}

}  // namespace

// ---------------------------------------------------------------- skin manager

const skin::Skin& CurrentSkin() { return SkinStore(); }

int SkinGeneration() { return g_generation; }

void SetSkin(const skin::Skin& s) {
    SkinStore() = s;
    ++g_generation;
    // Copy first: a listener may add or remove listeners.
    auto listeners = Listeners();
    // Iterates the copy but checks the live map, so a listener removed by an earlier one in this
    // pass is skipped; one added during the pass first runs at the next change. The std::map calls
    // them in id order, which is the order they were added.
    for (auto& [id, fn] : listeners)
        if (Listeners().count(id) && fn) fn();
    for (Form* f : Forms())
        if (f->Handle())
            RedrawWindow(f->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

bool LoadSkin(const std::wstring& path, std::wstring& error) {
    skin::Skin s;
    // On failure the current skin stays and no listener runs; error holds the reason given by
    // LoadSkinFile.
    if (!skin::LoadSkinFile(path, s, error)) return false;
    SetSkin(s);
    return true;
}

void LoadStoredSkin() {
    skin::Skin s;
    std::wstring error;
    // Falls back to the built-in skin, and SetSkin runs either way, so listeners are notified even
    // then.
    if (!skin::LoadStoredSkin(s, error)) s = skin::DefaultSkin();
    SetSkin(s);
}

int AddSkinListener(std::function<void()> listener) {
    int id = g_nextListener++;
    Listeners()[id] = std::move(listener);
    return id;
}

void RemoveSkinListener(int id) { Listeners().erase(id); }

Font SkinFont(bool caption) {
    // Caches the resolved face per requested name for the whole process, across skin changes, so
    // ResolveFontFace runs once per distinct name.
    static std::map<std::wstring, std::wstring> resolved;
    const auto& f = CurrentSkin().fonts;
    const std::wstring& want = caption ? f.captionFace : f.face;
    auto it = resolved.find(want);
    if (it == resolved.end()) it = resolved.emplace(want, skin::ResolveFontFace(want)).first;
    Font out;
    out.name = it->second;
    out.size = caption ? f.captionSize : f.size;
    // Only the caption font can be bold.
    out.bold = caption && f.captionBold;
    return out;
}

// ---------------------------------------------------------------- DPI

namespace {
int g_seamDpi = 0;
}  // namespace

// Overrides the measured screen DPI; zero or a negative value turns the override off.
void DpiSeam::Set(int dpi) { g_seamDpi = dpi > 0 ? dpi : 0; }
void DpiSeam::Clear() { g_seamDpi = 0; }

int ScreenDpi() {
    // The override is checked before the cache, so setting or clearing it never disturbs the
    // measured value.
    if (g_seamDpi) return g_seamDpi;
    static int dpi = 0;
    if (!dpi) {
        HDC dc = GetDC(nullptr);
        dpi = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(nullptr, dc);
        // A failed measurement is treated as 96 dpi, the logical base.
        if (dpi <= 0) dpi = 96;
    }
    return dpi;
}

int Scale(int px96) { return skin::ScaleForDpi(px96, ScreenDpi()); }

// Only direct children are moved, not their children. At 96 dpi nothing changes.
void ScaleChildren(Control& parent, int dpi) {
    if (dpi == 96) return;
    for (Control* c : parent.Controls()) {
        const RECT r = c->BoundsRect();
        // Both edges scaled, so that neighbours stay edge to edge.
        const int left = skin::ScaleForDpi(r.left, dpi), top = skin::ScaleForDpi(r.top, dpi);
        // Scaling right and bottom edges rather than widths means two touching children share one
        // scaled edge, where rounding each width separately could open a gap or an overlap.
        c->SetBounds(left, top, skin::ScaleForDpi(r.right, dpi) - left, skin::ScaleForDpi(r.bottom, dpi) - top);
    }
}

namespace {

void FillSkinImages(ImageList* list, int logicalSize) {
    EnsureGdiplus();
    // Size() is the pixel size the list was made with (CreateSkinImages passes
    // Scale(logicalSize)); stored is the size of the strip chosen for this DPI.
    const int size = list->Size();
    const int stored = skin::IconSizeForDpi(logicalSize, ScreenDpi());
    skin::IconStrip strip;
    // Without a strip the list stays empty.
    if (!skin::LoadIconStrip(stored, strip)) return;
    if (stored == size) {
        // The whole strip in one call: one picture at a time (an icon made
        // and copied each) cost about 1 ms a picture under Wine, on the
        // first paint.
        if (list->AddStrip(strip.pixels.data(), strip.count) >= 0) return;
        for (int i = 0; i < strip.count; ++i) {
            HICON h = skin::CreateSkinIcon(strip, i);
            list->AddIcon(h);
            if (h) DestroyIcon(h);
        }
        return;
    }
    // Drawn down from the larger stored picture: smooth, not pixel-doubled.
    Gdiplus::Bitmap src(stored * strip.count, stored, stored * strip.count * 4, PixelFormat32bppARGB,
                        reinterpret_cast<BYTE*>(strip.pixels.data()));
    for (int i = 0; i < strip.count; ++i) {
        Gdiplus::Bitmap dst(size, size, PixelFormat32bppARGB);
        {
            Gdiplus::Graphics g(&dst);
            // Cleared to transparent so the scaled edges blend into nothing rather than into
            // black.
            g.Clear(Gdiplus::Color(0, 0, 0, 0));
            g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
            g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
            g.DrawImage(&src, Gdiplus::Rect(0, 0, size, size), i * stored, 0, stored, stored, Gdiplus::UnitPixel);
        }
        Gdiplus::BitmapData data{};
        Gdiplus::Rect all(0, 0, size, size);
        dst.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data);
        HICON h = skin::IconFromArgb(data.Scan0, data.Stride, size);
        dst.UnlockBits(&data);
        list->AddIcon(h);
        if (h) DestroyIcon(h);
    }
}

}  // namespace

// Decoding the strip is a good part of a window's start: it waits until a
// picture of the list is needed.
ImageList* CreateSkinImages(Component* owner, int logicalSize) {
    // The lambda keeps logicalSize by value, so it does not depend on the caller's variable when
    // the fill finally runs.
    auto* list = new ImageList(owner, Scale(logicalSize));
    list->FillOnFirstUse([logicalSize](ImageList& l) { FillSkinImages(&l, logicalSize); });
    return list;
}

// ---------------------------------------------------------------- painting helpers

namespace paint {

void RoundRect(HDC dc, const RECT& r, int radius, COLORREF fill, COLORREF border) {
    EnsureGdiplus();
    Gdiplus::Graphics g(dc);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    float w = static_cast<float>(r.right - r.left), h = static_cast<float>(r.bottom - r.top);
    if (w <= 0 || h <= 0) return;
    // CLR_NONE skips the fill or the border; both may be skipped.
    if (fill != CLR_NONE) {
        g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        Gdiplus::GraphicsPath p;
        AddRoundPath(p, Gdiplus::RectF(static_cast<float>(r.left), static_cast<float>(r.top), w, h),
                     static_cast<float>(radius));
        Gdiplus::SolidBrush b(GpColor(fill));
        g.FillPath(&b, &p);
    }
    if (border != CLR_NONE) {
        // The border path is inset by half a pixel and shrunk by one, with no pixel offset, so the
        // 1 px pen covers exactly the outer pixel ring instead of straddling two rows.
        g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
        Gdiplus::GraphicsPath p;
        AddRoundPath(p, Gdiplus::RectF(r.left + 0.5f, r.top + 0.5f, w - 1, h - 1), static_cast<float>(radius));
        Gdiplus::Pen pen(GpColor(border), 1.0f);
        g.DrawPath(&pen, &p);
    }
}

void Gradient(HDC dc, const RECT& r, COLORREF top, COLORREF bottom, int radius) {
    EnsureGdiplus();
    float w = static_cast<float>(r.right - r.left), h = static_cast<float>(r.bottom - r.top);
    if (w <= 0 || h <= 0) return;
    Gdiplus::Graphics g(dc);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    Gdiplus::RectF rf(static_cast<float>(r.left), static_cast<float>(r.top), w, h);
    Gdiplus::RectF br(rf.X, rf.Y - 1, rf.Width, rf.Height + 2);  // no seam at the ends
    Gdiplus::LinearGradientBrush b(br, GpColor(top), GpColor(bottom), Gdiplus::LinearGradientModeVertical);
    Gdiplus::GraphicsPath p;
    AddRoundPath(p, rf, static_cast<float>(radius));
    g.FillPath(&b, &p);
}

void Text(HDC dc, const std::wstring& s, const RECT& r, COLORREF color, HFONT font, UINT format) {
    // The old font is put back afterwards, and TRANSPARENT leaves the background drawn before
    // untouched.
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    // Copied because DrawTextW takes a writable rectangle.
    RECT t = r;
    // DT_NOPREFIX draws an ampersand as itself instead of underlining the next letter.
    DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &t, format | DT_NOPREFIX);
    SelectObject(dc, old);
}

// t runs from 0 (all a) to 255 (all b), per channel with integer division: black mixed with white
// at t = 170 gives RGB(170,170,170).
COLORREF Mix(COLORREF a, COLORREF b, int t) {
    auto m = [t](int x, int y) { return (x * (255 - t) + y * t) / 255; };
    return RGB(m(GetRValue(a), GetRValue(b)), m(GetGValue(a), GetGValue(b)), m(GetBValue(a), GetBValue(b)));
}

}  // namespace paint

// ---------------------------------------------------------------- hint window

HFONT SkinHint::TextFont() const { return SkinFont().Handle(); }

int SkinHint::MaxTextWidth() const { return Scale(360); }

SIZE SkinHint::Margins() const { return SIZE{Scale(20), Scale(10)}; }

void SkinHint::Paint(HDC dc, RECT r) const {
    const auto& c = CurrentSkin().colors;
    HBRUSH bg = CreateSolidBrush(SkinColor(c.hintBack));
    FillRect(dc, &r, bg);
    DeleteObject(bg);
    HBRUSH fr = CreateSolidBrush(SkinColor(c.hintBorder));
    FrameRect(dc, &r, fr);
    DeleteObject(fr);
    // The text is inset 10 and 5 logical px, half of each margin from Margins on each side.
    InflateRect(&r, -Scale(10), -Scale(5));
    paint::Text(dc, Text(), r, SkinColor(c.hintText), SkinFont().Handle(), DT_WORDBREAK);
}

SkinHint& SharedSkinHint() {
    static SkinHint* hint = new SkinHint();  // lives as long as the process
    return *hint;
}

// ---------------------------------------------------------------- skinned form

SkinnedForm::SkinnedForm(const std::wstring& className, Component* owner) : Form(className, owner) {
    SetBorderStyle(BorderStyle::None);
    // Keeps the taskbar's minimise and restore working without a system frame.
    SetWindowLongW(hwnd_, GWL_STYLE, GetWindowLongW(hwnd_, GWL_STYLE) | WS_SYSMENU | WS_MINIMIZEBOX);
    SetFont(SkinFont());
    // The listener captures this; the destructor removes it, so it never runs on a destroyed form.
    listener_ = AddSkinListener([this] {
        Realign();
        Invalidate();
    });
}

SkinnedForm::~SkinnedForm() { RemoveSkinListener(listener_); }

int SkinnedForm::CaptionHeight() const { return Scale(CurrentSkin().metrics.captionHeight); }

// At least 1 px of border, even when the skin asks for none.
int SkinnedForm::BorderWidth() const { return std::max(1, Scale(CurrentSkin().metrics.borderWidth)); }

// Adds a border on each side plus the caption: content of 400x300 with a 1 px border and a 30 px
// caption needs a 402x332 client area.
void SkinnedForm::SetContentSize(int width, int height) {
    int b = BorderWidth();
    SetClientSize(width + 2 * b, height + CaptionHeight() + 2 * b);
}

void SkinnedForm::ShowContent(Control& view, int width, int height) {
    // The view is taken out of the layout while the form resizes, then set to fill the new content
    // rectangle, and a single Realign places it.
    view.SetAlign(Align::None);
    SetContentSize(width, height);
    view.SetAlign(Align::Client);
    view.Show();
    Realign();
}

RECT SkinnedForm::CaptionRect() const {
    int b = BorderWidth();
    return {b, b, Width() - b, b + CaptionHeight()};
}

RECT SkinnedForm::ContentRect() const {
    int b = BorderWidth();
    return {b, b + CaptionHeight(), Width() - b, Height() - b};
}

RECT SkinnedForm::AlignRect() const {
    RECT r = ContentRect();
    // Rolled up, children keep the layout of the unrolled window (clipped).
    if (rolledUp_) r.bottom = std::max<LONG>(r.top, unrolledHeight_ - BorderWidth());
    return r;
}

// k = 0 is close and k = 1 is minimise. Each is 40 logical px wide at the caption's right;
// minimise moves left only when close is shown, and a hidden button gets an empty rectangle.
RECT SkinnedForm::SystemButtonRect(int k) const {
    RECT c = CaptionRect();
    int w = Scale(40);
    int right = c.right;
    if (ShowClose) {
        if (k == 0) return {right - w, c.top, right, c.bottom};
        right -= w;
    }
    if (ShowMinimize && k == 1) return {right - w, c.top, right, c.bottom};
    return {0, 0, 0, 0};
}

// Quick buttons are placed right to left from the last one, 4 px left of the system buttons, are
// vertically centred, and hidden ones take no room. At 96 dpi with the caption's right at 800,
// both system buttons shown, size 24 and gap 4, the last visible button spans 692 to 716 and the
// one before it 664 to 688.
RECT SkinnedForm::QuickButtonRect(int i) const {
    if (i < 0 || i >= QuickButtonCount() || !quick_[i].visible) return {0, 0, 0, 0};
    RECT c = CaptionRect();
    int right = c.right - Scale(4);
    if (ShowClose) right -= Scale(40);
    if (ShowMinimize) right -= Scale(40);
    int qs = Scale(CurrentSkin().metrics.quickButtonSize);
    int gap = Scale(4);
    int top = c.top + (c.bottom - c.top - qs) / 2;
    for (int k = QuickButtonCount() - 1; k >= 0; --k) {
        if (!quick_[k].visible) continue;
        if (k == i) return {right - qs, top, right, top + qs};
        right -= qs + gap;
    }
    return {0, 0, 0, 0};
}

SkinnedForm::Hit SkinnedForm::HitTest(POINT p, int* index) const {
    if (index) *index = -1;
    RECT all = ClientRect();
    if (!PtInRect(&all, p)) return Hit::None;
    // The resize grip exists only on a sizeable form that is not rolled up, and is at least 5
    // logical px wide.
    int grip = Sizeable && !rolledUp_ ? std::max(BorderWidth(), Scale(5)) : 0;
    // The grip is tested first, so on a sizeable form the edges resize even where the caption or a
    // button reaches them.
    if (grip && (p.x < grip || p.y < grip || p.x >= all.right - grip || p.y >= all.bottom - grip)) return Hit::Border;
    for (int k = 0; k < 2; ++k) {
        RECT r = SystemButtonRect(k);
        if (PtInRect(&r, p)) return k == 0 ? Hit::Close : Hit::Minimize;
    }
    for (int i = 0; i < QuickButtonCount(); ++i) {
        RECT r = QuickButtonRect(i);
        if (PtInRect(&r, p)) {
            if (index) *index = i;
            return Hit::QuickButton;
        }
    }
    RECT c = CaptionRect();
    // The top border band belongs to the caption, except where the grip already claimed it.
    c.top = 0;  // the top border drags too
    if (PtInRect(&c, p)) return Hit::Caption;
    return Hit::None;
}

int SkinnedForm::AddQuickButton(QuickButton b) {
    quick_.push_back(std::move(b));
    Invalidate();
    return QuickButtonCount() - 1;
}

void SkinnedForm::SetQuickButtonImage(int i, int image) {
    quick_.at(i).image = image;
    Invalidate();
}

void SkinnedForm::SetQuickButtonVisible(int i, bool v) {
    quick_.at(i).visible = v;
    Invalidate();
}

void SkinnedForm::ClickQuickButton(int i) {
    if (i < 0 || i >= QuickButtonCount()) return;
    auto fn = quick_[i].onClick;  // the handler may change the buttons
    if (fn) fn(*this, i);
}

int SkinnedForm::UnrolledHeight() const { return rolledUp_ ? unrolledHeight_ : Height(); }

void SkinnedForm::SetRolledUp(bool v) {
    // Setting the current state again does nothing, so the remembered height is not overwritten by
    // the rolled-up one.
    if (v == rolledUp_) return;
    if (v) {
        // Saved before shrinking to the caption plus two borders; unrolling restores exactly this
        // height.
        unrolledHeight_ = Height();
        rolledUp_ = true;
        SetWindowPos(hwnd_, nullptr, 0, 0, Width(), CaptionHeight() + 2 * BorderWidth(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        rolledUp_ = false;
        SetWindowPos(hwnd_, nullptr, 0, 0, Width(), unrolledHeight_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Invalidate();
    if (OnRollUp) OnRollUp(*this, rolledUp_);
}

void SkinnedForm::SetHot(Hit h, int index) {
    if (h == hot_ && index == hotIndex_) return;
    // Remembered before hot_ changes, so leaving a quick button can hide its hint.
    bool wasQuick = hot_ == Hit::QuickButton;
    hot_ = h;
    hotIndex_ = index;
    Invalidate();
    // The hint shows only over a quick button with a non-empty hint; moving from a quick button
    // anywhere else, including to one without a hint, hides it.
    if (h == Hit::QuickButton && index >= 0 && !quick_[index].hint.empty())
        SharedSkinHint().ShowAtCursor(quick_[index].hint);
    else if (wasQuick)
        SharedSkinHint().Hide();
}

LRESULT SkinnedForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCHITTEST: {
        // The lParam of WM_NCHITTEST is in screen coordinates, so it is converted before the
        // client-side HitTest.
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        ScreenToClient(hwnd_, &p);
        Hit h = HitTest(p);
        if (h == Hit::Caption) return HTCAPTION;
        if (h == Hit::Border) {
            RECT a = ClientRect();
            // The corner zone is 4 logical px wider than the grip. At 96 dpi with a 1 px border
            // the grip is 5 and g is 9, so the top-edge point (7,2) answers HTTOPLEFT.
            int g = std::max(BorderWidth(), Scale(5)) + Scale(4);
            bool l = p.x < g, r = p.x >= a.right - g, t = p.y < g, b = p.y >= a.bottom - g;
            if (t && l) return HTTOPLEFT;
            if (t && r) return HTTOPRIGHT;
            if (b && l) return HTBOTTOMLEFT;
            if (b && r) return HTBOTTOMRIGHT;
            if (l) return HTLEFT;
            if (r) return HTRIGHT;
            if (t) return HTTOP;
            return HTBOTTOM;
        }
        return HTCLIENT;
    }
    case WM_NCLBUTTONDBLCLK:
        if (wp == HTCAPTION) return 0;  // no maximise of a fixed-layout window
        break;
    case WM_NCACTIVATE:
        // active_ picks the active or inactive caption colour when painting.
        active_ = wp != FALSE;
        InvalidateRect(hwnd_, nullptr, FALSE);
        return TRUE;  // nothing of a system frame to draw
    case WM_ACTIVATE:
        active_ = LOWORD(wp) != WA_INACTIVE;
        InvalidateRect(hwnd_, nullptr, FALSE);
        break;
    case WM_SIZE:
        // The border is painted at the window's edges, so the whole window is repainted after a
        // resize.
        InvalidateRect(hwnd_, nullptr, FALSE);
        break;
    case WM_SETTEXT: {
        // The caption is ours to draw: the system draws no new text.
        LRESULT r = Form::WndProc(msg, wp, lp);
        RECT band = CaptionRect();
        // The band reaches the window top so the top border strip, painted in the caption colour,
        // is repainted with the new text.
        band.top = 0;
        InvalidateRect(hwnd_, &band, FALSE);
        return r;
    }
    case WM_MOUSEMOVE: {
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        int i = -1;
        Hit h = HitTest(p, &i);
        // Only the quick, close and minimise buttons take a hot face; anywhere else clears it.
        SetHot(h == Hit::QuickButton || h == Hit::Close || h == Hit::Minimize ? h : Hit::None, i);
        break;
    }
    case WM_MOUSELEAVE:
        SetHot(Hit::None, -1);
        break;
    case WM_LBUTTONDOWN: {
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        int i = -1;
        Hit h = HitTest(p, &i);
        if (h == Hit::QuickButton || h == Hit::Close || h == Hit::Minimize) {
            pressed_ = h;
            pressedIndex_ = i;
            // Capture keeps the button-up coming to this window even when it is released outside,
            // and returning 0 keeps the press from Form.
            SetCapture(hwnd_);
            Invalidate();
            return 0;
        }
        break;
    }
    case WM_LBUTTONUP:
        if (pressed_ != Hit::None) {
            POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            int i = -1;
            Hit h = HitTest(p, &i);
            Hit was = pressed_;
            int wasIndex = pressedIndex_;
            // Press state and capture are cleared before the action, as Close may end the window.
            pressed_ = Hit::None;
            pressedIndex_ = -1;
            if (GetCapture() == hwnd_) ReleaseCapture();
            Invalidate();
            // The action runs only when released over the same target, and the same quick button
            // index, as the press.
            if (h == was && i == wasIndex) {
                SharedSkinHint().Hide();
                if (was == Hit::Close) Close();
                else if (was == Hit::Minimize) ShowWindow(hwnd_, SW_MINIMIZE);
                else ClickQuickButton(wasIndex);
            }
            return 0;
        }
        break;
    }
    return Form::WndProc(msg, wp, lp);
}

void SkinnedForm::PaintBackground(HDC dc, const RECT& r) {
    const auto& sk = CurrentSkin();
    const auto& c = sk.colors;
    RECT all = r;
    // color_ replaces the skin's window colour unless it is CLR_DEFAULT.
    FillRect(dc, &all, BrushFor(color_ != CLR_DEFAULT ? color_ : SkinColor(c.windowBack)));
    COLORREF cap = SkinColor(active_ ? c.caption : c.captionInactive);
    COLORREF capText = SkinColor(c.captionText);
    RECT cr = CaptionRect();
    // The band starts at 0, so the top border strip gets the caption colour first; the frame is
    // then painted over it.
    RECT band = {0, 0, all.right, cr.bottom};
    FillRect(dc, &band, BrushFor(cap));
    // Border.
    int b = BorderWidth();
    HBRUSH frame = BrushFor(SkinColor(c.frame));
    RECT e{0, 0, all.right, b};
    FillRect(dc, &e, frame);
    e = {0, all.bottom - b, all.right, all.bottom};
    FillRect(dc, &e, frame);
    e = {0, 0, b, all.bottom};
    FillRect(dc, &e, frame);
    e = {all.right - b, 0, all.right, all.bottom};
    FillRect(dc, &e, frame);

    int x = cr.left + Scale(10);
    if (ShowIcon) {
        int is = Scale(16);
        // One icon per pixel size, kept for the process; the skin's application icon is tried
        // first, then icon resource 1 of the executable.
        static std::map<int, HICON> icons;
        HICON& ic = icons[is];
        if (!ic) ic = skin::LoadAppIcon(is);
        if (!ic) ic = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, is, is, 0));
        if (ic) DrawIconEx(dc, x, cr.top + (cr.bottom - cr.top - is) / 2, ic, is, is, 0, nullptr, DI_NORMAL);
        x += is + Scale(8);
    }
    RECT textR{x, cr.top, cr.right, cr.bottom};
    for (int i = 0; i < QuickButtonCount(); ++i) {
        RECT q = QuickButtonRect(i);
        // The title ends 4 px left of the leftmost visible quick or system button and is cut with
        // an ellipsis.
        if (q.right > q.left) textR.right = std::min(textR.right, q.left - Scale(4));
    }
    for (int k = 0; k < 2; ++k) {
        RECT s = SystemButtonRect(k);
        if (s.right > s.left) textR.right = std::min(textR.right, s.left - Scale(4));
    }
    paint::Text(dc, Text(), textR, capText, SkinFont(true).Handle(), DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);

    // Quick buttons.
    for (int i = 0; i < QuickButtonCount(); ++i) {
        RECT q = QuickButtonRect(i);
        if (q.right <= q.left) continue;
        bool hot = hot_ == Hit::QuickButton && hotIndex_ == i;
        bool down = pressed_ == Hit::QuickButton && pressedIndex_ == i;
        // Light tiles: the pictures are drawn for light backgrounds.
        COLORREF face = paint::Mix(cap, RGB(255, 255, 255), down ? 170 : hot ? 255 : 215);
        paint::RoundRect(dc, q, Scale(4), face, paint::Mix(cap, RGB(255, 255, 255), 120));
        if (CaptionImages && quick_[i].image >= 0) {
            int is = CaptionImages->Size();
            CaptionImages->Draw(dc, quick_[i].image, q.left + (q.right - q.left - is) / 2,
                                q.top + (q.bottom - q.top - is) / 2);
        }
    }
    // Minimise and close.
    EnsureGdiplus();
    for (int k = 0; k < 2; ++k) {
        RECT s = SystemButtonRect(k);
        if (s.right <= s.left) continue;
        Hit me = k == 0 ? Hit::Close : Hit::Minimize;
        bool hot = hot_ == me, down = pressed_ == me;
        COLORREF glyph = capText;
        if (hot || down) {
            // Close turns red when hot and a darker red when pressed, with a white glyph; minimise
            // only tints the caption colour.
            COLORREF face = k == 0 ? (down ? RGB(0xC4, 0x2B, 0x1C) : RGB(0xE8, 0x11, 0x23))
                                   : paint::Mix(cap, RGB(255, 255, 255), down ? 60 : 35);
            FillRect(dc, &s, BrushFor(face));
            if (k == 0) glyph = RGB(255, 255, 255);
        }
        Gdiplus::Graphics g(dc);
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        // The pen width follows the DPI ratio (1.5 px at 144 dpi) and is never thinner than 1 px.
        Gdiplus::Pen pen(GpColor(glyph), std::max(1.0f, Scale(100) / 100.0f));
        // h is half the glyph size: the cross of close runs from h left and above the centre to h
        // right and below.
        float cx = (s.left + s.right) / 2.0f, cy = (s.top + s.bottom) / 2.0f, h = Scale(5);
        if (k == 0) {
            g.DrawLine(&pen, cx - h, cy - h, cx + h, cy + h);
            g.DrawLine(&pen, cx - h, cy + h, cx + h, cy - h);
        } else {
            g.DrawLine(&pen, cx - h, cy + 0.5f, cx + h, cy + 0.5f);
        }
    }
}

}  // namespace ui
