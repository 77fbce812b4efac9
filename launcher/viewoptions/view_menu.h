#pragma once
// The view options on the main window's parts: the view menu PM_View, the
// ribbon's roll-up and view-menu buttons, the saved view applied at the
// first showing, and the tab bar's menu. The rules are ViewOptions'; this
// puts them on the controls and keeps the menu's checks equal to them.
#include <functional>

#include "launcher/settings/config_store.h"
#include "launcher/viewoptions/view_options.h"
#include "ui/extras.h"
#include "ui/list_view.h"
#include "ui/menu.h"
#include "ui/ribbon.h"
#include "ui/skinned.h"

namespace vr {

// The parts the view options act on; none is owned.
struct ViewParts {
    ui::SkinnedForm* form = nullptr;    // quick buttons 0 (tray) and 1 (roll-up)
    ui::Control* statusBar = nullptr;
    ui::Control* searchPanel = nullptr;
    ui::HeaderTabs* headerControl = nullptr;
    ui::ListView* fileList = nullptr;
    ui::Ribbon* ribbon = nullptr;
    ui::PopupMenu* menu = nullptr;      // PM_View, filled here
    ui::PopupMenu* tabMenu = nullptr;   // PM_HeaderControl
};

class ViewOptionsFeature {
public:
    // A click's keys reach Config.ini through its owner; a click the file
    // refuses changes nothing on the window.
    ViewOptionsFeature(ConfigStore& config, ViewParts parts);

    // The first showing: every key read with its default, the menu checked
    // to match, the parts shown, styled and arranged accordingly.
    void ApplyStored();
    // Pm_ViewMenuEvent: a click on the entry of `tag`.
    void MenuClick(int tag);
    // The system image list of that size (0 large, 1 small) becomes the item
    // view's normal or small image list; the size is kept.
    void SetViewImageList(int size);
    // Ribbon button 0: rolls the ribbon up or down by the roll-up amount.
    void RibbonButtons0Click();
    // Ribbon button 1: the view menu at the main window's top-right corner.
    void RibbonButtons1Click();

    // How far the ribbon rolls up: set once its first group has its height.
    void SetRibbonRollUpAmount(int amount) { rollUpAmount_ = amount; }
    int RibbonRollUpAmount() const { return rollUpAmount_; }

    ui::MenuItem* EntryOf(int tag) const;
    const view::ViewOptions& Options() const { return options_; }
    // The side-button images of the ribbon's roll-up button.
    static constexpr int kRollUpButton = 0;

private:
    void BuildMenu();
    void SyncChecks();
    void ShowPart(int tag, bool visible);
    void SetStyle(view::Style style);

    ConfigStore& config_;
    ViewParts parts_;
    view::ViewOptions options_;
    ui::MenuItem* entries_[11] = {};
    int rollUpAmount_ = 0;
};

}  // namespace vr
