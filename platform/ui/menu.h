#pragma once
// Menus: a tree of entries with captions, images, checks, radio groups,
// enabled state, tag and hint (free for data), changed at run time. Every
// entry has a stable command identifier for its life: WM_COMMAND with that
// identifier (wParam, lParam 0) posted to a form or to MenuHost() runs it.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

class ImageList;
class Menu;

class MenuItem : public Component {
public:
    explicit MenuItem(MenuItem* parent, const std::wstring& caption = L"");
    ~MenuItem() override;

    UINT Command() const { return command_; }
    MenuItem* Parent() const { return parent_; }
    Menu* OwnerMenu() const;

    const std::wstring& Caption() const { return caption_; }
    void SetCaption(const std::wstring& c);  // "-" is a separator
    bool IsSeparator() const { return caption_ == L"-"; }
    bool Checked() const { return checked_; }
    void SetChecked(bool v);  // a radio entry unchecks its group
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    int ImageIndex() const { return image_; }
    void SetImageIndex(int i);
    void SetDefault(bool v);  // shown bold
    bool AutoCheck = false;   // a click flips the check (radio: sets it)
    bool RadioItem = false;   // radio mark; one checked per GroupIndex among siblings
    int GroupIndex = 0;
    std::wstring Hint;        // free text, used as data

    // Children (sub-menu).
    int Count() const { return static_cast<int>(items_.size()); }
    MenuItem* Item(int i) const { return items_.at(i); }
    int IndexOf(const MenuItem* item) const;
    MenuItem* Add(const std::wstring& caption);
    MenuItem* Insert(int index, const std::wstring& caption);
    void Move(int from, int to);
    // Detaches an entry (it stays owned here); Delete frees it.
    void Remove(MenuItem* item);
    void Delete(int index);
    void Clear();

    std::function<void(MenuItem&)> OnClick;
    // Runs the entry as a user's choice does (auto-check, then OnClick).
    void Click();

    static MenuItem* FromCommand(UINT command);

private:
    friend class Menu;
    void Changed();
    MenuItem* parent_ = nullptr;
    Menu* menu_ = nullptr;  // set on a menu's root entry
    std::vector<MenuItem*> items_;
    std::wstring caption_;
    bool checked_ = false, enabled_ = true, visible_ = true, default_ = false;
    int image_ = -1;
    UINT command_ = 0;
};

class Menu : public Component {
public:
    explicit Menu(Component* owner);
    ~Menu() override;
    MenuItem& Items() { return *root_; }
    ImageList* Images = nullptr;
    // Builds (when changed) and returns the menu handle.
    HMENU Handle();

protected:
    friend class MenuItem;
    virtual void Changed() { dirty_ = true; }
    virtual bool IsBar() const { return false; }
    void Build(HMENU menu, MenuItem& parent);
    MenuItem* root_;
    HMENU handle_ = nullptr;
    HMENU retired_ = nullptr;
    bool dirty_ = true;
};

class PopupMenu : public Menu {
public:
    explicit PopupMenu(Component* owner = nullptr);
    // Shows the menu at a screen point and runs the chosen entry.
    void Popup(int x, int y);
    std::function<void(PopupMenu&)> OnPopup;
    Control* PopupComponent = nullptr;  // the control it was shown for, if any
};

class MainMenu : public Menu {
public:
    explicit MainMenu(Form* form);
    ~MainMenu() override;

protected:
    void Changed() override;
    bool IsBar() const override { return true; }

private:
    Form* form_;
};

// The hidden window that receives the commands of popup menus.
HWND MenuHost();

}  // namespace ui
