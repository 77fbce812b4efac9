/*
 * Builds the tray's popup menu from a fixed nested layout and makes the tray icon that opens it.
 * Each command entry is wired to run its id in the command table. An entry is found later by
 * command id in two steps: the id gives the entry's name in the layout, and that name is searched
 * for in the built menu. The tray keeps two flags, whether the window shows and whether the icon
 * was removed. The toggle entry's caption and picture follow the first flag, and once the second
 * is set the icon is not made visible again.
 */
#include "launcher/chrome/tray.h"

#include <vector>

#include "skin/icon_index.h"
#include "skin/icons.h"

namespace vr::chrome {

namespace {

// The tray menu in order: an entry with a command takes its picture from
// the table; a sub-menu has its own.
struct TrayEntry {
    const wchar_t* name;
    const wchar_t* caption;
    // A command entry with id 0 would be treated as a sub-menu and get no click handler.
    UINT id;    // 0: a sub-menu
    // -1 means no picture of its own; command entries ignore this field.
    int image;  // of a sub-menu
    std::vector<TrayEntry> children;
};

const std::vector<TrayEntry>& TrayLayout() {
    // Built once, on first use, and shared by construction and every EntryOf lookup. Names must be
    // unique across the whole tree, because lookups return the first match.
    static const std::vector<TrayEntry> kEntries = {
        {L"HideOrShow1", L"隐藏", kCmdHideOrShow, -1, {}},
        {L"Settings1",
         L"设置...",
         0,
         skin::kIconSettings,
         {{L"WindowSet1", L"基础设置", kCmdWindowSet, -1, {}}, {L"Floading1", L"悬浮窗设置", kCmdFB, -1, {}}}},
        {L"MenuHome1", L"主页...", kCmdHome, -1, {}},
        {L"MenuBreak1", L"意见...", kCmdBreak, -1, {}},
        {L"About1", L"关于...", kCmdAbout, -1, {}},
        {L"Help1",
         L"帮助...",
         0,
         skin::kIconHelpDoc,
         {{L"Demo1", L"演示视频", kCmdDemo, -1, {}}, {L"Chm1", L"帮助文档", kCmdChm, -1, {}}}},
        {L"Exit1", L"退出", kCmdExit, -1, {}},
    };
    return kEntries;
}

void AddEntries(ui::MenuItem& parent, const std::vector<TrayEntry>& entries, const CommandTable& table) {
    for (const TrayEntry& e : entries) {
        ui::MenuItem* m = parent.Add(e.caption);
        m->Name = e.name;
        if (e.id) {
            const Command* c = table.Find(e.id);
            // A command missing from the table, or one with a negative image, keeps the item's
            // default picture; the click is wired all the same.
            if (c && c->image >= 0) m->SetImageIndex(c->image);
            // Only a pointer to the table is captured, so the table must outlive the menu. The id
            // is captured by value.
            const CommandTable* t = &table;
            m->OnClick = [t, id = e.id](ui::MenuItem&) { t->Run(id); };
        } else if (e.image >= 0) {
            m->SetImageIndex(e.image);
        }
        // Recurses for every entry; in this layout only the two sub-menus have children.
        AddEntries(*m, e.children, table);
    }
}

// Depth-first and pre-order: an item is checked before its children, and the first name that
// matches wins.
ui::MenuItem* FindEntry(ui::MenuItem& parent, const std::wstring& name) {
    for (int i = 0; i < parent.Count(); ++i) {
        ui::MenuItem* m = parent.Item(i);
        if (m->Name == name) return m;
        if (ui::MenuItem* found = FindEntry(*m, name)) return found;
    }
    return nullptr;
}

// Walks the layout in the same order as FindEntry; an unknown id gives null.
const wchar_t* NameOf(const std::vector<TrayEntry>& entries, UINT id) {
    for (const TrayEntry& e : entries) {
        if (e.id == id) return e.name;
        if (const wchar_t* n = NameOf(e.children, id)) return n;
    }
    return nullptr;
}

}  // namespace

Tray::Tray(ui::Form& window, ui::ImageList* images, const CommandTable& table, std::function<void()> dblClick)
    : window_(window) {
    // The menu and the icon are created with the window as owner; the tray keeps only raw pointers
    // to them.
    menu_ = new ui::PopupMenu(&window);
    menu_->Images = images;
    AddEntries(menu_->Items(), TrayLayout(), table);

    icon_ = new ui::TrayIcon(&window);
    icon_->Name = L"TrayIcon";
    icon_->SetIcon(skin::LoadTrayIcon(16));
    icon_->SetHint(L"Kq-Vantorel");
    // The icon opens this menu on a right click; HoldMenu swaps it out and back.
    icon_->Menu = menu_;
    // The callback is moved into the handler, and an empty function is skipped.
    icon_->OnDblClick = [dblClick = std::move(dblClick)](ui::TrayIcon&) {
        if (dblClick) dblClick();
    };
}

ui::MenuItem* Tray::EntryOf(UINT id) const {
    const wchar_t* name = NameOf(TrayLayout(), id);
    // The name comes from the layout, so an item whose Name is changed at run time would no longer
    // be found.
    return name ? FindEntry(menu_->Items(), name) : nullptr;
}

void Tray::ToggleWindow() {
    if (shown_) {
        shown_ = false;
        ShowToggleEntry(false);
        window_.Hide();
    } else {
        window_.Show();
        // Show alone leaves a minimized window minimized, so it is restored here before being
        // brought to the front.
        if (IsIconic(window_.Handle())) ShowWindow(window_.Handle(), SW_RESTORE);
        SetForegroundWindow(window_.Handle());
        shown_ = true;
        ShowToggleEntry(true);
    }
}

void Tray::ShowToggleEntry(bool windowShown) {
    if (ui::MenuItem* m = EntryOf(kCmdHideOrShow)) {
        m->SetCaption(windowShown ? L"隐藏" : L"显示");
        m->SetImageIndex(windowShown ? skin::kIconHide : skin::kIconShow);
    }
}

void Tray::Popup(int x, int y) { menu_->Popup(x, y); }

// Holding only detaches the menu; Popup still opens it.
void Tray::HoldMenu(bool hold) { icon_->Menu = hold ? nullptr : menu_; }

void Tray::ShowIcon() {
    // removed_ is never reset, so after Remove this does nothing.
    if (!removed_) icon_->SetVisible(true);
}

void Tray::Balloon(const std::wstring& title, const std::wstring& text, ui::BalloonKind kind) {
    ShowIcon();
    icon_->ShowBalloon(title, text, kind);
}

void Tray::Remove() {
    // The flag is set first, so any later ShowIcon or Balloon keeps the icon hidden.
    removed_ = true;
    icon_->SetVisible(false);
}

}  // namespace vr::chrome
