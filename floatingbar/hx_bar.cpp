/*
 * Runs one floating bar per process. The first SetImageShow builds it: GDI+, the window class, a
 * layered popup, an off-screen DIB that GDI+ draws into, the auto-hide poller and the hint pop-up.
 * Each call after that stores the record and repaints. PaintBar draws the bar picture matched to
 * the screen's DPI and up to three icons into the DIB, then hands it to UpdateLayeredWindow. Proc
 * sends messages to Handle, which runs the slide-in timer, hover hints, the hand cursor, dragging
 * and a click on a slot. CloseWindow destroys the windows at once, but deletes the objects through
 * Retire only when no library frame is running.
 */
#include "floatingbar/hx_bar.h"

#include <objidl.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <gdiplus.h>

#include <cstring>
#include <stdexcept>

#include "contracts/launcher_window.h"
#include "floatingbar/hx_guard.h"
#include "floatingbar/uh_form.h"
#include "kq_units.h"
#include "runtime/dib.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace hx {

namespace {

constexpr wchar_t kClass[] = L"THxForm";

// The single bar and its hint. The hint is made in FormCreate and the bar is set after it;
// CloseWindow clears both together.
THxForm* g_bar = nullptr;
THintForm* g_hint = nullptr;
// Inside SetImageShow's failure path: the host may call back meanwhile.
bool g_failing = false;

struct PaintError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void Check(Gdiplus::Status s, const char* what) {
    if (s != Gdiplus::Ok) throw PaintError(what);
}

// GDI+ starts with the first bar, on the host's UI thread, never in DllMain;
// it stays up for the process (the host may use it too).
void EnsureGdiplus() {
    // A non-zero token means GDI+ is already running, and nothing here shuts it down. A failed
    // start resets the token, so the next bar tries again.
    static ULONG_PTR token = 0;
    if (token) return;
    Gdiplus::GdiplusStartupInput in;
    if (Gdiplus::GdiplusStartup(&token, &in, nullptr) != Gdiplus::Ok) {
        token = 0;
        throw PaintError("GDI+ did not start");
    }
}

void RegisterOnce(WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // A second bar in the same process finds the class already registered in this module and
    // reuses it.
    if (GetClassInfoExW(Module(), kClass, &wc)) return;
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = Module();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClass;
    if (!RegisterClassExW(&wc)) throw PaintError("window class");
}

bool ShellOpenVerb(const std::wstring& file, const std::wstring& params, const std::wstring& dir) {
    // Empty parameters or an empty directory go to the shell as null, not as an empty string.
    auto orNull = [](const std::wstring& s) { return s.empty() ? nullptr : s.c_str(); };
    if (const HxHostSeams* s = HostSeams(); s && s->shellOpen)
        return s->shellOpen(L"open", file.c_str(), orNull(params), orNull(dir), SW_SHOW);
    HINSTANCE r = ShellExecuteW(nullptr, L"open", file.c_str(), orNull(params), orNull(dir), SW_SHOW);
    // ShellExecuteW reports success with a value above 32; smaller values are error codes.
    return reinterpret_cast<INT_PTR>(r) > 32;
}

int MessageBoxSeam(HWND owner, const wchar_t* text, const wchar_t* caption, unsigned flags) {
    if (const HxHostSeams* s = HostSeams(); s && s->messageBox) return s->messageBox(owner, text, caption, flags);
    return MessageBoxW(owner, text, caption, flags);
}


// A null text in the record becomes an empty string, so texts_ never holds a null.
std::wstring Copy(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(); }

// Slots 1 and 2 map to I1 and I2; any other number, 3 included, gives I3.
HICON& IconField(THXLPFS& r, int slot) { return slot == 1 ? r.I1 : slot == 2 ? r.I2 : r.I3; }

}  // namespace

