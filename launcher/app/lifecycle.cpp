#include "launcher/app/lifecycle.h"

#include "runtime/application.h"
#include "runtime/startup_trace.h"

namespace vr::app {

Lifecycle::Lifecycle(CommandQueue& queue, LifecycleSteps& steps)
    : queue_(queue),
      steps_(steps),
      newsTimer_(std::make_unique<ui::Timer>(nullptr, 90000)),
      updateTimer_(std::make_unique<ui::Timer>(nullptr, 18000)),
      afterPaintTimer_(std::make_unique<ui::Timer>(nullptr, 1)) {
    // One shot each: off before their action, which may pump messages.
    newsTimer_->OnTimer = [this](ui::Timer& t) {
        t.SetEnabled(false);
        steps_.NewsTimerFired();
    };
    updateTimer_->OnTimer = [this](ui::Timer& t) {
        t.SetEnabled(false);
        steps_.UpdateTimerFired();
    };
    afterPaintTimer_->OnTimer = [this](ui::Timer&) { RunAfterFirstPaint(); };
}

// The timers go with it: none fires into a window that is gone.
Lifecycle::~Lifecycle() = default;

void Lifecycle::StartTimers() {
    newsTimer_->SetEnabled(true);
    updateTimer_->SetEnabled(true);
}

void Lifecycle::RunSteps(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        step.run();
        rt::StartupMark(step.name);
    }
}

void Lifecycle::FirstShowing() {
    if (firstShowingBegun_) return;
    firstShowingBegun_ = true;
    CommandQueue::Hold hold(queue_);
    rt::StartupMark(L"first showing begins");
    RunSteps(steps_.FirstShowingSteps());
    firstShowingDone_ = true;
    afterPaintDue_ = true;
    afterPaintTimer_->SetEnabled(true);
}

void Lifecycle::RunAfterFirstPaint() {
    if (!afterPaintDue_) return;
    afterPaintDue_ = false;
    afterPaintTimer_->SetEnabled(false);
    if (exiting_) return;
    CommandQueue::Hold hold(queue_);
    rt::StartupMark(L"after the first paint");
    RunSteps(steps_.AfterFirstPaintSteps());
    afterPaintDone_ = true;
}

void Lifecycle::Exit() {
    // Windows may ask again while the sequence runs; it runs once.
    if (exiting_) return;
    exiting_ = true;
    // A step that fails is reported; the others still write what they keep.
    for (const Step& step : steps_.ExitSteps()) rt::GuardedVoid(step.run);
    if (EndProcess) EndProcess(0);
}

}  // namespace vr::app
