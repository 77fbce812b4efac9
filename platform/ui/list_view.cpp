/*
 * A virtual list view: rows live in rows_, and the control is given only their count. Text, images
 * and check marks are supplied per row through LVN_GETDISPINFOW. The control keeps selection and
 * focus by index, so inserting, deleting and swapping rows move those states by hand. Changes to
 * 200 rows or more turn drawing off around the control's slow icon placement.
 * BeginUpdate/EndUpdate nest and postpone the count update to the outermost EndUpdate. Image lists
 * still waiting for a fill are attached at the first paint. Rows can also be dragged onto one
 * another with mouse capture, reported through OnDragOver and OnDragDrop.
 */
#include "ui/list_view.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>

#include "ui/image_list.h"

namespace ui {

namespace {
// The control places the icons of rows it has not placed yet one at a time,
// invalidating each: with drawing on, Wine takes about a second for 10,000
// rows (after a fill, on a resize, on a change of style); with drawing off,
// a few milliseconds. Turning drawing on again costs one repaint (10 to 30
// ms), so only this many rows or more are worth it.
constexpr int kPauseDrawingRows = 200;
}  // namespace

ListView::ListView(Control* parent) : Control(parent) {
    bounds_ = {0, 0, 250, 150};
    // LVS_OWNERDATA means the control stores no items, only a count. LVS_SHAREIMAGELISTS keeps the
    // control from destroying the lists it is given, which belong to ImageList objects and in the
    // system case to the shell.
    CreateHandle(WC_LISTVIEWW,
                 WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS |
                     LVS_ICON | LVS_AUTOARRANGE,
                 WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(hwnd_, LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP);
    // The state-image callback mask makes the control ask LVN_GETDISPINFOW for check marks instead
    // of storing them.
    ListView_SetCallbackMask(hwnd_, LVIS_STATEIMAGEMASK);
}

// The mask serves as both mask and value, so only those bits are set or cleared.
void ListView::SetExStyle(DWORD mask, bool on) {
    ListView_SetExtendedListViewStyleEx(hwnd_, mask, on ? mask : 0);
}

// Drawing is paused only for 200 rows or more on a visible control. Either way, ResumeDrawing
// repaints the whole control after the new style is in place.
void ListView::SetViewStyle(ViewStyle v) {
    style_ = v;
    DWORD s = v == ViewStyle::Icon ? LVS_ICON : v == ViewStyle::SmallIcon ? LVS_SMALLICON
                                            : v == ViewStyle::List      ? LVS_LIST
                                                                        : LVS_REPORT;
    bool paused = Count() >= kPauseDrawingRows && PauseDrawing();
    LONG st = GetWindowLongW(hwnd_, GWL_STYLE);
    SetWindowLongW(hwnd_, GWL_STYLE, (st & ~LVS_TYPEMASK) | s);
    // The header and the first row's place follow the font: set it again.
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), TRUE);
    PlaceIcons();
    ResumeDrawing(paused);
}

void ListView::SetMultiSelect(bool v) {
    LONG st = GetWindowLongW(hwnd_, GWL_STYLE);
    SetWindowLongW(hwnd_, GWL_STYLE, v ? (st & ~LVS_SINGLESEL) : (st | LVS_SINGLESEL));
}

void ListView::SetCheckBoxes(bool v) {
    checkBoxes_ = v;
    SetExStyle(LVS_EX_CHECKBOXES, v);
    // Set again after the checkbox style changes, so check marks keep coming from each row's
    // checked flag in LVN_GETDISPINFOW.
    ListView_SetCallbackMask(hwnd_, LVIS_STATEIMAGEMASK);
    Invalidate();
}

void ListView::SetRowSelect(bool v) { SetExStyle(LVS_EX_FULLROWSELECT, v); }
void ListView::SetGridLines(bool v) { SetExStyle(LVS_EX_GRIDLINES, v); }

void ListView::SetShowColumnHeaders(bool v) {
    LONG st = GetWindowLongW(hwnd_, GWL_STYLE);
    SetWindowLongW(hwnd_, GWL_STYLE, v ? (st & ~LVS_NOCOLUMNHEADER) : (st | LVS_NOCOLUMNHEADER));
}

