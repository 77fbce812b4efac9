/*
 * Implements three window pieces. HeaderTabs runs a Win32 header control as a tab strip: Add,
 * Delete and SetSection change the control and captions_ together, so Count and Section read the
 * vector, while active_ marks the one tab PaintTabs draws as current. ClickSection is the one path
 * by which a click, from HDN_ITEMCLICK or from code, sets active_ and raises OnSectionClick.
 * StatusBar only paints a top edge and an optional size grip over its panel background. HintWindow
 * owns a topmost popup that never activates; ShowAt sizes it to its word-wrapped text, and its
 * window procedure reaches the object through GWLP_USERDATA.
 */
#include "ui/extras.h"

#include <commctrl.h>

#include <algorithm>
#include <uxtheme.h>

#include "runtime/application.h"
#include "ui/skinned.h"

namespace ui {

// ---------------------------------------------------------------- HeaderTabs

HeaderTabs::HeaderTabs(Control* parent) : Control(parent) {
    bounds_ = {0, 0, 300, 24};
    // HDS_BUTTONS makes sections clickable, which is what raises the HDN_ITEMCLICK notifications
    // that HandleNotify turns into tab clicks.
    CreateHandle(WC_HEADERW, WS_CHILD | WS_CLIPSIBLINGS | HDS_BUTTONS | HDS_HORZ | HDS_FULLDRAG, 0);
}

LRESULT HeaderTabs::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;  // the paint covers everything
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        RECT r;
        GetClientRect(hwnd_, &r);
        // Drawn off screen first: no flicker while tabs come and go.
        HDC mem = CreateCompatibleDC(dc);
        // The bitmap is made compatible with the screen DC, not with mem, whose default bitmap is
        // 1x1 monochrome; std::max keeps it at least 1x1 when the client area is empty.
        HBITMAP bmp = CreateCompatibleBitmap(dc, std::max(1L, r.right), std::max(1L, r.bottom));
        HGDIOBJ old = SelectObject(mem, bmp);
        PaintTabs(mem);
        BitBlt(dc, 0, 0, r.right, r.bottom, mem, 0, 0, SRCCOPY);
        // The bitmap mem started with goes back before bmp is deleted, since a bitmap still
        // selected into a DC cannot be deleted.
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
        EndPaint(hwnd_, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        // WM_PRINTCLIENT hands the target DC in wp, and the tabs are painted straight into it.
        PaintTabs(reinterpret_cast<HDC>(wp));
        return 0;
    }
    return Control::WndProc(msg, wp, lp);
}

