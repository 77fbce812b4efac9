#include "ui/app_menu.h"

#include <windowsx.h>

#include <algorithm>

#include "ui/image_list.h"
#include "ui/skinned.h"

namespace ui {

namespace {
const wchar_t kPageListClass[] = L"VantorelPageList";
const UINT kCloseUp = WM_APP + 41;

const skin::SkinColors& Colors() { return CurrentSkin().colors; }

Font TitleFont() {
    Font f = SkinFont();
    f.size += 1;
    return f;
}
}  // namespace

// ---------------------------------------------------------------- PageListBox

PageListBox::PageListBox(Control* parent) : Control(parent) {
    RegisterClassOnce(kPageListClass, CS_DBLCLKS, nullptr);
    bounds_ = {0, 0, Scale(300), Scale(240)};
    CreateHandle(kPageListClass, WS_CHILD | WS_VSCROLL | WS_CLIPSIBLINGS | WS_TABSTOP, 0);
    listener_ = AddSkinListener([this] {
        UpdateScroll();
        Invalidate();
    });
    UpdateScroll();
}

PageListBox::~PageListBox() { RemoveSkinListener(listener_); }

int PageListBox::ItemHeight() const { return Scale(CurrentSkin().metrics.appMenuItemHeight); }
int PageListBox::HeaderHeight() const { return Scale(CurrentSkin().metrics.appMenuHeaderHeight); }

int PageListBox::Add(PageEntry e) {
    entries_.push_back(std::move(e));
    UpdateScroll();
    Invalidate();
    return Count() - 1;
}

int PageListBox::Add(const std::wstring& title, const std::wstring& caption, int imageIndex) {
    PageEntry e;
    e.title = title;
    e.caption = caption;
    e.imageIndex = imageIndex;
    return Add(std::move(e));
}

void PageListBox::Insert(int index, PageEntry e) {
    index = std::clamp(index, 0, Count());
    entries_.insert(entries_.begin() + index, std::move(e));
    if (selected_ >= index) ++selected_;
    UpdateScroll();
    Invalidate();
}

void PageListBox::SetEntry(int i, PageEntry e) {
    entries_.at(i) = std::move(e);
    Invalidate();
}

void PageListBox::SetTitle(int i, const std::wstring& t) {
    entries_.at(i).title = t;
    Invalidate();
}

void PageListBox::SetCaption(int i, const std::wstring& c) {
    entries_.at(i).caption = c;
    Invalidate();
}

void PageListBox::SetImageIndex(int i, int image) {
    entries_.at(i).imageIndex = image;
    Invalidate();
}

void PageListBox::Delete(int i) {
    if (i < 0 || i >= Count()) return;
    entries_.erase(entries_.begin() + i);
    if (selected_ == i) selected_ = -1;
    else if (selected_ > i) --selected_;
    hot_ = pressed_ = -1;
    UpdateScroll();
    Invalidate();
}

void PageListBox::Clear() {
    entries_.clear();
    selected_ = hot_ = pressed_ = -1;
    top_ = 0;
    UpdateScroll();
    Invalidate();
}

void PageListBox::Swap(int a, int b) {
    if (a < 0 || b < 0 || a >= Count() || b >= Count() || a == b) return;
    std::swap(entries_[a], entries_[b]);
    if (selected_ == a) selected_ = b;
    else if (selected_ == b) selected_ = a;
    Invalidate();
}

int PageListBox::IndexOfTitle(const std::wstring& title) const {
    for (int i = 0; i < Count(); ++i)
        if (entries_[i].title == title) return i;
    return -1;
}

void PageListBox::SetItemIndex(int i) {
    if (i < -1 || i >= Count()) i = -1;
    if (i == selected_) return;
    selected_ = i;
    if (i >= 0) {
        int visible = std::max(1, (ClientHeight() - HeaderHeight()) / std::max(1, ItemHeight()));
        if (i < top_) ScrollTo(i);
        else if (i >= top_ + visible) ScrollTo(i - visible + 1);
    }
    Invalidate();
}

RECT PageListBox::ItemRect(int i) const {
    int y = HeaderHeight() + (i - top_) * ItemHeight();
    return {0, y, ClientWidth(), y + ItemHeight()};
}

int PageListBox::ItemAt(int x, int y) const {
    RECT c = ClientRect();
    if (x < 0 || x >= c.right || y < HeaderHeight() || y >= c.bottom) return -1;
    int i = top_ + (y - HeaderHeight()) / std::max(1, ItemHeight());
    return i < Count() ? i : -1;
}

void PageListBox::ScrollTo(int topIndex) {
    int visible = std::max(1, (ClientHeight() - HeaderHeight()) / std::max(1, ItemHeight()));
    int maxTop = std::max(0, Count() - visible);
    topIndex = std::clamp(topIndex, 0, maxTop);
    if (topIndex == top_) return;
    top_ = topIndex;
    UpdateScroll();
    Invalidate();
}

void PageListBox::UpdateScroll() {
    if (!hwnd_) return;
    int visible = std::max(1, (ClientHeight() - HeaderHeight()) / std::max(1, ItemHeight()));
    top_ = std::clamp(top_, 0, std::max(0, Count() - visible));
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, Count() - 1), static_cast<UINT>(visible),
                  top_, 0};
    SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
    ShowScrollBar(hwnd_, SB_VERT, Count() > visible);
}