void ListView::SetAlignLeft(bool v) {
    LONG st = GetWindowLongW(hwnd_, GWL_STYLE) & ~LVS_ALIGNMASK;
    SetWindowLongW(hwnd_, GWL_STYLE, st | (v ? LVS_ALIGNLEFT : LVS_ALIGNTOP));
    // Arrange places icons only in the icon styles, but always repaints.
    Arrange();
}

// The pointer is kept so TakeWaitingImages can attach the list later. The view does not own it;
// the same holds for SetSmallImages.
void ListView::SetLargeImages(ImageList* images) {
    large_ = images;
    TakeImages(large_, LVSIL_NORMAL);
}

void ListView::SetSmallImages(ImageList* images) {
    small_ = images;
    TakeImages(small_, LVSIL_SMALL);
}

// A list still waiting for its first use (the shell's lists, skin strips not
// decoded yet) is taken at the first paint: a view that is made at start but
// drawn later does not pay for it before the window shows.
void ListView::TakeImages(ImageList* images, int which) {
    // Calling Handle() here would run the pending fill now. Instead, any earlier list is detached
    // and the flag asks WM_PAINT to attach both lists.
    if (images && images->Pending()) {
        ListView_SetImageList(hwnd_, nullptr, which);
        imagesWaiting_ = true;
        return;
    }
    ListView_SetImageList(hwnd_, images ? images->Handle() : nullptr, which);
}

// Handle() runs any pending fill, so the work happens in the first paint. Both slots are set
// again, including one that was never waiting.
void ListView::TakeWaitingImages() {
    if (!imagesWaiting_) return;
    imagesWaiting_ = false;
    ListView_SetImageList(hwnd_, large_ ? large_->Handle() : nullptr, LVSIL_NORMAL);
    ListView_SetImageList(hwnd_, small_ ? small_->Handle() : nullptr, LVSIL_SMALL);
}

void ListView::Arrange() {
    PlaceIcons();
    Invalidate();
}

void ListView::PlaceIcons() {
    // Only the icon styles place items by position; list and report views lay out by row.
    if (style_ == ViewStyle::Icon || style_ == ViewStyle::SmallIcon) ListView_Arrange(hwnd_, LVA_DEFAULT);
}

bool ListView::PauseDrawing() {
    // A hidden control is left alone: turning drawing on again would show it.
    if (updating_ || !(GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE)) return false;
    SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
    return true;
}

