#pragma once
// The launcher's main window TForm_Vantorel (one instance, Form_Vantorel).
// Other programs find the running launcher by that window class and send it
// the command message. The window owns the two in-memory INI stores from
// its creation to the exit sequence, hosts the settings dialog, and holds
// the ribbon, the application menu with the category pages, the tab bar,
// the item view, the status bar and the tray icon.
//
// The window owns the features and wires their events; their logic lives
// in their own folders. It plays two roles for them, each through a small
// object of its own: the target of the command message (Commands()) and
// where the item store reports (StoreReports()). Config.ini and the settings
// object are read before the window exists (StartConfig); features read the
// settings object (AppSettings()), and the settings dialog, made when first
// shown, edits it.
//
// Handlers whose dialogs and parts come in later work reach stubs named
// after them (Stub_*): each does nothing yet and is replaced by its part.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kq_nvcp.h"
#include "launcher/chrome/commands.h"
#include "launcher/chrome/tray.h"
#include "launcher/app/command_queue.h"
#include "launcher/app/companions.h"
#include "launcher/command_message.h"
#include "launcher/floating/floating_client.h"
#include "launcher/hotkeys/hotkey_registry.h"
#include "launcher/dialogs/dialog_host.h"
#include "launcher/editing/editing_menus.h"
#include "launcher/itemmenu/item_menu.h"
#include "launcher/launching/launch_actions.h"
#include "launcher/launching/launching.h"
#include "launcher/pages/category_pages.h"
#include "launcher/pages/item_view.h"
#include "launcher/pages/list_tabs.h"
#include "launcher/pages/pages.h"
#include "launcher/settings/load_settings.h"
#include "launcher/settings/settings.h"
#include "launcher/settingsdialog/settings_unit.h"
#include "launcher/shortcutprompt/shortcut_prompt.h"
#include "launcher/store/item_store.h"
#include "launcher/plugins/plugin_feature.h"
#include "launcher/search/search_panel.h"
#include "launcher/tools/tools_feature.h"
#include "launcher/viewoptions/view_menu.h"
#include "ui/app_menu.h"
#include "ui/dialogs.h"
#include "ui/extras.h"
#include "ui/image_list.h"
#include "ui/list_view.h"
#include "ui/menu.h"
#include "ui/panels.h"
#include "ui/ribbon.h"
#include "ui/skinned.h"
#include "ui/tray.h"

namespace vr {

// The maker's web pages on the server of runtime/server.h.
std::wstring HomePageUrl();      // the server's root
std::wstring FeedbackPageUrl();  // "/uploads/VR/FWEIBO.htm"
std::wstring DemoPageUrl();      // "//uploads/VR/Demo.html", double slash as stored

// Config\Config.ini in memory and the settings read from it: a base of the
// main window, so both exist before its window does.
struct StartConfig {
    explicit StartConfig(const std::wstring& configFile);
    rt::IniStore configIni_;
    Settings settings_;
};

class TForm_Vantorel : private StartConfig, public ui::SkinnedForm {
public:
    static constexpr wchar_t kCaption[] = L"Kq-Vantorel";
    static constexpr int kClientWidth = 570;
    static constexpr int kClientHeight = 494;

    // FormCreate: opens Config\Lists.ini and Config\Config.ini in
    // configFolder (default: the program's own folder + "Config\") and
    // registers the hot keys. The window stays hidden until Show().
    explicit TForm_Vantorel(std::wstring configFolder = DefaultConfigFolder());
    ~TForm_Vantorel() override;
    static std::wstring DefaultConfigFolder();

    // ---- state ----
    bool WindowShown() const { return tray_->WindowShown(); }
    HWND PathEdit() const { return Edit_Path_ML->Handle(); }
    ItemStore& Store() { return *store_; }
    // The tools window with the run log and the recycle bin.
    ToolsFeature& Tools() { return *tools_; }
    // Renaming, icons, notes, list order, deleting, cut and paste: the
    // editing entries of the item menu and the page menu.
    editing::EditingMenus& Editing() { return *editing_; }
    // The plug-ins: the entries under "插件" and the editor panel.
    PluginFeature& Plugins() { return *plugins_; }
    // The new-shortcut prompt (command code 3).
    ShortcutPrompt& Prompt() { return *prompt_; }
    rt::IniStore& FListsIni() { return store_->FListsIni(); }
    rt::IniStore& FConfigIni() { return configIni_; }
    // The item view with the current list and kind, the list switch and the
    // gone-item check.
    pages::ItemView& View() { return *itemView_; }
    // The category pages and the tab bar: their clicks choose a list in the
    // item view.
    pages::CategoryPages& Pages() { return *pages_; }
    pages::ListTabs& Tabs() { return *tabs_; }
    // The search controls; the hits show in the item view.
    search::SearchPanel& Search() { return *search_; }
    // Click, double-click, the path box and the Runfile hot key.
    launching::LaunchActions& Launch() { return *launch_; }