void PageListBox::RunClick(int i) {
    if (i < 0 || i >= Count()) return;
    if (beforeClick_) beforeClick_();
    auto entryClick = entries_[i].onClick;  // a handler may change the entries
    if (entryClick) entryClick(*this, i);
    if (OnItemClick) OnItemClick(*this, i);
}

void PageListBox::ClickItem(int i) {
    if (i < 0 || i >= Count()) return;
    SetItemIndex(i);
    RunClick(i);
}

LRESULT PageListBox::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_SIZE: {
        LRESULT r = Control::WndProc(msg, wp, lp);
        UpdateScroll();
        Invalidate();
        return r;
    }
    case WM_VSCROLL:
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
            case SB_BOTTOM: t = Count(); break;
            }
            ScrollTo(t);
            return 0;
        }
        break;
    case WM_MOUSEWHEEL:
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
        if (msg == WM_LBUTTONDOWN) pressed_ = i;
        if (i != selected_) {
            SetItemIndex(i);
            if (OnChange) OnChange(*this);
        }
        if (hwnd_ && GetFocus() != hwnd_) ::SetFocus(hwnd_);
        break;
    }
    case WM_LBUTTONUP: {
        int i = ItemAt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        int was = pressed_;
        pressed_ = -1;
        LRESULT r = Control::WndProc(msg, wp, lp);
        if (i >= 0 && i == was && hwnd_) RunClick(i);
        return r;
    }
    case WM_KEYDOWN:
        if (wp == VK_UP || wp == VK_DOWN) {
            int i = selected_ < 0 ? 0 : selected_ + (wp == VK_UP ? -1 : 1);
            if (i >= 0 && i < Count()) {
                SetItemIndex(i);
                if (OnChange) OnChange(*this);
            }
            return 0;
        }
        if (wp == VK_RETURN && selected_ >= 0) {
            RunClick(selected_);
            return 0;
        }
        break;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    }
    return Control::WndProc(msg, wp, lp);
}