// The strip and its tabs in the skin's tab colours. The caption has the
// whole tab but a small margin: the tab of the list in view is told by its
// colours and an accent line along its foot, never by a mark that would
// take the caption's room (tabs are only as wide as their text needs).
void HeaderTabs::PaintTabs(HDC dc) {
    const skin::SkinColors& c = CurrentSkin().colors;
    RECT client;
    GetClientRect(hwnd_, &client);
    HBRUSH strip = CreateSolidBrush(SkinColor(c.tabBack));
    FillRect(dc, &client, strip);
    DeleteObject(strip);
    HFONT font = font_.Handle();
    // The accent is at least 2 px even where Scale(2) would give less, so the line never vanishes.
    const int margin = Scale(3), accent = std::max(2, Scale(2));
    for (int i = 0, n = Count(); i < n; ++i) {
        RECT t{};
        // A section the control gives no rectangle for is skipped rather than drawn at 0,0.
        if (!SendMessageW(hwnd_, HDM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&t))) continue;
        if (t.left >= client.right) break;  // the rest lie past the edge
        const bool active = i == active_;
        RECT face = t;
        // A 96-px section at 0 fills columns 0..94, and column 95 keeps the strip colour between
        // it and the next tab.
        face.right -= 1;  // a one-pixel gap between tabs
        HBRUSH fill = CreateSolidBrush(active ? SkinColor(c.tabActive) : paint::Mix(SkinColor(c.tabBack),
                                                                                    SkinColor(c.ribbonBorder), 90));
        FillRect(dc, &face, fill);
        DeleteObject(fill);
        if (active) {
            RECT line{face.left, face.bottom - accent, face.right, face.bottom};
            HBRUSH a = CreateSolidBrush(SkinColor(c.accent));
            FillRect(dc, &line, a);
            DeleteObject(a);
        }
        // Example, where Scale returns its argument: an active face 0..95 by 0..24 gives text
        // 3..92 by 0..22, so the caption centres above the accent line, not over it.
        RECT text{face.left + margin, face.top, face.right - margin, face.bottom - (active ? accent : 0)};
        paint::Text(dc, Section(i), text, SkinColor(active ? c.tabActiveText : c.tabText), font,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    // The strip's foot line, under the tabs.
    HBRUSH border = CreateSolidBrush(SkinColor(c.ribbonBorder));
    // Drawn after the loop, so it runs across the tabs' feet as well as the gaps.
    RECT foot{client.left, client.bottom - 1, client.right, client.bottom};
    FillRect(dc, &foot, border);
    DeleteObject(border);
}

int HeaderTabs::Add(const std::wstring& caption, int width) {
    // A negative width measures the caption in the control's font and adds 24 px: a 40-px caption
    // gives a 64-px tab.
    if (width < 0) {
        HDC dc = GetDC(hwnd_);
        HGDIOBJ old = SelectObject(dc, font_.Handle());
        SIZE s{};
        GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &s);
        SelectObject(dc, old);
        ReleaseDC(hwnd_, dc);
        width = s.cx + 24;
    }
    HDITEMW it{};
    it.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    it.fmt = HDF_CENTER | HDF_STRING;
    it.cxy = width;
    it.pszText = const_cast<wchar_t*>(caption.c_str());
    // Always appended at the end; HDM_INSERTITEMW returns the new index or -1.
    int at = static_cast<int>(SendMessageW(hwnd_, HDM_INSERTITEMW, Count(), reinterpret_cast<LPARAM>(&it)));
    // The vector changes only on success, at the returned index capped to its size, so it keeps
    // the control's order; on -1 nothing is stored and -1 is returned.
    if (at >= 0) captions_.insert(captions_.begin() + std::min<int>(at, static_cast<int>(captions_.size())), caption);
    return at;
}

void HeaderTabs::Delete(int index) {
    // The range checked is the vector's, which Add and Delete keep equal to the control's count.
    if (index < 0 || index >= Count()) return;
    SendMessageW(hwnd_, HDM_DELETEITEM, index, 0);
    captions_.erase(captions_.begin() + index);
    // active_ follows the deletion: deleting the active tab leaves none active, and with tab 3
    // active, deleting tab 1 makes it tab 2.
    if (active_ == index) active_ = -1;
    else if (active_ > index) --active_;
}

void HeaderTabs::Clear() {
    while (Count() > 0) Delete(Count() - 1);
    // Deleting from the end keeps each index valid; the final reset also clears an active_ that
    // matched no section.
    active_ = -1;
}

// Every section comes and goes through this class.
int HeaderTabs::Count() const { return static_cast<int>(captions_.size()); }

std::wstring HeaderTabs::Section(int index) const {
    // Cached captions answer without a message; only an index outside the vector asks the control,
    // into a zeroed 260-char buffer, so a failed read gives an empty string.
    if (index >= 0 && index < static_cast<int>(captions_.size())) return captions_[index];
    wchar_t buf[260] = {};
    HDITEMW it{};
    it.mask = HDI_TEXT;
    it.pszText = buf;
    it.cchTextMax = 260;
    SendMessageW(hwnd_, HDM_GETITEMW, index, reinterpret_cast<LPARAM>(&it));
    return buf;
}

void HeaderTabs::SetSection(int index, const std::wstring& caption) {
    HDITEMW it{};
    it.mask = HDI_TEXT;
    it.pszText = const_cast<wchar_t*>(caption.c_str());
    // The cache changes only after the control takes the text, and only for an index it holds,
    // keeping the two in step.
    if (SendMessageW(hwnd_, HDM_SETITEMW, index, reinterpret_cast<LPARAM>(&it)) && index >= 0 &&
        index < static_cast<int>(captions_.size()))
        captions_[index] = caption;
}

// No sort mark is ever set (Add gives none): the active tab is drawn as
// such (PaintTabs), without a walk over every section.
void HeaderTabs::SetActive(int index) {
    // Any value is taken as is; one that matches no section leaves every tab drawn inactive.
    // Invalidate makes PaintTabs show the change.
    active_ = index;
    Invalidate();
}

void HeaderTabs::ClickSection(int index) {
    // Activation comes before OnSectionClick, so the handler already sees Active() equal to index.
    if (index < 0 || index >= Count()) return;
    SetActive(index);
    if (OnSectionClick) OnSectionClick(*this, index);
}

