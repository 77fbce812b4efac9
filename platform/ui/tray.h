#pragma once
// The notification-area icon: tip, balloons, click, double-click and the
// right-click menu; added again when Explorer restarts (TaskbarCreated).
#include <windows.h>

#include <deque>
#include <functional>
#include <string>

#include "ui/control.h"

namespace ui {

class PopupMenu;

enum class BalloonKind { None, Info, Warning, Error };

class TrayIcon : public Component {
public:
    explicit TrayIcon(Component* owner = nullptr);
    ~TrayIcon() override;

    void SetIcon(HICON icon);  // not owned
    HICON Icon() const { return icon_; }
    void SetHint(const std::wstring& tip);
    const std::wstring& Hint() const { return tip_; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    // True while the shell holds the icon (false when adding it failed).
    bool Added() const { return added_; }
    void ShowBalloon(const std::wstring& title, const std::wstring& text, BalloonKind kind = BalloonKind::Info,
                     unsigned timeoutMs = 10000);
    // The last balloon asked for (also when the shell could not show it).
    // Shown by the icon itself, beside the notification area (the bottom
    // right of the work area): the shell's own balloons are placed and
    // clipped badly on some desktops. A click or the timeout closes it.
    const std::wstring& BalloonTitle() const { return balloonTitle_; }
    const std::wstring& BalloonText() const { return balloonText_; }
    BalloonKind LastBalloonKind() const { return balloonKind_; }
    // What the balloon shows. A warning (or error) stays until its time is
    // up or it is clicked; balloons asked for meanwhile wait their turn.
    const std::wstring& ShownBalloonText() const { return shown_.text; }
    HWND BalloonWindow() const { return balloon_; }
    static constexpr UINT_PTR kBalloonTimerId = 1;
    static constexpr size_t kMaxWaitingBalloons = 8;

    PopupMenu* Menu = nullptr;  // shown on a right click
    std::function<void(TrayIcon&)> OnClick, OnDblClick, OnBalloonClick;

    // The window that receives the icon's messages: CallbackMessage with
    // lParam = the mouse message (WM_LBUTTONDBLCLK, WM_RBUTTONUP, ...).
    HWND Window() const { return wnd_; }
    static constexpr UINT CallbackMessage = WM_APP + 0x3E00;

private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK BalloonProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT HandleBalloon(UINT msg, WPARAM wp, LPARAM lp);
    void ShowOwnBalloon();
    // The balloon shown has had its time or was clicked: the next one waiting shows.
    void BalloonDone();
    void PaintBalloon(HDC dc, RECT r);
    SIZE LayoutBalloon(HDC dc, RECT* title, RECT* text) const;
    HWND balloon_ = nullptr;
    bool Notify(DWORD action, UINT extraFlags = 0);
    HWND wnd_ = nullptr;
    HICON icon_ = nullptr;
    std::wstring tip_;
    bool visible_ = false;
    bool added_ = false;
    UINT id_;
    std::wstring balloonTitle_, balloonText_;
    BalloonKind balloonKind_ = BalloonKind::None;
    unsigned balloonTimeout_ = 10000;
    struct Balloon {
        std::wstring title, text;
        BalloonKind kind = BalloonKind::None;
        unsigned timeoutMs = 10000;
    };
    Balloon shown_;
    std::deque<Balloon> waiting_;
};

}  // namespace ui
