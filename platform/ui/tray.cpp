#include "ui/tray.h"

#include <shellapi.h>

#include "runtime/application.h"
#include "ui/menu.h"

namespace ui {

namespace {
UINT TaskbarCreated() {
    static UINT m = RegisterWindowMessageW(L"TaskbarCreated");
    return m;
}
UINT g_nextTrayId = 1;
}  // namespace

TrayIcon::TrayIcon(Component* owner) : Component(owner), id_(g_nextTrayId++) {
    InitUi();
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VantorelTrayIcon";
    RegisterClassW(&wc);  // fails harmlessly after the first
    wnd_ = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(wnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    icon_ = LoadIconW(nullptr, IDI_APPLICATION);
}

TrayIcon::~TrayIcon() {
    if (added_) Notify(NIM_DELETE);
    SetWindowLongPtrW(wnd_, GWLP_USERDATA, 0);
    DestroyWindow(wnd_);
}

bool TrayIcon::Notify(DWORD action, UINT extraFlags) {
    NOTIFYICONDATAW d{};
    d.cbSize = sizeof(d);
    d.hWnd = wnd_;
    d.uID = id_;
    d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | extraFlags;
    d.uCallbackMessage = CallbackMessage;
    d.hIcon = icon_;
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
    if (added_) Notify(NIM_MODIFY);
}

void TrayIcon::SetHint(const std::wstring& tip) {
    tip_ = tip;
    if (added_) Notify(NIM_MODIFY);
}

void TrayIcon::SetVisible(bool v) {
    visible_ = v;
    if (v && !added_) {
        added_ = Notify(NIM_ADD);
    } else if (!v && added_) {
        Notify(NIM_DELETE);
        added_ = false;
    }
}

void TrayIcon::ShowBalloon(const std::wstring& title, const std::wstring& text, BalloonKind kind, unsigned timeoutMs) {
    balloonTitle_ = title;
    balloonText_ = text;
    balloonKind_ = kind;
    balloonTimeout_ = timeoutMs;
    if (!added_ && visible_) added_ = Notify(NIM_ADD);
    if (added_) Notify(NIM_MODIFY, NIF_INFO);
}

LRESULT CALLBACK TrayIcon::Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    auto* t = reinterpret_cast<TrayIcon*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (!t) return DefWindowProcW(h, m, w, l);
    return rt::Guarded<LRESULT>(0, [&] { return t->Handle(m, w, l); });
}

LRESULT TrayIcon::Handle(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == CallbackMessage) {
        switch (LOWORD(lp)) {
        case WM_LBUTTONUP:
            if (OnClick) OnClick(*this);
            break;
        case WM_LBUTTONDBLCLK:
            if (OnDblClick) OnDblClick(*this);
            break;
        case WM_RBUTTONUP:
        case WM_CONTEXTMENU:
            if (Menu) {
                POINT p;
                GetCursorPos(&p);
                Menu->Popup(p.x, p.y);
            }
            break;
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
    return DefWindowProcW(wnd_, msg, wp, lp);
}

}  // namespace ui
