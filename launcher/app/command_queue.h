#pragma once
// The command message (WM_USERPRO) as the main window takes it: each code
// runs its action from one table. What arrives while the first showing runs
// waits for its end, in arrival order, together with the other inputs held
// then (hot keys, tray clicks). Codes 4 and 5 change the pages and the store
// under an open dialog's feet: while a modal box or dialog is open they are
// held and a timer looks every 150 ms whether it has closed (tests fire it
// through the time seam).
#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "launcher/command_message.h"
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

    // The first showing: inputs are held from Begin until End, which runs
    // them in their order.
    void BeginFirstShowing() { firstShowing_ = true; }
    void EndFirstShowing();
    bool FirstShowingRuns() const { return firstShowing_; }
    // Holds another input while the first showing runs; false when it may
    // run now.
    bool DeferWhileFirstShowing(std::function<void()> input);

    // Codes held for an open modal window, and the timer that runs them.
    int Pending() const { return static_cast<int>(pending_.size()); }
    ui::Timer& PollTimer() { return *poll_; }

private:
    void Run(LPARAM code);
    void RunPending();

    std::function<bool()> modalOpen_;
    std::array<Action, UP_RUNBARFAILED + 1> actions_{};
    bool firstShowing_ = false;
    std::vector<std::function<void()>> held_;
    std::vector<LPARAM> pending_;
    std::unique_ptr<ui::Timer> poll_;
};

}  // namespace vr
