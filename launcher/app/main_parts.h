#pragma once
// The parts of the main window as the pieces of app/ reach them (its first
// showing and exit, the commands, the command codes, the dialogs' host):
// the window's own controls and the features it owns. The window makes this
// once every part exists, and only then binds what reaches it; nothing here
// is owned, and nothing here is missing.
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
    ui::SkinnedForm& form;
    // Config.ini's owner: every change of the file goes through it.
    ConfigStore& config;
    Settings& settings;
    // The warning box owned by the application window.
    std::function<void(std::wstring_view)> warn;
    // The settings dialog, made when first asked for.
    std::function<TForm_Settings&()> settingsDialog;
    // Where launching and the pages write now (VrLog.db, or a test's log).
    std::function<RunLog&()> runLog;

    ui::Ribbon& ribbon;
    ui::OpenDialog& openDialog;  // the skin chooser's (each file picker has its own)
    KqNVCp::TkqMessageBox& messages;
    ui::PopupMenu& categoryMenu;  // PM_VIEWITEMS
    ui::Edit& watchEdit;          // the hidden edit the desktop watcher writes

    CommandQueue& commandQueue;
    chrome::Tray& tray;
    ItemStore& store;
    pages::ItemView& view;
    pages::CategoryPages& pages;
    pages::ListTabs& tabs;
    launching::Launcher& launcher;
    launching::LaunchActions& launch;
    HotKeyRegistry& hotKeys;
    SettingsKeeper& keeper;
    ToolsFeature& tools;
    itemmenu::ItemMenu& itemMenu;
    ViewOptionsFeature& viewOptions;
    editing::EditingMenus& editing;
    PluginFeature& plugins;
    ShortcutPrompt& prompt;
    FloatingClient& floating;
    Companions& companions;
};

}  // namespace vr