// Takes slot 1 to 3 and indexes kSlots at slot - 1. Example at 144 DPI: slot 1's area 16,8,48,34
// becomes 24,12,72,51.
RECT SlotHit(int slot, int dpi) {
    // Both edges scaled, so that the areas keep their gaps.
    const RECT& r = kSlots[slot - 1].hit;
    return {ScaleForDpi(r.left, dpi), ScaleForDpi(r.top, dpi), ScaleForDpi(r.right, dpi), ScaleForDpi(r.bottom, dpi)};
}

int SlotAt(int x, int y, int dpi) {
    for (int slot = 1; slot <= 3; ++slot) {
        const RECT r = SlotHit(slot, dpi);
        // Right and bottom edges are exclusive, so a point on a shared edge falls in at most one
        // slot. Slots are tried 1 to 3 and the first match wins.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return slot;
    }
    return 0;
}

bool IsWebTarget(const std::wstring& path) { return rt::AsciiUpper(path).find(L"HTTP") != std::wstring::npos; }

THxForm* Bar() { return g_bar; }
THintForm* Hint() { return g_hint; }

// ---------------------------------------------------------------- THxForm

void THxForm::FormCreate() {
    RegisterOnce(&THxForm::Proc);
    // The DPI is read only here, so the bar keeps this layout for its whole life.
    dpi_ = ScreenDpi();
    width_ = S(kBarWidth);
    height_ = S(kBarHeight);
    // Centred on the desktop; layered, so the window shows only what
    // UpdateLayeredWindow gives it; topmost while it slides in.
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN) + (GetSystemMetrics(SM_CXVIRTUALSCREEN) - width_) / 2;
    // Example: a 1920-pixel virtual screen starting at x 0 and a 200-pixel bar give x = 860.
    // SlideStep later raises the bar from this centred y.
    const int y = GetSystemMetrics(SM_YVIRTUALSCREEN) + (GetSystemMetrics(SM_CYVIRTUALSCREEN) - height_) / 2;
    // this travels in lpCreateParams; Proc stores it during WM_NCCREATE, before CreateWindowExW
    // returns.
    hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_LAYERED, kClass, L"", WS_POPUP, x, y, width_, height_,
                            nullptr, nullptr, Module(), this);
    if (!hwnd_) throw PaintError("bar window");
    SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The library's own cursor resource "CUR" is tried first; the system hand cursor is the
    // fallback.
    hand_ = LoadCursorW(Module(), L"CUR");
    if (!hand_) hand_ = LoadCursorW(nullptr, IDC_HAND);

    // The GDI+ bitmap below wraps these same bits (stride width * 4, premultiplied ARGB). So
    // whatever graphics_ draws lands straight in the DIB that UpdateLayeredWindow reads through
    // memDC_.
    dib_ = rt::TopDownArgbBitmap(width_, height_, &bits_);
    memDC_ = CreateCompatibleDC(nullptr);
    if (!dib_ || !memDC_) throw PaintError("off-screen surface");
    // The old bitmap is kept so that Dispose can select it back before it deletes the DC and the
    // DIB.
    oldBitmap_ = SelectObject(memDC_, dib_);
    canvas_ = std::make_unique<Gdiplus::Bitmap>(width_, height_, width_ * 4, PixelFormat32bppPARGB,
                                                static_cast<BYTE*>(bits_));
    Check(canvas_->GetLastStatus(), "canvas");
    graphics_.reset(Gdiplus::Graphics::FromImage(canvas_.get()));
    if (!graphics_) throw PaintError("graphics");
    Check(graphics_->GetLastStatus(), "graphics");

    // The poller is switched on when the window is shown (WM_SHOWWINDOW in Handle) and off first
    // in Dispose.
    kqAHWindow = new kq::TkqAHWindow(this);
    kqAHWindow->SetInterval(200);
    kqAHWindow->SetStayOnTop(false);
    // These sources are replaced only when test seams exist, and each lambda still falls back to
    // the real call when its seam member is null. They run on the poll thread.
    if (HostSeams()) {
        kqAHWindow->SetCursorSource([] {
            POINT p{};
            if (const HxHostSeams* s = HostSeams(); s && s->cursorPos) return s->cursorPos();
            GetCursorPos(&p);
            return p;
        });
        kqAHWindow->SetScreenWidthSource([] {
            if (const HxHostSeams* s = HostSeams(); s && s->screenWidth) return s->screenWidth();
            return GetSystemMetrics(SM_CXSCREEN);
        });
    }

    // timerOn_ records whether the timer was really set; SlideStep and StopSlideIn act only while
    // it is true.
    timerOn_ = SetTimer(hwnd_, kSlideTimer, kSlideMs, nullptr) != 0;
    g_hint = new THintForm(Module(), dpi_);
}