    // ---- the tray toggle and closing ----
    void ToggleMainWindow() { tray_->ToggleWindow(); }
    void TrayIconDblClick() { ToggleMainWindow(); }
    void FormCloseQuery(bool& canClose);
    // Pops up the tray menu at a screen point (export PopupTrayPM).
    void PopupTrayMenu(int x, int y);

    // ---- first showing and exit ----
    void FormShow();
    // True while the first showing runs; hot keys, tray clicks and command
    // codes that arrive meanwhile wait until it has finished.
    bool FirstShowingRuns() const { return commands_->FirstShowingRuns(); }
    // The exit sequence; ends the process through EndProcess.
    void Exit1Click();
    // How the exit sequence ends the process; tests replace it.
    std::function<void(UINT exitCode)> EndProcess = [](UINT code) { ExitProcess(code); };

    // ---- the roles ----
    // The command message's codes: held while the first showing runs and,
    // for 4 and 5, while a modal window is open.
    CommandQueue& CommandMessages() { return *commands_; }
    StoreWarnings& StoreReports();
    // What the add-item and new-list dialogs ask of the window.
    AddDialogHost& DialogHost();
    Settings& AppSettings() { return settings_; }
    // The settings dialog, made when first asked for.
    TForm_Settings& SettingsDialog();
    bool SettingsDialogMade() const { return settingsDialog_ != nullptr; }

    // ---- command codes ----
    void RunExitSequence() { Exit1Click(); }
    void ShowIfHidden();
    void PromptNewShortcut();
    void ProcessAddListMailbox();
    void RebuildCategoryPages();
    void TurnOffFailedBar();

    // ---- buttons ----
    void Button_NewItemsClick();
    void Button_AddAppItemClick();
    void Button_AddWebItemClick();
    void Button_AddDirItemClick();
    void Button_FindAppItemClick();
    void Button_WindowSetClick();
    void Button_FBClick();
    void Button_SkinsClick();
    void Button_RecClick();
    void Button_LogsClick();
    void Button_SelectItemsClick();
    void Button_INIBACKClick();
    void Button_ViewClick();
    void Button_TimerTaskClick();
    void Button_ShowEditPlugClick();
    void Button_HomeClick();
    void Button_BreakClick();
    void Button_AboutClick();
    void Button_DemoClick();
    void Button_ChmClick();
    // Quick button 1 and the roll-up event.
    void SkinFormQuickButtons0Click();
    void SkinFormChangeRollUpState();

    // ---- shown lists ----
    bool IsShownList(const std::wstring& list) const;
    void SetAsList1Click();
    void SetAsList2Click();
    // The whole-category view for a section name ("Application", ...).
    void ViewItems(const std::wstring& section);

    // ---- the item menu, run records ----
    itemmenu::ItemMenu& ItemMenu() { return *itemMenu_; }
    launching::RunRecords& RunRecords() { return launcher_->Records(); }
    // The floating-window library and its window (FloatingModule,
    // FloatingWindowHandle).
    FloatingClient& Floating() { return floating_; }
    void SaveRunRecords() {
        if (launcher_) launcher_->Records().Save(configIni_);
    }
    // The run log as launching and the pages reach it: VrLog.db of the tools
    // feature, or the one a test gives (nullptr: VrLog.db again).
    RunLog& RunLogSink() { return *runLog_; }
    void SetRunLog(RunLog* log);
    ui::PopupMenu* PM_FileList = nullptr;
    ui::MenuItem* Plugins1 = nullptr;  // "插件": one entry per loaded plug-in
    ui::PopupMenu* PM_ItemsList = nullptr;  // the category pages' menu

    // ---- hot keys, the floating window ----
    HotKeyRegistry& HotKeys() { return *hotKeys_; }
    // The CALLFLOATING hot key calls up the floating window (the Runfile
    // kind is Launch()'s).
    void CallFloatingWindow();
    // The view options (menu PM_View, ribbon roll-up, tab menu).
    ViewOptionsFeature& ViewOptions() { return *view_; }
    void LoadFloatingWindow();

    // The warning box, owned by the application window.
    void ShowWarning(std::wstring_view text);

    // Writes FConfigIni to its file; a failed write is reported.
    bool SaveConfig();

