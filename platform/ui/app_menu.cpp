/*
 * Builds an application menu: a borderless tool window with a column of page tabs on the left and,
 * on the right, the active page's panel holding a scrolling list of entries. AppMenu owns the
 * pages and creates its AppMenuForm only when Window or Popup first needs it. Each AppMenuPage
 * owns a PageListBox holding the entries and the selection, and MakeWindow puts a PageListView
 * showing that box into a panel. Box and view point at each other: box edits reach the view
 * through view_, and the view clears that pointer when it goes. A click runs the box's
 * beforeClick_, which closes the menu, then the entry's handler and then OnItemClick.
 */
#include "ui/app_menu.h"

#include <windowsx.h>

#include <algorithm>

#include "ui/image_list.h"
#include "ui/skinned.h"

namespace ui {

namespace {
const wchar_t kPageListClass[] = L"VantorelPageList";
// A private message that the form posts to itself when it loses activation.
const UINT kCloseUp = WM_APP + 41;

const skin::SkinColors& Colors() { return CurrentSkin().colors; }

// The skin font with its size raised by one, used for entry titles and page tabs.
Font TitleFont() {
    Font f = SkinFont();
    f.size += 1;
    return f;
}
}  // namespace

// ---------------------------------------------------------------- PageListBox

PageListBox::PageListBox(Component* owner) : Component(owner) {}

// view_ is cleared before the delete, so the view's destructor finds that the box no longer points
// at it.
PageListBox::~PageListBox() {
    // The window shows this box only: it goes with it.
    if (PageListView* v = view_) {
        view_ = nullptr;
        delete v;
    }
}

// A plain change keeps the view's hot and pressed rows. Delete and Clear pass true instead,
// because those indexes may no longer exist.
void PageListBox::Changed() {
    if (view_) view_->BoxChanged(false);
}

int PageListBox::Add(PageEntry e) {
    entries_.push_back(std::move(e));
    Changed();
    return Count() - 1;
}

int PageListBox::Add(const std::wstring& title, const std::wstring& caption, int imageIndex) {
    PageEntry e;
    e.title = title;
    e.caption = caption;
    e.imageIndex = imageIndex;
    return Add(std::move(e));
}

// An index outside 0..Count is clamped, so it inserts at an end. The selection moves with its
// entry: if entry 2 is selected, an insert at 1 or at 2 makes it 3.
void PageListBox::Insert(int index, PageEntry e) {
    index = std::clamp(index, 0, Count());
    entries_.insert(entries_.begin() + index, std::move(e));
    if (selected_ >= index) ++selected_;
    Changed();
}

// at() throws std::out_of_range for a bad index, unlike Delete and Swap, which ignore one.
void PageListBox::SetEntry(int i, PageEntry e) {
    entries_.at(i) = std::move(e);
    Changed();
}

void PageListBox::SetTitle(int i, const std::wstring& t) {
    entries_.at(i).title = t;
    Changed();
}

void PageListBox::SetCaption(int i, const std::wstring& c) {
    entries_.at(i).caption = c;
    Changed();
}

void PageListBox::SetImageIndex(int i, int image) {
    entries_.at(i).imageIndex = image;
    Changed();
}

void PageListBox::Delete(int i) {
    if (i < 0 || i >= Count()) return;
    entries_.erase(entries_.begin() + i);
    // Deleting the selected entry clears the selection, and a selection after it shifts down by
    // one.
    if (selected_ == i) selected_ = -1;
    else if (selected_ > i) --selected_;
    if (view_) view_->BoxChanged(true);
}

void PageListBox::Clear() {
    entries_.clear();
    selected_ = -1;
    if (view_) {
        // top_ is reset so the view shows the list from its first row again.
        view_->top_ = 0;
        view_->BoxChanged(true);
    }
}

void PageListBox::Swap(int a, int b) {
    if (a < 0 || b < 0 || a >= Count() || b >= Count() || a == b) return;
    std::swap(entries_[a], entries_[b]);
    // The selection follows the entry that moved.
    if (selected_ == a) selected_ = b;
    else if (selected_ == b) selected_ = a;
    Changed();
}

int PageListBox::IndexOfTitle(const std::wstring& title) const {
    for (int i = 0; i < Count(); ++i)
        if (entries_[i].title == title) return i;
    return -1;
}

// Any value outside -1..Count-1 means no selection. The view scrolls to the new selection, but
// OnChange is not raised here; the view raises it itself after user input.
void PageListBox::SetItemIndex(int i) {
    if (i < -1 || i >= Count()) i = -1;
    if (i == selected_) return;
    selected_ = i;
    if (view_) view_->SelectionChanged();
}

int PageListBox::ItemAt(int x, int y) const { return view_ ? view_->ItemAt(x, y) : -1; }

// The order is fixed: beforeClick_ (which closes the menu on a page), then the entry's handler,
// then OnItemClick, which still receives index i even if the entries changed.
void PageListBox::RunClick(int i) {
    if (i < 0 || i >= Count()) return;
    if (beforeClick_) beforeClick_();
    auto entryClick = entries_[i].onClick;  // a handler may change the entries
    if (entryClick) entryClick(*this, i);
    if (OnItemClick) OnItemClick(*this, i);
}

// A click from code: selects the entry and runs its handlers without raising OnChange.
void PageListBox::ClickItem(int i) {
    if (i < 0 || i >= Count()) return;
    SetItemIndex(i);
    RunClick(i);
}

// ---------------------------------------------------------------- PageListView

PageListView::PageListView(Control* parent, PageListBox& box) : Control(parent), box_(box) {
    // CS_DBLCLKS makes quick second clicks arrive as WM_LBUTTONDBLCLK, which WndProc turns back
    // into a button press.
    RegisterClassOnce(kPageListClass, CS_DBLCLKS, nullptr);
    bounds_ = {0, 0, Scale(300), Scale(240)};
    CreateHandle(kPageListClass, WS_CHILD | WS_VSCROLL | WS_CLIPSIBLINGS | WS_TABSTOP, 0);
    // Row and header heights come from skin metrics, so a skin change recomputes the scroll range.
    listener_ = AddSkinListener([this] {
        UpdateScroll();
        Invalidate();
    });
    // The box's press event, raised as a control raises its own.
    OnMouseDown = [this](Control&, MouseButton b, unsigned shift, int x, int y) {
        if (box_.OnMouseDown) box_.OnMouseDown(box_, b, shift, x, y);
    };
    // Once registered, box changes reach this view. The following calls fit the scroll range and
    // bring any current selection into view.
    box_.view_ = this;
    UpdateScroll();
    SelectionChanged();
}

// The box's pointer is cleared only while it still names this view, because the box's destructor
// clears it first.
PageListView::~PageListView() {
    RemoveSkinListener(listener_);
    if (box_.view_ == this) box_.view_ = nullptr;
}

int PageListView::ItemHeight() const { return Scale(CurrentSkin().metrics.appMenuItemHeight); }
int PageListView::HeaderHeight() const { return Scale(CurrentSkin().metrics.appMenuHeaderHeight); }

// Always at least 1, even when the client area is no taller than the header. With a client height
// of 400, a header of 40 and rows of 72, (400 - 40) / 72 gives 5 rows.
int PageListView::VisibleRows() const {
    return std::max(1, (ClientHeight() - HeaderHeight()) / std::max(1, ItemHeight()));
}

void PageListView::BoxChanged(bool removed) {
    if (removed) hot_ = pressed_ = -1;
    UpdateScroll();
    Invalidate();
}

// A selection above the top row becomes the top row. One below the page becomes the last visible
// row: selection 9 with 5 visible rows gives a top of 5.
void PageListView::SelectionChanged() {
    int i = box_.ItemIndex();
    if (i >= 0) {
        int visible = VisibleRows();
        if (i < top_) ScrollTo(i);
        else if (i >= top_ + visible) ScrollTo(i - visible + 1);
    }
    Invalidate();
}

RECT PageListView::ItemRect(int i) const {
    // Rows before top_ get a y above the header. Painting starts at top_, so those rows are never
    // drawn.
    int y = HeaderHeight() + (i - top_) * ItemHeight();
    return {0, y, ClientWidth(), y + ItemHeight()};
}

int PageListView::ItemAt(int x, int y) const {
    RECT c = ClientRect();
    // Returns -1 for points in the header, outside the client area or below the last entry.
    if (x < 0 || x >= c.right || y < HeaderHeight() || y >= c.bottom) return -1;
    int i = top_ + (y - HeaderHeight()) / std::max(1, ItemHeight());
    return i < box_.Count() ? i : -1;
}

void PageListView::ScrollTo(int topIndex) {
    // The top is limited so the last page is full: 12 entries with 5 visible rows allow a top of 0
    // to 7.
    int maxTop = std::max(0, box_.Count() - VisibleRows());
    topIndex = std::clamp(topIndex, 0, maxTop);
    if (topIndex == top_) return;
    top_ = topIndex;
    UpdateScroll();
    Invalidate();
}

void PageListView::UpdateScroll() {
    // Does nothing before the handle exists, which includes the first skin or box change during
    // construction.
    if (!hwnd_) return;
    int visible = VisibleRows(), count = box_.Count();
    top_ = std::clamp(top_, 0, std::max(0, count - visible));
    // The range is 0..count-1 with a page of visible rows, so the thumb position equals top_. The
    // bar hides when every entry fits.
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, count - 1), static_cast<UINT>(visible),
                  top_, 0};
    SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
    ShowScrollBar(hwnd_, SB_VERT, count > visible);
}

