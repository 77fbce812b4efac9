#pragma once
// The main window's first showing, the steps after its first paint and its
// exit, each a named table of steps run once, and the two start-up timers
// (the news window after 90 s, the update check after 18 s), which count
// from the moment the window is ready. What the first painted window does
// not need runs once it is painted: a timer's message comes after the paint
// messages. Steps pump messages: every input that arrives meanwhile waits
// for the sequence's end (a hold of the command queue), also when a step
// throws.
#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "launcher/app/command_queue.h"
#include "ui/controls.h"

namespace vr::app {

struct Step {
    const wchar_t* name;
    std::function<void()> run;
};

// What the sequences and the timers do: the main window's steps
// (MainSteps), or a test's.
class LifecycleSteps {
public:
    virtual ~LifecycleSteps() = default;
    virtual std::vector<Step> FirstShowingSteps() = 0;
    virtual std::vector<Step> AfterFirstPaintSteps() = 0;
    virtual std::vector<Step> ExitSteps() = 0;
    virtual void NewsTimerFired() = 0;    // 90 s after the start
    virtual void UpdateTimerFired() = 0;  // 18 s after the start
};

class Lifecycle {
public:
    Lifecycle(CommandQueue& queue, LifecycleSteps& steps);
    ~Lifecycle();
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;

    // The window is ready: the start-up timers begin to count.
    void StartTimers();

    // The first showing: runs once, the first time the window shows; it
    // starts the timer of the steps after the first paint.
    void FirstShowing();
    bool FirstShowingDone() const { return firstShowingDone_; }
    // The steps after the first paint, now if they are still due (the
    // timer's action; tests call it instead of waiting). Skipped once the
    // exit has begun.
    void RunAfterFirstPaint();
    bool AfterFirstPaintDue() const { return afterPaintDue_; }
    bool AfterFirstPaintDone() const { return afterPaintDone_; }
    // The exit: runs once, every step even when one fails, then ends the
    // process through EndProcess.
    void Exit();
    bool Exiting() const { return exiting_; }
    // How the exit ends the process; tests replace it.
    std::function<void(UINT exitCode)> EndProcess = [](UINT code) { ExitProcess(code); };

    ui::Timer& NewsTimer() { return *newsTimer_; }      // 90 s, one shot
    ui::Timer& UpdateTimer() { return *updateTimer_; }  // 18 s, one shot
    ui::Timer& AfterFirstPaintTimer() { return *afterPaintTimer_; }

private:
    void RunSteps(const std::vector<Step>& steps);

    CommandQueue& queue_;
    LifecycleSteps& steps_;
    bool firstShowingBegun_ = false;
    bool firstShowingDone_ = false;
    bool afterPaintDue_ = false;
    bool afterPaintDone_ = false;
    bool exiting_ = false;
    std::unique_ptr<ui::Timer> newsTimer_;
    std::unique_ptr<ui::Timer> updateTimer_;
    std::unique_ptr<ui::Timer> afterPaintTimer_;
};

}  // namespace vr::app