    // ---- components ----
    ui::ImageList* Icon_16 = nullptr;
    ui::ImageList* Icon_32 = nullptr;
    ui::ImageList* Icon_48 = nullptr;
    ui::Ribbon* Ribbon = nullptr;
    ui::AppMenu* AppMenu = nullptr;
    ui::PageListBox* AppPageListBox = nullptr;
    ui::PageListBox* WebPageListBox = nullptr;
    ui::PageListBox* DirPageListBox = nullptr;
    ui::SkinStatusBar* StatusBar = nullptr;
    ui::Label* LAB_Itemsname = nullptr;
    ui::Label* Lab_Listname = nullptr;
    ui::ButtonEdit* Edit_Path = nullptr;
    ui::Label* Lab_Arg = nullptr;
    ui::HeaderTabs* HeaderControl = nullptr;
    ui::Panel* Panel_Main = nullptr;
    ui::ExpandPanel* ExPanel_SearchItem = nullptr;
    ui::ListView* FileList = nullptr;
    ui::Edit* Edit_Path_ML = nullptr;
    ui::PopupMenu* PM_View = nullptr;
    ui::PopupMenu* PM_VIEWITEMS = nullptr;
    ui::Timer* Timer = nullptr;         // 90 s, one shot
    ui::Timer* Timer_Update = nullptr;  // 18 s, one shot
    ui::OpenDialog* OpenDialog = nullptr;
    KqNVCp::TkqMessageBox* kqMessageBox = nullptr;


    // The launcher's commands: ribbon, side buttons, tray menu and the
    // editing entries by their fixed ids.
    const chrome::CommandTable& Commands() const { return commandTable_; }
    // The tray icon with its menu, and the window's hiding and showing.
    chrome::Tray& Tray() { return *tray_; }

    // The ribbon's hint title.
    static constexpr wchar_t kRibbonHintTitle[] = L"分类|列表  选择菜单.";

    // Names of the stubs reached so far, oldest first (for tests and logs).
    const std::vector<std::wstring>& StubCalls() const { return stubCalls_; }

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    class ReportRole;
    class DialogRole;

    // ---- the first showing, step by step ----
    void ApplyStoredSkin();
    void SetRibbonRollUpAmount();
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
    void PushRunRecordsIfOn();
    void TrimWorkingSet();

    // ---- the exit sequence, step by step ----
    void HideTrayIcon();
    void RememberWindowPosition();
    void RememberWindowSize();
    void RememberFloatingPosition();
    void WriteConfigFile();
    void ReleaseTimedTasks();
    void DeleteConfigProgram();
    void UnloadPlugins();
    void KeepCutItems();
    void ReleaseStores();

    void FormCreate();
    void CreateEditing();
    void BuildRibbon();
    void BuildAppMenu();
    void BuildStatusBar();
    void BuildMainPanel();
    void BuildTrayIcon();
    void LoadHotKey();
    void WMHotKey(WPARAM id);
    void WMQueryEndSession();
    void BuildCommandQueue();
    void BindCommands();
    bool ModalOpen() const;
    void OpenWebPage(const std::wstring& url);
    // Starts a program of the current directory; false when it is missing.
    bool StartOwnProgram(const wchar_t* fileName);
    void CreateItemView();
    void CreateItemViewParts();
    void BuildItemMenus();
    void CreatePlugins();
    void CreatePrompt();
    void TimerTimer();
    void Timer_UpdateTimer();
    void Stub(const wchar_t* name);

    std::wstring configFolder_;
    chrome::CommandTable commandTable_;
    std::unique_ptr<CommandQueue> commands_;
    std::unique_ptr<chrome::Tray> tray_;
    std::unique_ptr<ReportRole> reportRole_;
    std::unique_ptr<DialogRole> dialogRole_;
    std::unique_ptr<ItemStore> store_;
    std::unique_ptr<ToolsFeature> tools_;
    std::unique_ptr<editing::EditingMenus> editing_;
    std::unique_ptr<PluginFeature> plugins_;
    std::unique_ptr<ShortcutPrompt> prompt_;  // after tools_: its toasts hand rows to it
    std::vector<std::wstring> stubCalls_;
    bool exiting_ = false;
    RunLog* runLog_ = nullptr;
    Companions companions_;
    std::unique_ptr<launching::Launcher> launcher_;
    std::unique_ptr<pages::ItemView> itemView_;
    std::unique_ptr<pages::CategoryPages> pages_;
    std::unique_ptr<pages::ListTabs> tabs_;
    std::unique_ptr<search::SearchPanel> search_;
    std::unique_ptr<launching::LaunchActions> launch_;
    FloatingClient floating_;
    std::unique_ptr<HotKeyRegistry> hotKeys_;
    // After the owners it reaches.
    std::unique_ptr<SettingsKeeper> keeper_;
    std::unique_ptr<TForm_Settings> settingsDialog_;
    std::unique_ptr<ViewOptionsFeature> view_;
    std::unique_ptr<itemmenu::ItemMenu> itemMenu_;
};

// The one main window; null until it is created.
extern TForm_Vantorel* Form_Vantorel;


}  // namespace vr
