#pragma once
// The parts of the main window as the pieces of app/ reach them: the
// window's own controls and the features it owns. The window fills this
// while it builds them (a part still null is not made yet) and hands a
// reference to the lifecycle and the command actions. Nothing here is owned.
#include <functional>
#include <string>
#include <string_view>

#include "runtime/ini_store.h"

namespace ui {
class SkinnedForm;
class Ribbon;
class OpenDialog;
class PopupMenu;
class Edit;
}  // namespace ui
namespace KqNVCp {
class TkqMessageBox;
}

namespace vr {

class ConfigStore;
class ItemStore;
class RunLog;
class Settings;
class SettingsKeeper;
class HotKeyRegistry;
class ToolsFeature;
class PluginFeature;
class ViewOptionsFeature;
class FloatingClient;
class Companions;
class ShortcutPrompt;
class CommandQueue;
class TForm_Settings;
namespace launching {
class Launcher;
class LaunchActions;
}  // namespace launching
namespace pages {
class ItemView;
class CategoryPages;
class ListTabs;
}  // namespace pages
namespace editing {
class EditingMenus;
}
namespace chrome {
class Tray;
}
namespace itemmenu {
class ItemMenu;
}

struct MainParts {
    ui::SkinnedForm* form = nullptr;
    // Config.ini's owner: every change of the file goes through it.
    ConfigStore* config = nullptr;
    Settings* settings = nullptr;
    // The warning box owned by the application window.
    std::function<void(std::wstring_view)> warn;
    // The settings dialog, made when first asked for.
    std::function<TForm_Settings&()> settingsDialog;

    ui::Ribbon* ribbon = nullptr;
    ui::OpenDialog* openDialog = nullptr;
    KqNVCp::TkqMessageBox* messages = nullptr;
    ui::PopupMenu* categoryMenu = nullptr;  // PM_VIEWITEMS
    ui::Edit* watchEdit = nullptr;          // the hidden edit the desktop watcher writes

    CommandQueue* commandQueue = nullptr;
    chrome::Tray* tray = nullptr;
    ItemStore* store = nullptr;
    pages::ItemView* view = nullptr;
    pages::CategoryPages* pages = nullptr;
    pages::ListTabs* tabs = nullptr;
    ToolsFeature* tools = nullptr;
    editing::EditingMenus* editing = nullptr;
    PluginFeature* plugins = nullptr;
    itemmenu::ItemMenu* itemMenu = nullptr;
    ViewOptionsFeature* viewOptions = nullptr;
    SettingsKeeper* keeper = nullptr;
    HotKeyRegistry* hotKeys = nullptr;
    FloatingClient* floating = nullptr;
    Companions* companions = nullptr;
    launching::Launcher* launcher = nullptr;
    launching::LaunchActions* launch = nullptr;
    ShortcutPrompt* prompt = nullptr;
    RunLog* runLog = nullptr;  // where launching and the pages write
};

}  // namespace vr
