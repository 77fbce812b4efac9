#pragma once
// The plug-ins as one feature the main window owns: the host (created on
// first need), the entries under the item menu's "插件", loading the enabled
// plug-ins at start, running a plug-in on the selected rows, and the
// plug-in editor panel of the tools window. The main window hands in what
// it reaches (wiring); the rules live here.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "kq_findfile.h"
#include "kq_nvcp.h"
#include "kq_stdctrls.h"
#include "launcher/plugins/plugin_host.h"
#include "launcher/settings/config_store.h"
#include "launcher/store/item_store.h"
#include "runtime/ini_store.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/image_list.h"
#include "ui/list_view.h"
#include "ui/menu.h"

namespace vr {

// Config.ini: section Plugins (key = library file name, value = its name)
// and the address of "获取更多插件".
inline constexpr wchar_t kPluginsSection[] = L"Plugins";
inline constexpr wchar_t kPluginsPageKey[] = L"PluginsPage";  // in [Settings]
std::wstring DefaultPluginsPage();

struct PluginWiring {
    HWND application = nullptr;       // handed to CreateVrPlug
    std::wstring programFolder;       // the launcher's folder, with trailing backslash
    ConfigStore* config = nullptr;    // Config.ini's owner
    ui::MenuItem* menu = nullptr;     // "插件" of the item menu
    ui::ImageList* icons = nullptr;   // Icon_16
    ui::ListView* view = nullptr;     // the item view
    std::function<int(int row)> rowImage;       // the row's system image index
    std::function<std::wstring()> category;     // the text of LAB_Itemsname
    std::function<RunLog*()> log;               // the run log, when there is one
    ui::OpenDialog* openDialog = nullptr;       // the main window's file dialog
    KqNVCp::TkqMessageBox* messages = nullptr;  // warnings and the question
};

class PluginFeature {
public:
    explicit PluginFeature(PluginWiring wiring);
    ~PluginFeature();
    PluginFeature(const PluginFeature&) = delete;
    PluginFeature& operator=(const PluginFeature&) = delete;

    // The folder plug-ins live in: "Plugins\" beside the program.
    std::wstring PluginFolder() const { return w_.programFolder + L"Plugins\\"; }
    TPlugin* Host() { return FPluginHost.get(); }
    // The host index of the plug-in a menu entry runs; -1 for no entry of ours.
    int PluginIndexOf(const ui::MenuItem& entry) const;

    // ---- start and exit ----
    // Searches the plug-in folder with its subfolders for ".dll" files and
    // loads each whose file name has a value in section Plugins.
    void LoadPlugins();
    void kqFindfileFileMatch(const KqOaFile::TFileInfo& info);
    // Frees the host: DestroyPlug of each, the last loaded first.
    void FreeHost();

    // ---- running ----
    void PlugEvent(ui::MenuItem& entry);
    // False when the run ended the plug-in (a fault: reported and unloaded).
    bool RunPluginOnRow(ui::MenuItem& entry, int row);
    int AddPluginIcon(HICON icon);

    // ---- the editor panel (built into the tools window's Panel_Plug) ----
    void BuildEditor(ui::Panel* panel);
    void FillPluginList();
    void Plug_ListChange();
    void Button_AddPlugClick();
    void Button_DeletePlugClick();
    void Button_ClearPlugClick();

    ui::ComboBox* Plug_List = nullptr;
    ui::Memo* PlugAbout_Memo = nullptr;
    ui::Label* Lab_PlugCount = nullptr;
    ui::GroupBox* Group_Plug = nullptr;
    ui::Button* Button_AddPlug = nullptr;
    ui::Button* Button_DeletePlug = nullptr;
    ui::Button* Button_ClearPlug = nullptr;
    TkqLabelLink* Link_MorePlugins = nullptr;

private:
    TPlugin& EnsureHost();
    ui::MenuItem* AddMenuEntry(const std::wstring& name, int index, HICON icon);
    void RenumberEntries();
    void ShowCount();
    void Warn(const std::wstring& text);
    void UnloadFaulted(ui::MenuItem& entry, const rt::CallResult& fault);

    PluginWiring w_;
    std::unique_ptr<TPlugin> FPluginHost;
    // Entry -> host index; renumbered with the menu when a plug-in goes.
    std::unordered_map<const ui::MenuItem*, int> entryIndex_;
};

}  // namespace vr