THxForm::~THxForm() {
    // Dispose clears each handle it frees, so running it again after CloseWindow has already done
    // so does nothing more.
    Dispose();
    DestroyComponents();
}

void THxForm::Dispose() {
    // The poll thread ends before the window it watches goes.
    if (kqAHWindow) kqAHWindow->SetEnabled(false);
    if (hwnd_) DestroyWindow(hwnd_);
    hwnd_ = nullptr;
    graphics_.reset();
    canvas_.reset();
    if (memDC_) {
        // The DIB is selected out of the DC before the DC goes, so DeleteObject below can free it.
        if (oldBitmap_) SelectObject(memDC_, oldBitmap_);
        DeleteDC(memDC_);
        memDC_ = nullptr;
    }
    if (dib_) DeleteObject(dib_);
    dib_ = nullptr;
    bits_ = nullptr;
    ReleaseHandles();
    for (auto& d : drawn_) d = {};
}

void THxForm::ReleaseHandles() {
    for (int slot = 1; slot <= 3; ++slot) {
        HICON& icon = IconField(HXPFS, slot);
        if (icon) DestroyIcon(icon);
        icon = nullptr;
    }
}

void THxForm::Store(const THXLPFS& slots) {
    // Handles given before and not drawn yet are ours to release.
    ReleaseHandles();
    const wchar_t* in[9] = {slots.Fname_1, slots.FPath_1, slots.Farg_1, slots.Fname_2, slots.FPath_2,
                            slots.Farg_2,  slots.Fname_3, slots.FPath_3, slots.Farg_3};
    // HXPFS below points into these copies. They stay valid until the next Store replaces them,
    // and HXPFS is rebuilt at that same moment.
    for (int i = 0; i < 9; ++i) texts_[i] = Copy(in[i]);
    HXPFS = {texts_[0].c_str(), texts_[1].c_str(), texts_[2].c_str(), texts_[3].c_str(), texts_[4].c_str(),
             texts_[5].c_str(), texts_[6].c_str(), texts_[7].c_str(), texts_[8].c_str(),
             slots.I1,          slots.I2,          slots.I3};
    // Earlier pictures are dropped, so a slot with no icon this time draws nothing.
    for (auto& d : drawn_) d = {};
    for (int slot = 1; slot <= 3; ++slot) {
        // Each slot's texts sit as name, path, argument; for example slot 2 reads indexes 3 and 4.
        const std::wstring& name = texts_[(slot - 1) * 3];
        const std::wstring& path = texts_[(slot - 1) * 3 + 1];
        // A slot counts only when its path is an existing file, an existing folder or a web
        // address. A slot that is skipped still keeps any icon handle it was given.
        if (!rt::FileExists(path) && !rt::DirectoryExists(path) && !IsWebTarget(path)) continue;
        // A slot whose target is none of these keeps its previous hint.
        hints_[slot - 1] = name;
        HICON& icon = IconField(HXPFS, slot);
        // An icon is looked up only when the record gave none.
        if (!icon) icon = KqUnits::GetFileIconHandle(path);
    }
}

