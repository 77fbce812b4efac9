#pragma once
// What the main window's first showing, the steps after its first paint,
// its exit and its two start-up timers do, over its parts (every one exists
// when this is made).
#include "launcher/app/lifecycle.h"
#include "launcher/app/main_parts.h"

namespace vr::app {

class MainSteps : public LifecycleSteps {
public:
    explicit MainSteps(const MainParts& parts) : p_(parts) {}

    std::vector<Step> FirstShowingSteps() override;
    std::vector<Step> AfterFirstPaintSteps() override;
    std::vector<Step> ExitSteps() override;
    void NewsTimerFired() override;
    void UpdateTimerFired() override;

    // The first showing has given the window its stored size and position
    // (or left Windows' choice): from then on the exit keeps them.
    bool WindowPlaced() const { return placed_; }

private:
    // ---- the first showing ----
    void ApplyStoredSkin();
    void SetRibbonRollUpAmount();
    void MarkWindowShown();
    void BuildCategoryPages();
    void SetFolderHints();
    void RestoreWindowSize();
    void ApplyViewOptions();
    void StartDesktopMonitoringIfOn();
    void LoadRecycleBin();
    void RestoreWindowPosition();
    void ApplyTitleExtension();
    void OpenShownLists();
    void ShowFloatingWindowIfOn();
    void LoadPlugins();
    void LoadRunRecordsIfOn();
    void TrimWorkingSet();
    // ---- after the first paint ----
    void ShowTrayIcon();
    void SayHeldFiles();
    void StartConfigProgram();
    void ShowRunRecordsIfOn();
    // ---- the exit ----
    void HideTrayIcon();
    void UnloadPlugins();
    void RememberWindowPosition();
    void RememberWindowSize();
    void RememberFloatingPosition();
    void SaveRunRecords();
    void WriteConfigFile();
    void ReleaseTimedTasks();
    void WriteWaitingLogRows();
    void KeepCutItems();
    void ReleaseStores();
    void DeleteConfigProgram();

    const MainParts& p_;
    bool placed_ = false;
};

}  // namespace vr::app