bool HeaderTabs::HandleNotify(NMHDR* nm, LRESULT& result) {
    // Both the wide and the narrow click codes land here; iItem lies at the same offset in
    // NMHEADERW and NMHEADERA, so one cast serves both.
    if (nm->code == HDN_ITEMCLICKW || nm->code == HDN_ITEMCLICKA) {
        ClickSection(reinterpret_cast<NMHEADERW*>(nm)->iItem);
        result = 0;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- StatusBar

StatusBar::StatusBar(Control* parent) : Panel(parent) {
    // A 26-px bar docked at the bottom with 2 px of padding.
    SetHeight(26);
    SetAlign(Align::Bottom);
    Padding = 2;
}

void StatusBar::PaintBackground(HDC dc, const RECT& r) {
    Control::PaintBackground(dc, r);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, r.left, r.top, nullptr);
    LineTo(dc, r.right, r.top);
    SelectObject(dc, old);
    DeleteObject(pen);
    if (SizeGrip) {
        // A 14x14 grip square in the bottom-right corner.
        RECT g{r.right - 14, r.bottom - 14, r.right, r.bottom};
        DrawFrameControl(dc, &g, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    }
}

// ---------------------------------------------------------------- HintWindow

HintWindow::HintWindow() {
    InitUi();
    WNDCLASSW wc{};
    wc.style = CS_DROPSHADOW;
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"VantorelHint";
    RegisterClassW(&wc);
    // Topmost, with no taskbar button and no activation; created at 0x0 and hidden until ShowAt
    // sizes and shows it.
    wnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, wc.lpszClassName, L"", WS_POPUP, 0, 0,
                           0, 0, nullptr, nullptr, wc.hInstance, nullptr);
    // Stored after creation, so messages sent during creation find no object and go to
    // DefWindowProcW in Proc.
    SetWindowLongPtrW(wnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

HintWindow::~HintWindow() {
    // Cleared before DestroyWindow so that messages raised during destruction no longer reach this
    // object.
    SetWindowLongPtrW(wnd_, GWLP_USERDATA, 0);
    DestroyWindow(wnd_);
}

void HintWindow::ShowAt(int x, int y, const std::wstring& text) {
    text_ = text;
    HDC dc = GetDC(wnd_);
    HGDIOBJ old = SelectObject(dc, TextFont());
    // Width capped at MaxTextWidth and height 0: DT_CALCRECT with DT_WORDBREAK wraps at that width
    // and returns the needed right and bottom.
    RECT r{0, 0, MaxTextWidth(), 0};
    DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(wnd_, dc);
    SIZE m = Margins();
    // Window size is text plus Margins: a 150x16 text with the default 12x8 becomes 162x24, and
    // Paint's inset of 6 and 4 per side fits those margins.
    SetWindowPos(wnd_, HWND_TOPMOST, x, y, r.right + m.cx, r.bottom + m.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(wnd_, nullptr, TRUE);
}

void HintWindow::ShowAtCursor(const std::wstring& text) {
    POINT p;
    GetCursorPos(&p);
    ShowAt(p.x, p.y + 3, text);
}

void HintWindow::Hide() { ShowWindow(wnd_, SW_HIDE); }

bool HintWindow::Visible() const { return IsWindowVisible(wnd_) != FALSE; }

HFONT HintWindow::TextFont() const { return DefaultFont().Handle(); }

void HintWindow::Paint(HDC dc, RECT r) const {
    HBRUSH bg = CreateSolidBrush(GetSysColor(COLOR_INFOBK));
    FillRect(dc, &r, bg);
    DeleteObject(bg);
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    HGDIOBJ old = SelectObject(dc, TextFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    InflateRect(&r, -6, -4);
    DrawTextW(dc, text_.c_str(), -1, &r, DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
}

LRESULT CALLBACK HintWindow::Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<HintWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    // self is null before the constructor stores it and after the destructor clears it, and then
    // painting is left to DefWindowProcW.
    if (m == WM_PAINT && self) {
        rt::GuardedVoid([&] {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            RECT r;
            GetClientRect(h, &r);
            self->Paint(dc, r);
            EndPaint(h, &ps);
        });
        return 0;
    }
    // A click on the hint does not activate it, so focus stays where it was.
    if (m == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return DefWindowProcW(h, m, w, l);
}

}  // namespace ui
