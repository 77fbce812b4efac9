#pragma once
// The ribbon's application menu: a pop-up with a list of pages at its left
// and, at its right, the chosen page's page list box. A page list box shows
// entries of 70 px (title, caption and a 32 px image) under a 20 px header.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/controls.h"

namespace ui {

class ImageList;
class PageListBox;

struct PageEntry {
    std::wstring title;    // first line, in the text colour
    std::wstring caption;  // second line, greyed
    int imageIndex = -1;   // in the box's Images (32 px logical); -1 none
    intptr_t data = 0;
    // Runs when the user clicks the entry (before the box's OnItemClick).
    std::function<void(PageListBox&, int index)> onClick;
};

class PageListBox : public Control {
public:
    explicit PageListBox(Control* parent);
    ~PageListBox() override;

    ImageList* Images = nullptr;  // not owned
    // Text of the header band; empty shows the band without text.
    std::wstring Header;
    bool ShowTitles = true;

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
    NotifyEvent OnChange;  // the user changed the selection

    int ItemHeight() const;    // 70 px logical
    int HeaderHeight() const;  // 20 px logical
    // Entry under a client point; -1 when none.
    int ItemAt(int x, int y) const;
    RECT ItemRect(int i) const;
    int TopIndex() const { return top_; }
    void ScrollTo(int topIndex);

    // A click on an entry: the entry's onClick, then this.
    std::function<void(PageListBox&, int index)> OnItemClick;
    // Runs a click on an entry as the user's click does (selects it first).
    void ClickItem(int i);

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void PaintBackground(HDC dc, const RECT& r) override;

private:
    friend class AppMenuPage;
    void UpdateScroll();
    void RunClick(int i);
    std::function<void()> beforeClick_;  // the menu closes itself first
    std::vector<PageEntry> entries_;
    int selected_ = -1;
    int hot_ = -1;
    int top_ = 0;
    int pressed_ = -1;
    int listener_ = 0;
};

class AppMenu;

// One page of the application menu; holds a page list box filling it.
class AppMenuPage : public Panel {
public:
    AppMenuPage(AppMenu* menu, const std::wstring& caption, int imageIndex);
    PageListBox& ListBox() { return *list_; }
    std::wstring Text() const override { return text_; }
    int ImageIndex = -1;

private:
    PageListBox* list_;
};

// The pop-up. Its pages are listed at the left (images from PageImages,
// 32 px logical); pointing at or clicking one shows it. Clicking an entry
// closes the menu, then runs the entry's click.
class AppMenu : public Form {
public:
    explicit AppMenu(Component* owner = nullptr);
    ~AppMenu() override;

    ImageList* PageImages = nullptr;  // not owned
    AppMenuPage* AddPage(const std::wstring& caption, int imageIndex = -1);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    AppMenuPage* Page(int i) const { return pages_.at(i); }
    int ActivePageIndex() const { return active_; }
    void SetActivePageIndex(int i);
    NotifyEvent OnPageChange;

    // Shows the menu with its top-left corner at a screen point.
    void Popup(int x, int y);
    // Below a control, left-aligned with it.
    void PopupBelow(Control& anchor);
    void CloseUp();
    std::function<void(AppMenu&)> OnPopup;

    void SetMenuSize(int width, int height);  // 96-DPI pixels
    int PageColumnWidth() const;
    RECT PageTabRect(int i) const;
    int PageTabAt(POINT client) const;

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void PaintBackground(HDC dc, const RECT& r) override;
    RECT AlignRect() const override;

private:
    friend class AppMenuPage;
    std::vector<AppMenuPage*> pages_;
    int active_ = -1;
    int hot_ = -1;
    int listener_ = 0;
};

}  // namespace ui
