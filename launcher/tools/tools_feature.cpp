#include "launcher/tools/tools_feature.h"

namespace vr {

ToolsFeature::ToolsFeature(ItemStore& store, ToolsWiring wiring, RunLogDatabase::Options logOptions)
    : w_(std::move(wiring)) {
    log_ = std::make_unique<RunLogDatabase>(std::move(logOptions), this);
    storeLog_ = std::make_unique<RunLogForStore>(*log_, *this);
    bin_ = std::make_unique<RecycleBinStore>(store, storeLog_.get());
    bin_->EnabledSource = w_.recycleBinEnabled;
    form_ = std::make_unique<TForm_Process>(*log_, *bin_);
    form_->Items = &store;
}

// The form goes first: it holds the log and the bin.
ToolsFeature::~ToolsFeature() { form_.reset(); }

void ToolsFeature::FirstShow() {
    if (!log_->OpenLogDatabase()) {
        // The user's choice stays in Config.ini: the next start tries again.
        if (w_.withdrawLogForThisRun) {
            w_.withdrawLogForThisRun();
        } else {
            SetLogEnabled(false);
            SetLogBoxEnabled(false);
        }
        ShowBalloon(L"警告", RunLogDatabase::kInitError, true);
    }
    form_->LoadRecycleBin();
}

}  // namespace vr
