#pragma once
// The tools window with what it shows, as one feature the main window owns.
// The run log, the recycle bin and the timed tasks are made at start and
// work without the window; the window itself is made at its first use (a
// tool opened, a shortcut handed to the batch add). The main window hands
// in how to reach the log box and the recycle-bin setting, how to show a
// balloon and launch a task; nothing here reads the settings dialog's
// controls.
#include <functional>
#include <memory>
#include <string>

#include "launcher/recycle/recycle_bin.h"
#include "launcher/runlog/run_log.h"
#include "launcher/tools/process_unit.h"
#include "launcher/tools/task_scheduler.h"

namespace vr {

struct ToolsWiring {
    std::function<bool()> logEnabled;               // the log box is ticked
    std::function<void(bool)> setLogEnabled;        // ticks it through the box
    std::function<void(bool)> setLogBoxEnabled;
    // Logging off for this run only, the stored choice kept (the start-up's
    // failed open).
    std::function<void()> withdrawLogForThisRun;
    std::function<bool()> recycleBinEnabled;        // the setting EnableRecycleBin
    std::function<void(const std::wstring& title, const std::wstring& text, bool warning)> balloon;
    // The timed tasks' launch routine (no row, SW_SHOW).
    std::function<void(const std::wstring& path, const std::wstring& arguments)> launchTask;
    // Wires the window once it is made (what it asks of the main window).
    std::function<void(TForm_Process&)> formMade;
};

class ToolsFeature : public RunLogHost {
public:
    explicit ToolsFeature(ItemStore& store, ToolsWiring wiring, RunLogDatabase::Options logOptions = {});
    ~ToolsFeature() override;

    // The main window's first showing: loads the recycle bin (the purge of
    // entries whose file is gone). The live log opens at its first use (a
    // row written, the window made): a failure then withdraws logging for
    // the run with the warning; a file another program holds keeps logging
    // on, its rows waiting.
    void FirstShow();

    RunLogDatabase& Log() { return *log_; }
    RecycleBinStore& Bin() { return *bin_; }
    RunLog& StoreLog() { return *storeLog_; }
    TimedTaskScheduler& Tasks() { return *tasks_; }
    // Tries the log's waiting rows again while another program holds the file.
    static constexpr unsigned kLogRetryMs = 3000;
    ui::Timer& LogRetryTimer() { return *logRetry_; }
    // The window, made now when it does not exist yet.
    TForm_Process& Form();
    bool FormMade() const { return form_ != nullptr; }
    // The exit: the tasks go, and the window's clock stops when it exists.
    void ReleaseTimedTasks();

    // RunLogHost
    bool LogEnabled() const override { return !w_.logEnabled || w_.logEnabled(); }
    void SetLogEnabled(bool on) override {
        if (w_.setLogEnabled) w_.setLogEnabled(on);
    }
    void SetLogBoxEnabled(bool e) override {
        if (w_.setLogBoxEnabled) w_.setLogBoxEnabled(e);
    }
    void ShowBalloon(const std::wstring& title, const std::wstring& text, bool warning) override {
        if (w_.balloon) w_.balloon(title, text, warning);
    }

private:
    void OpenLog();

    ItemStore& store_;
    ToolsWiring w_;
    std::unique_ptr<RunLogDatabase> log_;
    std::unique_ptr<RunLogForStore> storeLog_;
    std::unique_ptr<RecycleBinStore> bin_;
    std::unique_ptr<TimedTaskScheduler> tasks_;
    std::unique_ptr<TForm_Process> form_;
    std::unique_ptr<ui::Timer> logRetry_;
};

}  // namespace vr