void THxForm::DrawImageAt(int slot) {
    Gdiplus::Status s;
    if (slot == 0) {
        // The bar picture drawn for the screen's DPI, from the library's
        // resources: "Bar" at 96 DPI, drawn at its natural size. Another
        // DPI takes the picture drawn for it, or the next larger one
        // scaled to the bar.
        const BarPicture* chosen = &kBarPictures.back();
        // Takes the first picture drawn for at least the screen's DPI, else the last one (192).
        // Example: 120 DPI takes Bar120; 168 DPI takes Bar192, drawn to the bar's 350 x 128.
        for (const BarPicture& p : kBarPictures)
            if (p.dpi >= dpi_) {
                chosen = &p;
                break;
            }
        HRSRC res = FindResourceW(Module(), chosen->name, MAKEINTRESOURCEW(10));  // RT_RCDATA
        HGLOBAL data = res ? LoadResource(Module(), res) : nullptr;
        const void* bytes = data ? LockResource(data) : nullptr;
        if (!bytes) throw PaintError("bar picture");
        // The bitmap reads from this stream, so the bitmap is reset before the stream is released
        // below.
        IStream* stream = SHCreateMemStream(static_cast<const BYTE*>(bytes), SizeofResource(Module(), res));
        if (!stream) throw PaintError("bar picture stream");
        std::unique_ptr<Gdiplus::Bitmap> picture(Gdiplus::Bitmap::FromStream(stream));
        const bool ok = picture && picture->GetLastStatus() == Gdiplus::Ok;
        if (!ok) {
            s = Gdiplus::GenericError;
        } else if (static_cast<int>(picture->GetWidth()) == width_ && static_cast<int>(picture->GetHeight()) == height_) {
            s = graphics_->DrawImage(picture.get(), 0, 0, width_, height_);
        } else {
            graphics_->SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
            graphics_->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
            s = graphics_->DrawImage(picture.get(), Gdiplus::Rect(0, 0, width_, height_), 0, 0,
                                     static_cast<INT>(picture->GetWidth()), static_cast<INT>(picture->GetHeight()),
                                     Gdiplus::UnitPixel);
            // The icons are drawn at their natural size, pixel for pixel.
            graphics_->SetInterpolationMode(Gdiplus::InterpolationModeDefault);
            graphics_->SetPixelOffsetMode(Gdiplus::PixelOffsetModeDefault);
        }
        picture.reset();
        stream->Release();
        // Checked only after the bitmap and the stream are freed, so a failed draw leaks neither.
        Check(s, "bar picture");
        return;
    }
    HICON& icon = IconField(HXPFS, slot);
    Picture& drawn = drawn_[slot - 1];
    if (icon) {
        Picture p;
        // The handle is turned into pixels once, and drawn_ keeps them for later repaints.
        if (!IconPicture(icon, p)) throw PaintError("icon");
        drawn = std::move(p);
        // Drawn once: the handle goes, the picture stays for repaints.
        DestroyIcon(icon);
        icon = nullptr;
    }
    if (drawn.empty()) return;
    // Wraps the kept pixels in place as straight ARGB; GDI+ converts them as it draws onto the
    // premultiplied canvas.
    Gdiplus::Bitmap image(drawn.width, drawn.height, drawn.width * 4, PixelFormat32bppARGB,
                          reinterpret_cast<BYTE*>(drawn.argb.data()));
    Check(image.GetLastStatus(), "icon image");
    // At its natural size, centred where an icon of the screen's size
    // (32 px at 96 DPI) has its place: at 96 DPI exactly that place.
    const POINT at = kSlots[slot - 1].icon;
    // Example at 144 DPI, slot 1: the place is 24,12 with a 48-pixel box. A 48-pixel icon lands at
    // 24,12 and a 32-pixel one at 32,20.
    const int x = S(at.x) + (S(32) - drawn.width) / 2, y = S(at.y) + (S(32) - drawn.height) / 2;
    Check(graphics_->DrawImage(&image, static_cast<INT>(x), static_cast<INT>(y), drawn.width, drawn.height), "icon");
}

