/*
 * Puts an icon in the notification area and draws its own balloon beside it. A hidden zero-size
 * popup window, found again through GWLP_USERDATA, receives the shell's CallbackMessage clicks and
 * the TaskbarCreated broadcast. Notify builds every shell request from the current icon, tip and
 * id fields, so setters store first and push only while added_ says the shell holds the icon.
 * Balloons go to a second, lazily created topmost window: ShowBalloon chooses whether to show a
 * balloon at once or queue it, ShowOwnBalloon sizes and places the window and starts its timer,
 * and BalloonDone hides it and shows the next one waiting.
 */
#include "ui/tray.h"

#include <shellapi.h>

#include <algorithm>

#include "runtime/application.h"
#include "ui/menu.h"
#include "ui/skinned.h"

namespace ui {

namespace {
// The message id is registered once, on the first call, and kept in the function-local static;
// Handle compares every incoming message against it.
UINT TaskbarCreated() {
    static UINT m = RegisterWindowMessageW(L"TaskbarCreated");
    return m;
}
// Each TrayIcon takes the next value as its uID; the shell tells icons apart by the window and
// this id together.
UINT g_nextTrayId = 1;
}  // namespace

// The post-increment gives the first icon the id 1.
TrayIcon::TrayIcon(Component* owner) : Component(owner), id_(g_nextTrayId++) {
    InitUi();
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VantorelTrayIcon";
    RegisterClassW(&wc);  // fails harmlessly after the first
    // Created without WS_VISIBLE, so it is never shown; it only receives the icon's messages.
    wnd_ = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
    // Proc finds the object through this pointer; messages that arrive before this line go
    // straight to DefWindowProcW.
    SetWindowLongPtrW(wnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The stock application icon stands in until SetIcon is called.
    icon_ = LoadIconW(nullptr, IDI_APPLICATION);
}

TrayIcon::~TrayIcon() {
    if (balloon_) {
        // Cleared first so that messages sent while the window is destroyed reach DefWindowProcW
        // rather than a half-destroyed object.
        SetWindowLongPtrW(balloon_, GWLP_USERDATA, 0);
        DestroyWindow(balloon_);
    }
    // The shell entry is removed only if it was ever added.
    if (added_) Notify(NIM_DELETE);
    // Same reason as for the balloon: Proc must not reach this object once destruction has begun.
    SetWindowLongPtrW(wnd_, GWLP_USERDATA, 0);
    DestroyWindow(wnd_);
}

// Every request carries the message, icon and tip, so NIM_ADD after a Set call picks up the stored
// values. Returns whether the shell accepted it.
bool TrayIcon::Notify(DWORD action, UINT extraFlags) {
    NOTIFYICONDATAW d{};
    d.cbSize = sizeof(d);
    d.hWnd = wnd_;
    d.uID = id_;
    d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | extraFlags;
    d.uCallbackMessage = CallbackMessage;
    d.hIcon = icon_;
    // lstrcpynW cuts a long tip to the buffer and always ends it with a terminator.
    lstrcpynW(d.szTip, tip_.c_str(), ARRAYSIZE(d.szTip));
    if (extraFlags & NIF_INFO) {
        lstrcpynW(d.szInfoTitle, balloonTitle_.c_str(), ARRAYSIZE(d.szInfoTitle));
        lstrcpynW(d.szInfo, balloonText_.c_str(), ARRAYSIZE(d.szInfo));
        d.uTimeout = balloonTimeout_;
        d.dwInfoFlags = balloonKind_ == BalloonKind::Warning ? NIIF_WARNING
                        : balloonKind_ == BalloonKind::Error ? NIIF_ERROR
                        : balloonKind_ == BalloonKind::Info  ? NIIF_INFO
                                                             : NIIF_NONE;
    }
    return Shell_NotifyIconW(action, &d) != FALSE;
}

void TrayIcon::SetIcon(HICON icon) {
    icon_ = icon;
    // While the icon is not added, the value is only stored; the next NIM_ADD sends it.
    if (added_) Notify(NIM_MODIFY);
}

void TrayIcon::SetHint(const std::wstring& tip) {
    tip_ = tip;
    if (added_) Notify(NIM_MODIFY);
}

void TrayIcon::SetVisible(bool v) {
    // The wish is kept even when adding fails; ShowBalloon and a TaskbarCreated broadcast retry
    // the add later.
    visible_ = v;
    if (v && !added_) {
        added_ = Notify(NIM_ADD);
    } else if (!v && added_) {
        Notify(NIM_DELETE);
        // Cleared whatever NIM_DELETE returns, so a later SetVisible(true) tries NIM_ADD again.
        added_ = false;
    }
}

void TrayIcon::ShowBalloon(const std::wstring& title, const std::wstring& text, BalloonKind kind, unsigned timeoutMs) {
    // The requested fields are stored before any early return, so BalloonTitle and the related
    // getters report a balloon that never showed.
    balloonTitle_ = title;
    balloonText_ = text;
    balloonKind_ = kind;
    balloonTimeout_ = timeoutMs;
    // A visible icon whose earlier add failed gets another try here.
    if (!added_ && visible_) added_ = Notify(NIM_ADD);
    // No balloon while the icon is hidden.
    if (!visible_ && !added_) return;
    Balloon b{title, text, kind, timeoutMs};
    // A warning on show is read to its end: what comes meanwhile waits its
    // turn (each text once) instead of replacing it at once.
    const bool warningShown = balloon_ && IsWindowVisible(balloon_) &&
                              (shown_.kind == BalloonKind::Warning || shown_.kind == BalloonKind::Error);
    // Only a warning or error that is still on screen holds the window. Duplicates of the shown
    // balloon or of a waiting one are dropped, and once kMaxWaitingBalloons (8) are waiting,
    // further ones are dropped. For example, three identical Info requests during an error queue
    // one balloon.
    if (warningShown) {
        auto same = [&](const Balloon& w) { return w.title == b.title && w.text == b.text; };
        if (same(shown_) || std::any_of(waiting_.begin(), waiting_.end(), same)) return;
        if (waiting_.size() < kMaxWaitingBalloons) waiting_.push_back(std::move(b));
        return;
    }
    // Otherwise the new balloon replaces the shown one at once; the queue is left as it is.
    shown_ = std::move(b);
    ShowOwnBalloon();
}

void TrayIcon::BalloonDone() {
    // Stops the timeout so an old timer cannot close the next balloon early.
    KillTimer(balloon_, kBalloonTimerId);
    ShowWindow(balloon_, SW_HIDE);
    if (waiting_.empty()) return;
    // The queue is first in, first out.
    shown_ = std::move(waiting_.front());
    waiting_.pop_front();
    ShowOwnBalloon();
}

namespace {
HFONT BalloonFont(bool bold) {
    // Copies the skin's font and changes only the weight.
    Font f = SkinFont();
    f.bold = bold;
    return f.Handle();
}
}  // namespace

// Places the title (after the kind's icon) and the wrapped text; returns the
// window's size.
SIZE TrayIcon::LayoutBalloon(HDC dc, RECT* title, RECT* text) const {
    // Worked example with Scale returning its argument and a warning: pad 12, gap 6, icon 16. A
    // title 100x15 and text wrapped to 200x30 give titleLeft 34, titleHeight 16, width max(134,
    // 212)+12 = 224, textTop 34, and a size of 224x76.
    const int pad = Scale(12), gap = Scale(6), icon = shown_.kind == BalloonKind::None ? 0 : Scale(16);
    const int maxText = Scale(300);
    HGDIOBJ old = SelectObject(dc, BalloonFont(true));
    RECT t{0, 0, maxText, 0};
    // DT_CALCRECT only measures: it sets t.right and t.bottom to the title's size on one line.
    DrawTextW(dc, shown_.title.c_str(), -1, &t, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, BalloonFont(false));
    RECT b{0, 0, maxText, 0};
    // The text wraps at maxText, and b.bottom becomes its wrapped height.
    DrawTextW(dc, shown_.text.c_str(), -1, &b, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    // The caller's font is put back before the DC is released.
    SelectObject(dc, old);
    const int titleLeft = pad + (icon ? icon + gap : 0);
    // The title row is at least as tall as the icon, so the icon always fits beside it.
    const int titleHeight = std::max<int>(t.bottom, icon);
    const int width = std::max<int>(titleLeft + t.right, pad + b.right) + pad;
    *title = {titleLeft, pad, titleLeft + t.right, pad + titleHeight};
    const int textTop = pad + titleHeight + (shown_.text.empty() ? 0 : gap);
    *text = {pad, textTop, pad + b.right, textTop + b.bottom};
    // Narrow content still gives a box of at least Scale(160).
    return SIZE{std::max(width, Scale(160)), text->bottom + pad};
}

void TrayIcon::ShowOwnBalloon() {
    // The window is created on the first balloon and reused after that. If creation fails, nothing
    // is shown and no timer starts.
    if (!balloon_) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = BalloonProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_HAND);
        wc.lpszClassName = L"VantorelBalloon";
        RegisterClassW(&wc);  // fails harmlessly after the first
        // A topmost tool window that does not take activation: it stays above other windows
        // without taking focus or a taskbar button.
        balloon_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, wc.lpszClassName, L"",
                                   WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
        if (!balloon_) return;
        SetWindowLongPtrW(balloon_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    SetWindowTextW(balloon_, shown_.title.c_str());
    // The layout is measured on the balloon's own DC, with the same fonts PaintBalloon draws with.
    HDC dc = GetDC(balloon_);
    RECT title, text;
    SIZE size = LayoutBalloon(dc, &title, &text);
    ReleaseDC(balloon_, dc);
    // Over the notification area: the bottom right corner of the work area.
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // SPI_GETWORKAREA replaces the screen rectangle with the area the taskbar leaves free, so the
    // box sits just above or beside it.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int margin = Scale(8);
    SetWindowPos(balloon_, HWND_TOPMOST, work.right - size.cx - margin, work.bottom - size.cy - margin, size.cx,
                 size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // The size may be unchanged while the words differ, so the whole window is repainted.
    InvalidateRect(balloon_, nullptr, TRUE);
    // A timeout of 0 means 10 seconds. SetTimer with the same id replaces a running timer, so a
    // balloon that replaces another gets its full time.
    SetTimer(balloon_, kBalloonTimerId, shown_.timeoutMs ? shown_.timeoutMs : 10000, nullptr);
}

void TrayIcon::PaintBalloon(HDC dc, RECT r) {
    const skin::SkinColors& c = CurrentSkin().colors;
    // A square box: filled and framed pixel for pixel (an antialiased frame
    // on the window's last column and row came out faint or not at all).
    HBRUSH back = CreateSolidBrush(SkinColor(c.hintBack));
    HBRUSH border = CreateSolidBrush(SkinColor(c.hintBorder));
    // FrameRect draws a one-pixel border inside r, over the fill.
    FillRect(dc, &r, back);
    FrameRect(dc, &r, border);
    DeleteObject(back);
    DeleteObject(border);
    RECT title, text;
    // The layout is computed again with the paint DC, so the rectangles match the size
    // ShowOwnBalloon gave the window.
    LayoutBalloon(dc, &title, &text);
    if (shown_.kind != BalloonKind::None) {
        LPCWSTR id = shown_.kind == BalloonKind::Warning ? IDI_WARNING
                     : shown_.kind == BalloonKind::Error ? IDI_ERROR
                                                          : IDI_INFORMATION;
        const int size = Scale(16);
        // The icon is a shared system icon, so it is not destroyed here. It is centred on the
        // title row: with the title at 12..28 and size 16, it is drawn at y = 12.
        if (HICON icon = static_cast<HICON>(LoadImageW(nullptr, id, IMAGE_ICON, size, size, LR_SHARED)))
            DrawIconEx(dc, Scale(12), title.top + (title.bottom - title.top - size) / 2, icon, size, size, 0, nullptr,
                       DI_NORMAL);
    }
    paint::Text(dc, shown_.title, title, SkinColor(c.hintText), BalloonFont(true),
                DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    paint::Text(dc, shown_.text, text, SkinColor(c.hintText), BalloonFont(false), DT_LEFT | DT_WORDBREAK);
}

LRESULT CALLBACK TrayIcon::BalloonProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    auto* t = reinterpret_cast<TrayIcon*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (!t) return DefWindowProcW(h, m, w, l);
    // The handler runs inside rt::Guarded, with 0 as the fallback result.
    return rt::Guarded<LRESULT>(0, [&] { return t->HandleBalloon(m, w, l); });
}

LRESULT TrayIcon::HandleBalloon(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_MOUSEACTIVATE:
        // Clicking the balloon leaves focus with whichever window had it.
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        // Background erasing is skipped because the paint code fills the whole client area, which
        // avoids flicker.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        PAINTSTRUCT ps{};
        // WM_PRINTCLIENT passes the target DC in wParam instead of going through BeginPaint.
        HDC dc = msg == WM_PAINT ? BeginPaint(balloon_, &ps) : reinterpret_cast<HDC>(wp);
        RECT r;
        GetClientRect(balloon_, &r);
        PaintBalloon(dc, r);
        if (msg == WM_PAINT) EndPaint(balloon_, &ps);
        return 0;
    }
    case WM_TIMER:
        if (wp == kBalloonTimerId) BalloonDone();
        return 0;
    case WM_LBUTTONUP:
        // The balloon is closed, and the next waiting one shown, before the click callback runs.
        BalloonDone();
        if (OnBalloonClick) OnBalloonClick(*this);
        return 0;
    }
    return DefWindowProcW(balloon_, msg, wp, lp);
}

LRESULT CALLBACK TrayIcon::Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    auto* t = reinterpret_cast<TrayIcon*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (!t) return DefWindowProcW(h, m, w, l);
    // Same dispatch as BalloonProc, for the icon's hidden window.
    return rt::Guarded<LRESULT>(0, [&] { return t->Handle(m, w, l); });
}

LRESULT TrayIcon::Handle(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == CallbackMessage) {
        // The low word of lParam holds the mouse or notification message for this icon.
        switch (LOWORD(lp)) {
        case WM_LBUTTONUP:
            if (OnClick) OnClick(*this);
            break;
        case WM_LBUTTONDBLCLK:
            if (OnDblClick) OnDblClick(*this);
            break;
        case WM_RBUTTONUP:
        // A menu from the keyboard also opens at the cursor position.
        case WM_CONTEXTMENU:
            if (Menu) {
                POINT p;
                GetCursorPos(&p);
                Menu->Popup(p.x, p.y);
            }
            break;
        // Sent for a click on a balloon the shell itself shows.
        case NIN_BALLOONUSERCLICK:
            if (OnBalloonClick) OnBalloonClick(*this);
            break;
        }
        return 0;
    }
    if (msg == TaskbarCreated()) {
        // Explorer restarted: its icons are gone (a stale entry is dropped first).
        if (added_) Notify(NIM_DELETE);
        added_ = false;
        if (visible_) added_ = Notify(NIM_ADD);
        return 0;
    }
    // Every other message gets the default handling.
    return DefWindowProcW(wnd_, msg, wp, lp);
}

}  // namespace ui
