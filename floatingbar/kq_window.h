#pragma once
// TkqAHWindow: docks a form at the top, left or right edge of the screen and
// hides it there while the cursor is away, leaving a strip of 2 or 3 pixels;
// touching the strip brings it back. A poll thread of its own measures; every
// move is carried out on the thread that owns the form.
#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "runtime/component.h"

namespace kq {

// A form as the component sees it: a component with a window.
class TkqForm : public rt::TComponent {
public:
    using rt::TComponent::TComponent;
    virtual HWND Handle() const = 0;
};

// The application-wide restore event that the component chains into; one
// per library (the library runs no application object of its own).
struct TApplicationEvents {
    rt::TNotifyEvent OnRestore;
};
TApplicationEvents& ApplicationEvents();

// What one pass of the edge rules does to a form.
enum class ZOrder { None, Raise, Topmost };
struct EdgeStep {
    bool moved = false;
    int left = 0, top = 0;  // the form's new position (its old one when not moved)
    ZOrder z = ZOrder::None;
};

// The edge rules for a form at `form` (screen coordinates), the cursor at
// `cursor` and a primary screen `screenWidth` pixels wide. Pure: no window
// is touched.
EdgeStep ApplyEdgeRules(const RECT& form, POINT cursor, int screenWidth, bool stayOnTop);

class TkqAHWindow : public rt::TComponent {
public:
    // When the owner is a form, it becomes the watched form.
    explicit TkqAHWindow(rt::TComponent* owner);
    // Stops the poll thread and waits for it, then unhooks the form.
    ~TkqAHWindow() override;

    TkqForm* Form() const { return form_; }
    // Hooks the new form (its window must exist) and unhooks the old one.
    void SetForm(TkqForm* form);

    std::wstring About = L"关于...";

    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned ms) { interval_ = ms; }
    bool Enabled() const { return enabled_; }
    // Restarts the poll thread; on with an Interval of 0 reads back off.
    void SetEnabled(bool on);
    bool StayOnTop() const { return stayOnTop_; }
    void SetStayOnTop(bool on) { stayOnTop_ = on; }

    rt::TNotifyEvent OnRestore;   // the form got SC_RESTORE; sender = the form
    rt::TNotifyEvent OnMinimize;  // the form got SC_MINIMIZE; sender = the form

    // Where the cursor and the screen width come from (the system's by
    // default). Tests put their own here; called on the poll thread.
    void SetCursorSource(std::function<POINT()> fn);
    void SetScreenWidthSource(std::function<int()> fn);

    // One pass of the poll loop: measures and hands any move to the form's
    // thread. The poll thread calls it every Interval ms.
    void Pass();
    // The number of moves carried out on the form's thread so far.
    unsigned MovesApplied() const { return movesApplied_; }

private:
    static LRESULT CALLBACK FormWndProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    void AppRestore(rt::TObject* sender);
    void Unhook();
    void StartThread();
    void StopThread();
    void ApplyPending();
    static DWORD WINAPI ThreadProc(void* self);

    TkqForm* form_ = nullptr;
    std::atomic<HWND> formWindow_{nullptr};
    std::atomic<unsigned> interval_{200};
    std::atomic<bool> enabled_{false};
    std::atomic<bool> stayOnTop_{false};
    bool restoreHasRun_ = false;
    rt::TNotifyEvent oldAppOnRestore_;
    HANDLE thread_ = nullptr;
    HANDLE stop_ = nullptr;

    std::mutex sourceLock_;
    std::function<POINT()> cursor_;
    std::function<int()> screenWidth_;

    // The latest step waiting for the form's thread; one message in flight.
    std::mutex pendingLock_;
    EdgeStep pending_;
    std::atomic<bool> posted_{false};
    std::atomic<unsigned> movesApplied_{0};
};

}  // namespace kq
