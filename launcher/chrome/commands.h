#pragma once
// The launcher's commands in one table: for each its fixed id, image, hint,
// action and enabling. The ribbon's buttons, its two side buttons, the tray
// menu's entries and the editing entries of the item and page menus all run
// through it; a WM_COMMAND carrying one of the ids (also posted by another
// process) is one look-up here.
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/ribbon.h"

namespace vr {

// Fixed command ids of the ribbon buttons: WM_COMMAND with the id in wParam
// (lParam 0) sent to the main window runs the button's command, also from
// another process. The order is the ribbon's; ids never change.
enum RibbonCommand : UINT {
    kCmdNewItems = 0xF101,
    kCmdAddAppItem,
    kCmdAddWebItem,
    kCmdAddDirItem,
    kCmdFindAppItem,
    kCmdWindowSet,
    kCmdFB,
    kCmdSkins,
    kCmdRec,
    kCmdLogs,
    kCmdSelectItems,
    kCmdINIBACK,
    kCmdView,
    kCmdTimerTask,
    kCmdShowEditPlug,
    kCmdHome,
    kCmdBreak,
    kCmdAbout,
    kCmdDemo,
    kCmdChm,
    kCmdLast = kCmdChm,
};
// The ribbon's two side buttons by fixed ids in the same way: roll-up and
// the view menu.
enum RibbonSideCommand : UINT { kCmdRibbonRollUp = 0xF180, kCmdViewMenu = 0xF181 };
// The tray menu's own entries: hide or show the window, and the exit.
enum TrayCommand : UINT { kCmdHideOrShow = 0xF190, kCmdExit = 0xF191 };

namespace chrome {

struct Command {
    UINT id = 0;
    int image = -1;     // in the skin's image lists; -1: none
    std::wstring hint;  // the ribbon button's hint; empty for entries of menus
    std::function<void()> action;
    std::function<bool()> enabled;  // empty: always enabled
};

class CommandTable {
public:
    // Every command of the launcher with its id, image and hint, and no
    // action yet: the window binds them (Bind) when the parts exist.
    CommandTable();
    CommandTable(const CommandTable&) = delete;
    CommandTable& operator=(const CommandTable&) = delete;

    // Gives a known command its action and enabling; an unknown id is a
    // programming fault and throws.
    void Bind(UINT id, std::function<void()> action, std::function<bool()> enabled = {});

    const Command* Find(UINT id) const;
    bool Enabled(UINT id) const;
    // Runs a known, bound and enabled command. True when the id is the
    // table's (the caller has nothing more to do with it).
    bool Run(UINT id) const;
    // WM_COMMAND with lParam 0 and notification 0 (a menu choice, or a
    // message from another program): true when the id is the table's.
    bool Dispatch(WPARAM wp, LPARAM lp) const;
    // Whether Dispatch takes this WM_COMMAND (without running it).
    bool Takes(WPARAM wp, LPARAM lp) const;

    std::vector<UINT> Ids() const;

private:
    std::map<UINT, Command> commands_;
};

// The ribbon's pages and groups in order, by command id.
struct RibbonGroupLayout {
    const wchar_t* caption;
    std::vector<UINT> ids;
};
struct RibbonPageLayout {
    const wchar_t* caption;
    std::vector<RibbonGroupLayout> groups;
};
const std::vector<RibbonPageLayout>& LauncherRibbonLayout();
// The side buttons in their order.
const std::vector<UINT>& LauncherSideButtons();

// Makes the ribbon's pages, groups and buttons from the layout: each button
// carries its command id and image and hint from the table, and a click
// runs the table's command. Then the side buttons in the same way. Only the
// page in view is made at once; the others at their first showing or when
// their buttons are asked for (ui::Ribbon).
void BuildRibbon(ui::Ribbon& ribbon, const CommandTable& table, const std::vector<RibbonPageLayout>& pages,
                 const std::vector<UINT>& sideButtons);

}  // namespace chrome
}  // namespace vr