void THxForm::PaintBar() {
    // Called before FormCreate has succeeded, or after Dispose, it raises instead of drawing.
    if (!hwnd_ || !graphics_) throw PaintError("no surface");
    // The bar picture replaces the last paint, alpha included; the icons lie
    // over its pads, so that their transparent pixels show the pad and not
    // a hole (which an unlayered desktop shows as a black square).
    Check(graphics_->SetCompositingMode(Gdiplus::CompositingModeSourceCopy), "compositing");
    DrawImageAt(0);
    Check(graphics_->SetCompositingMode(Gdiplus::CompositingModeSourceOver), "compositing");
    for (int slot = 1; slot <= 3; ++slot) DrawImageAt(slot);
    // Both flushes make sure the pixels are in the DIB before UpdateLayeredWindow reads it through
    // memDC_.
    graphics_->Flush(Gdiplus::FlushIntentionSync);
    GdiFlush();
    if (const HxHostSeams* s = HostSeams(); s && s->painted) s->painted(bits_, width_, height_);
    RECT r;
    GetWindowRect(hwnd_, &r);
    // The window's current position is passed, so a repaint never moves the bar, whether it is
    // sliding or has been dragged.
    POINT dst{r.left, r.top}, src{0, 0};
    SIZE size{width_, height_};
    // Per-pixel alpha at full constant opacity; AC_SRC_ALPHA expects premultiplied pixels, which
    // is why the canvas is PARGB.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    if (!UpdateLayeredWindow(hwnd_, nullptr, &dst, &size, memDC_, &src, 0, &blend, ULW_ALPHA))
        throw PaintError("UpdateLayeredWindow");
}

void THxForm::RunItem(int slot) {
    if (slot < 1 || slot > 3) return;
    const std::wstring& path = texts_[(slot - 1) * 3 + 1];
    const std::wstring& args = texts_[(slot - 1) * 3 + 2];
    // Every failure is silent: the launcher is not told.
    if (rt::FileExists(path)) {
        // The order of tests matters: an existing file is run as a file even if its path holds
        // "http". It gets its argument, and its own folder as the working directory.
        ShellOpenVerb(path, args, rt::ExtractFilePath(path));
    } else if (IsWebTarget(path)) {
        // For a web address the argument names the program to open it with, and that program gets
        // the quoted address. If the program file does not exist, nothing happens.
        if (rt::FileExists(args)) ShellOpenVerb(args, KqUnits::QuoteParameter(path), L"");
    } else if (rt::DirectoryExists(path)) {
        ShellOpenVerb(L"explorer.exe", KqUnits::QuoteParameter(path), L"");
    }
}

