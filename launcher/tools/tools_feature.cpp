#include "launcher/tools/tools_feature.h"

namespace vr {

ToolsFeature::ToolsFeature(ItemStore& store, ToolsWiring wiring, RunLogDatabase::Options logOptions)
    : store_(store), w_(std::move(wiring)) {
    log_ = std::make_unique<RunLogDatabase>(std::move(logOptions), this);
    storeLog_ = std::make_unique<RunLogForStore>(*log_, *this);
    bin_ = std::make_unique<RecycleBinStore>(store, storeLog_.get());
    bin_->EnabledSource = w_.recycleBinEnabled;
    TaskSchedulerWiring t;
    t.launch = w_.launchTask;
    t.balloon = [this](const std::wstring& title, const std::wstring& text) { ShowBalloon(title, text, false); };
    tasks_ = std::make_unique<TimedTaskScheduler>(*log_, std::move(t));
    // Rows held back by another program's hold are written once it lets go,
    // whether or not another entry comes.
    logRetry_ = std::make_unique<ui::Timer>(nullptr, kLogRetryMs);
    logRetry_->OnTimer = [this](ui::Timer& t) {
        if (log_->WriteWaitingRows()) t.SetEnabled(false);
    };
    log_->OnHeld = [this] {
        if (!logRetry_->Enabled()) logRetry_->SetEnabled(true);
    };
}

// The form goes first: it holds the log, the bin and the tasks.
ToolsFeature::~ToolsFeature() {
    form_.reset();
    log_->OnHeld = nullptr;
}

TForm_Process& ToolsFeature::Form() {
    if (!form_) {
        log_->OpenIfDue();
        form_ = std::make_unique<TForm_Process>(*log_, *bin_, tasks_.get());
        form_->Items = &store_;
        if (w_.formMade) w_.formMade(*form_);
        // The bin's rows as they stand; the purge ran at the first showing.
        form_->ShowRecycleEntries(bin_->Entries());
    }
    return *form_;
}

void ToolsFeature::FirstShow() {
    // The bin's purge may write the first rows.
    log_->OpenAtFirstUse([this] { OpenLog(); });
    if (form_)
        form_->LoadRecycleBin();
    else
        bin_->Load();
}

void ToolsFeature::OpenLog() {
    // A file another program holds is said by the log; its rows wait.
    if (log_->OpenAtStart() == RunLogDatabase::Opening::Failed) {
        // The user's choice stays in Config.ini: the next start tries again.
        if (w_.withdrawLogForThisRun) {
            w_.withdrawLogForThisRun();
        } else {
            SetLogEnabled(false);
            SetLogBoxEnabled(false);
        }
        ShowBalloon(L"警告", RunLogDatabase::kInitError, true);
    }
}

void ToolsFeature::ReleaseTimedTasks() {
    if (form_)
        form_->ReleaseTimedTasks();
    else
        tasks_->Release();
}

}  // namespace vr
