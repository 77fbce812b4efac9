/*
 * Holds one entry per launcher command (id, image, hint, action and enabling) in a map filled once
 * by the constructor, and answers WM_COMMAND by looking the id up in it. Actions arrive later
 * through Bind; until then a known id is found but does nothing. BuildRibbon turns a page and
 * group layout into ribbon pages whose buttons, and then the side buttons, call back into the
 * table by id. The table must therefore outlive the ribbon, but BuildRibbon may run before any
 * Bind.
 */
#include "launcher/chrome/commands.h"

#include <stdexcept>

#include "launcher/editing/editing_menus.h"
#include "skin/icon_index.h"

namespace vr::chrome {

namespace {

// One fixed row of the table: the command id, its image index in the skin's lists and the ribbon
// hint, which points at a static literal.
struct Look {
    UINT id;
    int image;
    const wchar_t* hint;
};

// The hints are the ribbon's own texts, odd blanks included.
constexpr Look kLooks[] = {
    {kCmdNewItems, skin::kIconNewList, L"创建一个新的列表."},
    {kCmdAddAppItem, skin::kIconAddApp, L"添加应用启动项目."},
    {kCmdAddWebItem, skin::kIconAddWeb, L"添加网页启动项目."},
    {kCmdAddDirItem, skin::kIconAddDir, L"添加目录启动项目."},
    {kCmdFindAppItem, skin::kIconSuperAdd, L"应用启动项目超级添加."},
    {kCmdWindowSet, skin::kIconSettings, L" 软件的基础设置."},
    {kCmdFB, skin::kIconFloating, L"悬浮窗设置."},
    {kCmdSkins, skin::kIconSkins, L"更换皮肤."},
    {kCmdRec, skin::kIconRecycleBin, L"启动项目回收站."},
    {kCmdLogs, skin::kIconRunLog, L"日志列表."},
    {kCmdSelectItems, skin::kIconShowList, L"启动软件显示的列表编辑."},
    {kCmdINIBACK, skin::kIconBackup, L"备份Vantorel,启动项目配置文件."},
    {kCmdView, skin::kIconCategoryView, L"列举启动项目整个分类."},
    {kCmdTimerTask, skin::kIconTimedTask, L"启动项目定时任务."},
    {kCmdShowEditPlug, skin::kIconPlugins, L"插件编辑."},
    {kCmdHome, skin::kIconHome, L"作者主页."},
    {kCmdBreak, skin::kIconFeedback, L"意见返回."},
    {kCmdAbout, skin::kIconAbout, L"软件关于信息."},
    {kCmdDemo, skin::kIconDemo, L"操作演示视频."},
    {kCmdChm, skin::kIconHelpDoc, L"帮助文档."},
    {kCmdRibbonRollUp, skin::kIconRibbonOpen, L"收起 | 展开"},
    {kCmdViewMenu, skin::kIconWindowView, L"窗口查看."},
    {kCmdHideOrShow, skin::kIconHide, L""},
    {kCmdExit, skin::kIconExit, L""},
};

}  // namespace

CommandTable::CommandTable() {
    // Every row becomes a Command with an empty action and enabling, so Enabled stays false until
    // Bind. Since this is map assignment, a repeated id would keep only its last row.
    for (const Look& l : kLooks) commands_[l.id] = Command{l.id, l.image, l.hint, {}, {}};
    // The editing entries keep their images and captions in their menus.
    for (UINT id = editing::kCmdDelete1; id <= editing::kCmdEditingLast; ++id) commands_[id] = Command{id};
}

// Replaces both parts; an empty enabled makes a bound command always enabled. Only known ids are
// looked up, so Bind never adds entries, and pointers from Find stay valid.
void CommandTable::Bind(UINT id, std::function<void()> action, std::function<bool()> enabled) {
    auto it = commands_.find(id);
    if (it == commands_.end()) throw std::logic_error("unknown command id");
    it->second.action = std::move(action);
    it->second.enabled = std::move(enabled);
}

const Command* CommandTable::Find(UINT id) const {
    auto it = commands_.find(id);
    return it == commands_.end() ? nullptr : &it->second;
}

bool CommandTable::Enabled(UINT id) const {
    const Command* c = Find(id);
    // Unbound is treated as disabled. For example, an action bound with an enabled that returns
    // false gives false, and the action does not run.
    return c && c->action && (!c->enabled || c->enabled());
}

bool CommandTable::Run(UINT id) const {
    const Command* c = Find(id);
    if (!c) return false;
    // A known id returns true even when nothing runs, so the caller counts the message as handled.
    // A fresh table's Dispatch(kCmdAbout, 0) is true and does nothing.
    if (Enabled(id)) {
        // A copy: the action may rebind or run the table again.
        auto action = c->action;
        action();
    }
    return true;
}

bool CommandTable::Takes(WPARAM wp, LPARAM lp) const {
    // lParam 0 rules out a control's window, and a high word of 0 is a menu choice.
    // MAKEWPARAM(kCmdAbout, 1), the accelerator form, gives a high word of 1 and is refused.
    return lp == 0 && HIWORD(wp) == 0 && Find(LOWORD(wp));
}

bool CommandTable::Dispatch(WPARAM wp, LPARAM lp) const {
    if (!Takes(wp, lp)) return false;
    return Run(LOWORD(wp));
}

// Ascending id order, since the map is ordered.
std::vector<UINT> CommandTable::Ids() const {
    std::vector<UINT> ids;
    for (const auto& [id, c] : commands_) ids.push_back(id);
    return ids;
}

const std::vector<RibbonPageLayout>& LauncherRibbonLayout() {
    // Built on the first call and kept. Every id listed here must be in the table, or BuildRibbon
    // throws.
    static const std::vector<RibbonPageLayout> kPages = {
        {L"开始",
         {{L"创建-添加", {kCmdNewItems, kCmdAddAppItem, kCmdAddWebItem, kCmdAddDirItem, kCmdFindAppItem}},
          {L"设置", {kCmdWindowSet, kCmdFB, kCmdSkins}}}},
        {L"工具",
         {{L"......",
           {kCmdRec, kCmdLogs, kCmdSelectItems, kCmdINIBACK, kCmdView, kCmdTimerTask, kCmdShowEditPlug}}}},
        {L"帮助", {{L"信息 ", {kCmdHome, kCmdBreak, kCmdAbout}}, {L"帮助", {kCmdDemo, kCmdChm}}}},
    };
    return kPages;
}

const std::vector<UINT>& LauncherSideButtons() {
    static const std::vector<UINT> kSide = {kCmdRibbonRollUp, kCmdViewMenu};
    return kSide;
}

void BuildRibbon(ui::Ribbon& ribbon, const CommandTable& table, const std::vector<RibbonPageLayout>& pages,
                 const std::vector<UINT>& sideButtons) {
    // The click callbacks keep this pointer, so the table must outlive the ribbon.
    const CommandTable* t = &table;
    // Each group laid out once at the end, not again at every button.
    struct Update {
        ui::Ribbon& r;
        explicit Update(ui::Ribbon& ribbon) : r(ribbon) { r.BeginUpdate(); }
        ~Update() { r.EndUpdate(); }
    };
    {
        Update update(ribbon);
        for (const RibbonPageLayout& p : pages) {
            // As data: a page not in view is made when first shown.
            std::vector<ui::RibbonGroupContent> groups;
            for (const RibbonGroupLayout& g : p.groups) {
                ui::RibbonGroupContent& group = groups.emplace_back();
                group.caption = g.caption;
                for (UINT id : g.ids) {
                    const Command* c = table.Find(id);
                    if (!c) throw std::logic_error("ribbon button without a command");
                    // Captures the id, not the Command, and goes through Run at click time, so a
                    // later Bind or rebinding takes effect.
                    group.buttons.push_back({id, c->image, c->hint, [t, id](ui::Control&) { t->Run(id); }});
                }
            }
            ribbon.AddPage(p.caption, std::move(groups));
        }
    }
    // Added after the update scope has closed, without the batched layout.
    for (UINT id : sideButtons) {
        const Command* c = table.Find(id);
        if (!c) throw std::logic_error("side button without a command");
        // The side button's int argument is ignored; the id alone picks the command.
        ribbon.AddSideButton({c->image, c->hint, [t, id](ui::Ribbon&, int) { t->Run(id); }});
    }
}

}  // namespace vr::chrome
