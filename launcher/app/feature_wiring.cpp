/*
 * Builds each feature of the main window from parts made earlier. Most makers fill a wiring struct
 * with lambdas that capture those parts by reference and hand it to the feature's constructor. The
 * returned objects must therefore not outlive the settings, store, view, tray and other parts they
 * captured. Some makers also connect back: the tools feature gives the store its log and bin, and
 * the editing feature joins the item menu and builds the page menu. The settings dialog and the
 * tools window are wired only at their first use, from the finished parts.
 */
#include "launcher/app/feature_wiring.h"

#include <shlobj.h>

#include "kq_nvcp.h"
#include "kq_units.h"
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
#include "launcher/pages/pages.h"
#include "launcher/plugins/plugin_feature.h"
#include "launcher/runlog/run_log.h"
#include "launcher/search/search_panel.h"
#include "launcher/settings/config_ini.h"
#include "launcher/settings/config_store.h"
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
    // An empty path is returned as it is, so callers never get a lone backslash.
    std::wstring f = KqUnits::GetSpecialFolderPath(csidl);
    return f.empty() ? f : rt::IncludeTrailingBackslash(f);
}

}  // namespace

std::unique_ptr<ItemStore> MakeStore(const std::wstring& configFolder, Settings& settings, StoreWarnings& warnings) {
    // The store lives in memory from now on; a missing file gives an empty
    // store. It is not read from its file again (but for a file another
    // program held at start, once it reads).
    auto store = std::make_unique<ItemStore>(configFolder + L"Lists.ini");
    store->SetWarnings(&warnings);
    // The browser is asked of the settings at each call, so a later change of the setting reaches
    // the store without rewiring.
    store->SetDefaultBrowser([&settings] { return settings.DefaultBrowser(); });
    return store;
}

std::unique_ptr<pages::ItemView> MakeItemView(ItemStore& store, Settings& settings, const chrome::MainLayout& l) {
    pages::ItemViewWiring w;
    w.defaultBrowser = [&settings] { return settings.DefaultBrowser(); };
    return std::make_unique<pages::ItemView>(
        store, pages::ItemViewParts{l.FileList, l.LAB_Itemsname, l.Lab_Listname, l.Edit_Path, l.Lab_Arg},
        std::move(w));
}

std::unique_ptr<search::SearchPanel> MakeSearchPanel(const chrome::MainLayout& l, pages::ItemView& view, WarnFn warn,
                                                     KqNVCp::TkqMessageBox& messages) {
    search::SearchPanelWiring sw;
    sw.view = &view;
    // Adapts the wstring_view warning to the panel's wstring signature; warn is captured by value,
    // so it outlives the caller's argument.
    sw.warn = [warn](const std::wstring& text) { warn(text); };
    sw.inform = [&messages](const std::wstring& text) { messages.ShowInformation(text); };
    return std::make_unique<search::SearchPanel>(*l.ExPanel_SearchItem, std::move(sw));
}

std::unique_ptr<launching::LaunchActions> MakeLaunchActions(const chrome::MainLayout& l, launching::Launcher& launcher,
                                                            Settings& settings, pages::ItemView& view,
                                                            chrome::Tray& tray) {
    launching::LaunchActionsWiring lw;
    lw.launcher = &launcher;
    lw.settings = &settings;
    lw.view = &view;
    lw.pathBox = l.Edit_Path;
    lw.argumentLabel = l.Lab_Arg;
    lw.defaultBrowser = [&settings] { return settings.DefaultBrowser(); };
    lw.toggleMainWindow = [&tray] { tray.ToggleWindow(); };
    return std::make_unique<launching::LaunchActions>(std::move(lw));
}

std::unique_ptr<HotKeyRegistry> MakeHotKeys(const rt::IniStore& config, HWND window) {
    auto hotKeys = std::make_unique<HotKeyRegistry>();
    hotKeys->SetWindow(window);
    // A refused hot key simply does not work.
    hotKeys->LoadHotKeys(config);
    return hotKeys;
}

