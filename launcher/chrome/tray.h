#pragma once
// The tray icon and its menu, made from the command table, and the main
// window's hiding to the tray and showing from it. The menu's first entry
// says what a click on it does ("隐藏" while the window shows, "显示" while
// it is hidden); a double-click on the icon does the same.
#include <functional>
#include <string>

#include "launcher/chrome/commands.h"
#include "ui/control.h"
#include "ui/image_list.h"
#include "ui/menu.h"
#include "ui/tray.h"

namespace vr::chrome {

class Tray {
public:
    // Makes the icon and its menu, owned by the window; each entry runs its
    // command of the table. `dblClick` is what a double-click on the icon
    // runs (the window defers it while it starts). The icon shows at
    // ShowIcon: handing it to the shell takes tens of milliseconds, which the
    // window's start does not wait for.
    Tray(ui::Form& window, ui::ImageList* images, const CommandTable& table, std::function<void()> dblClick);
    Tray(const Tray&) = delete;
    Tray& operator=(const Tray&) = delete;

    ui::TrayIcon& Icon() { return *icon_; }
    ui::PopupMenu& Menu() { return *menu_; }
    // The menu's entry that runs this command; null when none does.
    ui::MenuItem* EntryOf(UINT id) const;

    // Whether the window shows, as the tray knows it.
    bool WindowShown() const { return shown_; }
    // The first showing made the window visible.
    void SetWindowShown() { shown_ = true; }
    // Hides a shown window, shows (restored, in front) a hidden one.
    void ToggleWindow();
    // Pops up the menu at a screen point.
    void Popup(int x, int y);
    // While held, a right click on the icon opens no menu.
    void HoldMenu(bool hold);
    // Puts the icon in the notification area (not once it was taken away).
    void ShowIcon();
    // A balloon beside the icon; an icon not shown yet shows first.
    void Balloon(const std::wstring& title, const std::wstring& text, ui::BalloonKind kind);
    // Takes the icon away (the exit).
    void Remove();

private:
    void ShowToggleEntry(bool windowShown);

    ui::Form& window_;
    ui::TrayIcon* icon_ = nullptr;
    ui::PopupMenu* menu_ = nullptr;
    bool shown_ = false;
    bool removed_ = false;
};

}  // namespace vr::chrome
