#pragma once
// How the main window's features are made: each maker hands its feature
// what it needs of the others through the parts, which it reads when the
// feature asks (a part made later is there by then). The window owns what
// they return and records it in its parts.
#include <memory>
#include <string>

#include "launcher/app/main_parts.h"
#include "launcher/chrome/main_layout.h"

namespace vr {

class StoreWarnings;
class HotKeyRegistry;
namespace search {
class SearchPanel;
}

namespace app {

// The item store Lists.ini in configFolder, in memory from now on; a file
// another program holds is said once, and once it reads the pages show it.
std::unique_ptr<ItemStore> MakeStore(const MainParts& p, const std::wstring& configFolder, StoreWarnings& warnings);
std::unique_ptr<pages::ItemView> MakeItemView(const MainParts& p, const chrome::MainLayout& l);
std::unique_ptr<pages::CategoryPages> MakePages(const MainParts& p, const chrome::MainLayout& l);
std::unique_ptr<pages::ListTabs> MakeTabs(const MainParts& p, const chrome::MainLayout& l);
std::unique_ptr<search::SearchPanel> MakeSearchPanel(const MainParts& p, const chrome::MainLayout& l);
std::unique_ptr<launching::LaunchActions> MakeLaunchActions(const MainParts& p, const chrome::MainLayout& l);
std::unique_ptr<itemmenu::ItemMenu> MakeItemMenu(const MainParts& p, const chrome::MainLayout& l);
std::unique_ptr<ViewOptionsFeature> MakeViewOptions(const MainParts& p, const chrome::MainLayout& l);
// The tools window with the run log, the recycle bin and the timed tasks;
// the store writes its log and bin.
std::unique_ptr<ToolsFeature> MakeTools(const MainParts& p);
// The editing entries join the item menu; the page menu is built.
std::unique_ptr<editing::EditingMenus> MakeEditing(const MainParts& p, const chrome::MainLayout& l,
                                                   StoreWarnings& warnings);
std::unique_ptr<PluginFeature> MakePlugins(const MainParts& p, const chrome::MainLayout& l);
std::unique_ptr<ShortcutPrompt> MakePrompt(const MainParts& p);
// Registers the stored hot keys with window; a refused one simply does not work.
std::unique_ptr<HotKeyRegistry> MakeHotKeys(const MainParts& p, HWND window);
std::unique_ptr<TForm_Settings> MakeSettingsDialog(const MainParts& p);

}  // namespace app
}  // namespace vr