void PageListBox::PaintBackground(HDC dc, const RECT& r) {
    const auto& c = Colors();
    COLORREF back = SkinColor(c.listBack);
    FillRect(dc, &r, BrushFor(back));
    int hh = HeaderHeight();
    RECT head{0, 0, r.right, hh};
    FillRect(dc, &head, BrushFor(SkinColor(c.groupCaption)));
    RECT ht = head;
    ht.left += Scale(12);
    paint::Text(dc, Header, ht, SkinColor(c.groupCaptionText), SkinFont().Handle(),
                DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    HFONT title = TitleFont().Handle(), small = SkinFont().Handle();
    int saved = SaveDC(dc);
    IntersectClipRect(dc, 0, hh, r.right, r.bottom);
    for (int i = top_; i < Count(); ++i) {
        RECT row = ItemRect(i);
        if (row.top >= r.bottom) break;
        const PageEntry& e = entries_[i];
        RECT box{row.left + Scale(6), row.top + Scale(3), row.right - Scale(6), row.bottom - Scale(3)};
        bool sel = i == selected_, hot = i == hot_;
        if (sel) paint::RoundRect(dc, box, Scale(4), SkinColor(c.listSelected));
        else if (hot) paint::RoundRect(dc, box, Scale(4), SkinColor(c.listHot));
        int x = box.left + Scale(10);
        if (Images && e.imageIndex >= 0) {
            int s = Images->Size();
            Images->Draw(dc, e.imageIndex, x, box.top + (box.bottom - box.top - s) / 2);
            x += s + Scale(12);
        } else if (Images) {
            x += Images->Size() + Scale(12);
        }
        COLORREF text = SkinColor(sel ? c.listSelectedText : c.listText);
        COLORREF grey = paint::Mix(text, SkinColor(sel ? c.listSelected : c.listBack), 100);
        int mid = (box.top + box.bottom) / 2;
        if (ShowTitles && !e.caption.empty()) {
            RECT t{x, box.top, box.right - Scale(8), mid + Scale(1)};
            paint::Text(dc, e.title, t, text, title, DT_SINGLELINE | DT_BOTTOM | DT_END_ELLIPSIS);
            RECT cpt{x, mid + Scale(4), box.right - Scale(8), box.bottom};
            paint::Text(dc, e.caption, cpt, grey, small, DT_SINGLELINE | DT_TOP | DT_END_ELLIPSIS);
        } else {
            RECT t{x, box.top, box.right - Scale(8), box.bottom};
            paint::Text(dc, ShowTitles ? e.title : e.caption, t, text, title,
                        DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        }
    }
    RestoreDC(dc, saved);
}

// ---------------------------------------------------------------- AppMenuPage

AppMenuPage::AppMenuPage(AppMenu* menu, const std::wstring& caption, int imageIndex) : Panel(menu) {
    text_ = caption;
    ShowCaption = false;
    ImageIndex = imageIndex;
    list_ = new PageListBox(this);
    list_->Header = caption;
    list_->SetAlign(Align::Client);
    list_->beforeClick_ = [menu] { menu->CloseUp(); };
}

// ---------------------------------------------------------------- AppMenu

AppMenu::AppMenu(Component* owner) : Form(L"VantorelAppMenu", owner) {
    SetBorderStyle(BorderStyle::None);
    SetWindowLongW(hwnd_, GWL_EXSTYLE, GetWindowLongW(hwnd_, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    Position = FormPosition::Designed;
    SetFont(SkinFont());
    SetMenuSize(470, 330);
    listener_ = AddSkinListener([this] {
        Realign();
        Invalidate();
    });
}

AppMenu::~AppMenu() { RemoveSkinListener(listener_); }

void AppMenu::SetMenuSize(int width, int height) { SetClientSize(Scale(width), Scale(height)); }

int AppMenu::PageColumnWidth() const { return Scale(172); }

AppMenuPage* AppMenu::AddPage(const std::wstring& caption, int imageIndex) {
    auto* p = new AppMenuPage(this, caption, imageIndex);
    pages_.push_back(p);
    p->SetAlign(Align::Client);
    if (active_ < 0) active_ = 0;
    p->SetVisible(PageCount() - 1 == active_);
    Realign();
    Invalidate();
    return p;
}

void AppMenu::SetActivePageIndex(int i) {
    if (i < 0 || i >= PageCount()) return;
    active_ = i;
    for (int k = 0; k < PageCount(); ++k) pages_[k]->SetVisible(k == i);
    Realign();
    Invalidate();
}

RECT AppMenu::AlignRect() const {
    RECT r = ClientRect();
    return {PageColumnWidth() + 1, 1, r.right - 1, r.bottom - 1};
}

RECT AppMenu::PageTabRect(int i) const {
    if (i < 0 || i >= PageCount()) return {0, 0, 0, 0};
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
    if (OnPopup) OnPopup(*this);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromPoint({x, y}, MONITOR_DEFAULTTONEAREST), &mi);
    x = std::max<int>(mi.rcWork.left, std::min<int>(x, mi.rcWork.right - Width()));
    y = std::max<int>(mi.rcWork.top, std::min<int>(y, mi.rcWork.bottom - Height()));
    if (HWND active = GetActiveWindow(); active && active != hwnd_)
        SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(GetAncestor(active, GA_ROOT)));
    SetBounds(x, y, Width(), Height());
    Show();
    SetForegroundWindow(hwnd_);
    if (active_ >= 0) pages_[active_]->ListBox().SetFocus();
}

void AppMenu::PopupBelow(Control& anchor) {
    POINT p{0, anchor.Height()};
    if (HWND h = anchor.Handle()) ClientToScreen(h, &p);
    Popup(p.x, p.y);
}

void AppMenu::CloseUp() {
    if (Visible()) Hide();
}

LRESULT AppMenu::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_ACTIVATE:
        // Another window took the focus: the menu closes, as menus do.
        if (LOWORD(wp) == WA_INACTIVE) PostMessageW(hwnd_, kCloseUp, 0, 0);
        break;
    case kCloseUp:
        if (GetActiveWindow() != hwnd_) CloseUp();
        return 0;
    case WM_COMMAND:
        if (lp == 0 && LOWORD(wp) == IDCANCEL) {
            CloseUp();
            return 0;
        }
        break;
    case WM_CLOSE:
        CloseUp();
        return 0;
    case WM_MOUSEMOVE: {
        int i = PageTabAt({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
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
        int i = PageTabAt({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        if (i >= 0 && i != active_) {
            SetActivePageIndex(i);
            if (OnPageChange) OnPageChange(*this);
        }
        break;
    }
    }
    return Form::WndProc(msg, wp, lp);
}

void AppMenu::PaintBackground(HDC dc, const RECT& r) {
    const auto& c = Colors();
    FillRect(dc, &r, BrushFor(SkinColor(c.appMenuBack)));
    HBRUSH frame = BrushFor(SkinColor(c.frame));
    FrameRect(dc, &r, frame);
    RECT sep{PageColumnWidth(), 1, PageColumnWidth() + 1, r.bottom - 1};
    FillRect(dc, &sep, BrushFor(SkinColor(c.ribbonBorder)));
    HFONT font = TitleFont().Handle();
    for (int i = 0; i < PageCount(); ++i) {
        RECT t = PageTabRect(i);
        bool act = i == active_, hot = i == hot_;
        if (act) paint::RoundRect(dc, t, Scale(4), SkinColor(c.listSelected));
        else if (hot) paint::RoundRect(dc, t, Scale(4), SkinColor(c.appMenuItemHot));
        int x = t.left + Scale(8);
        if (PageImages && pages_[i]->ImageIndex >= 0) {
            int s = PageImages->Size();
            PageImages->Draw(dc, pages_[i]->ImageIndex, x, t.top + (t.bottom - t.top - s) / 2);
            x += s + Scale(8);
        }
        if (act) {
            RECT bar{t.left, t.top + Scale(10), t.left + Scale(3), t.bottom - Scale(10)};
            paint::RoundRect(dc, bar, Scale(1), SkinColor(c.accent));
        }
        RECT tr{x, t.top, t.right - Scale(4), t.bottom};
        paint::Text(dc, pages_[i]->Text(), tr, SkinColor(act ? c.listSelectedText : c.menuText), font,
                    DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
}

}  // namespace ui