std::unique_ptr<ToolsFeature> MakeTools(ToolsNeeds n) {
    // The log's setting: stored as a click on its box does; withdrawn while
    // the log cannot be written.
    ToolsWiring w;
    Settings& settings = n.settings;
    w.logEnabled = [&settings] { return settings.On(Flag::WriteLog); };
    w.setLogEnabled = [&settings](bool on) { settings.Set(Flag::WriteLog, on); };
    w.setLogBoxEnabled = [&settings](bool e) { settings.SetAvailable(Flag::WriteLog, e); };
    w.withdrawLogForThisRun = [&keeper = n.keeper] { keeper.WithdrawForThisRun(Flag::WriteLog); };
    w.recycleBinEnabled = [&settings] { return settings.On(Flag::EnableRecycleBin); };
    w.balloon = [&tray = n.tray](const std::wstring& title, const std::wstring& text, bool warning) {
        tray.Balloon(title, text, warning ? ui::BalloonKind::Warning : ui::BalloonKind::Info);
    };
    w.launchTask = [&launch = n.launch](const std::wstring& path, const std::wstring& arguments) {
        // Timed tasks launch with no owner (nullptr) and the normal show state.
        launch.LaunchItem(nullptr, path, arguments, SW_SHOW);
    };
    // The window is made at its first use.
    w.formMade = std::move(n.formMade);
    // The store hands its log and bin pointers to this feature's objects below, so the store must
    // not use them once the tools feature is destroyed.
    auto tools = std::make_unique<ToolsFeature>(n.store, std::move(w));
    // The one re-created list gets its page entry (and its log row).
    tools->Bin().OnListCreated = [&pages = n.pages](unsigned kind, const std::wstring& list) {
        // The icon file and note are empty, so the re-created page starts without either.
        pages.Add(kind, list, L"", L"");
    };
    n.store.SetRunLog(&tools->StoreLog());
    n.store.SetRecycleBin(&tools->Bin());
    return tools;
}

void WireToolsWindow(TForm_Process& form, const MainParts& p) {
    // Both lambdas ask the view at each call, so the tools window sees the list that is current at
    // that moment.
    form.CurrentList = [&p] { return p.view.CurrentList(); };
    form.CurrentRows = [&p] { return p.view.RowsFor(p.view.CurrentList()); };
    form.AttachShowLists(p.config, p.store.FListsIni());
    form.DefaultBrowser = [&p] { return p.settings.DefaultBrowser(); };
    // The plug-in editor's controls are made when it is first opened.
    form.OnShowPluginEditor = [&p] {
        // A null Plug_List marks an editor not yet built; the list is refilled and its change
        // handler runs on every opening.
        if (!p.plugins.Plug_List) p.plugins.BuildEditor(p.tools.Form().Panel_Plug);
        p.plugins.FillPluginList();
        p.plugins.Plug_ListChange();
    };
}

void ShownLists::Add(const std::wstring& list) const {
    // Logged once the file holds it; a failed write is said by the owner.
    if (!config.AddShownList(list)) return;
    RunLog& log = runLog();
    // The log is fetched through runLog at each call rather than held.
    if (log.LogEnabled()) log.WriteRunLog(pages::kLogAddedToShown, pages::ShownListText(list));
}

std::unique_ptr<itemmenu::ItemMenu> MakeItemMenu(ItemMenuNeeds n) {
    itemmenu::Wiring w;
    ui::SkinnedForm& form = n.form;
    pages::ItemView& view = n.view;
    w.owner = &form;
    w.images = n.layout.Icon_16;
    w.view = &view;
    // The handle is read at each call rather than now, so the one current at that moment is used.
    w.ownerWindow = [&form] { return form.Handle(); };
    w.viewItems = n.layout.PM_VIEWITEMS;
    w.runSelected = [&launch = n.launch](int show) { launch.RunSelected(show); };
    w.inform = [&messages = n.messages](const std::wstring& text) { messages.ShowInformation(text); };
    // SetAsList2Click: the current list, once.
    w.setAsShownList = [&view, shown = n.shownLists] {
        const std::wstring& list = view.CurrentList();
        // An empty current list does nothing, and a list already shown is skipped.
        if (!list.empty() && !shown.config.IsShownList(list)) shown.Add(list);
    };
    // The editing entries join when the editing feature is made.
    w.showFileInfo = [&tools = n.tools](const std::vector<std::wstring>& paths) { tools.Form().ShowFilesInfo(paths); };
    w.showTimedTask = [&tools = n.tools](const TCutData& row) { tools.Form().ShowTimedTasks(row); };
    // Asked at each use; an empty result means the shell gave no such folder.
    w.desktopFolder = [] { return ShellFolder(CSIDL_DESKTOPDIRECTORY); };
    w.sendToFolder = [] { return ShellFolder(CSIDL_SENDTO); };
    return std::make_unique<itemmenu::ItemMenu>(std::move(w));
}

