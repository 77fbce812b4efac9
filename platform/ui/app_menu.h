#pragma once
// The ribbon's application menu: a pop-up with a list of pages at its left
// and, at its right, the chosen page's page list box. A page list box shows
// entries of 70 px (title, caption and a 32 px image) under a 20 px header.
//
// The menu's windows are made when it first pops up (or when something asks
// for them): until then the pages and their boxes live as data, which the
// program fills and edits from the start, and the windows show it as it is.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/controls.h"

namespace ui {

class ImageList;
class PageListBox;
class PageListView;
class AppMenu;
class AppMenuForm;

struct PageEntry {
    std::wstring title;    // first line, in the text colour
    std::wstring caption;  // second line, greyed
    int imageIndex = -1;   // in the box's Images (32 px logical); -1 none
    intptr_t data = 0;
    // Runs when the user clicks the entry (before the box's OnItemClick).
    std::function<void(PageListBox&, int index)> onClick;
};

// A page list box's entries, selection and events. It needs no window: a
// PageListView shows it once one is made, and follows every change.
class PageListBox : public Component {
public:
    explicit PageListBox(Component* owner = nullptr);
    ~PageListBox() override;

    ImageList* Images = nullptr;  // not owned
    // Text of the header band; empty shows the band without text.
    std::wstring Header;
    bool ShowTitles = true;
    // Shown by a right click on the box (or its context key).
    class PopupMenu* PopupMenu = nullptr;

    int Count() const { return static_cast<int>(entries_.size()); }
    const PageEntry& Entry(int i) const { return entries_.at(i); }
    int Add(PageEntry e);
    int Add(const std::wstring& title, const std::wstring& caption, int imageIndex = -1);
    void Insert(int index, PageEntry e);
    void SetEntry(int i, PageEntry e);
    void SetTitle(int i, const std::wstring& t);
    void SetCaption(int i, const std::wstring& c);
    void SetImageIndex(int i, int image);
    void Delete(int i);
    void Clear();
    // Exchanges two entries; the selection stays on the entry it was on.
    void Swap(int a, int b);
    int IndexOfTitle(const std::wstring& title) const;

    // At most one selected entry; -1 for none.
    int ItemIndex() const { return selected_; }
    void SetItemIndex(int i);
    std::function<void(PageListBox&)> OnChange;  // the user changed the selection
    // A mouse button pressed on the box (client coordinates of its window),
    // after the press has selected the entry under it.
    std::function<void(PageListBox&, MouseButton, unsigned shift, int x, int y)> OnMouseDown;

    // A click on an entry: the entry's onClick, then this.
    std::function<void(PageListBox&, int index)> OnItemClick;
    // Runs a click on an entry as the user's click does (selects it first).
    void ClickItem(int i);

    // The window showing the box; nullptr until it is made.
    PageListView* View() const { return view_; }
    // Entry under a client point of the window; -1 when none (or no window).
    int ItemAt(int x, int y) const;

private:
    friend class PageListView;
    friend class AppMenuPage;
    void Changed();
    void RunClick(int i);
    std::function<void()> beforeClick_;  // the menu closes itself first
    std::vector<PageEntry> entries_;
    int selected_ = -1;
    PageListView* view_ = nullptr;
};

// The window of a page list box: draws its entries and turns the mouse and
// keys into the box's selection and clicks. The box outlives it.
class PageListView : public Control {
public:
    PageListView(Control* parent, PageListBox& box);
    ~PageListView() override;

    PageListBox& Box() const { return box_; }
    int ItemHeight() const;    // 70 px logical
    int HeaderHeight() const;  // 20 px logical
    // Entry under a client point; -1 when none.
    int ItemAt(int x, int y) const;
    RECT ItemRect(int i) const;
    int TopIndex() const { return top_; }
    void ScrollTo(int topIndex);

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void PaintBackground(HDC dc, const RECT& r) override;

private:
    friend class PageListBox;
    friend class AppMenuPage;
    // The box changed: entries (removed ones drop the hot and pressed marks).
    void BoxChanged(bool removed);
    // The selection moved: it scrolls into view.
    void SelectionChanged();
    void UpdateScroll();
    int VisibleRows() const;
    PageListBox& box_;
    int hot_ = -1;
    int top_ = 0;
    int pressed_ = -1;
    int listener_ = 0;
};

// One page of the application menu; holds a page list box filling it. Its
// panel and the box's window are made with the menu's window.
class AppMenuPage : public Component {
public:
    AppMenuPage(AppMenu* menu, const std::wstring& caption, int imageIndex);
    PageListBox& ListBox() { return *list_; }
    std::wstring Text() const { return text_; }
    int ImageIndex = -1;
    // The page shows in the menu's window (false before it is made).
    bool Visible() const { return panel_ && panel_->Visible(); }
    Panel* Window() const { return panel_; }

private:
    friend class AppMenu;
    friend class AppMenuForm;
    void MakeWindow(Control& menuWindow, bool shown);
    std::wstring text_;
    PageListBox* list_;
    Panel* panel_ = nullptr;
};

// The pop-up. Its pages are listed at the left (images from PageImages,
// 32 px logical); pointing at or clicking one shows it. Clicking an entry
// closes the menu, then runs the entry's click.
class AppMenu : public Component {
public:
    explicit AppMenu(Component* owner = nullptr);
    ~AppMenu() override;

    ImageList* PageImages = nullptr;  // not owned
    AppMenuPage* AddPage(const std::wstring& caption, int imageIndex = -1);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    AppMenuPage* Page(int i) const { return pages_.at(i); }
    int ActivePageIndex() const { return active_; }
    void SetActivePageIndex(int i);
    std::function<void(AppMenu&)> OnPageChange;

    // Shows the menu with its top-left corner at a screen point.
    void Popup(int x, int y);
    // Below a control, left-aligned with it.
    void PopupBelow(Control& anchor);
    void CloseUp();
    std::function<void(AppMenu&)> OnPopup;
    bool Visible() const;

    // The menu's window, made (with its pages' windows) at the first call.
    Form& Window();
    // Its window when made; nullptr before.
    HWND Handle() const;
    bool WindowMade() const { return form_ != nullptr; }

    void SetMenuSize(int width, int height);  // 96-DPI pixels
    int PageColumnWidth() const;
    RECT PageTabRect(int i) const;
    int PageTabAt(POINT client) const;

private:
    friend class AppMenuForm;
    std::vector<AppMenuPage*> pages_;
    int active_ = -1;
    int width_ = 470, height_ = 330;
    AppMenuForm* form_ = nullptr;
};

}  // namespace ui
