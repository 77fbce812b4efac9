#pragma once
// The main window's first showing and its exit, each a named table of
// steps run once, and the two start-up timers (the news window after 90 s,
// the update check after 18 s). What the first painted window does not need
// (Config.exe, and the run records shown in the floating bar) runs once it
// is painted: a timer's message comes after the paint messages. Steps that
// pump messages hold what arrives meanwhile (the command queue's first
// showing); an exit asked for while the window is still being built skips
// the parts not made yet, so the process always ends.
#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "launcher/app/main_parts.h"
#include "ui/controls.h"

namespace vr::app {

class Lifecycle {
public:
    // The timers are owned by `owner` and start at once.
    Lifecycle(const MainParts& parts, rt::TComponent* owner);
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;

    struct Step {
        const wchar_t* name;
        void (Lifecycle::*run)();
    };
    static const std::vector<Step>& FirstShowingSteps();
    static const std::vector<Step>& AfterFirstPaintSteps();
    static const std::vector<Step>& ExitSteps();

    // The first showing: runs once, the first time the window shows; it
    // starts the timer of the steps after the first paint.
    void FirstShowing();
    // The steps after the first paint, now if they are still due (the
    // timer's action; tests call it instead of waiting). Skipped once the
    // exit has begun.
    void RunAfterFirstPaint();
    bool AfterFirstPaintDue() const { return afterPaintDue_; }
    bool AfterFirstPaintDone() const { return afterPaintDone_; }
    // The category pages are built (the first showing got that far).
    bool PagesBuilt() const { return pagesBuilt_; }
    // The exit: runs once, then ends the process through EndProcess.
    void Exit();
    bool Exiting() const { return exiting_; }
    // How the exit ends the process; tests replace it.
    std::function<void(UINT exitCode)> EndProcess = [](UINT code) { ExitProcess(code); };

    ui::Timer& NewsTimer() { return *newsTimer_; }      // 90 s, one shot
    ui::Timer& UpdateTimer() { return *updateTimer_; }  // 18 s, one shot
    ui::Timer& AfterFirstPaintTimer() { return *afterPaintTimer_; }

    // Loads the floating window's library named by the settings.
    void LoadFloatingWindow();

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
    void OpenRunLogAndRecycleBin();
    void RestoreWindowPosition();
    void ApplyTitleExtension();
    void OpenShownLists();
    void ShowFloatingWindowIfOn();
    void StartConfigProgram();
    void LoadPlugins();
    void LoadRunRecordsIfOn();
    void ShowRunRecordsIfOn();
    void TrimWorkingSet();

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

    void NewsTimerFired();
    void UpdateTimerFired();

    const MainParts& p_;
    bool pagesBuilt_ = false;
    bool afterPaintDue_ = false;
    bool afterPaintDone_ = false;
    bool exiting_ = false;
    ui::Timer* newsTimer_ = nullptr;
    ui::Timer* updateTimer_ = nullptr;
    ui::Timer* afterPaintTimer_ = nullptr;
};

}  // namespace vr::app
