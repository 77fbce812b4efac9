#include "launcher/app/main_steps.h"

#include "kq_units.h"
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
#include "launcher/store/item_store.h"
#include "launcher/tools/tools_feature.h"
#include "launcher/viewoptions/view_menu.h"
#include "launcher/vr_startup.h"
#include "runtime/application.h"
#include "runtime/paths.h"
#include "runtime/shell_seam.h"
#include "ui/ribbon.h"
#include "ui/skinned.h"

namespace vr::app {

// ============================================================== first showing

std::vector<Step> MainSteps::FirstShowingSteps() {
    return {
        {L"ApplyStoredSkin", [this] { ApplyStoredSkin(); }},
        {L"SetRibbonRollUpAmount", [this] { SetRibbonRollUpAmount(); }},
        {L"MarkWindowShown", [this] { MarkWindowShown(); }},
        {L"BuildCategoryPages", [this] { BuildCategoryPages(); }},
        {L"SetFolderHints", [this] { SetFolderHints(); }},
        {L"RestoreWindowSize", [this] { RestoreWindowSize(); }},
        {L"ApplyViewOptions", [this] { ApplyViewOptions(); }},
        // Watching from the moment the window shows: a shortcut made then is seen.
        {L"StartDesktopMonitoringIfOn", [this] { StartDesktopMonitoringIfOn(); }},
        // Items cut in a run that ended without its exit go back to their
        // lists (or the bin) as the exit would have put them.
        {L"ReturnCutItemsOfTheLastRun", [this] { KeepCutItems(); }},
        // The recycle bin's start-up purge has rewritten Lists.ini when the
        // window shows.
        {L"LoadRecycleBin", [this] { LoadRecycleBin(); }},
        {L"RestoreWindowPosition", [this] { RestoreWindowPosition(); }},
        {L"ApplyTitleExtension", [this] { ApplyTitleExtension(); }},
        {L"OpenShownLists", [this] { OpenShownLists(); }},
        {L"ShowFloatingWindowIfOn", [this] { ShowFloatingWindowIfOn(); }},
        // Before any command can open the plug-in editor.
        {L"LoadPlugins", [this] { LoadPlugins(); }},
        // Before a launch can add to them.
        {L"LoadRunRecordsIfOn", [this] { LoadRunRecordsIfOn(); }},
        {L"TrimWorkingSet", [this] { TrimWorkingSet(); }},
    };
}

// Other windows than the main one, which nothing before them depends on.
std::vector<Step> MainSteps::AfterFirstPaintSteps() {
    return {
        // The shell's call is not waited for before the window shows.
        {L"ShowTrayIcon", [this] { ShowTrayIcon(); }},
        // Over the painted window, never while it is made.
        {L"SayHeldFiles", [this] { SayHeldFiles(); }},
        {L"StartConfigProgram", [this] { StartConfigProgram(); }},
        // The floating bar made and shown with them (GDI+ and the image
        // codecs decoding their icons). A launch before this has shown them
        // already: they are shown again as they are.
        {L"ShowRunRecordsIfOn", [this] { ShowRunRecordsIfOn(); }},
    };
}

// The stored skin stays unless SkinPath names a skin file.
void MainSteps::ApplyStoredSkin() {
    std::wstring skinPath = cfg::Read(p_.config.Ini(), cfg::SkinPath);
    if (!rt::FileExists(skinPath)) skinPath = KqUnits::GetFullPath(skinPath);
    if (rt::FileExists(skinPath)) {
        std::wstring error;
        ui::LoadSkin(skinPath, error);
    }
}

// The ribbon rolls up by its first group's height, as the skin has it.
void MainSteps::SetRibbonRollUpAmount() {
    p_.viewOptions.SetRibbonRollUpAmount(p_.ribbon.Page(0)->Group(0)->Height() + 5);
}

void MainSteps::MarkWindowShown() { p_.tray.SetWindowShown(); }

void MainSteps::BuildCategoryPages() {
    p_.pages.Build();
    p_.pages.LogNewLists(true);  // from here on a page added is a new list
}

void MainSteps::SetFolderHints() { p_.itemMenu.SetFolderHints(); }

void MainSteps::RestoreWindowSize() {
    if (cfg::Read(p_.config.Ini(), cfg::WindowSize))
        p_.form.SetBounds(p_.form.Left(), p_.form.Top(), cfg::Read(p_.config.Ini(), cfg::MainFormWidth),
                          cfg::Read(p_.config.Ini(), cfg::MainFormHeight));
}

void MainSteps::ApplyViewOptions() { p_.viewOptions.ApplyStored(); }

// The settings were read before the window existed; the watcher starts here.
void MainSteps::StartDesktopMonitoringIfOn() { p_.keeper.StartMonitoringIfOn(); }

// The run log opens at its first use.
void MainSteps::LoadRecycleBin() { p_.tools.FirstShow(); }

void MainSteps::RestoreWindowPosition() {
    if (cfg::Read(p_.config.Ini(), cfg::WindowPosition)) {
        // A position on a monitor that is gone puts the window on the nearest one.
        int left = cfg::Read(p_.config.Ini(), cfg::MainFormLeft), top = cfg::Read(p_.config.Ini(), cfg::MainFormTop);
        ui::SkinnedForm& f = p_.form;
        RECT r = ui::KeepOnMonitor(RECT{left, top, left + f.Width(), top + f.Height()});
        f.SetBounds(r.left, r.top, f.Width(), f.Height());
    }
    placed_ = true;
}

void MainSteps::ApplyTitleExtension() {
    const std::wstring& extension = p_.settings.TitleExtension();
    if (!extension.empty()) p_.form.SetText(p_.form.Text() + L" " + extension);
}

// The shown lists as tabs; the first becomes the current list.
void MainSteps::OpenShownLists() {
    std::vector<std::wstring> shown = p_.config.ShownLists();
    p_.tabs.AddAll(shown);
    if (!shown.empty()) {
        p_.tabs.Bar().SetActive(0);
        p_.view.OpenList(shown.front());
    }
}

void MainSteps::ShowFloatingWindowIfOn() {
    if (!p_.settings.On(Flag::ShowFloating)) return;
    p_.floating.LoadFloatingWindow(p_.settings.FloatingDllPath());
    if (!p_.floating.FloatingWindowHandle())
        p_.tray.Balloon(L"警告", L"悬浮窗加载失败.", ui::BalloonKind::Warning);
}

void MainSteps::LoadPlugins() { p_.plugins.LoadPlugins(); }

void MainSteps::LoadRunRecordsIfOn() {
    if (!p_.settings.On(Flag::RunRecords)) return;
    p_.launcher.Records().Load(p_.config.Ini(), p_.settings.DefaultBrowser());
}

// Gives the memory of the start-up back to the system at once.
void MainSteps::TrimWorkingSet() {
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
    rt::Application::Instance().ProcessMessages();
}

// ============================================================== after the first paint

void MainSteps::ShowTrayIcon() { p_.tray.ShowIcon(); }

// A settings file or item store another program held at start: said once
// each, the settings first.
void MainSteps::SayHeldFiles() {
    p_.config.SayIfUnreadable();
    p_.store.SayIfUnreadable();
}

void MainSteps::StartConfigProgram() {
    std::wstring configExe = KqUnits::GetFullPath(L"Config.exe");
    if (rt::FileExists(configExe)) rt::ShellOpen({L"open", configExe, L"", L"", SW_SHOWNORMAL, nullptr});
}

void MainSteps::ShowRunRecordsIfOn() {
    if (!p_.settings.On(Flag::RunRecords)) return;
    p_.companions.ShowRunRecords(p_.launcher.Records());
}

// ============================================================== timers

void MainSteps::NewsTimerFired() {
    if (vr::IsWindows7() == 7 && !cfg::Read(p_.config.Ini(), cfg::Win7Info)) {
        p_.tray.Balloon(L"信息", L"您的操作系统是Win7,如果运行不正常请使用管理员身份运行.",
                        ui::BalloonKind::Info);
        p_.config.Change([](rt::IniStore& ini) { cfg::Write(ini, cfg::Win7Info, true); });
    }
    std::wstring brivel = KqUnits::GetFullPath(L"Brivel.exe");
    if (rt::FileExists(brivel)) rt::ShellOpen({L"Open", brivel, L"Start", L"", SW_SHOWNORMAL, nullptr});
}

void MainSteps::UpdateTimerFired() {
    std::wstring update = KqUnits::GetFullPath(L"Update.exe");
    if (p_.settings.On(Flag::CheckUpdate) && rt::FileExists(update))
        rt::ShellOpen({L"open", update, L"", L"", SW_SHOWNORMAL, nullptr});
}

// ============================================================== exit

// Plug-ins may call into the stores until they are unloaded: they go first;
// every file is written before the process ends.
std::vector<Step> MainSteps::ExitSteps() {
    return {
        {L"HideTrayIcon", [this] { HideTrayIcon(); }},
        {L"UnloadPlugins", [this] { UnloadPlugins(); }},
        {L"RememberWindowPosition", [this] { RememberWindowPosition(); }},
        {L"RememberWindowSize", [this] { RememberWindowSize(); }},
        {L"RememberFloatingPosition", [this] { RememberFloatingPosition(); }},
        {L"SaveRunRecords", [this] { SaveRunRecords(); }},
        {L"WriteConfigFile", [this] { WriteConfigFile(); }},
        {L"ReleaseTimedTasks", [this] { ReleaseTimedTasks(); }},
        {L"WriteWaitingLogRows", [this] { WriteWaitingLogRows(); }},
        {L"KeepCutItems", [this] { KeepCutItems(); }},
        {L"ReleaseStores", [this] { ReleaseStores(); }},
        {L"DeleteConfigProgram", [this] { DeleteConfigProgram(); }},
    };
}

void MainSteps::HideTrayIcon() { p_.tray.Remove(); }

void MainSteps::UnloadPlugins() { p_.plugins.FreeHost(); }

// A window never placed (an exit before or during its first showing) has
// Windows' size and place, not the user's: the stored ones stay.
void MainSteps::RememberWindowPosition() {
    if (!placed_ || !p_.settings.On(Flag::WindowPosition)) return;
    p_.config.Hold([this](rt::IniStore& ini) {
        cfg::Write(ini, cfg::MainFormLeft, p_.form.Left());
        cfg::Write(ini, cfg::MainFormTop, p_.form.Top());
    });
}

// A rolled-up window keeps the stored height.
void MainSteps::RememberWindowSize() {
    if (!placed_ || !p_.settings.On(Flag::WindowSize)) return;
    p_.config.Hold([this](rt::IniStore& ini) {
        if (!p_.form.RolledUp()) cfg::Write(ini, cfg::MainFormHeight, p_.form.ClientHeight());
        cfg::Write(ini, cfg::MainFormWidth, p_.form.ClientWidth());
    });
}

void MainSteps::RememberFloatingPosition() {
    if (p_.settings.On(Flag::RememberFloatingPlace))
        p_.config.Hold([this](rt::IniStore& ini) { p_.floating.SavePosition(ini); });
}

void MainSteps::SaveRunRecords() {
    p_.config.Hold([this](rt::IniStore& ini) { p_.launcher.Records().Save(ini); });
}

// A failed write is said once, before the settings are lost with the process.
void MainSteps::WriteConfigFile() { p_.config.Save(); }

void MainSteps::ReleaseTimedTasks() { p_.tools.ReleaseTimedTasks(); }

// Log rows that waited for another program's hold get one more try.
void MainSteps::WriteWaitingLogRows() { p_.tools.Log().LastTry(); }

// Items cut and never pasted go back to their lists, or to the recycle bin.
void MainSteps::KeepCutItems() { p_.editing.Edit().ReleaseCutBuffer(); }

// Every edit has already written the item store, and the settings file is
// written: nothing in memory is lost when the process ends.
void MainSteps::ReleaseStores() {}

void MainSteps::DeleteConfigProgram() { DeleteFileW(KqUnits::GetFullPath(L"Config.exe").c_str()); }

}  // namespace vr::app
