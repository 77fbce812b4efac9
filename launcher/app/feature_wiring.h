#pragma once
// How the main window's features are made, in the window's order: each
// maker is handed the parts made before it, and nothing made after it. The
// window owns what they return; where two features reach each other both
// ways, the window connects that event once both exist.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "launcher/app/main_parts.h"
#include "launcher/chrome/main_layout.h"

namespace vr {

class StoreWarnings;
class TForm_Process;
namespace search {
class SearchPanel;
}

namespace app {

using WarnFn = std::function<void(std::wstring_view)>;

// The item store Lists.ini in configFolder, in memory from now on; it
// reports through warnings.
std::unique_ptr<ItemStore> MakeStore(const std::wstring& configFolder, Settings& settings, StoreWarnings& warnings);
std::unique_ptr<pages::ItemView> MakeItemView(ItemStore& store, Settings& settings, const chrome::MainLayout& l);
std::unique_ptr<search::SearchPanel> MakeSearchPanel(const chrome::MainLayout& l, pages::ItemView& view, WarnFn warn,
                                                     KqNVCp::TkqMessageBox& messages);
std::unique_ptr<launching::LaunchActions> MakeLaunchActions(const chrome::MainLayout& l, launching::Launcher& launcher,
                                                            Settings& settings, pages::ItemView& view,
                                                            chrome::Tray& tray);
// Registers the stored hot keys with window; a refused one simply does not work.
std::unique_ptr<HotKeyRegistry> MakeHotKeys(const rt::IniStore& config, HWND window);

// The tools window with the run log, the recycle bin and the timed tasks;
// the store writes its log and bin, a list the bin re-creates joins the
// pages. formMade wires the window at its first use.
struct ToolsNeeds {
    ItemStore& store;
    Settings& settings;
    SettingsKeeper& keeper;
    chrome::Tray& tray;
    launching::LaunchActions& launch;
    pages::CategoryPages& pages;
    std::function<void(TForm_Process&)> formMade;
};
std::unique_ptr<ToolsFeature> MakeTools(ToolsNeeds n);

// "设为启动显示": the list joins [ShowList] once; once Config.ini holds it,
// the run log is told.
struct ShownLists {
    ConfigStore& config;
    std::function<RunLog&()> runLog;
    void Add(const std::wstring& list) const;
};

struct ItemMenuNeeds {
    ui::SkinnedForm& form;
    const chrome::MainLayout& layout;
    pages::ItemView& view;
    launching::LaunchActions& launch;
    KqNVCp::TkqMessageBox& messages;
    ToolsFeature& tools;
    ShownLists shownLists;
};
std::unique_ptr<itemmenu::ItemMenu> MakeItemMenu(ItemMenuNeeds n);
std::unique_ptr<ViewOptionsFeature> MakeViewOptions(ui::SkinnedForm& form, const chrome::MainLayout& l,
                                                    ConfigStore& config, pages::ListTabs& tabs);

// The editing entries join the item menu; the page menu is built.
struct EditingNeeds {
    ui::SkinnedForm& form;
    const chrome::MainLayout& layout;
    ItemStore& store;
    pages::ItemView& view;
    pages::CategoryPages& pages;
    pages::ListTabs& tabs;
    itemmenu::ItemMenu& itemMenu;
    ToolsFeature& tools;
    ui::OpenDialog& openDialog;
    KqNVCp::TkqMessageBox& messages;
    StoreWarnings& warnings;
    ShownLists shownLists;
};
std::unique_ptr<editing::EditingMenus> MakeEditing(EditingNeeds n);

struct PluginNeeds {
    const chrome::MainLayout& layout;
    ConfigStore& config;
    pages::ItemView& view;
    itemmenu::ItemMenu& itemMenu;
    ui::OpenDialog& openDialog;
    KqNVCp::TkqMessageBox& messages;
    std::function<RunLog&()> runLog;
};
std::unique_ptr<PluginFeature> MakePlugins(PluginNeeds n);
std::unique_ptr<ShortcutPrompt> MakePrompt(Settings& settings, ToolsFeature& tools);

// Made at their first use, once every part exists.
std::unique_ptr<TForm_Settings> MakeSettingsDialog(const MainParts& p);
// What the tools window asks of the main window, at its first use.
void WireToolsWindow(TForm_Process& form, const MainParts& p);

}  // namespace app
}  // namespace vr