LRESULT PageListView::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // A quick second click is a click too, not a double click.
    if (msg == WM_LBUTTONDBLCLK) msg = WM_LBUTTONDOWN;
    switch (msg) {
    case WM_SIZE: {
        // The base handler runs first so the client size is current before rows are counted.
        LRESULT r = Control::WndProc(msg, wp, lp);
        UpdateScroll();
        Invalidate();
        return r;
    }
    case WM_VSCROLL:
        // An lParam of 0 means the window's own scroll bar rather than a scroll bar control.
        // SB_BOTTOM asks for Count, which ScrollTo clamps to the last full page.
        if (lp == 0) {
            SCROLLINFO si{};
            si.cbSize = sizeof(si);
            si.fMask = SIF_ALL;
            GetScrollInfo(hwnd_, SB_VERT, &si);
            int t = top_;
            switch (LOWORD(wp)) {
            case SB_LINEUP: --t; break;
            case SB_LINEDOWN: ++t; break;
            case SB_PAGEUP: t -= static_cast<int>(si.nPage); break;
            case SB_PAGEDOWN: t += static_cast<int>(si.nPage); break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION: t = si.nTrackPos; break;
            case SB_TOP: t = 0; break;
            case SB_BOTTOM: t = box_.Count(); break;
            }
            ScrollTo(t);
            return 0;
        }
        break;
    case WM_MOUSEWHEEL:
        // Scrolls one row per 120-unit wheel notch, upward for positive deltas. A partial delta
        // below 120 rounds to no movement.
        ScrollTo(top_ - GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA);
        return 0;
    case WM_MOUSEMOVE: {
        int i = ItemAt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        if (i != hot_) {
            hot_ = i;
            Invalidate();
        }
        break;
    }
    case WM_MOUSELEAVE:
        if (hot_ != -1) {
            hot_ = -1;
            Invalidate();
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        // The entry under the mouse becomes the selection (none off the entries).
        int i = ItemAt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        // Only the left button arms a click. A right press still selects the entry, so a context
        // menu applies to the entry under the mouse. A press off the entries clears the selection.
        if (msg == WM_LBUTTONDOWN) pressed_ = i;
        if (i != box_.ItemIndex()) {
            box_.SetItemIndex(i);
            if (box_.OnChange) box_.OnChange(box_);
        }
        if (hwnd_ && GetFocus() != hwnd_) ::SetFocus(hwnd_);
        break;
    }
    case WM_LBUTTONUP: {
        int i = ItemAt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        int was = pressed_;
        pressed_ = -1;
        // A click needs the release over the entry that was pressed. The base handler runs before
        // RunClick, which may close the menu or change the entries.
        LRESULT r = Control::WndProc(msg, wp, lp);
        if (i >= 0 && i == was && hwnd_) box_.RunClick(i);
        return r;
    }
    case WM_CONTEXTMENU:
        // The menu is copied on every request, so one set on the box after the view was built
        // still applies.
        PopupMenu = box_.PopupMenu;  // the box's menu, whenever it was set
        break;
    case WM_KEYDOWN:
        if (wp == VK_UP || wp == VK_DOWN) {
            int sel = box_.ItemIndex();
            // With no selection, either arrow picks the first entry. At either end nothing
            // changes, but the key is still consumed.
            int i = sel < 0 ? 0 : sel + (wp == VK_UP ? -1 : 1);
            if (i >= 0 && i < box_.Count()) {
                box_.SetItemIndex(i);
                if (box_.OnChange) box_.OnChange(box_);
            }
            return 0;
        }
        if (wp == VK_RETURN && box_.ItemIndex() >= 0) {
            box_.RunClick(box_.ItemIndex());
            return 0;
        }
        break;
    case WM_GETDLGCODE:
        // Asks dialog navigation to leave the arrow keys to this list.
        return DLGC_WANTARROWS;
    }
    return Control::WndProc(msg, wp, lp);
}