std::unique_ptr<ViewOptionsFeature> MakeViewOptions(ui::SkinnedForm& form, const chrome::MainLayout& l,
                                                    ConfigStore& config, pages::ListTabs& tabs) {
    return std::make_unique<ViewOptionsFeature>(
        config, ViewParts{&form, l.StatusBar, l.ExPanel_SearchItem, l.HeaderControl, l.FileList, l.Ribbon, l.PM_View,
                          tabs.Menu()});
}

std::unique_ptr<editing::EditingMenus> MakeEditing(EditingNeeds n) {
    editing::MenuWiring e;
    ui::SkinnedForm& form = n.form;
    e.owner = &form;
    e.ownerWindow = [&form] { return form.Handle(); };
    e.view = &n.view;
    e.pages = n.layout.PageBoxes();
    e.tabs = n.layout.HeaderControl;
    e.removeListTab = [&tabs = n.tabs](const std::wstring& list) { tabs.Remove(list); };
    e.config = &n.shownLists.config;
    e.loadPageIcon = [&pages = n.pages](const std::wstring& file) { return pages.LoadPageIcon(file); };
    e.ask = [&messages = n.messages](const std::wstring& q) { return messages.Ask(q); };
    e.openDialog = &n.openDialog;
    // SetAsList1Click: the page's selected list.
    e.setAsShownList = [&pages = n.pages, shown = n.shownLists] {
        std::wstring name = pages.SelectedList();
        // Unlike the item menu's entry, this one makes no IsShownList check first.
        if (!name.empty()) shown.Add(name);
    };
    e.warnings = &n.warnings;
    auto editing = std::make_unique<editing::EditingMenus>(n.store, std::move(e));
    // The editor logs and recycles through the same log and bin the store was given, so edits and
    // store changes share them.
    editing->Edit().SetRunLog(&n.tools.StoreLog());
    editing->Edit().SetRecycleBin(&n.tools.Bin());
    // The item menu was made before the editing feature, so it receives its editing entries only
    // now.
    n.itemMenu.JoinEditing(*editing);
    editing->BuildPageMenu();
    return editing;
}

std::unique_ptr<PluginFeature> MakePlugins(PluginNeeds n) {
    PluginWiring w;
    pages::ItemView& view = n.view;
    // The application window's handle is read once, when the plug-ins are made.
    w.application = rt::Application::Instance().Handle();
    w.programFolder = rt::ProgramFolder();
    w.config = &n.config;
    w.menu = n.itemMenu.Plugins1;
    w.icons = n.layout.Icon_16;
    w.view = n.layout.FileList;
    w.rowImage = [&view](int row) { return view.RowImage(row); };
    w.category = [&view] { return view.CategoryLabel(); };
    // Returns a pointer to the log fetched through runLog at each call.
    w.log = [runLog = n.runLog]() -> RunLog* { return &runLog(); };
    w.openDialog = &n.openDialog;
    w.messages = &n.messages;
    return std::make_unique<PluginFeature>(std::move(w));
}

std::unique_ptr<ShortcutPrompt> MakePrompt(Settings& settings, ToolsFeature& tools) {
    PromptWiring w;
    w.promptSound = [&settings] { return settings.PromptSound(); };
    w.addBatchRow = [&tools](const std::wstring& name, const KqOaFile::LINK_FILE_INFO& link) {
        tools.Form().AddBatchRow(name, link);
    };
    // FormMade is tested first, so the check does not reach Form() before the window exists.
    w.toolsShowing = [&tools] { return tools.FormMade() && tools.Form().Showing(); };
    w.showBatchAddPanel = [&tools] { tools.Form().ShowBatchAddPanel(); };
    return std::make_unique<ShortcutPrompt>(std::move(w));
}

std::unique_ptr<TForm_Settings> MakeSettingsDialog(const MainParts& p) {
    SettingsDialogParts d;
    d.config = &p.config;
    d.settings = &p.settings;
    d.hotKeys = &p.hotKeys;
    d.floating = &p.floating;
    d.mainWindow = [&p] { return p.form.Handle(); };
    // Appends a space and the text to the current title; for example, Launcher and X give Launcher
    // X, and each call appends again.
    d.extendTitle = [&p](const std::wstring& text) { p.form.SetText(p.form.Text() + L" " + text); };
    d.showHiddenFloating = [&p] { p.keeper.ShowFloatingIfHidden(); };
    return std::make_unique<TForm_Settings>(std::move(d));
}

}  // namespace vr::app
