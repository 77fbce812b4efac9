/*
 * Docks a form against the top, left or right edge of the primary screen and slides it almost
 * off-screen while the cursor is elsewhere. A poll thread started by SetEnabled wakes every
 * Interval ms, reads the form's rectangle and the cursor, and runs the pure ApplyEdgeRules. Any
 * resulting EdgeStep is stored under pendingLock_ and announced by one registered message posted
 * to the form. The subclass procedure receives that message on the form's own thread and applies
 * the step with SetWindowPos, so the poll thread never moves a window. SetForm installs the
 * subclass and chains the application-wide restore event; Unhook undoes both, and the thread is
 * stopped before either.
 */
#include "floatingbar/kq_window.h"

#include <commctrl.h>

#include <algorithm>

namespace kq {

namespace {

// Posted to the watched form by the poll thread: "apply the pending step".
UINT MoveMessage() {
    // The function-local static registers the name once, thread-safely, so the poll thread and the
    // form's thread compare against the same message number.
    static const UINT msg = RegisterWindowMessageW(L"KqAHWindow.Move");
    return msg;
}

}  // namespace

// One shared instance: each component that hooks a form saves the OnRestore it finds here and puts
// it back in Unhook.
TApplicationEvents& ApplicationEvents() {
    static TApplicationEvents events;
    return events;
}

// Example with a 1024-wide screen and a 200x73 form. Cursor inside: a form at top 1 moves to 3,
// and one at left 810 snaps to 824, because 810 + 200 - 1024 = -14 is within 20 of the right edge.
// Cursor outside: a form at top 3 goes to 3 - 73 = -70, and one at left 824 goes to 1022, leaving
// 2 columns visible.
EdgeStep ApplyEdgeRules(const RECT& form, POINT cursor, int screenWidth, bool stayOnTop) {
    EdgeStep s;
    int left = form.left, top = form.top;
    const int width = form.right - form.left, height = form.bottom - form.top;
    const int W = screenWidth;
    // Right and bottom are exclusive, as in a RECT.
    const bool inside = cursor.x >= form.left && cursor.x < form.right && cursor.y >= form.top && cursor.y < form.bottom;
    bool moved = false;
    if (inside) {
        // Dock and show; each rule reads the position the ones before left.
        auto step = [&](bool cond, int* field, int value) {
            if (!cond) return;
            *field = value;
            moved = true;
            // The raise is requested only when a rule actually moved something, so a form already
            // docked gets no z-order change.
            if (stayOnTop) s.z = ZOrder::Raise;
        };
        step(top < 3, &top, 3);
        step(left + width - W >= -20, &left, W - width);
        step(left < 3, &left, 2);
    } else {
        // Hide, leaving a strip of 3 pixels at the top or 2 at the sides.
        if (top == 3 && cursor.y != 0) top = 3 - height, moved = true;
        // Once hidden at W - 2, this rule still matches on every outside pass, but the position
        // does not change, so s.moved stays false.
        if (left + width - W >= -20) left = W - 2, moved = true;
        if (left == 2 && cursor.x != 0) left = 2 - width, moved = true;
        // Outside, a StayOnTop form asks to be topmost on every pass, so Pass posts every interval
        // even when nothing moves.
        if (stayOnTop) s.z = ZOrder::Topmost;
    }
    // A rule may set a value the form already has; only a real change counts as a move.
    s.moved = moved && (left != form.left || top != form.top);
    s.left = left;
    s.top = top;
    return s;
}

TkqAHWindow::TkqAHWindow(rt::TComponent* owner) : rt::TComponent(owner) {
    // Manual reset: a single SetEvent stays signalled until StopThread or StartThread resets it.
    stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Only a form whose window already exists is hooked here; otherwise SetForm must be called
    // later.
    if (auto* f = dynamic_cast<TkqForm*>(owner); f && f->Handle()) SetForm(f);
}

TkqAHWindow::~TkqAHWindow() {
    StopThread();
    Unhook();
    if (stop_) CloseHandle(stop_);
}

void TkqAHWindow::SetForm(TkqForm* form) {
    // The thread is stopped before unhooking because Pass reads formWindow_, which Unhook clears.
    // It is restarted only if it was running before.
    const bool running = thread_ != nullptr;
    StopThread();
    Unhook();
    if (form && form->Handle()) {
        form_ = form;
        formWindow_ = form->Handle();
        // The subclass id and the ref data are both this, so several components can subclass one
        // form and FormWndProc recovers its own instance from ref.
        SetWindowSubclass(form->Handle(), &TkqAHWindow::FormWndProc, reinterpret_cast<UINT_PTR>(this),
                          reinterpret_cast<DWORD_PTR>(this));
        auto& app = ApplicationEvents();
        oldAppOnRestore_ = app.OnRestore;
        // The handler found here is saved first; AppRestore passes restores on to it.
        app.OnRestore = [this](rt::TObject* sender) { AppRestore(sender); };
    }
    if (running) StartThread();
}

void TkqAHWindow::Unhook() {
    if (!form_) return;
    // The subclass is removed from the handle saved at hook time, the window it was installed on.
    if (HWND h = formWindow_.load()) RemoveWindowSubclass(h, &TkqAHWindow::FormWndProc, reinterpret_cast<UINT_PTR>(this));
    // Given back also when it was empty.
    ApplicationEvents().OnRestore = oldAppOnRestore_;
    oldAppOnRestore_ = nullptr;
    form_ = nullptr;
    formWindow_ = nullptr;
}

void TkqAHWindow::SetEnabled(bool on) {
    enabled_ = on;
    // The thread is always stopped first, so SetEnabled(true) restarts polling with a fresh wait.
    // An Interval of 0 leaves polling off, and Enabled then reads false.
    StopThread();
    if (!on) return;
    if (interval_ == 0) {
        enabled_ = false;
        return;
    }
    StartThread();
}

void TkqAHWindow::SetCursorSource(std::function<POINT()> fn) {
    std::lock_guard<std::mutex> l(sourceLock_);
    cursor_ = std::move(fn);
}

void TkqAHWindow::SetScreenWidthSource(std::function<int()> fn) {
    std::lock_guard<std::mutex> l(sourceLock_);
    screenWidth_ = std::move(fn);
}

void TkqAHWindow::StartThread() {
    // Cleared first, so a stop signalled earlier cannot end the new thread at its first wait.
    ResetEvent(stop_);
    thread_ = CreateThread(nullptr, 0, &TkqAHWindow::ThreadProc, this, 0, nullptr);
    // If the thread cannot be created, Enabled reads false.
    if (!thread_) enabled_ = false;
}

void TkqAHWindow::StopThread() {
    if (!thread_) return;
    // The thread never waits on the form's thread, so this wait is short.
    SetEvent(stop_);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
    ResetEvent(stop_);
}

DWORD WINAPI TkqAHWindow::ThreadProc(void* p) {
    auto* self = static_cast<TkqAHWindow*>(p);
    try {
        while (self->enabled_) {
            // The interval is re-read each round, so SetInterval takes effect at the next wait; an
            // interval of 0 set while running is waited as 1 ms.
            const DWORD wait = std::max(1u, self->interval_.load());
            // A stop signal or a failed wait ends the loop.
            if (WaitForSingleObject(self->stop_, wait) != WAIT_TIMEOUT) break;
            // Checked again after the wait, because SetEnabled(false) can arrive while the thread
            // sleeps.
            if (!self->enabled_) break;
            self->Pass();
        }
    } catch (...) {
        // Out of memory in a pass: the auto-hide stops, the form stays.
    }
    return 0;
}

void TkqAHWindow::Pass() {
    HWND f = formWindow_;
    if (!f) return;
    RECT r;
    if (!GetWindowRect(f, &r)) return;
    POINT c{};
    int W = 0;
    {
        // The sources are read under sourceLock_, so a SetCursorSource or SetScreenWidthSource
        // call cannot swap a function while it is running.
        std::lock_guard<std::mutex> l(sourceLock_);
        if (cursor_) c = cursor_();
        else GetCursorPos(&c);
        W = screenWidth_ ? screenWidth_() : GetSystemMetrics(SM_CXSCREEN);
    }
    const EdgeStep s = ApplyEdgeRules(r, c, W, stayOnTop_);
    if (!s.moved && s.z == ZOrder::None) return;
    {
        std::lock_guard<std::mutex> l(pendingLock_);
        pending_ = s;
    }
    // Posting never blocks; one message in flight carries the latest step.
    if (!posted_.exchange(true) && !PostMessageW(f, MoveMessage(), 0, 0)) posted_ = false;
}

void TkqAHWindow::ApplyPending() {
    // Cleared before pending_ is read, so a step stored after this point triggers a fresh post
    // instead of being lost.
    posted_ = false;
    EdgeStep s;
    {
        std::lock_guard<std::mutex> l(pendingLock_);
        s = pending_;
        // Emptied, so a second message that arrives finds nothing to apply.
        pending_ = {};
    }
    HWND f = formWindow_;
    if (!f || (!s.moved && s.z == ZOrder::None)) return;
    const UINT still = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    // The position is set with SWP_NOZORDER; the z-order is changed by separate calls below.
    if (s.moved) SetWindowPos(f, nullptr, s.left, s.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (s.z == ZOrder::Raise) {
        // On top of the ordinary windows, without staying topmost.
        SetWindowPos(f, HWND_TOPMOST, 0, 0, 0, 0, still);
        SetWindowPos(f, HWND_NOTOPMOST, 0, 0, 0, 0, still);
    } else if (s.z == ZOrder::Topmost) {
        SetWindowPos(f, HWND_TOPMOST, 0, 0, 0, 0, still);
    }
    // Counts each message that carried a step, whether it moved, raised or made the form topmost.
    ++movesApplied_;
}

void TkqAHWindow::AppRestore(rt::TObject* sender) {
    // The saved handler runs once per minimize of the form.
    if (restoreHasRun_) return;
    restoreHasRun_ = true;
    if (oldAppOnRestore_) oldAppOnRestore_(sender);
}

LRESULT CALLBACK TkqAHWindow::FormWndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    auto* self = reinterpret_cast<TkqAHWindow*>(ref);
    try {
        if (msg == WM_SYSCOMMAND && wp == SC_MINIMIZE) {
            if (self->OnMinimize) self->OnMinimize(self->form_);
            // Re-arms AppRestore, so the saved application handler runs once after this minimize.
            self->restoreHasRun_ = false;
        } else if (msg == WM_SYSCOMMAND && wp == SC_RESTORE) {
            if (self->OnRestore) self->OnRestore(self->form_);
        } else if (msg == MoveMessage()) {
            self->ApplyPending();
            return 0;
        } else if (msg == WM_NCDESTROY) {
            // The form goes: stop measuring it, then forget it.
            const bool enabled = self->enabled_;
            self->StopThread();
            self->Unhook();
            // Enabled keeps its earlier value although the thread is now stopped.
            self->enabled_ = enabled;
        }
    } catch (...) {
        // A handler's failure never unwinds into Windows.
    }
    // Every message, including the system commands handled above, still reaches the form's own
    // procedure.
    return DefSubclassProc(h, msg, wp, lp);
}

}  // namespace kq
