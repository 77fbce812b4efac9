/*
 * Connects menu entries to the window system through a process-wide map from command identifier to
 * entry. Each MenuItem takes a fresh identifier when built and leaves the map when destroyed.
 * WM_COMMAND on the hidden host window, and DispatchMenuCommand, look the entry up and call Click.
 * A change to any entry climbs to the root's Menu and marks it dirty, and Handle then rebuilds the
 * whole HMENU tree from the visible entries. MainMenu rebuilds at once and reattaches the bar to
 * its form, while PopupMenu builds when shown; entry pictures are owner-drawn by HandleMenuImage.
 */
#include "ui/menu.h"

#include <algorithm>
#include <map>

#include "runtime/application.h"
#include "ui/image_list.h"
#include "ui/skinned.h"

namespace ui {

bool HandleMenuImage(UINT msg, LPARAM lp);

namespace {
std::map<UINT, MenuItem*>& Commands() {
    static std::map<UINT, MenuItem*> m;
    return m;
}
UINT g_nextCommand = 1000;
HWND g_host = nullptr;

// Counting starts at 1001. Past 0xEFFF it restarts at 1000, and any identifier still in the map is
// skipped.
UINT NewCommand() {
    // Never reuse a live identifier, even after wrapping.
    do {
        if (++g_nextCommand > 0xEFFF) g_nextCommand = 1000;
    } while (Commands().count(g_nextCommand));
    return g_nextCommand;
}

LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return rt::Guarded<LRESULT>(0, [&]() -> LRESULT {
        if (HandleMenuImage(m, l)) return TRUE;
        // Only a menu command (lParam 0, code 0) whose identifier is registered runs an entry.
        // Everything else goes to DefWindowProcW.
        if (m == WM_COMMAND && l == 0 && HIWORD(w) == 0) {
            if (MenuItem* item = MenuItem::FromCommand(LOWORD(w))) {
                item->Click();
                return 0;
            }
        }
        return DefWindowProcW(h, m, w, l);
    });
}
}  // namespace

// An entry's picture is drawn by us (HBMMENU_CALLBACK) from its image list,
// with its transparency: a bitmap handed to the menu is drawn by some
// systems without its alpha, as a black square.
constexpr int kMenuImageGap = 4;  // pixels at 96 DPI

bool HandleMenuImage(UINT msg, LPARAM lp) {
    if (msg == WM_MEASUREITEM) {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        if (!m || m->CtlType != ODT_MENU) return false;
        MenuItem* item = MenuItem::FromCommand(m->itemID);
        Menu* menu = item ? item->OwnerMenu() : nullptr;
        if (!menu || !menu->Images) return false;
        // The picture's room includes a gap before the entry's text.
        m->itemWidth = static_cast<UINT>(menu->Images->Size() + Scale(kMenuImageGap));
        m->itemHeight = static_cast<UINT>(menu->Images->Size());
        return true;
    }
    if (msg == WM_DRAWITEM) {
        auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        if (!d || d->CtlType != ODT_MENU) return false;
        MenuItem* item = MenuItem::FromCommand(d->itemID);
        Menu* menu = item ? item->OwnerMenu() : nullptr;
        if (!menu || !menu->Images) return false;
        const int size = menu->Images->Size();
        const RECT& r = d->rcItem;
        // The picture is centred in the width left after the gap, clamped to the left edge when
        // too narrow, and centred vertically. For example, a width of 30 with gap 4 and size 16
        // gives an offset of 5. It is drawn enabled unless the entry is disabled or grayed.
        menu->Images->Draw(d->hDC, item->ImageIndex(), r.left + std::max(0L, (r.right - r.left - Scale(kMenuImageGap) - size) / 2),
                           r.top + (r.bottom - r.top - size) / 2, !(d->itemState & (ODS_DISABLED | ODS_GRAYED)));
        return true;
    }
    return false;
}

bool DispatchMenuCommand(UINT id) {
    MenuItem* item = MenuItem::FromCommand(id);
    if (!item) return false;
    item->Click();
    return true;
}

void InitMenus() {
    // The class and hidden window are made once; later calls return at once.
    if (g_host) return;
    WNDCLASSW wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VantorelMenuHost";
    RegisterClassW(&wc);
    g_host = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
}