// Everything is painted here: the background, a header strip with box_.Header, and rows from top_
// until one starts below the paint rectangle. The clip keeps row drawing below the header.
void PageListView::PaintBackground(HDC dc, const RECT& r) {
    const auto& c = Colors();
    COLORREF back = SkinColor(c.listBack);
    FillRect(dc, &r, BrushFor(back));
    int hh = HeaderHeight();
    RECT head{0, 0, r.right, hh};
    FillRect(dc, &head, BrushFor(SkinColor(c.groupCaption)));
    RECT ht = head;
    ht.left += Scale(12);
    paint::Text(dc, box_.Header, ht, SkinColor(c.groupCaptionText), SkinFont().Handle(),
                DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    HFONT title = TitleFont().Handle(), small = SkinFont().Handle();
    ImageList* images = box_.Images;
    int saved = SaveDC(dc);
    IntersectClipRect(dc, 0, hh, r.right, r.bottom);
    for (int i = top_; i < box_.Count(); ++i) {
        RECT row = ItemRect(i);
        if (row.top >= r.bottom) break;
        const PageEntry& e = box_.Entry(i);
        RECT frame{row.left + Scale(6), row.top + Scale(3), row.right - Scale(6), row.bottom - Scale(3)};
        bool sel = i == box_.ItemIndex(), hot = i == hot_;
        if (sel) paint::RoundRect(dc, frame, Scale(4), SkinColor(c.listSelected));
        else if (hot) paint::RoundRect(dc, frame, Scale(4), SkinColor(c.listHot));
        int x = frame.left + Scale(10);
        // An entry with no image is still indented by the image width, so text lines up with
        // entries that have one.
        if (images && e.imageIndex >= 0) {
            int s = images->Size();
            images->Draw(dc, e.imageIndex, x, frame.top + (frame.bottom - frame.top - s) / 2);
            x += s + Scale(12);
        } else if (images) {
            x += images->Size() + Scale(12);
        }
        COLORREF text = SkinColor(sel ? c.listSelectedText : c.listText);
        // The caption line uses the text colour mixed toward the row's background, so it reads as
        // secondary.
        COLORREF grey = paint::Mix(text, SkinColor(sel ? c.listSelected : c.listBack), 100);
        int mid = (frame.top + frame.bottom) / 2;
        // With titles on and a caption present, the title sits above the row's middle and the
        // caption below it. Otherwise one centred line shows the title, or the caption when titles
        // are off.
        if (box_.ShowTitles && !e.caption.empty()) {
            RECT t{x, frame.top, frame.right - Scale(8), mid + Scale(1)};
            paint::Text(dc, e.title, t, text, title, DT_SINGLELINE | DT_BOTTOM | DT_END_ELLIPSIS);
            RECT cpt{x, mid + Scale(4), frame.right - Scale(8), frame.bottom};
            paint::Text(dc, e.caption, cpt, grey, small, DT_SINGLELINE | DT_TOP | DT_END_ELLIPSIS);
        } else {
            RECT t{x, frame.top, frame.right - Scale(8), frame.bottom};
            paint::Text(dc, box_.ShowTitles ? e.title : e.caption, t, text, title,
                        DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        }
    }
    RestoreDC(dc, saved);
}

// ---------------------------------------------------------------- AppMenuPage

AppMenuPage::AppMenuPage(AppMenu* menu, const std::wstring& caption, int imageIndex)
    : Component(menu), text_(caption) {
    ImageIndex = imageIndex;
    list_ = new PageListBox(this);
    list_->Header = caption;
    // Closing the menu runs before any entry handler, so a handler that opens a window does so
    // with the menu already hidden.
    list_->beforeClick_ = [menu] { menu->CloseUp(); };
}

void AppMenuPage::MakeWindow(Control& menuWindow, bool shown) {
    // The panel fills the form's align rectangle, and the view fills the panel. Only the active
    // page's panel starts out visible.
    panel_ = new Panel(&menuWindow);
    panel_->ShowCaption = false;
    panel_->SetText(text_);
    panel_->SetAlign(Align::Client);
    panel_->SetVisible(shown);
    auto* view = new PageListView(panel_, *list_);
    view->SetAlign(Align::Client);
    view->SelectionChanged();  // in view at the page's own size
}

// ---------------------------------------------------------------- AppMenu

// The menu's window: draws the page column, and closes when another window
// takes the focus.
class AppMenuForm : public Form {
public:
    explicit AppMenuForm(AppMenu& menu) : Form(L"VantorelAppMenu", &menu), menu_(menu) {
        SetBorderStyle(BorderStyle::None);
        // The tool-window style keeps the menu off the taskbar.
        SetWindowLongW(hwnd_, GWL_EXSTYLE, GetWindowLongW(hwnd_, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
        Position = FormPosition::Designed;
        SetFont(SkinFont());
        Resize();
        listener_ = AddSkinListener([this] {
            Realign();
            Invalidate();
        });
    }
    ~AppMenuForm() override { RemoveSkinListener(listener_); }

    // The menu's size is stored in logical units and scaled here, so SetMenuSize and skin changes
    // resize it consistently.
    void Resize() { SetClientSize(Scale(menu_.width_), Scale(menu_.height_)); }
    void ShowPage(int active) {
        // Exactly one panel, the active one, stays visible.
        for (int k = 0; k < menu_.PageCount(); ++k) menu_.pages_[k]->panel_->SetVisible(k == active);
        Realign();
        Invalidate();
    }

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void PaintBackground(HDC dc, const RECT& r) override;
    RECT AlignRect() const override {
        RECT r = ClientRect();
        // Pages fill the area right of the tab column and its 1 px separator, inside the 1 px
        // frame.
        return {menu_.PageColumnWidth() + 1, 1, r.right - 1, r.bottom - 1};
    }

private:
    AppMenu& menu_;
    int hot_ = -1;
    int listener_ = 0;
};

LRESULT AppMenuForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_ACTIVATE:
        // Another window took the focus: the menu closes, as menus do.
        if (LOWORD(wp) == WA_INACTIVE) PostMessageW(hwnd_, kCloseUp, 0, 0);
        break;
    case kCloseUp:
        if (GetActiveWindow() != hwnd_) menu_.CloseUp();
        return 0;
    case WM_COMMAND:
        // A cancel command with lParam 0, which therefore comes from no control, closes the menu.
        if (lp == 0 && LOWORD(wp) == IDCANCEL) {
            menu_.CloseUp();
            return 0;
        }
        break;
    case WM_CLOSE:
        // Closing only hides the form, so the window and its pages stay built for the next popup.
        menu_.CloseUp();
        return 0;
    case WM_MOUSEMOVE: {
        int i = menu_.PageTabAt({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        if (i != hot_) {
            hot_ = i;
            Invalidate();
        }
        break;
    }
    case WM_MOUSELEAVE:
        if (hot_ != -1) {
            hot_ = -1;
            Invalidate();
        }
        break;
    case WM_LBUTTONDOWN: {
        int i = menu_.PageTabAt({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        // A click on a tab switches the page and raises OnPageChange only when the page differs
        // from the active one.
        if (i >= 0 && i != menu_.ActivePageIndex()) {
            menu_.SetActivePageIndex(i);
            if (menu_.OnPageChange) menu_.OnPageChange(menu_);
        }
        break;
    }
    }
    return Form::WndProc(msg, wp, lp);
}

void AppMenuForm::PaintBackground(HDC dc, const RECT& r) {
    const auto& c = Colors();
    FillRect(dc, &r, BrushFor(SkinColor(c.appMenuBack)));
    // The frame is drawn around the full client area, and a separator line goes at the right edge
    // of the tab column.
    HBRUSH frame = BrushFor(SkinColor(c.frame));
    FrameRect(dc, &r, frame);
    const int column = menu_.PageColumnWidth();
    RECT sep{column, 1, column + 1, r.bottom - 1};
    FillRect(dc, &sep, BrushFor(SkinColor(c.ribbonBorder)));
    HFONT font = TitleFont().Handle();
    ImageList* images = menu_.PageImages;
    for (int i = 0; i < menu_.PageCount(); ++i) {
        const AppMenuPage& page = *menu_.Page(i);
        RECT t = menu_.PageTabRect(i);
        bool act = i == menu_.ActivePageIndex(), hot = i == hot_;
        if (act) paint::RoundRect(dc, t, Scale(4), SkinColor(c.listSelected));
        else if (hot) paint::RoundRect(dc, t, Scale(4), SkinColor(c.appMenuItemHot));
        int x = t.left + Scale(8);
        if (images && page.ImageIndex >= 0) {
            int s = images->Size();
            images->Draw(dc, page.ImageIndex, x, t.top + (t.bottom - t.top - s) / 2);
            x += s + Scale(8);
        }
        // The active tab also gets a thin accent bar at its left edge.
        if (act) {
            RECT bar{t.left, t.top + Scale(10), t.left + Scale(3), t.bottom - Scale(10)};
            paint::RoundRect(dc, bar, Scale(1), SkinColor(c.accent));
        }
        RECT tr{x, t.top, t.right - Scale(4), t.bottom};
        paint::Text(dc, page.Text(), tr, SkinColor(act ? c.listSelectedText : c.menuText), font,
                    DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
}

AppMenu::AppMenu(Component* owner) : Component(owner) {}

AppMenu::~AppMenu() {
    // The windows first: they show the pages' boxes.
    delete form_;
}

Form& AppMenu::Window() {
    // The form is built on first use along with windows for every page that exists. Pages added
    // later build their own windows in AddPage.
    if (!form_) {
        form_ = new AppMenuForm(*this);
        for (int k = 0; k < PageCount(); ++k) pages_[k]->MakeWindow(*form_, k == active_);
        form_->Realign();
    }
    return *form_;
}

HWND AppMenu::Handle() const { return form_ ? form_->Handle() : nullptr; }

bool AppMenu::Visible() const { return form_ && form_->Visible(); }

// Sizes are logical, and Resize scales them when the form exists; otherwise the form uses them
// when it is built.
void AppMenu::SetMenuSize(int width, int height) {
    width_ = width;
    height_ = height;
    if (form_) form_->Resize();
}

int AppMenu::PageColumnWidth() const { return Scale(172); }

AppMenuPage* AppMenu::AddPage(const std::wstring& caption, int imageIndex) {
    auto* p = new AppMenuPage(this, caption, imageIndex);
    pages_.push_back(p);
    // The first page added becomes the active one.
    if (active_ < 0) active_ = 0;
    if (form_) {
        p->MakeWindow(*form_, PageCount() - 1 == active_);
        form_->Realign();
        form_->Invalidate();
    }
    return p;
}

// An out-of-range index is ignored, and OnPageChange is not raised from here.
void AppMenu::SetActivePageIndex(int i) {
    if (i < 0 || i >= PageCount()) return;
    active_ = i;
    if (form_) form_->ShowPage(i);
}

RECT AppMenu::PageTabRect(int i) const {
    if (i < 0 || i >= PageCount()) return {0, 0, 0, 0};
    // Tabs are 52 tall with 4 between them, starting 10 from the top and inset 6 from both sides.
    // With unscaled values, tab 1 spans y 66 to 118.
    int h = Scale(52), top = Scale(10);
    return {Scale(6), top + i * (h + Scale(4)), PageColumnWidth() - Scale(6), top + i * (h + Scale(4)) + h};
}

int AppMenu::PageTabAt(POINT p) const {
    for (int i = 0; i < PageCount(); ++i) {
        RECT r = PageTabRect(i);
        if (PtInRect(&r, p)) return i;
    }
    return -1;
}

void AppMenu::Popup(int x, int y) {
    // OnPopup runs before the window is built or shown, so handlers can still add or change pages.
    if (OnPopup) OnPopup(*this);
    Form& f = Window();
    HWND hwnd = f.Handle();
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromPoint({x, y}, MONITOR_DEFAULTTONEAREST), &mi);
    // The position is clamped into the work area of the nearest monitor, so the whole menu shows.
    // A point closer than the menu's width to the right edge moves left by the difference.
    x = std::max<int>(mi.rcWork.left, std::min<int>(x, mi.rcWork.right - f.Width()));
    y = std::max<int>(mi.rcWork.top, std::min<int>(y, mi.rcWork.bottom - f.Height()));
    // Making the active window's root the owner keeps the menu above that window.
    if (HWND active = GetActiveWindow(); active && active != hwnd)
        SetWindowLongPtrW(hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(GetAncestor(active, GA_ROOT)));
    f.SetBounds(x, y, f.Width(), f.Height());
    f.Show();
    // Activation matters because losing it later is what closes the menu. The active page's list
    // then takes the keyboard.
    SetForegroundWindow(hwnd);
    if (active_ >= 0) pages_[active_]->ListBox().View()->SetFocus();
}

void AppMenu::PopupBelow(Control& anchor) {
    // The menu opens at the anchor's bottom-left corner. Without a handle, the point stays in the
    // anchor's client coordinates.
    POINT p{0, anchor.Height()};
    if (HWND h = anchor.Handle()) ClientToScreen(h, &p);
    Popup(p.x, p.y);
}

void AppMenu::CloseUp() {
    // Closing only hides the form and leaves it built.
    if (Visible()) form_->Hide();
}

}  // namespace ui
