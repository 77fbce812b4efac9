#pragma once
// The main window's controls and where they sit: top to bottom the ribbon
// (its application menu holds the three category pages), the tab bar and
// the item area (the search panel above the item view); the status bar at
// the bottom. The form owns every control as its component, under the name
// tests and the view options find it by.
#include <array>

#include "launcher/chrome/commands.h"
#include "ui/app_menu.h"
#include "ui/controls.h"
#include "ui/extras.h"
#include "ui/image_list.h"
#include "ui/list_view.h"
#include "ui/menu.h"
#include "ui/panels.h"
#include "ui/ribbon.h"
#include "ui/skinned.h"

namespace vr::pages {
class ItemView;
}

namespace vr::chrome {

struct MainLayout {
    static constexpr int kClientWidth = 570;
    static constexpr int kClientHeight = 494;
    // The ribbon's hint title.
    static constexpr wchar_t kRibbonHintTitle[] = L"分类|列表  选择菜单.";

    // The skin's images in three sizes; the 16-pixel ones are the caption's.
    void BuildImages(ui::SkinnedForm& form);
    // The controls, with the ribbon's buttons from the command table.
    void Build(ui::SkinnedForm& form, const CommandTable& commands);
    // PM_VIEWITEMS: one entry per category, each showing the whole category.
    void BuildCategoryMenu(ui::SkinnedForm& form, pages::ItemView& view);

    ui::ImageList* Icon_16 = nullptr;
    ui::ImageList* Icon_32 = nullptr;
    ui::ImageList* Icon_48 = nullptr;
    ui::Ribbon* Ribbon = nullptr;
    ui::PopupMenu* PM_View = nullptr;
    ui::AppMenu* AppMenu = nullptr;
    ui::PageListBox* AppPageListBox = nullptr;
    ui::PageListBox* WebPageListBox = nullptr;
    ui::PageListBox* DirPageListBox = nullptr;
    ui::HeaderTabs* HeaderControl = nullptr;
    ui::SkinStatusBar* StatusBar = nullptr;
    ui::Label* LAB_Itemsname = nullptr;
    ui::Label* Lab_Listname = nullptr;
    ui::ButtonEdit* Edit_Path = nullptr;
    ui::Label* Lab_Arg = nullptr;
    ui::Panel* Panel_Main = nullptr;
    ui::ExpandPanel* ExPanel_SearchItem = nullptr;
    ui::ListView* FileList = nullptr;
    // Never visible: the desktop watcher writes new shortcuts' paths here.
    ui::Edit* Edit_Path_ML = nullptr;
    ui::PopupMenu* PM_VIEWITEMS = nullptr;

    std::array<ui::PageListBox*, 3> PageBoxes() const { return {AppPageListBox, WebPageListBox, DirPageListBox}; }

private:
    void BuildRibbon(ui::SkinnedForm& form, const CommandTable& commands);
    void BuildAppMenu(ui::SkinnedForm& form);
    void BuildHeader(ui::SkinnedForm& form);
    void BuildStatusBar(ui::SkinnedForm& form);
    void BuildMainPanel(ui::SkinnedForm& form);
};

}  // namespace vr::chrome
