#pragma once
// The launcher's main window TForm_Vantorel (one instance, Form_Vantorel).
// Other programs find the running launcher by that window class and send it
// the command message.
//
// The window is the composition root: it reads Config.ini and the settings
// before its own window exists (StartConfig), lays out its controls through
// chrome/main_layout and makes its parts in one order (app/feature_wiring),
// each handed the parts made before it. Only once every part exists does it
// record them (MainParts) and bind what reaches them: the commands, the
// command codes, the hot keys, the tray's clicks and the start-up timers.
// Until its ready message has come through the message loop, every input
// waits in the command queue and then runs in its order; nothing opens a box
// while the window is made. What happens lives in the parts: the commands in
// chrome/ (the table) and app/command_actions, the tray in chrome/tray, the
// first showing and the exit in app/lifecycle and app/main_steps, the
// command message in app/command_queue, the item view, pages and tabs in
// pages/, the search panel in search/, the launch entry points in
// launching/.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "launcher/app/command_queue.h"
#include "launcher/app/companions.h"
#include "launcher/app/dialog_host.h"
#include "launcher/app/lifecycle.h"
#include "launcher/app/main_parts.h"
#include "launcher/app/main_steps.h"
#include "launcher/chrome/commands.h"
#include "launcher/chrome/main_layout.h"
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
#include "launcher/settings/config_store.h"
#include "launcher/settings/load_settings.h"
#include "launcher/settings/settings.h"
#include "launcher/settingsdialog/settings_unit.h"
#include "launcher/shortcutprompt/shortcut_prompt.h"
#include "launcher/store/item_store.h"
#include "launcher/tools/tools_feature.h"
#include "launcher/viewoptions/view_menu.h"
#include "ui/skinned.h"

namespace KqNVCp {
class TkqMessageBox;
}

namespace vr {

// Config\Config.ini in memory and the settings read from it: a base of the
// main window, so both exist before its window does.
struct StartConfig {
    explicit StartConfig(const std::wstring& configFile);
    ConfigStore config_;
    Settings settings_;
};

class TForm_Vantorel : private StartConfig, public ui::SkinnedForm {
public:
    static constexpr wchar_t kCaption[] = L"Kq-Vantorel";
    // Posted by the window to itself once every part exists: from the
    // message loop on, it is ready.
    static constexpr UINT kReadyMessage = WM_APP + 1;

    // FormCreate: opens Config\Lists.ini and Config\Config.ini in
    // configFolder (default: the program's own folder + "Config\") and
    // registers the hot keys. The window stays hidden until Show().
    explicit TForm_Vantorel(std::wstring configFolder = DefaultConfigFolder());
    ~TForm_Vantorel() override;
    static std::wstring DefaultConfigFolder();

    // Its ready message has come: inputs held since its creation have run
    // (or wait for the first showing's end) and the start-up timers count.
    bool Ready() const { return ready_; }

    // ---- the parts ----
    // Config.ini in memory, to read; it changes through Config().
    const rt::IniStore& FConfigIni() const { return config_.Ini(); }
    ConfigStore& Config() { return config_; }
    Settings& AppSettings() { return settings_; }
    ItemStore& Store() { return *store_; }
    const chrome::CommandTable& Commands() const { return commandTable_; }
    chrome::Tray& Tray() { return *tray_; }
    app::Lifecycle& Lifecycle() { return *lifecycle_; }
    CommandQueue& CommandMessages() { return *commandQueue_; }
    pages::ItemView& View() { return *itemView_; }
    pages::CategoryPages& Pages() { return *pages_; }
    pages::ListTabs& Tabs() { return *tabs_; }
    search::SearchPanel& Search() { return *search_; }
    launching::LaunchActions& Launch() { return *launch_; }
    itemmenu::ItemMenu& ItemMenu() { return *itemMenu_; }
    editing::EditingMenus& Editing() { return *editing_; }
    ToolsFeature& Tools() { return *tools_; }
    PluginFeature& Plugins() { return *plugins_; }
    ShortcutPrompt& Prompt() { return *prompt_; }
    HotKeyRegistry& HotKeys() { return *hotKeys_; }
    ViewOptionsFeature& ViewOptions() { return *view_; }
    FloatingClient& Floating() { return floating_; }
    // What the add-item and new-list dialogs ask of the window.
    AddDialogHost& DialogHost() { return *dialogHost_; }
    // The settings dialog, made when first asked for.
    TForm_Settings& SettingsDialog();
    bool SettingsDialogMade() const { return settingsDialog_ != nullptr; }

    // The hidden edit the desktop watcher writes new shortcuts' paths into.
    HWND PathEdit() const { return layout_.Edit_Path_ML->Handle(); }
    bool WindowShown() const { return tray_->WindowShown(); }
    // The exports HideORShow_Form and PopupTrayPM.
    void ToggleMainWindow() { tray_->ToggleWindow(); }
    void PopupTrayMenu(int x, int y) { tray_->Popup(x, y); }
    // The run log launching and the pages write: VrLog.db of the tools
    // feature, or the one a test gives (nullptr: VrLog.db again).
    void SetRunLog(RunLog* log);

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void MakeParts();
    void AddQuickButtons();
    void BecomeReady();
    void ForgetHeldInputs();

    std::wstring configFolder_;
    // First of all: whatever arrives while the window is made waits here.
    std::unique_ptr<CommandQueue> commandQueue_;
    std::optional<CommandQueue::Hold> constructionHold_;
    chrome::CommandTable commandTable_;
    // The controls, owned by the window as its components.
    chrome::MainLayout layout_;
    KqNVCp::TkqMessageBox* messages_ = nullptr;
    ui::OpenDialog* openDialog_ = nullptr;
    app::WarningBoxSink warnings_;
    Companions companions_;
    FloatingClient floating_;
    RunLog* runLog_ = nullptr;
    // The parts, in the order they are made: each reaches only those above it.
    std::unique_ptr<chrome::Tray> tray_;
    std::unique_ptr<ItemStore> store_;
    std::unique_ptr<pages::ItemView> itemView_;
    std::unique_ptr<pages::CategoryPages> pages_;
    std::unique_ptr<pages::ListTabs> tabs_;
    std::unique_ptr<search::SearchPanel> search_;
    std::unique_ptr<launching::Launcher> launcher_;
    std::unique_ptr<launching::LaunchActions> launch_;
    std::unique_ptr<HotKeyRegistry> hotKeys_;
    std::unique_ptr<SettingsKeeper> keeper_;
    std::unique_ptr<ToolsFeature> tools_;
    std::unique_ptr<itemmenu::ItemMenu> itemMenu_;
    std::unique_ptr<ViewOptionsFeature> view_;
    std::unique_ptr<editing::EditingMenus> editing_;
    std::unique_ptr<PluginFeature> plugins_;
    std::unique_ptr<ShortcutPrompt> prompt_;  // after tools_: its toasts hand rows to it
    // Once every part above exists: what reaches them.
    std::unique_ptr<MainParts> parts_;
    std::unique_ptr<app::MainDialogHost> dialogHost_;
    std::unique_ptr<app::MainSteps> steps_;
    std::unique_ptr<app::Lifecycle> lifecycle_;
    // Made at its first use; it reaches the registry, the floating client
    // and the settings.
    std::unique_ptr<TForm_Settings> settingsDialog_;
    bool built_ = false;
    bool ready_ = false;
};

// The one main window; null until it is created.
extern TForm_Vantorel* Form_Vantorel;

}  // namespace vr