void THxForm::SlideStep() {
    RECT r;
    GetWindowRect(hwnd_, &r);
    // Each tick raises the bar 10 pixels. Example: a top at 30 moves to 20, which stops the timer
    // and drops topmost, yet the move to 20 still happens.
    const int top = r.top - 10;
    if (top <= 20) StopSlideIn(true);
    SetWindowPos(hwnd_, nullptr, r.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void THxForm::StopSlideIn(bool normalWindow) {
    // Only the first call after the timer starts does anything; later calls return at once.
    if (!timerOn_) return;
    KillTimer(hwnd_, kSlideTimer);
    timerOn_ = false;
    // A drag stops the slide but leaves the bar topmost; a hover, a press or the slide's end makes
    // it a normal window.
    if (normalWindow)
        SetWindowPos(hwnd_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void THxForm::SlotEntered(int slot, bool withHint) {
    StopSlideIn(true);
    SetCursor(hand_);
    if (!withHint || !g_hint) return;
    RECT r;
    GetWindowRect(hwnd_, &r);
    g_hint->SetText(hints_[slot - 1]);
    // The hint's left edge lines up with the bar's, and its top sits S(18) below the bar's bottom.
    g_hint->ShowAt(r.left, r.top + (r.bottom - r.top) + S(18));
}

void THxForm::SlotLeft() {
    if (g_hint) g_hint->Hide();
}

bool THxForm::Handle(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    // Sign-extended, so positions left of or above the client area stay negative and hit no slot.
    const int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
    switch (msg) {
        case WM_TIMER:
            if (wp != kSlideTimer) return false;
            if (timerOn_) SlideStep();
            result = 0;
            return true;
        case WM_SHOWWINDOW:
            if (wp && kqAHWindow) kqAHWindow->SetEnabled(true);  // FormShow
            return false;
        case WM_ACTIVATE:
            if (LOWORD(wp) != WA_INACTIVE) {
                try {
                    PaintBar();
                } catch (...) {
                    // The last picture stays on screen.
                }
            }
            return false;
        case WM_MOUSEMOVE: {
            const int slot = SlotAt(x, y, dpi_);
            // The hint changes only when the slot under the cursor changes: leaving a slot hides
            // it, entering one shows that slot's name.
            if (slot != hover_) {
                if (hover_) SlotLeft();
                hover_ = slot;
                if (slot) SlotEntered(slot, true);
            }
            if (slot) SetCursor(hand_);
            // One leave notice is asked for at a time; WM_MOUSELEAVE clears tracking_ so that the
            // next move asks again.
            if (!tracking_) {
                TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE, hwnd_, 0};
                tracking_ = TrackMouseEvent(&t) != FALSE;
            }
            result = 0;
            return true;
        }
        case WM_MOUSELEAVE:
            tracking_ = false;
            if (hover_) SlotLeft();
            hover_ = 0;
            result = 0;
            return true;
        case WM_SETCURSOR:
            // Over a slot the hand cursor stays; anywhere else the default handling sets the
            // class's arrow.
            if (LOWORD(lp) == HTCLIENT && hover_) {
                SetCursor(hand_);
                result = TRUE;
                return true;
            }
            return false;
        case WM_LBUTTONDOWN: {
            const int slot = SlotAt(x, y, dpi_);
            if (slot) {
                // Pressing a slot shows no hint. Capture makes sure the button-up arrives even
                // when the button is released outside the bar.
                SlotEntered(slot, false);
                pressed_ = slot;
                SetCapture(hwnd_);
            } else {
                // Let the system move the bar with the mouse.
                ReleaseCapture();
                SendMessageW(hwnd_, WM_SYSCOMMAND, SC_MOVE + 1, 0);
                // Reached once the move has ended; the bar stays where it was dropped, still
                // topmost.
                StopSlideIn(false);
            }
            result = 0;
            return true;
        }
        case WM_LBUTTONUP: {
            const int slot = pressed_;
            pressed_ = 0;
            if (GetCapture() == hwnd_) ReleaseCapture();
            // The item runs only when the button is released over the same slot it was pressed on;
            // sliding off the slot cancels.
            if (slot && SlotAt(x, y, dpi_) == slot) RunItem(slot);
            result = 0;
            return true;
        }
        case WM_CLOSE:
            // This frees the window from inside its own handler; the object itself is deleted only
            // when Proc's CallScope ends.
            hx::CloseWindow();  // FormClose: the bar and the hint go
            result = 0;
            return true;
    }
    return false;
}

LRESULT CALLBACK THxForm::Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Counts this frame, so objects retired while the message is handled are freed only after it
    // returns.
    CallScope scope;
    try {
        if (m == WM_NCCREATE) {
            auto* cs = reinterpret_cast<CREATESTRUCTW*>(l);
            SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
            // Set this early so that handlers of messages sent during CreateWindowExW already see
            // the window.
            static_cast<THxForm*>(cs->lpCreateParams)->hwnd_ = h;
        }
        auto* self = reinterpret_cast<THxForm*>(GetWindowLongPtrW(h, GWLP_USERDATA));
        if (m == WM_NCDESTROY) {
            // Cleared so that later messages reach no object; nulling hwnd_ also keeps Dispose
            // from destroying the window twice.
            SetWindowLongPtrW(h, GWLP_USERDATA, 0);
            if (self) self->hwnd_ = nullptr;
        } else if (self) {
            LRESULT r = 0;
            if (self->Handle(m, w, l, r)) return r;
        }
    } catch (...) {
        // Nothing unwinds into the host's message loop.
    }
    return DefWindowProcW(h, m, w, l);
}

// ---------------------------------------------------------------- the calls

void CloseWindow() {
    THxForm* bar = g_bar;
    THintForm* hint = g_hint;
    // A second call, or a call when no bar was ever made, does nothing.
    if (!bar && !hint) return;
    // Cleared before anything is freed, so Bar(), HXShowOrHide and SetImageShow called meanwhile
    // see no bar.
    g_bar = nullptr;
    g_hint = nullptr;
    // Windows go now; the objects once no frame of theirs is running.
    if (bar) bar->Dispose();
    if (hint) hint->Destroy();
    // The deletes run now when no library frame is active, else when the outermost frame returns.
    Retire([bar, hint] {
        delete bar;
        delete hint;
    });
}

void SetImageShow(const THXLPFS& slots) {
    // The handles are ours from here on, whatever happens.
    HICON given[3] = {slots.I1, slots.I2, slots.I3};
    auto releaseGiven = [&] {
        for (HICON& i : given)
            if (i) DestroyIcon(i), i = nullptr;
    };
    if (g_failing) {
        // Called back while the bar reports its failure: it is about to go.
        releaseGiven();
        return;
    }
    try {
        // Built under a unique_ptr, so a throw in FormCreate deletes the bar (its destructor frees
        // what was made) and g_bar stays null.
        if (!g_bar) {
            EnsureGdiplus();
            auto bar = std::make_unique<THxForm>();
            bar->FormCreate();
            g_bar = bar.release();
            // Shown without taking focus; WM_SHOWWINDOW then switches the auto-hide poller on.
            ShowWindow(g_bar->Handle(), SW_SHOWNOACTIVATE);
        }
        g_bar->Store(slots);
        // From here the bar owns the handles. A throw in PaintBar leaves releaseGiven nothing to
        // free, and Dispose releases them.
        for (HICON& i : given) i = nullptr;  // stored: the bar releases them
        g_bar->PaintBar();
        return;
    } catch (...) {
    }
    releaseGiven();
    // The failure path: the launcher turns the bar's setting off (and may
    // call back into the library meanwhile), the user is told, the bar goes.
    g_failing = true;
    try {
        // The host may call back from inside this. g_failing turns away a nested SetImageShow, and
        // a nested CloseWindow may already have removed the bar, hence the owner check.
        vr::NotifyMainWindow(vr::UP_RUNBARFAILED);
        MessageBoxSeam(g_bar ? g_bar->Handle() : nullptr, L"发送错误,该功能将被重新启用.", L"错误",
                       MB_OK | MB_ICONERROR);
    } catch (...) {
    }
    g_failing = false;
    // The bar goes after every failure, even one on a bar that was already shown.
    CloseWindow();
}

void HXShowOrHide(std::uint32_t show) {
    if (!g_bar || !g_bar->Handle()) return;
    // Only the low byte counts: 1 shows the bar, while 0 or 0x100 hides it.
    if (show & 0xFF) {
        ShowWindow(g_bar->Handle(), SW_SHOWNOACTIVATE);
    } else {
        ShowWindow(g_bar->Handle(), SW_HIDE);
        // The hint is hidden together with the bar.
        if (g_hint) g_hint->Hide();
    }
}

}  // namespace hx
