#include "launcher/app/feature_wiring.h"

#include <shlobj.h>

#include "kq_nvcp.h"
#include "kq_units.h"
#include "launcher/app/command_actions.h"
#include "launcher/chrome/tray.h"
#include "launcher/editing/editing_menus.h"
#include "launcher/floating/floating_client.h"
#include "launcher/hotkeys/hotkey_registry.h"
#include "launcher/itemmenu/item_menu.h"
#include "launcher/launching/launch_actions.h"
#include "launcher/launching/launching.h"
#include "launcher/pages/category_pages.h"
#include "launcher/pages/item_view.h"
#include "launcher/pages/list_tabs.h"
#include "launcher/plugins/plugin_feature.h"
#include "launcher/search/search_panel.h"
#include "launcher/settings/config_ini.h"
#include "launcher/settings/load_settings.h"
#include "launcher/settings/settings.h"
#include "launcher/settingsdialog/settings_unit.h"
#include "launcher/shortcutprompt/shortcut_prompt.h"
#include "launcher/store/item_store.h"
#include "launcher/tools/tools_feature.h"
#include "launcher/viewoptions/view_menu.h"
#include "runtime/application.h"
#include "runtime/paths.h"

namespace vr::app {

namespace {

// A shell folder with its trailing backslash; empty when there is none.
std::wstring ShellFolder(int csidl) {
    std::wstring f = KqUnits::GetSpecialFolderPath(csidl);
    return f.empty() ? f : rt::IncludeTrailingBackslash(f);
}

}  // namespace

std::unique_ptr<ItemStore> MakeStore(const MainParts& p, const std::wstring& configFolder, StoreWarnings& warnings) {
    // Both stores live in memory from now on; a missing file gives an empty
    // store. Neither is read from its file again.
    auto store = std::make_unique<ItemStore>(configFolder + L"Lists.ini");
    store->SetWarnings(&warnings);
    store->SetDefaultBrowser([&p] { return p.settings->DefaultBrowser(); });
    // A file another program held at start is said once; once it reads, the
    // pages show what it holds.
    p.config->SayIfUnreadable();
    store->SayIfUnreadable();
    store->OnReloaded = [&p] {
        if (p.pages) p.pages->Build();
    };
    return store;
}

std::unique_ptr<pages::ItemView> MakeItemView(const MainParts& p, const chrome::MainLayout& l) {
    pages::ItemViewWiring w;
    w.defaultBrowser = [&p] { return p.settings->DefaultBrowser(); };
    return std::make_unique<pages::ItemView>(
        *p.store, pages::ItemViewParts{l.FileList, l.LAB_Itemsname, l.Lab_Listname, l.Edit_Path, l.Lab_Arg},
        std::move(w));
}

std::unique_ptr<search::SearchPanel> MakeSearchPanel(const MainParts& p, const chrome::MainLayout& l) {
    search::SearchPanelWiring sw;
    sw.view = p.view;
    sw.warn = [&p](const std::wstring& text) { p.warn(text); };
    sw.inform = [&p](const std::wstring& text) { p.messages->ShowInformation(text); };
    return std::make_unique<search::SearchPanel>(*l.ExPanel_SearchItem, std::move(sw));
}

std::unique_ptr<launching::LaunchActions> MakeLaunchActions(const MainParts& p, const chrome::MainLayout& l) {
    launching::LaunchActionsWiring lw;
    lw.launcher = p.launcher;
    lw.settings = p.settings;
    lw.view = p.view;
    lw.pathBox = l.Edit_Path;
    lw.argumentLabel = l.Lab_Arg;
    lw.defaultBrowser = [&p] { return p.settings->DefaultBrowser(); };
    lw.toggleMainWindow = [&p] { p.tray->ToggleWindow(); };
    return std::make_unique<launching::LaunchActions>(std::move(lw));
}

std::unique_ptr<itemmenu::ItemMenu> MakeItemMenu(const MainParts& p, const chrome::MainLayout& l) {
    itemmenu::Wiring w;
    w.owner = p.form;
    w.images = l.Icon_16;
    w.view = p.view;
    w.ownerWindow = [&p] { return p.form->Handle(); };
    w.viewItems = l.PM_VIEWITEMS;
    w.runSelected = [&p](int show) { p.launch->RunSelected(show); };
    w.inform = [&p](const std::wstring& text) { p.messages->ShowInformation(text); };
    w.setAsShownList = [&p] { AddCurrentListToShownLists(p); };  // SetAsList2Click
    // The editing entries join when the editing feature is made.
    w.showFileInfo = [&p](const std::vector<std::wstring>& paths) { p.tools->Form().ShowFilesInfo(paths); };
    w.showTimedTask = [&p](const TCutData& row) { p.tools->Form().ShowTimedTasks(row); };
    w.desktopFolder = [] { return ShellFolder(CSIDL_DESKTOPDIRECTORY); };
    w.sendToFolder = [] { return ShellFolder(CSIDL_SENDTO); };
    return std::make_unique<itemmenu::ItemMenu>(std::move(w));
}

std::unique_ptr<ViewOptionsFeature> MakeViewOptions(const MainParts& p, const chrome::MainLayout& l) {
    return std::make_unique<ViewOptionsFeature>(
        *p.config, ViewParts{p.form, l.StatusBar, l.ExPanel_SearchItem, l.HeaderControl, l.FileList, l.Ribbon,
                             l.PM_View, p.tabs->Menu()});
}

std::unique_ptr<ToolsFeature> MakeTools(const MainParts& p) {
    // The log's setting: stored as a click on its box does; withdrawn while
    // the log cannot be written.
    ToolsWiring w;
    w.logEnabled = [&p] { return p.settings->On(Flag::WriteLog); };
    w.setLogEnabled = [&p](bool on) { p.settings->Set(Flag::WriteLog, on); };
    w.setLogBoxEnabled = [&p](bool e) { p.settings->SetAvailable(Flag::WriteLog, e); };
    w.withdrawLogForThisRun = [&p] { p.keeper->WithdrawForThisRun(Flag::WriteLog); };
    w.recycleBinEnabled = [&p] { return p.settings->On(Flag::EnableRecycleBin); };
    w.balloon = [&p](const std::wstring& title, const std::wstring& text, bool warning) {
        p.tray->Icon().ShowBalloon(title, text, warning ? ui::BalloonKind::Warning : ui::BalloonKind::Info);
    };
    w.launchTask = [&p](const std::wstring& path, const std::wstring& arguments) {
        p.launch->LaunchItem(nullptr, path, arguments, SW_SHOW);
    };
    // The window is made at its first use.
    w.formMade = [&p](TForm_Process& form) {
        form.CurrentList = [&p] { return p.view->CurrentList(); };
        form.CurrentRows = [&p] { return p.view->RowsFor(p.view->CurrentList()); };
        form.OpenDialog = p.openDialog;
        form.AttachShowLists(*p.config, p.store->FListsIni());
        form.DefaultBrowser = [&p] { return p.settings->DefaultBrowser(); };
        // The plug-in editor's controls are made when it is first opened.
        form.OnShowPluginEditor = [&p] {
            if (!p.plugins->Plug_List) p.plugins->BuildEditor(p.tools->Form().Panel_Plug);
            p.plugins->FillPluginList();
            p.plugins->Plug_ListChange();
        };
    };
    auto tools = std::make_unique<ToolsFeature>(*p.store, std::move(w));
    // The one re-created list gets its page entry (and its log row).
    tools->Bin().OnListCreated = [&p](unsigned kind, const std::wstring& list) { p.pages->Add(kind, list, L"", L""); };
    p.store->SetRunLog(&tools->StoreLog());
    p.store->SetRecycleBin(&tools->Bin());
    return tools;
}

std::unique_ptr<editing::EditingMenus> MakeEditing(const MainParts& p, const chrome::MainLayout& l,
                                                   StoreWarnings& warnings) {
    editing::MenuWiring e;
    e.owner = p.form;
    e.ownerWindow = [&p] { return p.form->Handle(); };
    e.view = p.view;
    e.pages = l.PageBoxes();
    e.tabs = l.HeaderControl;
    e.removeListTab = [&p](const std::wstring& list) { p.tabs->Remove(list); };
    e.config = p.config;
    e.loadPageIcon = [&p](const std::wstring& file) { return p.pages->LoadPageIcon(file); };
    e.ask = [&p](const std::wstring& q) { return p.messages->Ask(q); };
    e.openDialog = p.openDialog;
    e.setAsShownList = [&p] { AddPageListToShownLists(p); };  // SetAsList1Click
    e.warnings = &warnings;
    auto editing = std::make_unique<editing::EditingMenus>(*p.store, std::move(e));
    editing->Edit().SetRunLog(&p.tools->StoreLog());
    editing->Edit().SetRecycleBin(&p.tools->Bin());
    p.itemMenu->JoinEditing(*editing);
    editing->BuildPageMenu();
    return editing;
}

std::unique_ptr<PluginFeature> MakePlugins(const MainParts& p, const chrome::MainLayout& l) {
    PluginWiring w;
    w.application = rt::Application::Instance().Handle();
    w.programFolder = rt::ProgramFolder();
    w.config = p.config;
    w.menu = p.itemMenu->Plugins1;
    w.icons = l.Icon_16;
    w.view = l.FileList;
    w.rowImage = [&p](int row) { return p.view->RowImage(row); };
    w.category = [&p] { return p.view->CategoryLabel(); };
    w.log = [&p] { return p.runLog; };
    w.openDialog = p.openDialog;
    w.messages = p.messages;
    return std::make_unique<PluginFeature>(std::move(w));
}

std::unique_ptr<ShortcutPrompt> MakePrompt(const MainParts& p) {
    PromptWiring w;
    w.promptSound = [&p] { return p.settings->PromptSound(); };
    w.addBatchRow = [&p](const std::wstring& name, const KqOaFile::LINK_FILE_INFO& link) {
        p.tools->Form().AddBatchRow(name, link);
    };
    w.toolsShowing = [&p] { return p.tools->FormMade() && p.tools->Form().Showing(); };
    w.showBatchAddPanel = [&p] { p.tools->Form().ShowBatchAddPanel(); };
    return std::make_unique<ShortcutPrompt>(std::move(w));
}

std::unique_ptr<HotKeyRegistry> MakeHotKeys(const MainParts& p, HWND window) {
    auto hotKeys = std::make_unique<HotKeyRegistry>();
    hotKeys->SetWindow(window);
    // A refused hot key simply does not work.
    hotKeys->LoadHotKeys(p.config->Ini());
    return hotKeys;
}

std::unique_ptr<TForm_Settings> MakeSettingsDialog(const MainParts& p) {
    SettingsDialogParts d;
    d.config = p.config;
    d.settings = p.settings;
    d.hotKeys = p.hotKeys;
    d.floating = p.floating;
    d.mainWindow = [&p] { return p.form->Handle(); };
    d.extendTitle = [&p](const std::wstring& text) { p.form->SetText(p.form->Text() + L" " + text); };
    return std::make_unique<TForm_Settings>(std::move(d));
}

}  // namespace vr::app
