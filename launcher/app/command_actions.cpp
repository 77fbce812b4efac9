#include "launcher/app/command_actions.h"

#include "kq_nvcp.h"
#include "kq_units.h"
#include "launcher/app/secondary_forms.h"
#include "launcher/chrome/tray.h"
#include "launcher/dialogs/add_item_form.h"
#include "launcher/dialogs/new_list_form.h"
#include "launcher/dropadd/dropadd.h"
#include "launcher/editing/editing_menus.h"
#include "launcher/floating/about_form.h"
#include "launcher/floating/floating_client.h"
#include "launcher/hotkeys/hotkey_registry.h"
#include "launcher/launching/launch_actions.h"
#include "launcher/pages/category_pages.h"
#include "launcher/pages/item_view.h"
#include "launcher/pages/pages.h"
#include "launcher/pages/view_item.h"
#include "launcher/runlog/run_log.h"
#include "launcher/settings/config_ini.h"
#include "launcher/settings/load_settings.h"
#include "launcher/settings/settings.h"
#include "launcher/settingsdialog/settings_unit.h"
#include "launcher/shortcutprompt/shortcut_prompt.h"
#include "launcher/store/item_store.h"
#include "launcher/tools/tools_feature.h"
#include "launcher/viewoptions/view_menu.h"
#include "runtime/paths.h"
#include "runtime/server.h"
#include "runtime/shell_seam.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/skinned.h"

