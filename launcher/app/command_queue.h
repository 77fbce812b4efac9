#pragma once
// What reaches the main window from outside and from the tray: the command
// message (WM_USERPRO) with its code → action table, and every other input
// (a fixed command id, a hot key, a tray click, the session's end). While a
// hold exists (the window is being made, the first showing runs, the steps
// after the first paint run) each input waits; when the last hold ends they
// run once each, in their arrival order. Codes 4 and 5 change the pages and
// the store under an open dialog's feet: while a modal box or dialog is open
// they are held and a timer looks every 150 ms whether it has closed (tests
// fire it through the time seam).
#include <windows.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "contracts/launcher_window.h"
#include "ui/controls.h"

namespace vr {

// Whether a modal box or dialog is open: the main window or the application
// window disabled, or a form shown modally.
bool ModalWindowOpen(HWND mainWindow);

class CommandQueue {
public:
    using Action = std::function<void()>;
    static constexpr unsigned kPollMs = 150;

    // modalOpen: whether a modal box or dialog is open now.
    explicit CommandQueue(std::function<bool()> modalOpen);
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;

    // The action of a code; codes without one (2, above 6) do nothing.
    void SetAction(LPARAM code, Action action);

    // WM_USERPRO: any non-zero wParam does nothing.
    void Receive(WPARAM wParam, LPARAM lParam);

    // Inputs wait while it exists; the last one to end runs them. A scope
    // guard: a sequence that throws releases its hold all the same.
    class Hold {
    public:
        explicit Hold(CommandQueue& queue);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        CommandQueue& queue_;
    };
    bool Holding() const { return holds_ > 0; }
    // Told when the holding begins (true) and ends (false).
    std::function<void(bool held)> OnHoldChanged;

    // Runs an input now, or holds it while a hold exists.
    void Take(std::function<void()> input);
    // What is held and never ran goes (the window is being destroyed).
    void DropHeld() { held_.clear(); }

    // Codes held for an open modal window, and the timer that runs them.
    int Pending() const { return static_cast<int>(pending_.size()); }
    ui::Timer& PollTimer() { return *poll_; }

private:
    void BeginHold();
    void EndHold();
    void Run(LPARAM code);
    void RunPending();

    std::function<bool()> modalOpen_;
    std::array<Action, UP_RUNBARFAILED + 1> actions_{};
    int holds_ = 0;
    std::deque<std::function<void()>> held_;
    std::vector<LPARAM> pending_;
    std::unique_ptr<ui::Timer> poll_;
};

}  // namespace vr