// Repaints, erasing the background, even when nothing was paused, because callers rely on this for
// their changes to show.
void ListView::ResumeDrawing(bool paused) {
    if (paused) SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// columns_ counts the columns added here: each new one goes at the end with subitem number equal
// to its position, and that position is returned.
int ListView::AddColumn(const std::wstring& caption, int width, TextAlign align) {
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    c.fmt = align == TextAlign::Right ? LVCFMT_RIGHT : align == TextAlign::Center ? LVCFMT_CENTER : LVCFMT_LEFT;
    c.cx = width;
    c.pszText = const_cast<wchar_t*>(caption.c_str());
    c.iSubItem = columns_;
    ListView_InsertColumn(hwnd_, columns_, &c);
    return columns_++;
}

void ListView::ClearColumns() {
    while (columns_ > 0) ListView_DeleteColumn(hwnd_, --columns_);
}

// Captions longer than the 260-character buffer come back cut short.
std::wstring ListView::ColumnCaption(int i) const {
    wchar_t buf[260] = {};
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT;
    c.pszText = buf;
    c.cchTextMax = 260;
    ListView_GetColumn(hwnd_, i, &c);
    return buf;
}

int ListView::ColumnWidth(int i) const { return ListView_GetColumnWidth(hwnd_, i); }

// With keepScroll, LVSICF_NOSCROLL keeps the scroll position. The whole control is invalidated in
// both cases. While an update runs nothing is sent, and EndUpdate sets the count.
void ListView::SyncCount(bool keepScroll) {
    if (updating_) return;
    ListView_SetItemCountEx(hwnd_, static_cast<int>(rows_.size()),
                            keepScroll ? LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL : 0);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void ListView::Redraw(int from, int to) {
    if (!updating_) ListView_RedrawItems(hwnd_, from, to);
}

// The new row is last, so its index is the count less one.
int ListView::AddRow(ListRow row) {
    rows_.push_back(std::move(row));
    SyncCount(true);
    return Count() - 1;
}

void ListView::AddRows(std::vector<ListRow> rows) {
    if (rows.empty()) return;
    // Adding to an empty view goes through SetRows, which also clears selection and scrolls to the
    // first row.
    if (rows_.empty()) return SetRows(std::move(rows));
    rows_.reserve(rows_.size() + rows.size());
    for (ListRow& r : rows) rows_.push_back(std::move(r));
    if (updating_) return;
    // The pause depends on how many rows were added: 300 rows added to 1000 pause, 50 do not.
    bool paused = static_cast<int>(rows.size()) >= kPauseDrawingRows && PauseDrawing();
    ListView_SetItemCountEx(hwnd_, Count(), LVSICF_NOSCROLL);
    if (paused) PlaceIcons();
    ResumeDrawing(paused);
}

int ListView::AddRow(const std::wstring& caption, std::vector<std::wstring> subItems, int image) {
    return AddRow(ListRow{caption, std::move(subItems), image, false, 0});
}

// The index is clamped to [0, Count()], so out-of-range values append or prepend. Selected rows at
// or after it move down: {2,5} with an insert at 3 becomes {2,6}.
void ListView::InsertRow(int index, ListRow row) {
    index = std::clamp(index, 0, Count());
    // The control keeps selection by index: shift it with the rows.
    std::vector<int> sel = SelectedRows();
    rows_.insert(rows_.begin() + index, std::move(row));
    SyncCount(true);
    ClearSelection();
    for (int s : sel) SetSelected(s >= index ? s + 1 : s, true);
}

void ListView::DeleteRow(int index) {
    if (index < 0 || index >= Count()) return;
    // The deleted row's selection is dropped and later rows move up: {1,4,6} after deleting 4
    // becomes {1,5}.
    std::vector<int> sel = SelectedRows();
    rows_.erase(rows_.begin() + index);
    SyncCount(true);
    ClearSelection();
    for (int s : sel)
        if (s != index) SetSelected(s > index ? s - 1 : s, true);
}

void ListView::Clear() { SetRows({}); }

void ListView::SetRows(std::vector<ListRow> rows) {
    rows_ = std::move(rows);
    // Selection and focus of every row are cleared even during an update, because the control
    // would otherwise keep them at indexes that now point to other rows.
    ListView_SetItemState(hwnd_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (updating_) return;
    bool paused = Count() >= kPauseDrawingRows && PauseDrawing();
    // Without flags, the new count resets scrolling and repaints everything.
    ListView_SetItemCountEx(hwnd_, Count(), 0);
    if (!rows_.empty()) {
        ListView_EnsureVisible(hwnd_, 0, FALSE);
        // The first row shows under the header (the other styles are at
        // the top already; scrolling there costs a repaint).
        if (style_ == ViewStyle::Report) ListView_Scroll(hwnd_, 0, -0x7FFF);
    }
    if (paused) PlaceIcons();
    ResumeDrawing(paused);
}

void ListView::SetCaption(int row, const std::wstring& caption) {
    rows_.at(row).caption = caption;
    Redraw(row, row);
}

// Column 0 is the caption and column n is subItems[n-1]. A short list is padded with empty
// strings: setting column 3 on a row with one subitem grows it to three.
void ListView::SetSubItem(int row, int column, const std::wstring& text) {
    auto& r = rows_.at(row);
    if (column < 1) {
        r.caption = text;
    } else {
        if (static_cast<int>(r.subItems.size()) < column) r.subItems.resize(column);
        r.subItems[column - 1] = text;
    }
    Redraw(row, row);
}

std::wstring ListView::SubItem(int row, int column) const {
    const auto& r = rows_.at(row);
    if (column < 1) return r.caption;
    return column <= static_cast<int>(r.subItems.size()) ? r.subItems[column - 1] : L"";
}

void ListView::SetImage(int row, int image) {
    rows_.at(row).image = image;
    Redraw(row, row);
}

// Not redrawn, because the data is never shown.
void ListView::SetData(int row, intptr_t data) { rows_.at(row).data = data; }

bool ListView::Checked(int row) const { return rows_.at(row).checked; }

void ListView::SetChecked(int row, bool v) {
    auto& r = rows_.at(row);
    // Setting the current value neither redraws nor raises OnItemChecked.
    if (r.checked == v) return;
    r.checked = v;
    Redraw(row, row);
    if (OnItemChecked) OnItemChecked(*this, row);
}

void ListView::ToggleCheck(int row) {
    if (row >= 0 && row < Count()) SetChecked(row, !rows_[row].checked);
}

// Only the moved row's selection is carried to its new place. Every row between from and to has
// moved by one, so that whole range is redrawn.
void ListView::MoveRow(int from, int to) {
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
    bool wasSel = Selected(from);
    ListRow r = std::move(rows_[from]);
    rows_.erase(rows_.begin() + from);
    rows_.insert(rows_.begin() + to, std::move(r));
    if (wasSel) {
        SetSelected(from, false);
        SetSelected(to, true);
    }
    Redraw(std::min(from, to), std::max(from, to));
}

void ListView::SwapRows(int a, int b) {
    if (a < 0 || b < 0 || a >= Count() || b >= Count() || a == b) return;
    std::swap(rows_[a], rows_[b]);
    // The selected and focused states change places with the rows.
    if (hwnd_) {
        const UINT mask = LVIS_SELECTED | LVIS_FOCUSED;
        UINT stateA = ListView_GetItemState(hwnd_, a, mask), stateB = ListView_GetItemState(hwnd_, b, mask);
        ListView_SetItemState(hwnd_, a, stateB, mask);
        ListView_SetItemState(hwnd_, b, stateA, mask);
    }
    Redraw(a, a);
    Redraw(b, b);
}

// Only the outermost call pauses drawing. While updating_ is nonzero, SyncCount, Redraw, AddRows
// and SetRows change rows_ without telling the control.
void ListView::BeginUpdate() {
    if (updating_ == 0) updatePaused_ = PauseDrawing();
    ++updating_;
}

void ListView::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored. Only the outermost call gives the
    // control the final count, with the scroll position kept, and places icons if drawing was
    // paused.
    if (updating_ == 0 || --updating_ > 0) return;
    ListView_SetItemCountEx(hwnd_, Count(), LVSICF_NOSCROLL);
    if (updatePaused_) PlaceIcons();
    ResumeDrawing(updatePaused_);
}

int ListView::SelCount() const { return ListView_GetSelectedCount(hwnd_); }

std::vector<int> ListView::SelectedRows() const {
    std::vector<int> v;
    int i = -1;
    // Starting from -1, each call finds the next selected index. Indexes beyond rows_ end the
    // walk.
    while ((i = ListView_GetNextItem(hwnd_, i, LVNI_SELECTED)) >= 0) {
        if (i >= Count()) break;
        v.push_back(i);
    }
    return v;
}

// The focused row wins when it is also selected. Otherwise the first selected row, or -1 when
// there is none.
int ListView::ItemIndex() const {
    int f = ListView_GetNextItem(hwnd_, -1, LVNI_FOCUSED);
    if (f >= 0 && f < Count() && Selected(f)) return f;
    int s = ListView_GetNextItem(hwnd_, -1, LVNI_SELECTED);
    return s < Count() ? s : -1;
}

// The selection is cleared even for an out-of-range row. The selection mark makes a following
// shift-click extend from this row.
void ListView::SetItemIndex(int row) {
    ClearSelection();
    if (row < 0 || row >= Count()) return;
    ListView_SetItemState(hwnd_, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetSelectionMark(hwnd_, row);
}

bool ListView::Selected(int row) const { return ListView_GetItemState(hwnd_, row, LVIS_SELECTED) != 0; }

void ListView::SetSelected(int row, bool v) {
    if (row < 0 || row >= Count()) return;
    ListView_SetItemState(hwnd_, row, v ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

void ListView::SelectAll() { ListView_SetItemState(hwnd_, -1, LVIS_SELECTED, LVIS_SELECTED); }
void ListView::ClearSelection() { ListView_SetItemState(hwnd_, -1, 0, LVIS_SELECTED); }
void ListView::EnsureVisible(int row) { ListView_EnsureVisible(hwnd_, row, FALSE); }
int ListView::TopIndex() const { return ListView_GetTopIndex(hwnd_); }

int ListView::ItemAt(int x, int y) const {
    LVHITTESTINFO hit{};
    hit.pt = {x, y};
    int i = ListView_HitTest(hwnd_, &hit);
    // LVHT_ONITEM covers the icon, label and state icon, so empty space beside a row gives -1.
    return (i >= 0 && i < Count() && (hit.flags & LVHT_ONITEM)) ? i : -1;
}

RECT ListView::RowRect(int row) const {
    RECT r{};
    ListView_GetItemRect(hwnd_, row, &r, LVIR_BOUNDS);
    return r;
}

void ListView::SetAcceptFiles(bool v) { DragAcceptFiles(hwnd_, v); }

// Returns true for the notifications handled here, with result set where the control reads one.
bool ListView::HandleNotify(NMHDR* nm, LRESULT& result) {
    switch (nm->code) {
    case LVN_GETDISPINFOW: {
        auto* di = reinterpret_cast<NMLVDISPINFOW*>(nm);
        LVITEMW& it = di->item;
        if (it.iItem < 0 || it.iItem >= Count()) return true;
        ListRow& r = rows_[it.iItem];
        // kImageOnDemand is resolved once through OnRowImage, or to -1 without a handler, and
        // stored in the row so later paints do not ask again.
        if ((it.mask & LVIF_IMAGE) && r.image == kImageOnDemand)
            r.image = OnRowImage ? OnRowImage(*this, it.iItem) : -1;
        if (it.mask & LVIF_TEXT && it.pszText && it.cchTextMax > 0) {
            const std::wstring& s = it.iSubItem == 0 ? r.caption
                                    : it.iSubItem <= static_cast<int>(r.subItems.size()) ? r.subItems[it.iSubItem - 1]
                                                                                         : std::wstring();
            lstrcpynW(it.pszText, s.c_str(), it.cchTextMax);
        }
        if (it.mask & LVIF_IMAGE) it.iImage = r.image;
        if (it.mask & LVIF_STATE) {
            it.stateMask |= LVIS_STATEIMAGEMASK;
            // State image 1 draws an empty box and 2 a checked one. Without checkboxes, the state
            // image bits are cleared.
            it.state = (it.state & ~LVIS_STATEIMAGEMASK) | (checkBoxes_ ? INDEXTOSTATEIMAGEMASK(r.checked ? 2 : 1) : 0);
        }
        result = 0;
        return true;
    }
    // Type-ahead search: captions are compared case-insensitively over the key's length, wrapping
    // from iStart. With 10 rows and iStart 7, rows 7, 8, 9, 0 up to 6 are tried. result stays -1
    // when nothing matches or the request is not a string search.
    case LVN_ODFINDITEMW: {
        auto* fi = reinterpret_cast<NMLVFINDITEMW*>(nm);
        result = -1;
        if (!(fi->lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !fi->lvfi.psz) return true;
        std::wstring key = fi->lvfi.psz;
        int n = Count();
        for (int k = 0; k < n; ++k) {
            int i = (fi->iStart + k) % n;
            if (CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, rows_[i].caption.c_str(),
                               static_cast<int>(std::min(key.size(), rows_[i].caption.size())), key.c_str(),
                               static_cast<int>(key.size())) == CSTR_EQUAL) {
                result = i;
                break;
            }
        }
        return true;
    }
    case LVN_ITEMCHANGED: {
        auto* lv = reinterpret_cast<NMLISTVIEW*>(nm);
        if ((lv->uChanged & LVIF_STATE) && ((lv->uNewState ^ lv->uOldState) & LVIS_SELECTED) && OnSelectItem) {
            bool sel = (lv->uNewState & LVIS_SELECTED) != 0;
            if (lv->iItem >= 0) {
                OnSelectItem(*this, lv->iItem, sel);
            } else {
                // Owner data: a change of all rows at once comes as item -1.
                OnSelectItem(*this, -1, sel);
            }
        }
        return true;
    }
    case LVN_ODSTATECHANGED: {
        auto* od = reinterpret_cast<NMLVODSTATECHANGE*>(nm);
        // A change over a range of rows is reported once, for its first row only.
        if (((od->uNewState ^ od->uOldState) & LVIS_SELECTED) && OnSelectItem)
            OnSelectItem(*this, od->iFrom, (od->uNewState & LVIS_SELECTED) != 0);
        return true;
    }
    case LVN_COLUMNCLICK:
        if (OnColumnClick) OnColumnClick(*this, reinterpret_cast<NMLISTVIEW*>(nm)->iSubItem);
        return true;
    case LVN_KEYDOWN: {
        auto* k = reinterpret_cast<NMLVKEYDOWN*>(nm);
        // Space toggles every selected row, each raising OnItemChecked.
        if (checkBoxes_ && k->wVKey == VK_SPACE) {
            for (int i : SelectedRows()) ToggleCheck(i);
        }
        return true;
    }
    case LVN_BEGINDRAG:
        if (DragRows) {
            dragSource_ = reinterpret_cast<NMLISTVIEW*>(nm)->iItem;
            // Capture sends the following mouse moves and the button release here, even outside
            // the control, until the drag ends.
            SetCapture(hwnd_);
        }
        return true;
    case NM_CLICK: {
        auto* ia = reinterpret_cast<NMITEMACTIVATE*>(nm);
        if (checkBoxes_) {
            LVHITTESTINFO hit{};
            hit.pt = ia->ptAction;
            int i = ListView_SubItemHitTest(hwnd_, &hit);
            // Only a click on the check box itself toggles it; a click on the label just selects.
            if (i >= 0 && (hit.flags & LVHT_ONITEMSTATEICON)) ToggleCheck(i);
        }
        if (OnClick) OnClick(*this);
        return true;
    }
    case NM_DBLCLK:
        if (OnDblClick) OnDblClick(*this);
        return true;
    }
    return false;
}

LRESULT ListView::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT:
        // Pending image lists are attached, and their fills run, just before the control paints
        // for the first time.
        TakeWaitingImages();
        break;
    case WM_DROPFILES: {
        HDROP drop = reinterpret_cast<HDROP>(wp);
        std::vector<std::wstring> files;
        // 0xFFFFFFFF asks for the file count. Each length excludes the terminating null, so the
        // buffer gets one more character and is then trimmed.
        UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
            UINT len = DragQueryFileW(drop, i, nullptr, 0);
            std::wstring f(len + 1, L'\0');
            DragQueryFileW(drop, i, f.data(), len + 1);
            f.resize(len);
            files.push_back(f);
        }
        POINT at{};
        DragQueryPoint(drop, &at);
        DragFinish(drop);
        if (OnDropFiles) OnDropFiles(*this, files, at);
        return 0;
    }
    case WM_MOUSEMOVE:
        // A drop is accepted only over a row other than the source, and the cursor shows that.
        if (dragSource_ >= 0) {
            int target = ItemAt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
            bool accept = target >= 0 && target != dragSource_;
            if (OnDragOver) OnDragOver(*this, dragSource_, target, accept);
            ::SetCursor(LoadCursorW(nullptr, accept ? IDC_ARROW : IDC_NO));
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (dragSource_ >= 0) {
            // The source is copied and cleared before ReleaseCapture, whose WM_CAPTURECHANGED
            // would end the drag anyway. The copy keeps it for the callbacks.
            int source = dragSource_;
            dragSource_ = -1;
            ReleaseCapture();
            int target = ItemAt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
            bool accept = target >= 0 && target != source;
            if (OnDragOver) OnDragOver(*this, source, target, accept);
            if (accept && OnDragDrop) OnDragDrop(*this, source, target);
            return 0;
        }
        break;
    case WM_SIZE:
        // A new width places every icon again.
        if ((style_ == ViewStyle::Icon || style_ == ViewStyle::SmallIcon) && Count() >= kPauseDrawingRows) {
            // The default handler's work on the new size runs with drawing off, then icons are
            // placed and the control repainted once.
            bool paused = PauseDrawing();
            LRESULT r = Control::WndProc(msg, wp, lp);
            if (paused) {
                PlaceIcons();
                ResumeDrawing(true);
            }
            return r;
        }
        break;
    case WM_CAPTURECHANGED:
        // Capture taken by another window ends the drag without OnDragOver or OnDragDrop. Our own
        // ReleaseCapture reports a null window here.
        if (dragSource_ >= 0 && reinterpret_cast<HWND>(lp) != hwnd_) dragSource_ = -1;
        break;
    case WM_KEYDOWN:
        // Escape cancels a drag in progress without calling OnDragDrop.
        if (dragSource_ >= 0 && wp == VK_ESCAPE) {
            dragSource_ = -1;
            ReleaseCapture();
            return 0;
        }
        break;
    }
    return Control::WndProc(msg, wp, lp);
}

}  // namespace ui