namespace vr {

std::wstring HomePageUrl() { return rt::MakerServerUrl(L"/"); }
std::wstring FeedbackPageUrl() { return rt::MakerServerUrl(L"/uploads/VR/FWEIBO.htm"); }
std::wstring DemoPageUrl() { return rt::MakerServerUrl(L"//uploads/VR/Demo.html"); }

namespace app {

namespace {

constexpr wchar_t kBackupMissing[] = L"备份文件丢失,可去本软件网站下载.";
constexpr wchar_t kSkinFilter[] = L"Skn  File|*.skn";

void OpenWebPage(const std::wstring& url) { rt::ShellOpen({L"open", url, L"", L"", SW_SHOWNORMAL, nullptr}); }

// Starts a program of the current directory; false when it is missing.
bool StartOwnProgram(const wchar_t* fileName) {
    std::wstring path = KqUnits::GetFullPath(fileName);
    if (!rt::FileExists(path)) return false;
    rt::ShellOpen({L"open", path, L"", L"", SW_SHOWNORMAL, nullptr});
    return true;
}

// "更换皮肤": a file that is no skin is reported and not remembered (the
// next start would only fall back to the stored skin).
void ChooseSkin(const MainParts& p) {
    ui::OpenDialog& d = p.openDialog;
    d.Filter = kSkinFilter;
    d.InitialDir = KqUnits::GetFullPath(L"Skin\\");
    if (!d.Execute(p.form.Handle())) return;
    std::wstring path = d.FileName;
    std::wstring error;
    if (!ui::LoadSkin(path, error)) {
        p.warn(error.empty() ? path : error);
        return;
    }
    p.config.Change([&](rt::IniStore& ini) { cfg::Write(ini, cfg::SkinPath, path); });
}

void PopupCategoryMenu(const MainParts& p) {
    POINT pt{};
    GetCursorPos(&pt);
    p.categoryMenu.Popup(pt.x, pt.y);
}

// The CALLFLOATING hot key calls up the floating window.
void CallFloatingWindow(const MainParts& p) {
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // V2 = 0: the box "显示悬浮窗" applied again, as its click does.
    p.floating.CallUp(work.right - work.left, [&p] { p.keeper.ReapplyShowFloating(); });
}

}  // namespace

void RunHotKey(const MainParts& p, WPARAM id) {
    p.hotKeys.Dispatch(id, {[&p] { p.tray.ToggleWindow(); }, [&p] { p.launch.RunHotKeyFile(); },
                            [&p] { CallFloatingWindow(p); }});
}

void BindCommands(chrome::CommandTable& table, const MainParts& parts, Lifecycle& lifecycle) {
    const MainParts* p = &parts;
    auto current = [p] { return p->view.CurrentList(); };
    table.Bind(kCmdNewItems, [] {
        if (TForm_New* f = NewListForm()) f->Show();
    });
    table.Bind(kCmdAddAppItem, [current] {
        if (TForm_AddItem* f = AddItemForm()) f->ShowAddApp(current());
    });
    table.Bind(kCmdAddWebItem, [current] {
        if (TForm_AddItem* f = AddItemForm()) f->ShowAddWeb(current());
    });
    table.Bind(kCmdAddDirItem, [current] {
        if (TForm_AddItem* f = AddItemForm()) f->ShowAddDir(current());
    });
    table.Bind(kCmdFindAppItem, [] {
        if (TForm_AddItem* f = AddItemForm()) f->ShowSuperAdd();
    });
    table.Bind(kCmdWindowSet, [p] { p->settingsDialog().ShowProgramSettings(); });
    table.Bind(kCmdFB, [p] { p->settingsDialog().ShowFloatingSettings(); });
    table.Bind(kCmdSkins, [p] { ChooseSkin(*p); });
    table.Bind(kCmdRec, [p] { p->tools.Form().ShowRecycleBin(); });
    table.Bind(kCmdLogs, [p] { p->tools.Form().ShowLogViewer(); });
    table.Bind(kCmdSelectItems, [p] { p->tools.Form().ShowShowListEditor(); });
    table.Bind(kCmdINIBACK, [p] {
        if (!StartOwnProgram(L"backup.exe")) p->warn(kBackupMissing);
    });
    table.Bind(kCmdView, [p] { PopupCategoryMenu(*p); });
    table.Bind(kCmdTimerTask, [p] { p->tools.Form().ShowTimedTasks(); });
    table.Bind(kCmdShowEditPlug, [p] { p->tools.Form().ShowPluginEditor(); });
    table.Bind(kCmdHome, [] { OpenWebPage(HomePageUrl()); });
    table.Bind(kCmdBreak, [] { OpenWebPage(FeedbackPageUrl()); });
    table.Bind(kCmdAbout, [] {
        if (TForm_About* f = AboutForm()) f->ShowModal();
    });
    table.Bind(kCmdDemo, [] { OpenWebPage(DemoPageUrl()); });
    table.Bind(kCmdChm, [] { StartOwnProgram(L"Help.exe"); });

    // Both side buttons belong to the view options.
    table.Bind(kCmdRibbonRollUp, [p] { p->viewOptions.RibbonButtons0Click(); });
    table.Bind(kCmdViewMenu, [p] { p->viewOptions.RibbonButtons1Click(); });

    // The tray menu is withheld while the window starts, and so are these
    // two from the quick button; from outside they wait in the queue.
    auto started = [p] { return !p->commandQueue.Holding(); };
    table.Bind(kCmdHideOrShow, [p] { p->tray.ToggleWindow(); }, started);
    Lifecycle* l = &lifecycle;
    table.Bind(kCmdExit, [l] { l->Exit(); }, started);

    for (UINT id = editing::kCmdDelete1; id <= editing::kCmdEditingLast; ++id)
        table.Bind(id, [p, id] { p->editing.RunCommand(id); });
}

void BindCommandCodes(CommandQueue& queue, const MainParts& parts, Lifecycle& lifecycle) {
    const MainParts* p = &parts;
    Lifecycle* l = &lifecycle;
    queue.SetAction(UP_EXIT, [l] { l->Exit(); });
    queue.SetAction(UP_SHOW, [p] {
        if (!p->tray.WindowShown()) p->tray.ToggleWindow();
    });
    queue.SetAction(UP_NEWSHORTCUT, [p] { p->prompt.ShowShortcutPrompt(p->watchEdit.Text()); });
    queue.SetAction(UP_ADDLIST, [p] {
        dropadd::ProcessMailbox(p->store, p->view.CurrentList(), &p->view);
        p->view.Arrange();
    });
    queue.SetAction(UP_REBUILDPAGES, [p] {
        // The store in memory wins over the file; the pages come from memory.
        p->store.WriteAll();  // a failed write is reported by the store
        p->pages.Build();
    });
    queue.SetAction(UP_RUNBARFAILED, [p] {
        // The dialog follows the withdrawn setting: its box unticks, which
        // runs the box's handler (the bar hides and EnabledHX = 0 is written
        // at once), and is disabled. The bar then stays off for this run,
        // but is on again at the next start.
        p->settings.Withdraw(Flag::RunRecords);
        p->config.Hold([](rt::IniStore& ini) { cfg::Write(ini, cfg::EnabledHX, true); });
    });
}

}  // namespace app
}  // namespace vr
