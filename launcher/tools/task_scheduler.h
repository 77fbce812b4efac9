#pragma once
// The timed tasks with the clock that starts them, apart from the tools
// window: made at start, they start their tasks whether the window exists
// or not. The window's timed-task panel shows the list and forwards the
// user's commands here; switching on and off goes through here, so the
// clock ticks exactly while the tasks are switched on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "launcher/runlog/run_log.h"
#include "launcher/tasks/timed_tasks.h"
#include "ui/controls.h"

namespace KqNVCp {
class TkqMessageBox;
}

namespace vr {

struct TaskSchedulerWiring {
    // The launch routine (no row, SW_SHOW) and the tray icon's information
    // balloon.
    std::function<void(const std::wstring& path, const std::wstring& arguments)> launch;
    std::function<void(const std::wstring& title, const std::wstring& text)> balloon;
    // Today's date as a date-time number; empty: the clock's.
    std::function<int64_t()> today;
};

class TimedTaskScheduler : private tasks::TaskHost {
public:
    static constexpr unsigned kTickMs = 1000;

    TimedTaskScheduler(RunLogDatabase& log, TaskSchedulerWiring wiring);
    ~TimedTaskScheduler() override;
    TimedTaskScheduler(const TimedTaskScheduler&) = delete;
    TimedTaskScheduler& operator=(const TimedTaskScheduler&) = delete;

    tasks::TimedTaskList& Tasks() { return *tasks_; }
    bool Running() const { return tasks_->Running(); }
    // Switching on (false, with the warning, without tasks), off, and
    // deleting every task: the clock follows.
    bool Start();
    void Stop();
    bool Clear();
    // Ticks once a second while the tasks are switched on (tests fire it
    // with the time seam held).
    ui::Timer& Clock() { return *clock_; }
    // One tick with the date-time number now.
    void Tick(int64_t now);

    // A task of index i is about to start: its row goes with it.
    std::function<void(int index)> OnStarting;
    // After each tick (the tasks may have switched off).
    std::function<void()> OnTicked;
    // The box the refusals show in: the panel's; a box of its own while unset.
    KqNVCp::TkqMessageBox* Messages = nullptr;

    // The exit: the clock stops and the tasks go, without a balloon.
    void Release();

private:
    // tasks::TaskHost
    int64_t TodaySeconds() override;
    void Launch(const std::wstring& path, const std::wstring& arguments) override;
    bool LogEnabled() override { return true; }  // the log writes nothing while its box is unticked
    void WriteRunLog(const std::wstring& category, const std::wstring& message) override;
    void Warning(const std::wstring& text) override;
    void Information(const std::wstring& text) override;
    void Balloon(const std::wstring& title, const std::wstring& text) override;

    void MakeList();

    RunLogDatabase& log_;
    TaskSchedulerWiring w_;
    KqNVCp::TkqMessageBox& Box();

    std::unique_ptr<KqNVCp::TkqMessageBox> ownBox_;
    std::unique_ptr<tasks::TimedTaskList> tasks_;
    std::unique_ptr<ui::Timer> clock_;
};

}  // namespace vr
