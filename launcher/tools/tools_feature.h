#pragma once
// The tools window with the run log and the recycle bin it carries, as one
// feature the main window owns. The main window hands in how to reach the
// log box and the recycle-bin setting and how to show a balloon; nothing here
// reads the settings dialog's controls.
#include <functional>
#include <memory>
#include <string>

#include "launcher/recycle/recycle_bin.h"
#include "launcher/runlog/run_log.h"
#include "launcher/tools/process_unit.h"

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
};

class ToolsFeature : public RunLogHost {
public:
    explicit ToolsFeature(ItemStore& store, ToolsWiring wiring, RunLogDatabase::Options logOptions = {});
    ~ToolsFeature() override;

    // The main window's first showing: opens the live log (a failure unticks
    // and disables the log box with the warning) and loads the recycle bin.
    void FirstShow();

    RunLogDatabase& Log() { return *log_; }
    RecycleBinStore& Bin() { return *bin_; }
    RunLog& StoreLog() { return *storeLog_; }
    TForm_Process& Form() { return *form_; }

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
    ToolsWiring w_;
    std::unique_ptr<RunLogDatabase> log_;
    std::unique_ptr<RunLogForStore> storeLog_;
    std::unique_ptr<RecycleBinStore> bin_;
    std::unique_ptr<TForm_Process> form_;
};

}  // namespace vr