HWND MenuHost() {
    InitUi();
    return g_host;
}

// ---------------------------------------------------------------- MenuItem

MenuItem::MenuItem(MenuItem* parent, const std::wstring& caption)
    : Component(parent), parent_(parent), caption_(caption), command_(NewCommand()) {
    // Registered before joining the parent, so FromCommand finds the entry at once.
    Commands()[command_] = this;
    if (parent_) {
        parent_->items_.push_back(this);
        parent_->Changed();
    }
}

MenuItem::~MenuItem() {
    // Children go first; each one takes itself out of items_ and the map in its own destructor.
    DestroyComponents();
    Commands().erase(command_);
    if (parent_) {
        auto& v = parent_->items_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        parent_->Changed();
    }
}

// Only a root holds menu_. An entry detached by Remove therefore gets null here, and its changes
// mark no menu.
Menu* MenuItem::OwnerMenu() const {
    const MenuItem* m = this;
    while (m->parent_) m = m->parent_;
    return m->menu_;
}

void MenuItem::Changed() {
    if (Menu* m = OwnerMenu()) m->Changed();
}

MenuItem* MenuItem::FromCommand(UINT command) {
    auto it = Commands().find(command);
    return it == Commands().end() ? nullptr : it->second;
}

void MenuItem::SetCaption(const std::wstring& c) {
    caption_ = c;
    Changed();
}

void MenuItem::SetChecked(bool v) {
    checked_ = v;
    // Only siblings that are radio entries with the same GroupIndex are unchecked. Their flags are
    // set directly, so the single Changed below covers all of them.
    if (v && RadioItem && parent_) {
        for (MenuItem* s : parent_->items_)
            if (s != this && s->RadioItem && s->GroupIndex == GroupIndex) s->checked_ = false;
    }
    Changed();
}

void MenuItem::SetEnabled(bool v) {
    enabled_ = v;
    Changed();
}

void MenuItem::SetVisible(bool v) {
    visible_ = v;
    Changed();
}

void MenuItem::SetImageIndex(int i) {
    image_ = i;
    Changed();
}

void MenuItem::SetDefault(bool v) {
    default_ = v;
    Changed();
}

int MenuItem::IndexOf(const MenuItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

MenuItem* MenuItem::Add(const std::wstring& caption) { return new MenuItem(this, caption); }

MenuItem* MenuItem::Insert(int index, const std::wstring& caption) {
    auto* item = new MenuItem(this, caption);
    // The entry is appended, then moved from the last slot to the index clamped to [0, Count-1].
    // For example, with 3 entries, Insert(10) stays at 3 and Insert(-2) goes to 0.
    Move(Count() - 1, std::clamp(index, 0, Count() - 1));
    return item;
}

void MenuItem::Move(int from, int to) {
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
    MenuItem* item = items_[from];
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, item);
    Changed();
}

void MenuItem::Remove(MenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    item->parent_ = nullptr;
    // Still owned (freed with this entry); no longer shown.
    Changed();
}

void MenuItem::Delete(int index) {
    // delete runs the destructor, which removes the entry from items_. Clear's loop ends for the
    // same reason.
    if (index >= 0 && index < Count()) delete items_[index];
}

void MenuItem::Clear() {
    while (!items_.empty()) delete items_.back();
}

void MenuItem::Click() {
    // A disabled entry ignores Click, even when called from code. A radio entry always becomes
    // checked; any other entry flips.
    if (!enabled_) return;
    if (AutoCheck) SetChecked(RadioItem ? true : !checked_);
    if (OnClick) OnClick(*this);
}

// ---------------------------------------------------------------- Menu

Menu::Menu(Component* owner) : Component(owner) {
    InitUi();
    root_ = new MenuItem(nullptr, L"");
    root_->menu_ = this;
}

Menu::~Menu() {
    // Cleared first, so the children's Changed calls during deletion find no menu to mark.
    root_->menu_ = nullptr;
    delete root_;
    if (handle_) DestroyMenu(handle_);
}

