#include "launcher/app/lifecycle.h"

#include "kq_units.h"
#include "launcher/app/command_queue.h"
#include "launcher/app/companions.h"
#include "launcher/chrome/tray.h"
#include "launcher/editing/editing_menus.h"
#include "launcher/floating/floating_client.h"
#include "launcher/itemmenu/item_menu.h"
#include "launcher/launching/launching.h"
#include "launcher/pages/category_pages.h"
#include "launcher/pages/item_view.h"
#include "launcher/pages/list_tabs.h"
#include "launcher/plugins/plugin_feature.h"
#include "launcher/settings/config_ini.h"
#include "launcher/settings/load_settings.h"
#include "launcher/settings/settings.h"
#include "launcher/tools/tools_feature.h"
#include "launcher/viewoptions/view_menu.h"
#include "launcher/vr_startup.h"
#include "runtime/application.h"
#include "runtime/paths.h"
#include "runtime/shell_seam.h"
#include "runtime/startup_trace.h"
#include "ui/ribbon.h"
#include "ui/skinned.h"

namespace vr::app {

Lifecycle::Lifecycle(const MainParts& parts, rt::TComponent* owner) : p_(parts) {
    newsTimer_ = new ui::Timer(owner, 90000);
    newsTimer_->OnTimer = [this](ui::Timer&) { NewsTimerFired(); };
    updateTimer_ = new ui::Timer(owner, 18000);
    updateTimer_->OnTimer = [this](ui::Timer&) { UpdateTimerFired(); };
    newsTimer_->SetEnabled(true);
    updateTimer_->SetEnabled(true);
    // Owned by the window: gone with it, never fired into a dead window.
    afterPaintTimer_ = new ui::Timer(owner, 1);
    afterPaintTimer_->OnTimer = [this](ui::Timer&) { RunAfterFirstPaint(); };
}

// ============================================================== first showing

const std::vector<Lifecycle::Step>& Lifecycle::FirstShowingSteps() {
    using L = Lifecycle;
    static const std::vector<Step> kSteps = {
        {L"ApplyStoredSkin", &L::ApplyStoredSkin},
        {L"SetRibbonRollUpAmount", &L::SetRibbonRollUpAmount},
        {L"MarkWindowShown", &L::MarkWindowShown},
        {L"BuildCategoryPages", &L::BuildCategoryPages},
        {L"SetFolderHints", &L::SetFolderHints},
        {L"RestoreWindowSize", &L::RestoreWindowSize},
        {L"ApplyViewOptions", &L::ApplyViewOptions},
        // Watching from the moment the window shows: a shortcut made then is seen.
        {L"StartDesktopMonitoringIfOn", &L::StartDesktopMonitoringIfOn},
        // Items cut in a run that ended without its exit go back to their
        // lists (or the bin) as the exit would have put them.
        {L"ReturnCutItemsOfTheLastRun", &L::KeepCutItems},
        // The recycle bin's start-up purge has rewritten Lists.ini when the
        // window shows.
        {L"OpenRunLogAndRecycleBin", &L::OpenRunLogAndRecycleBin},
        {L"RestoreWindowPosition", &L::RestoreWindowPosition},
        {L"ApplyTitleExtension", &L::ApplyTitleExtension},
        {L"OpenShownLists", &L::OpenShownLists},
        {L"ShowFloatingWindowIfOn", &L::ShowFloatingWindowIfOn},
        // Before any command can open the plug-in editor.
        {L"LoadPlugins", &L::LoadPlugins},
        // Before a launch can add to them.
        {L"LoadRunRecordsIfOn", &L::LoadRunRecordsIfOn},
        {L"TrimWorkingSet", &L::TrimWorkingSet},
    };
    return kSteps;
}

// Other windows than the main one, which nothing before them depends on.
const std::vector<Lifecycle::Step>& Lifecycle::AfterFirstPaintSteps() {
    using L = Lifecycle;
    static const std::vector<Step> kSteps = {
        {L"StartConfigProgram", &L::StartConfigProgram},
        // The floating bar made and shown with them (GDI+ and the image
        // codecs decoding their icons). A launch before this has shown them
        // already: they are shown again as they are.
        {L"ShowRunRecordsIfOn", &L::ShowRunRecordsIfOn},
    };
    return kSteps;
}

void Lifecycle::FirstShowing() {
    // Steps below pump messages: the sequence runs once, and what arrives
    // meanwhile waits for its end.
    CommandQueue& queue = *p_.commandQueue;
    if (pagesBuilt_ || queue.FirstShowingRuns()) return;
    queue.BeginFirstShowing();
    p_.tray->HoldMenu(true);
    rt::StartupMark(L"first showing begins");
    for (const Step& step : FirstShowingSteps()) {
        (this->*step.run)();
        rt::StartupMark(step.name);
    }
    afterPaintDue_ = true;
    afterPaintTimer_->SetEnabled(true);
    p_.tray->HoldMenu(false);
    queue.EndFirstShowing();
}

void Lifecycle::RunAfterFirstPaint() {
    if (!afterPaintDue_) return;
    afterPaintDue_ = false;
    afterPaintTimer_->SetEnabled(false);
    if (exiting_) return;
    rt::StartupMark(L"after the first paint");
    // These pump messages too: what arrives meanwhile waits for their end.
    CommandQueue& queue = *p_.commandQueue;
    queue.BeginFirstShowing();
    p_.tray->HoldMenu(true);
    for (const Step& step : AfterFirstPaintSteps()) {
        (this->*step.run)();
        rt::StartupMark(step.name);
    }
    afterPaintDone_ = true;
    p_.tray->HoldMenu(false);
    queue.EndFirstShowing();
}

// The stored skin stays unless SkinPath names a skin file.
void Lifecycle::ApplyStoredSkin() {
    std::wstring skinPath = cfg::Read(p_.config->Ini(), cfg::SkinPath);
    if (!rt::FileExists(skinPath)) skinPath = KqUnits::GetFullPath(skinPath);
    if (rt::FileExists(skinPath)) {
        std::wstring error;
        ui::LoadSkin(skinPath, error);
    }
}

// The ribbon rolls up by its first group's height, as the skin has it.
void Lifecycle::SetRibbonRollUpAmount() {
    p_.viewOptions->SetRibbonRollUpAmount(p_.ribbon->Page(0)->Group(0)->Height() + 5);
}

void Lifecycle::MarkWindowShown() { p_.tray->SetWindowShown(); }

void Lifecycle::BuildCategoryPages() {
    p_.pages->Build();
    p_.pages->LogNewLists(true);  // from here on a page added is a new list
    pagesBuilt_ = true;
}

void Lifecycle::SetFolderHints() { p_.itemMenu->SetFolderHints(); }

void Lifecycle::RestoreWindowSize() {
    if (cfg::Read(p_.config->Ini(), cfg::WindowSize))
        p_.form->SetBounds(p_.form->Left(), p_.form->Top(), cfg::Read(p_.config->Ini(), cfg::MainFormWidth),
                           cfg::Read(p_.config->Ini(), cfg::MainFormHeight));
}

void Lifecycle::ApplyViewOptions() { p_.viewOptions->ApplyStored(); }

// The settings were read before the window existed; the watcher starts here.
void Lifecycle::StartDesktopMonitoringIfOn() { p_.keeper->StartMonitoringIfOn(); }

// After the settings: a failed open unticks and disables the log box.
void Lifecycle::OpenRunLogAndRecycleBin() { p_.tools->FirstShow(); }

void Lifecycle::RestoreWindowPosition() {
    if (!cfg::Read(p_.config->Ini(), cfg::WindowPosition)) return;
    // A position on a monitor that is gone puts the window on the nearest one.
    int left = cfg::Read(p_.config->Ini(), cfg::MainFormLeft), top = cfg::Read(p_.config->Ini(), cfg::MainFormTop);
    ui::SkinnedForm& f = *p_.form;
    RECT r = ui::KeepOnMonitor(RECT{left, top, left + f.Width(), top + f.Height()});
    f.SetBounds(r.left, r.top, f.Width(), f.Height());
}

void Lifecycle::ApplyTitleExtension() {
    const std::wstring& extension = p_.settings->TitleExtension();
    if (!extension.empty()) p_.form->SetText(p_.form->Text() + L" " + extension);
}

// The shown lists as tabs; the first becomes the current list.
void Lifecycle::OpenShownLists() {
    std::vector<std::wstring> shown = p_.config->ShownLists();
    p_.tabs->AddAll(shown);
    if (!shown.empty()) {
        p_.tabs->Bar().SetActive(0);
        p_.view->OpenList(shown.front());
    }
}

void Lifecycle::LoadFloatingWindow() { p_.floating->LoadFloatingWindow(p_.settings->FloatingDllPath()); }

void Lifecycle::ShowFloatingWindowIfOn() {
    if (!p_.settings->On(Flag::ShowFloating)) return;
    LoadFloatingWindow();
    if (!p_.floating->FloatingWindowHandle())
        p_.tray->Icon().ShowBalloon(L"警告", L"悬浮窗加载失败.", ui::BalloonKind::Warning);
}

void Lifecycle::StartConfigProgram() {
    std::wstring configExe = KqUnits::GetFullPath(L"Config.exe");
    if (rt::FileExists(configExe)) rt::ShellOpen({L"open", configExe, L"", L"", SW_SHOWNORMAL, nullptr});
}

void Lifecycle::LoadPlugins() {
    if (p_.plugins) p_.plugins->LoadPlugins();
}

void Lifecycle::LoadRunRecordsIfOn() {
    if (!p_.settings->On(Flag::RunRecords)) return;
    p_.launcher->Records().Load(p_.config->Ini(), p_.settings->DefaultBrowser());
}

void Lifecycle::ShowRunRecordsIfOn() {
    if (!p_.settings->On(Flag::RunRecords)) return;
    p_.companions->ShowRunRecords(p_.launcher->Records());
}

// Gives the memory of the start-up back to the system at once.
void Lifecycle::TrimWorkingSet() {
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
    rt::Application::Instance().ProcessMessages();
}

// ============================================================== timers

void Lifecycle::NewsTimerFired() {
    newsTimer_->SetEnabled(false);
    if (vr::IsWindows7() == 7 && !cfg::Read(p_.config->Ini(), cfg::Win7Info)) {
        p_.tray->Icon().ShowBalloon(L"信息", L"您的操作系统是Win7,如果运行不正常请使用管理员身份运行.",
                                    ui::BalloonKind::Info);
        p_.config->Change([](rt::IniStore& ini) { cfg::Write(ini, cfg::Win7Info, true); });
    }
    std::wstring brivel = KqUnits::GetFullPath(L"Brivel.exe");
    if (rt::FileExists(brivel)) rt::ShellOpen({L"Open", brivel, L"Start", L"", SW_SHOWNORMAL, nullptr});
}

void Lifecycle::UpdateTimerFired() {
    updateTimer_->SetEnabled(false);
    std::wstring update = KqUnits::GetFullPath(L"Update.exe");
    if (p_.settings->On(Flag::CheckUpdate) && rt::FileExists(update))
        rt::ShellOpen({L"open", update, L"", L"", SW_SHOWNORMAL, nullptr});
}

// ============================================================== exit

// Plug-ins may call into the stores until they are unloaded: they go first;
// every file is written before the process ends.
const std::vector<Lifecycle::Step>& Lifecycle::ExitSteps() {
    using L = Lifecycle;
    static const std::vector<Step> kSteps = {
        {L"HideTrayIcon", &L::HideTrayIcon},
        {L"UnloadPlugins", &L::UnloadPlugins},
        {L"RememberWindowPosition", &L::RememberWindowPosition},
        {L"RememberWindowSize", &L::RememberWindowSize},
        {L"RememberFloatingPosition", &L::RememberFloatingPosition},
        {L"SaveRunRecords", &L::SaveRunRecords},
        {L"WriteConfigFile", &L::WriteConfigFile},
        {L"ReleaseTimedTasks", &L::ReleaseTimedTasks},
        {L"WriteWaitingLogRows", &L::WriteWaitingLogRows},
        {L"KeepCutItems", &L::KeepCutItems},
        {L"ReleaseStores", &L::ReleaseStores},
        {L"DeleteConfigProgram", &L::DeleteConfigProgram},
    };
    return kSteps;
}

void Lifecycle::Exit() {
    // Windows may ask again while the sequence runs; it runs once.
    if (exiting_) return;
    exiting_ = true;
    for (const Step& step : ExitSteps()) (this->*step.run)();
    if (EndProcess) EndProcess(0);
}

// The exit may be asked for while the window is still being built (a code
// that arrives while the shell pumps messages): each step skips a part that
// does not exist yet, so the process always ends.
void Lifecycle::HideTrayIcon() {
    if (p_.tray) p_.tray->Remove();
}

void Lifecycle::UnloadPlugins() {
    if (p_.plugins) p_.plugins->FreeHost();
}

void Lifecycle::RememberWindowPosition() {
    if (!p_.settings->On(Flag::WindowPosition)) return;
    p_.config->Hold([this](rt::IniStore& ini) {
        cfg::Write(ini, cfg::MainFormLeft, p_.form->Left());
        cfg::Write(ini, cfg::MainFormTop, p_.form->Top());
    });
}

// A rolled-up window keeps the stored height.
void Lifecycle::RememberWindowSize() {
    if (!p_.settings->On(Flag::WindowSize)) return;
    p_.config->Hold([this](rt::IniStore& ini) {
        if (!p_.form->RolledUp()) cfg::Write(ini, cfg::MainFormHeight, p_.form->ClientHeight());
        cfg::Write(ini, cfg::MainFormWidth, p_.form->ClientWidth());
    });
}

void Lifecycle::RememberFloatingPosition() {
    if (p_.settings->On(Flag::RememberFloatingPlace))
        p_.config->Hold([this](rt::IniStore& ini) { p_.floating->SavePosition(ini); });
}

void Lifecycle::SaveRunRecords() {
    if (p_.launcher) p_.config->Hold([this](rt::IniStore& ini) { p_.launcher->Records().Save(ini); });
}

// A failed write is said once, before the settings are lost with the process.
void Lifecycle::WriteConfigFile() { p_.config->Save(); }

void Lifecycle::ReleaseTimedTasks() {
    if (p_.tools) p_.tools->ReleaseTimedTasks();
}

// Log rows that waited for another program's hold get one more try.
void Lifecycle::WriteWaitingLogRows() {
    if (p_.tools) p_.tools->Log().LastTry();
}

// Items cut and never pasted go back to their lists, or to the recycle bin.
void Lifecycle::KeepCutItems() {
    if (p_.editing) p_.editing->Edit().ReleaseCutBuffer();
}

// Every edit has already written the item store, and the settings file is
// written: nothing in memory is lost when the process ends.
void Lifecycle::ReleaseStores() {}

void Lifecycle::DeleteConfigProgram() { DeleteFileW(KqUnits::GetFullPath(L"Config.exe").c_str()); }

}  // namespace vr::app
