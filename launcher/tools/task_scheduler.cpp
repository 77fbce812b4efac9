/*
 * Keeps a timed-task list and a one-second clock in step. Start, Stop and Clear forward to the
 * list. The clock is enabled only after the list accepts the switch-on, and each tick disables it
 * again once the list has stopped running. The scheduler is the list's host, so the list's
 * launches, log writes, warnings and balloons return through the private overrides to the wiring,
 * the run log and a message box. Release disables the clock, detaches the old list's start hook
 * and builds a fresh list in its place.
 */
#include "launcher/tools/task_scheduler.h"

#include "kq_extctrls.h"
#include "kq_nvcp.h"

namespace vr {

TimedTaskScheduler::TimedTaskScheduler(RunLogDatabase& log, TaskSchedulerWiring wiring)
    : log_(log), w_(std::move(wiring)), clock_(std::make_unique<ui::Timer>(nullptr, kTickMs)) {
    // The list exists before the clock is hooked, so Tasks() works from construction on. The clock
    // stays off until Start succeeds.
    MakeList();
    clock_->SetEnabled(false);
    clock_->OnTimer = [this](ui::Timer&) { Tick(KqExtCtrls::NowSeconds()); };
}

TimedTaskScheduler::~TimedTaskScheduler() = default;

void TimedTaskScheduler::MakeList() {
    tasks::TaskHost& host = *this;
    tasks_ = std::make_unique<tasks::TimedTaskList>(host);
    // A started task's row goes with its record, before the launch runs.
    tasks_->OnStarting = [this](int i) {
        if (OnStarting) OnStarting(i);
    };
}

bool TimedTaskScheduler::Start() {
    if (!tasks_->Start()) return false;
    clock_->SetEnabled(true);
    return true;
}

void TimedTaskScheduler::Stop() {
    tasks_->Stop();
    clock_->SetEnabled(false);
}

bool TimedTaskScheduler::Clear() {
    if (!tasks_->Clear()) return false;
    clock_->SetEnabled(false);
    return true;
}

void TimedTaskScheduler::Tick(int64_t now) {
    tasks_->Tick(now);
    // A tick that ends the last run leaves the clock off, and OnTicked still runs so the panel can
    // follow.
    if (!tasks_->Running()) clock_->SetEnabled(false);
    if (OnTicked) OnTicked();
}

void TimedTaskScheduler::Release() {
    clock_->SetEnabled(false);
    tasks_->OnStarting = nullptr;
    MakeList();
}

int64_t TimedTaskScheduler::TodaySeconds() { return w_.today ? w_.today() : KqExtCtrls::TodaySeconds(); }

void TimedTaskScheduler::Launch(const std::wstring& path, const std::wstring& arguments) {
    if (w_.launch) w_.launch(path, arguments);
}

void TimedTaskScheduler::WriteRunLog(const std::wstring& category, const std::wstring& message) {
    log_.WriteRunLog(category, message);
}

KqNVCp::TkqMessageBox& TimedTaskScheduler::Box() {
    if (Messages) return *Messages;
    // While Messages is unset, a box of the scheduler's own is made on first use and reused after
    // that.
    if (!ownBox_) ownBox_ = std::make_unique<KqNVCp::TkqMessageBox>();
    return *ownBox_;
}

void TimedTaskScheduler::Warning(const std::wstring& text) { Box().ShowWarning(text); }
void TimedTaskScheduler::Information(const std::wstring& text) { Box().ShowInformation(text); }

void TimedTaskScheduler::Balloon(const std::wstring& title, const std::wstring& text) {
    if (w_.balloon) w_.balloon(title, text);
}

}  // namespace vr