void Menu::Build(HMENU menu, MenuItem& parent) {
    UINT pos = 0;
    for (MenuItem* item : parent.items_) {
        // Hidden entries are skipped, and pos counts only the inserted ones.
        if (!item->visible_) continue;
        MENUITEMINFOW mi{};
        mi.cbSize = sizeof(mi);
        if (item->IsSeparator()) {
            mi.fMask = MIIM_FTYPE;
            mi.fType = MFT_SEPARATOR;
        } else {
            mi.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_FTYPE;
            mi.fType = item->RadioItem ? MFT_RADIOCHECK : MFT_STRING;
            mi.wID = item->command_;
            mi.dwTypeData = const_cast<wchar_t*>(item->caption_.c_str());
            mi.fState = (item->checked_ ? MFS_CHECKED : 0) | (item->enabled_ ? 0 : MFS_DISABLED) |
                        (item->default_ ? MFS_DEFAULT : 0);
            if (!item->items_.empty()) {
                HMENU sub = CreatePopupMenu();
                Build(sub, *item);
                mi.fMask |= MIIM_SUBMENU;
                mi.hSubMenu = sub;
            }
            // A picture is used only for an index inside the list and only while unchecked, so the
            // check mark takes its place.
            if (Images && item->image_ >= 0 && item->image_ < Images->Count() && !item->checked_) {
                mi.fMask |= MIIM_BITMAP;
                mi.hbmpItem = HBMMENU_CALLBACK;  // HandleMenuImage draws it
            }
        }
        InsertMenuItemW(menu, pos++, TRUE, &mi);
    }
}

HMENU Menu::Handle() {
    if (dirty_ || !handle_) {
        HMENU old = handle_;
        handle_ = IsBar() ? CreateMenu() : CreatePopupMenu();
        Build(handle_, *root_);
        dirty_ = false;
        // An old popup handle goes at once. A bar's old handle is kept until MainMenu::Changed has
        // put the new one on the form.
        if (old && !IsBar()) DestroyMenu(old);
        if (old && IsBar()) retired_ = old;  // still on the window until SetMenu
    }
    return handle_;
}

PopupMenu::PopupMenu(Component* owner) : Menu(owner) {}

void PopupMenu::Popup(int x, int y) {
    if (OnPopup) OnPopup(*this);
    HMENU m = Handle();
    HWND host = MenuHost();
    // Focus changes the window system still holds (a window shown and closed
    // just before) are taken in first: inside the menu's loop, the owner's
    // late loss of focus would close the menu at once.
    MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    // The menu belongs to the active window of this thread, which stays
    // active (a drop-down such as the application menu closes when it loses
    // activation). Without one (the tray icon's menu), our own window takes
    // the foreground, which the menu needs to close when clicked away.
    HWND owner = GetActiveWindow();
    if (!owner || !IsWindowVisible(owner) || GetForegroundWindow() != owner) {
        owner = host;
        SetForegroundWindow(host);
    }
    // TPM_RETURNCMD returns the chosen identifier, or 0 when dismissed, instead of sending a
    // command to the owner.
    UINT cmd = TrackPopupMenu(m, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, x, y, 0, owner, nullptr);
    // Posting a harmless message to the owner after the menu closes is the platform's known step
    // for menus shown from a window forced to the foreground.
    PostMessageW(owner, WM_NULL, 0, 0);
    // The command runs only after the menu has closed.
    if (cmd) DispatchMenuCommand(cmd);
}

MainMenu::MainMenu(Form* form) : Menu(form), form_(form) {
    form->Menu = this;
    Changed();
}

void MainMenu::Changed() {
    dirty_ = true;
    // Without a form window, only dirty_ is set; otherwise the bar is rebuilt and attached at
    // once.
    if (form_ && form_->Handle()) {
        SetMenu(form_->Handle(), Handle());
        DrawMenuBar(form_->Handle());
        if (retired_) DestroyMenu(retired_);
        retired_ = nullptr;
    }
}

MainMenu::~MainMenu() {
    // The bar is taken off the window before Menu's destructor destroys its handle.
    if (form_ && form_->Handle()) SetMenu(form_->Handle(), nullptr);
    if (form_ && form_->Menu == this) form_->Menu = nullptr;
}

}  // namespace ui
