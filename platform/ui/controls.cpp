/*
 * Wraps the Windows common controls, plus a few self-painted ones, in Control subclasses. Each
 * constructor sets default bounds_ and calls CreateHandle with a window class and styles, and most
 * later calls go straight to hwnd_ as SendMessageW. Notifications come back through HandleCommand,
 * HandleNotify, HandleScroll or HandleDrawItem, which turn control codes into the OnChange,
 * OnClick, OnSelect and similar callbacks. Panel and Label paint themselves, Edit reshapes its
 * non-client area so a single line sits centred, and ComboBox uses either a bare combo box or
 * ComboBoxEx depending on its kind. Timer is a Component rather than a window, and it routes
 * thread-timer callbacks through a static map from id to object.
 */
#include "ui/controls.h"

#include "runtime/time_seam.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <map>

#include "runtime/application.h"
#include "ui/image_list.h"
#include "ui/skinned.h"

namespace ui {

// Supplies the text colour whenever a font's colour is CLR_DEFAULT, as in Panel::PaintBackground
// and Label::PaintWindowless.
COLORREF DefaultTextColor(const Control& c);  // control.cpp

namespace {
// Window class shared by Panel and ButtonEdit; both register it with RegisterClassOnce before
// creating their window.
const wchar_t kPanelClass[] = L"VantorelPanel";

// Measures text on a screen DC with the given font using DrawTextW's DT_CALCRECT, so nothing is
// drawn. A wrapWidth of 0 or less measures one line against a 10000-pixel limit; a positive one
// fixes the width and lets DT_WORDBREAK grow the height.
SIZE MeasureText(const Font& f, const std::wstring& text, int wrapWidth) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, f.Handle());
    RECT r{0, 0, wrapWidth > 0 ? wrapWidth : 10000, 0};
    // An empty string is measured as one space so the result still has a line's height; an empty
    // AutoSize label therefore keeps its height instead of collapsing to 0.
    std::wstring t = text.empty() ? L" " : text;
    DrawTextW(dc, t.c_str(), -1, &r, DT_CALCRECT | DT_NOPREFIX | (wrapWidth > 0 ? DT_WORDBREAK : 0));
    // The old font goes back in before the shared screen DC is released, leaving the DC as it was
    // found.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {r.right - r.left, r.bottom - r.top};
}
}  // namespace

// ---------------------------------------------------------------- Panel

Panel::Panel(Control* parent) : Control(parent) {
    // Registering before CreateHandle makes sure the class exists the first time any Panel is
    // made.
    RegisterClassOnce(kPanelClass, CS_DBLCLKS, nullptr);
    bounds_ = {0, 0, 185, 41};
    CreateHandle(kPanelClass, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT);
}

// Draws the base background first, then a one-pixel bevel or frame along r, then the caption, so
// the edge never covers the caption.
void Panel::PaintBackground(HDC dc, const RECT& r) {
    Control::PaintBackground(dc, r);
    RECT b = r;
    switch (Bevel) {
    case BevelStyle::Lowered:
        DrawEdge(dc, &b, BDR_SUNKENOUTER, BF_RECT);
        break;
    case BevelStyle::Raised:
        DrawEdge(dc, &b, BDR_RAISEDINNER, BF_RECT);
        break;
    case BevelStyle::Flat:
        // Flat draws a single frame in the button-shadow colour instead of a 3D edge.
        FrameRect(dc, &b, BrushFor(GetSysColor(COLOR_BTNSHADOW)));
        break;
    default:
        break;
    }
    // The caption is drawn only with ShowCaption set and non-empty text; TabSheet clears
    // ShowCaption because its tab shows the text.
    if (ShowCaption && !text_.empty()) {
        HGDIOBJ old = SelectObject(dc, font_.Handle());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, font_.color != CLR_DEFAULT ? font_.color : DefaultTextColor(*this));
        UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                   (CaptionAlign == TextAlign::Center ? DT_CENTER : CaptionAlign == TextAlign::Right ? DT_RIGHT : DT_LEFT);
        RECT t = r;
        // Insets the caption 4 pixels on each side so left- or right-aligned text does not touch
        // the bevel.
        InflateRect(&t, -4, 0);
        DrawTextW(dc, text_.c_str(), -1, &t, fmt);
        SelectObject(dc, old);
    }
}

// Area that children align within: the client rect shrunk by Padding, plus one pixel when a bevel
// is drawn. Padding 2 with a Raised bevel gives an inset of 3, turning a 185x41 client into
// 179x35.
RECT Panel::AlignRect() const {
    RECT r = ClientRect();
    int inset = Padding + (Bevel == BevelStyle::None ? 0 : 1);
    InflateRect(&r, -inset, -inset);
    return r;
}

// ---------------------------------------------------------------- Label

Label::Label(Control* parent) : Control(parent) { bounds_ = {0, 0, 40, 17}; }

// Invalidates the old bounds before the text and size change and the new bounds afterwards, so a
// label that shrinks leaves no stale pixels.
void Label::SetText(const std::wstring& text) {
    InvalidateBounds();
    text_ = text;
    AdjustSize();
    InvalidateBounds();
}

// Works only with AutoSize set. With WordWrap the width stays fixed and only the height follows
// the wrapped text; without it both sides follow a single line.
void Label::AdjustSize() {
    if (!AutoSize) return;
    SIZE s = MeasureText(font_, text_, WordWrap ? Width() : 0);
    if (WordWrap)
        SetBounds(Left(), Top(), Width(), s.cy);
    else
        SetBounds(Left(), Top(), s.cx, s.cy);
}

// The label has no window, so it draws into the parent's DC inside bounds_. Transparent skips the
// fill so the parent's background shows through.
void Label::PaintWindowless(HDC dc) {
    RECT r = bounds_;
    if (!Transparent) FillRect(dc, &r, BrushFor(BackgroundColor()));
    HGDIOBJ old = SelectObject(dc, font_.Handle());
    SetBkMode(dc, TRANSPARENT);
    COLORREF c = font_.color != CLR_DEFAULT ? font_.color : DefaultTextColor(*this);
    // A disabled label is drawn in the system grey text colour whatever its font colour.
    SetTextColor(dc, enabled_ ? c : GetSysColor(COLOR_GRAYTEXT));
    // WordWrap chooses between word breaking and a single line; EndEllipsis cuts overflowing text
    // with "..." at the end.
    UINT fmt = DT_NOPREFIX | (WordWrap ? DT_WORDBREAK : DT_SINGLELINE) |
               (Alignment == TextAlign::Center ? DT_CENTER : Alignment == TextAlign::Right ? DT_RIGHT : DT_LEFT) |
               (EndEllipsis ? DT_END_ELLIPSIS : 0);
    DrawTextW(dc, text_.c_str(), -1, &r, fmt);
    SelectObject(dc, old);
}

// ---------------------------------------------------------------- Edit

Edit::Edit(Control* parent) : Edit(parent, ES_AUTOHSCROLL) {}

// Extra style bits come from the caller; Memo passes its multi-line flags here.
Edit::Edit(Control* parent, DWORD style) : Control(parent) {
    bounds_ = {0, 0, 121, 24};
    CreateHandle(WC_EDITW, WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | style, WS_EX_CLIENTEDGE);
    FontChanged();  // the client area as the font makes it
}

// With no handle yet this is false, so WndProc falls back to Control::WndProc.
bool Edit::SingleLine() const { return hwnd_ && !(GetWindowLongPtrW(hwnd_, GWL_STYLE) & ES_MULTILINE); }

// SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE again, so WndProc re-centres the client
// area for the new font's line height; position and size stay the same.
void Edit::FontChanged() {
    if (SingleLine())
        SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Fills the strips that WM_NCCALCSIZE moved out of the client area, between the frame and the
// centred line, using the brush the edit paints its background with.
void Edit::PaintPadding() {
    RECT window{}, client{};
    GetWindowRect(hwnd_, &window);
    GetClientRect(hwnd_, &client);
    // Converts both rects to window-relative coordinates: the client rect to screen, then both
    // rects offset by the window's top-left, matching the window DC used below.
    MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -window.left, -window.top);
    OffsetRect(&window, -window.left, -window.top);
    // Inside the frame the system drew.
    const LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE), ex = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
    if (ex & WS_EX_CLIENTEDGE) InflateRect(&window, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
    if (style & WS_BORDER) InflateRect(&window, -GetSystemMetrics(SM_CXBORDER), -GetSystemMetrics(SM_CYBORDER));
    // Nothing needs filling when the client area already reaches the frame's top and bottom, for
    // example when the control is too short for a line to be centred.
    if (client.top <= window.top && client.bottom >= window.bottom) return;
    HDC dc = GetWindowDC(hwnd_);
    if (!dc) return;
    // The brush the edit paints its own background with.
    const UINT msg = (!IsWindowEnabled(hwnd_) || (style & ES_READONLY)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    HWND parent = GetParent(hwnd_);
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(parent, msg, reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(hwnd_)));
    // When the parent returns no brush, DefWindowProcW supplies the default for the same message.
    if (!brush)
        brush = reinterpret_cast<HBRUSH>(
            DefWindowProcW(parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd_)));
    // Four strips around the client area inside the frame: full width above and below, client
    // height at the sides. Empty strips are skipped in the loop.
    const RECT above{window.left, window.top, window.right, client.top};
    const RECT below{window.left, client.bottom, window.right, window.bottom};
    const RECT left{window.left, client.top, client.left, client.bottom};
    const RECT right{client.right, client.top, window.right, client.bottom};
    for (const RECT& r : {above, below, left, right})
        if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, brush);
    ReleaseDC(hwnd_, dc);
}

// Multi-line edits, such as Memo, skip all of the single-line handling below.
LRESULT Edit::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (!SingleLine()) return Control::WndProc(msg, wp, lp);
    switch (msg) {
    case WM_NCCALCSIZE: {
        LRESULT r = Control::WndProc(msg, wp, lp);
        RECT& client = wp ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0] : *reinterpret_cast<RECT*>(lp);
        const int line = LineHeight(font_), room = client.bottom - client.top;
        // Only when there is spare room; a rect no taller than one line is left as it is.
        if (line > 0 && room > line) {
            client.top += (room - line) / 2;
            client.bottom = client.top + line;
        }
        return r;
    }
    case WM_NCPAINT: {
        // The frame is painted by default first, then the padding strips are filled over it.
        LRESULT r = Control::WndProc(msg, wp, lp);
        PaintPadding();
        return r;
    }
    case WM_NCHITTEST: {
        // The room above and below the line is the edit's own.
        LRESULT r = Control::WndProc(msg, wp, lp);
        // Points in the padding strips come back as HTNOWHERE or HTBORDER; reporting HTCLIENT for
        // those inside the window rect lets clicks there reach the edit. Both lp and GetWindowRect
        // use screen coordinates.
        if (r == HTNOWHERE || r == HTBORDER) {
            RECT window{};
            GetWindowRect(hwnd_, &window);
            const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            if (PtInRect(&window, p)) return HTCLIENT;
        }
        return r;
    }
    }
    return Control::WndProc(msg, wp, lp);
}

void Edit::SetReadOnly(bool v) { SendMessageW(hwnd_, EM_SETREADONLY, v, 0); }
bool Edit::ReadOnly() const { return (GetWindowLongW(hwnd_, GWL_STYLE) & ES_READONLY) != 0; }
void Edit::SetPasswordChar(wchar_t c) {
    SendMessageW(hwnd_, EM_SETPASSWORDCHAR, c, 0);
    // Repaints the whole control so existing text is redrawn with the new mask character.
    InvalidateRect(hwnd_, nullptr, TRUE);
}
void Edit::SetMaxLength(int n) { SendMessageW(hwnd_, EM_SETLIMITTEXT, n, 0); }
void Edit::SetTextHint(const std::wstring& cue) {
    // wParam TRUE keeps the cue shown even while the edit has focus.
    SendMessageW(hwnd_, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(cue.c_str()));
}
// Start 0 and end -1 select all the text.
void Edit::SelectAll() { SendMessageW(hwnd_, EM_SETSEL, 0, -1); }
int Edit::SelStart() const {
    DWORD s = 0;
    // Only the start is requested; EM_GETSEL writes it into s.
    SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&s), 0);
    return static_cast<int>(s);
}

// Returns true for EN_CHANGE even when no handler is set, marking the code as handled.
bool Edit::HandleCommand(WORD code) {
    if (code == EN_CHANGE) {
        if (OnChange) OnChange(*this);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- ButtonEdit

ButtonEdit::ButtonEdit(Control* parent) : Control(parent) {
    // The same panel class serves as a plain container for the edit and the button.
    RegisterClassOnce(kPanelClass, CS_DBLCLKS, nullptr);
    bounds_ = {0, 0, 200, 24};
    CreateHandle(kPanelClass, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT);
    edit_ = new Edit(this);
    button_ = new Button(this, L"...");
    // Child events are forwarded with this ButtonEdit as the sender, so handlers see the composite
    // control rather than its parts.
    edit_->OnChange = [this](Control&) {
        if (OnChange) OnChange(*this);
    };
    button_->OnClick = [this](Control&) {
        if (OnButtonClick) OnButtonClick(*this);
    };
    // First layout for the default 200x24 size; later layouts follow WM_SIZE.
    Layout();
}

// The text lives only in the inner edit.
std::wstring ButtonEdit::Text() const { return edit_->Text(); }
void ButtonEdit::SetText(const std::wstring& t) { edit_->SetText(t); }

// The button is the client height plus 4 wide, capped at the client width; the edit takes the rest
// minus a 2-pixel gap. A 200x24 client gives a 28-wide button at x 172 and a 170-wide edit.
void ButtonEdit::Layout() {
    int h = ClientHeight(), w = ClientWidth();
    int bw = std::min(h + 4, w);
    edit_->SetBounds(0, 0, w - bw - 2, h);
    button_->SetBounds(w - bw, 0, bw, h);
}

LRESULT ButtonEdit::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // Base handling runs first so the client size is already updated when Layout reads it on
    // WM_SIZE.
    LRESULT r = Control::WndProc(msg, wp, lp);
    if (msg == WM_SIZE) Layout();
    return r;
}

// ---------------------------------------------------------------- Memo

Memo::Memo(Control* parent, bool wordWrap)
    : Edit(parent, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | ES_AUTOVSCROLL |
                       (wordWrap ? 0 : (WS_HSCROLL | ES_AUTOHSCROLL))) {
    // Resets the size to 185x89, keeping the position, after Edit applied its single-line default.
    SetBounds(Left(), Top(), 185, 89);
}

// Splits on CRLF only. Empty text gives no lines, and a trailing CRLF adds no empty last line:
// "a\r\nb\r\n" gives {"a","b"}, while "a\r\n\r\nb" gives {"a","","b"}.
std::vector<std::wstring> Memo::Lines() const {
    std::vector<std::wstring> out;
    std::wstring t = Text();
    size_t start = 0;
    while (start <= t.size()) {
        size_t e = t.find(L"\r\n", start);
        if (e == std::wstring::npos) {
            if (start < t.size()) out.push_back(t.substr(start));
            break;
        }
        out.push_back(t.substr(start, e - start));
        start = e + 2;
    }
    return out;
}

// Joins with CRLF and no trailing separator, so Lines() returns the same list for lines whose last
// entry is not empty.
void Memo::SetLines(const std::vector<std::wstring>& lines) {
    std::wstring t;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) t += L"\r\n";
        t += lines[i];
    }
    SetText(t);
}

// Puts the caret at the end and replaces the empty selection there, so the text is appended
// without resetting the whole content. A separator is added only when text already exists; FALSE
// means the insertion cannot be undone.
void Memo::Append(const std::wstring& line) {
    int n = GetWindowTextLengthW(hwnd_);
    SendMessageW(hwnd_, EM_SETSEL, n, n);
    std::wstring s = (n ? L"\r\n" : L"") + line;
    SendMessageW(hwnd_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(s.c_str()));
}

// ---------------------------------------------------------------- Button

Button::Button(Control* parent, const std::wstring& caption) : Control(parent) {
    bounds_ = {0, 0, 75, 26};
    CreateHandle(WC_BUTTONW, WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | BS_PUSHBUTTON, 0, caption);
}

// Keeps the form's DefaultButton in step. Setting makes this the default; clearing drops it only
// if this button was the default, leaving another button's registration untouched. Changing the
// style with redraw TRUE shows or removes the default border.
void Button::SetDefault(bool v) {
    if (Form* f = ParentForm()) f->DefaultButton = v ? this : (f->DefaultButton == this ? nullptr : f->DefaultButton);
    SendMessageW(hwnd_, BM_SETSTYLE, v ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void Button::SetImage(HICON icon) { SendMessageW(hwnd_, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)); }

// A disabled button does nothing. The form is looked up before Control::Click runs the handler,
// and a non-zero ModalResult is passed on afterwards, so the handler runs before the form gets the
// result.
void Button::Click() {
    if (!enabled_) return;
    Form* f = ParentForm();
    Control::Click();
    if (ModalResult && f) f->SetModalResult(ModalResult);
}

bool Button::HandleCommand(WORD code) {
    if (code == BN_CLICKED) {
        Click();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- CheckBox

CheckBox::CheckBox(Control* parent, const std::wstring& caption)
    : CheckBox(parent, caption, BS_AUTOCHECKBOX | WS_TABSTOP) {}

CheckBox::CheckBox(Control* parent, const std::wstring& caption, DWORD style) : Control(parent) {
    // Width is the caption's single-line width plus 24, but never below 97; a 120-pixel caption
    // gives 144.
    bounds_ = {0, 0, std::max<int>(97, MeasureText(font_, caption, 0).cx + 24), 20};
    CreateHandle(WC_BUTTONW, WS_CHILD | WS_CLIPSIBLINGS | style, 0, caption);
}

// Only BST_CHECKED counts, so an indeterminate state reads as unchecked.
bool CheckBox::Checked() const { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Setting the current state does nothing and fires nothing; an actual change also fires
// Control::Click, just as a user click does through HandleCommand.
void CheckBox::SetChecked(bool v) {
    if (Checked() == v) return;
    SendMessageW(hwnd_, BM_SETCHECK, v ? BST_CHECKED : BST_UNCHECKED, 0);
    Control::Click();
}

bool CheckBox::HandleCommand(WORD code) {
    if (code == BN_CLICKED) {
        Control::Click();
        return true;
    }
    return false;
}

// Shares CheckBox's sizing. Only the first of a group gets WS_GROUP and WS_TABSTOP, so the auto
// radio buttons made after it, up to the next first one, form one group.
RadioButton::RadioButton(Control* parent, const std::wstring& caption, bool firstOfGroup)
    : CheckBox(parent, caption, BS_AUTORADIOBUTTON | (firstOfGroup ? (WS_GROUP | WS_TABSTOP) : 0)) {}

GroupBox::GroupBox(Control* parent, const std::wstring& caption) : Control(parent) {
    bounds_ = {0, 0, 185, 105};
    // WS_EX_TRANSPARENT lets controls beneath the group box paint before it.
    CreateHandle(WC_BUTTONW, WS_CHILD | WS_CLIPSIBLINGS | BS_GROUPBOX, WS_EX_TRANSPARENT, caption);
}

// Children sit below the caption: 18 pixels off the top, then 6 in from each side and 4 from top
// and bottom. A 185x105 client gives left 6, top 22, right 179, bottom 101.
RECT GroupBox::AlignRect() const {
    RECT r = ClientRect();
    r.top += 18;
    InflateRect(&r, -6, -4);
    return r;
}

// ---------------------------------------------------------------- ComboBox

namespace {
// Maps the bool pair to a kind; ImagesLook is never produced here and can only be asked for
// through the ComboKind constructor.
ComboKind KindOf(bool dropDownList, bool withImages) {
    if (!dropDownList) return ComboKind::Editable;
    return withImages ? ComboKind::Images : ComboKind::Plain;
}
}  // namespace

ComboBox::ComboBox(Control* parent, bool dropDownList, bool withImages)
    : ComboBox(parent, KindOf(dropDownList, withImages)) {}

// list_ is true for every kind except Editable; plain_ is true for Plain and ImagesLook, which use
// a bare combo box; drawn_ is true only for ImagesLook, which draws its own rows.
ComboBox::ComboBox(Control* parent, ComboKind kind)
    : Control(parent),
      list_(kind != ComboKind::Editable),
      plain_(kind == ComboKind::Plain || kind == ComboKind::ImagesLook),
      drawn_(kind == ComboKind::ImagesLook) {
    bounds_ = {0, 0, 145, 24};
    if (plain_) {
        // A plain combo box: its window's height is the open list's room.
        // Drawn here, it is the combo box ComboBoxEx would hold, without the
        // ComboBoxEx window around it, which costs as much again to make.
        // Made with the list's room: every later move of the box moves its
        // list, which takes a while.
        const DWORD drawn = drawn_ ? CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_NOINTEGRALHEIGHT | WS_CLIPCHILDREN : 0;
        bounds_.bottom += Scale(kDropHeight);
        CreateHandle(WC_COMBOBOXW, WS_CHILD | WS_TABSTOP | WS_VSCROLL | WS_CLIPSIBLINGS | CBS_DROPDOWNLIST | drawn, 0);
        // Stores the class's window procedure so ListMessage can call it directly.
        ownProc_ = reinterpret_cast<WNDPROC>(GetClassLongPtrW(hwnd_, GCLP_WNDPROC));
        if (drawn_) SetRowHeights();
        return;
    }
    CreateHandle(WC_COMBOBOXEXW, WS_CHILD | WS_TABSTOP | WS_VSCROLL | WS_CLIPSIBLINGS |
                                     (list_ ? CBS_DROPDOWNLIST : CBS_DROPDOWN),
                 0);
    // CBES_EX_NOSIZELIMIT lets the ComboBoxEx be sized shorter than its inner combo box.
    SendMessageW(hwnd_, CBEM_SETEXTENDEDSTYLE, CBES_EX_NOSIZELIMIT, CBES_EX_NOSIZELIMIT);
    SetDropHeight();
    // The combo box inside ComboBoxEx: our font, our notifications.
    if (HWND combo = reinterpret_cast<HWND>(SendMessageW(hwnd_, CBEM_GETCOMBOCONTROL, 0, 0)))
        SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), TRUE);
    if (HWND edit = reinterpret_cast<HWND>(SendMessageW(hwnd_, CBEM_GETEDITCONTROL, 0, 0)))
        SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), TRUE);
}

// The list's room is the inner combo box's window height beyond its
// selection field: ComboBoxEx makes that combo box as tall as itself when
// created and keeps its height when it is resized, so a one-line control
// would open a list one pixel high. The inner box is given its room itself.
// (A plain box is given its room with its own size.)
void ComboBox::SetDropHeight() {
    HWND combo = reinterpret_cast<HWND>(SendMessageW(hwnd_, CBEM_GETCOMBOCONTROL, 0, 0));
    if (!combo) return;
    RECT field{};
    GetWindowRect(combo, &field);
    // Keeps the field's current height and adds the list room on top; the width follows the
    // control and is never negative.
    const int fieldHeight = field.bottom - field.top;
    SetWindowPos(combo, nullptr, 0, 0, std::max(0, Width()), fieldHeight + Scale(kDropHeight),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The heights ComboBoxEx gives its combo box: the field and the rows as
// tall as an "A" of the box's font, with 3 pixels more.
void ComboBox::SetRowHeights() {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font_.Handle());
    SIZE size{};
    GetTextExtentPoint32W(dc, L"A", 1, &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // An "A" 13 pixels tall gives rows of 16.
    const int row = size.cy + 3;
    // A change of the field's height resizes the box and its list, which
    // takes a while; a new font has the combo box measure its field again.
    if (row != rowHeight_ || SendMessageW(hwnd_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0) != fieldHeight_) {
        // Index -1 addresses the selection field. The height the box actually took is read back
        // into fieldHeight_ for the next comparison.
        SendMessageW(hwnd_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), row);
        fieldHeight_ = static_cast<int>(SendMessageW(hwnd_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    }
    // Index 0 sets the list rows' height, which is needed only when the row height changed.
    if (row != rowHeight_) SendMessageW(hwnd_, CB_SETITEMHEIGHT, 0, row);
    rowHeight_ = row;
}

// Only drawn boxes measure their rows from the font.
void ComboBox::FontChanged() {
    if (drawn_) SetRowHeights();
}

// As ComboBoxEx draws an entry without an image: the text alone, 6 pixels
// in, on the highlight when chosen.
bool ComboBox::HandleDrawItem(const DRAWITEMSTRUCT& di) {
    if (!drawn_) return false;
    // The item may belong to the box's field or to its drop-down list; any other window is
    // refused, so another control's draw request falls through.
    if (di.hwndItem != hwnd_) {
        COMBOBOXINFO info{sizeof(info)};
        if (!GetComboBoxInfo(hwnd_, &info) || di.hwndItem != info.hwndList) return false;
    }
    // itemID -1 means no selection, which draws empty text.
    const std::wstring text = static_cast<int>(di.itemID) >= 0 ? Item(static_cast<int>(di.itemID)) : L"";
    SIZE size{};
    GetTextExtentPoint32W(di.hDC, text.c_str(), static_cast<int>(text.size()), &size);
    const int x = 6;
    if (di.itemAction & (ODA_SELECT | ODA_DRAWENTIRE)) {
        const bool chosen = (di.itemState & ODS_SELECTED) != 0;
        const COLORREF bk = SetBkColor(di.hDC, GetSysColor(chosen ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        const COLORREF fg = SetTextColor(di.hDC, GetSysColor((di.itemState & ODS_DISABLED) ? COLOR_GRAYTEXT
                                                             : chosen                      ? COLOR_HIGHLIGHTTEXT
                                                                                           : COLOR_WINDOWTEXT));
        // Centres the text vertically in the row; the opaque rect covers only the text's width, 1
        // pixel in from top and bottom.
        const int y = di.rcItem.top + (di.rcItem.bottom - di.rcItem.top - size.cy) / 2;
        RECT r{x, di.rcItem.top + 1, x + size.cx, di.rcItem.bottom - 1};
        ExtTextOutW(di.hDC, x, y, ETO_OPAQUE | ETO_CLIPPED, &r, text.c_str(), static_cast<UINT>(text.size()), nullptr);
        // Restores the DC's colours because the DC belongs to the box.
        SetBkColor(di.hDC, bk);
        SetTextColor(di.hDC, fg);
    }
    if (di.itemAction & ODA_FOCUS) {
        // The focus rectangle reaches 1 pixel beyond the text on each side.
        RECT r{x - 1, di.rcItem.top, x - 1 + size.cx + 2, di.rcItem.bottom};
        DrawFocusRect(di.hDC, &r);
    }
    return true;
}

void ComboBox::SetBounds(int left, int top, int width, int height) {
    if (plain_) {
        // In one move: a plain box keeps its field's height, and the height
        // asked for beyond it is the list's room.
        Control::SetBounds(left, top, width, Height() + Scale(kDropHeight));
        // The window kept its field's height: the bounds follow it, also
        // when its size did not change and no size message came.
        RECT r{};
        GetWindowRect(hwnd_, &r);
        // GetWindowRect returns screen coordinates; mapping both corners to the parent gives the
        // coordinates bounds_ uses.
        MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
        bounds_ = r;
        return;
    }
    Control::SetBounds(left, top, width, height);
    // ComboBoxEx does not change its inner box's height on resize, so the list room is applied
    // again after every move.
    SetDropHeight();
}

void ComboBox::Clear() { SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0); }

// A plain box inserts a string at index (-1 appends) through ListMessage. ComboBoxEx passes image
// indexes only once an image list is set, so imageIndex is ignored without one.
void ComboBox::Insert(int index, const std::wstring& item, int imageIndex) {
    if (plain_) {
        ListMessage(CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(item.c_str()));
        return;
    }
    COMBOBOXEXITEMW it{};
    it.mask = CBEIF_TEXT | (images_ ? (CBEIF_IMAGE | CBEIF_SELECTEDIMAGE) : 0);
    it.iItem = index;
    it.pszText = const_cast<wchar_t*>(item.c_str());
    it.iImage = it.iSelectedImage = imageIndex;
    SendMessageW(hwnd_, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
}

int ComboBox::Add(const std::wstring& item, int imageIndex) {
    Insert(-1, item, imageIndex);
    // Insert(-1) appends, so the new item sits at the last index.
    return Count() - 1;
}

void ComboBox::Delete(int index) { SendMessageW(hwnd_, plain_ ? CB_DELETESTRING : CBEM_DELETEITEM, index, 0); }

// Straight to the combo box's own window procedure: the subclass chain costs
// a look-up of the window's properties per message, which under Wine is a
// round trip to the server, seconds over the entries of a long list. Only
// for messages no subclass handles.
LRESULT ComboBox::ListMessage(UINT msg, WPARAM wp, LPARAM lp) const {
    // Falls back to SendMessageW when no procedure was stored, which is the case for ComboBoxEx.
    return ownProc_ ? CallWindowProcW(ownProc_, hwnd_, msg, wp, lp) : SendMessageW(hwnd_, msg, wp, lp);
}

void ComboBox::SetItems(const std::vector<std::wstring>& items, int selected) {
    // One repaint for lists of thousands.
    SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
    Clear();
    for (const std::wstring& item : items) Insert(-1, item);
    // The selection is set while redraw is still off; -1 leaves nothing selected.
    SetItemIndex(selected);
    SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

int ComboBox::Count() const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCOUNT, 0, 0)); }

// A plain box sizes its buffer from CB_GETLBTEXTLEN plus the terminator, and a bad index gives
// empty text. ComboBoxEx reads into a fixed 1024-character buffer, so longer texts are cut to fit;
// a failed lookup gives empty text.
std::wstring ComboBox::Item(int index) const {
    if (plain_) {
        LRESULT n = ListMessage(CB_GETLBTEXTLEN, index, 0);
        if (n == CB_ERR) return L"";
        std::wstring s(static_cast<size_t>(n) + 1, L'\0');
        n = ListMessage(CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(s.data()));
        s.resize(n == CB_ERR ? 0 : static_cast<size_t>(n));
        return s;
    }
    wchar_t buf[1024] = {};
    COMBOBOXEXITEMW it{};
    it.mask = CBEIF_TEXT;
    it.iItem = index;
    it.pszText = buf;
    it.cchTextMax = 1024;
    if (!SendMessageW(hwnd_, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it))) return L"";
    return buf;
}

std::vector<std::wstring> ComboBox::Items() const {
    std::vector<std::wstring> v;
    for (int i = 0, n = Count(); i < n; ++i) v.push_back(Item(i));
    return v;
}

// Exact, case-sensitive linear search costing one message per item; returns the first match, or
// -1.
int ComboBox::IndexOf(const std::wstring& item) const {
    for (int i = 0, n = Count(); i < n; ++i)
        if (Item(i) == item) return i;
    return -1;
}

int ComboBox::ItemIndex() const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)); }
void ComboBox::SetItemIndex(int i) { SendMessageW(hwnd_, CB_SETCURSEL, i, 0); }

// A drop-down list reports the selected item's text, or empty text with nothing selected. An
// editable box reads its edit child and uses the control's own text if there is none.
std::wstring ComboBox::Text() const {
    if (list_) {
        int i = ItemIndex();
        return i >= 0 ? Item(i) : L"";
    }
    HWND edit = reinterpret_cast<HWND>(SendMessageW(hwnd_, CBEM_GETEDITCONTROL, 0, 0));
    if (!edit) return Control::Text();
    int n = GetWindowTextLengthW(edit);
    std::wstring s(n + 1, L'\0');
    s.resize(GetWindowTextW(edit, s.data(), n + 1));
    return s;
}

// In a list, an unknown text selects -1 and clears the selection. In an editable box a matching
// item is selected, and the edit's text is set in either case.
void ComboBox::SetText(const std::wstring& t) {
    int i = IndexOf(t);
    if (list_ || i >= 0) {
        SetItemIndex(i);
        if (list_) return;
    }
    if (HWND edit = reinterpret_cast<HWND>(SendMessageW(hwnd_, CBEM_GETEDITCONTROL, 0, 0)))
        SetWindowTextW(edit, t.c_str());
}

void ComboBox::SetImages(ImageList* images) {
    if (plain_) return;  // a plain box shows texts only
    // Kept so Insert knows whether to pass image indexes; null removes the list.
    images_ = images;
    SendMessageW(hwnd_, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images ? images->Handle() : nullptr));
}

// A selection change fires OnSelect and then OnChange; typing in the editable field fires only
// OnChange.
bool ComboBox::HandleCommand(WORD code) {
    if (code == CBN_SELCHANGE) {
        if (OnSelect) OnSelect(*this);
        if (OnChange) OnChange(*this);
        return true;
    }
    if (code == CBN_EDITCHANGE) {
        if (OnChange) OnChange(*this);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- ListBox

ListBox::ListBox(Control* parent, bool multiSelect) : Control(parent) {
    bounds_ = {0, 0, 121, 97};
    // LBS_NOTIFY produces the LBN_ codes HandleCommand reacts to, LBS_NOINTEGRALHEIGHT keeps the
    // height as set, and LBS_EXTENDEDSEL allows several selected items.
    CreateHandle(WC_LISTBOXW,
                 WS_CHILD | WS_TABSTOP | WS_VSCROLL | WS_CLIPSIBLINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                     (multiSelect ? LBS_EXTENDEDSEL : 0),
                 WS_EX_CLIENTEDGE);
}

void ListBox::Clear() { SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0); }
// Without LBS_SORT the string is appended, so the returned index is the last one; a failure comes
// back as a negative error value.
int ListBox::Add(const std::wstring& item) {
    return static_cast<int>(SendMessageW(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str())));
}
void ListBox::Delete(int index) { SendMessageW(hwnd_, LB_DELETESTRING, index, 0); }
int ListBox::Count() const { return static_cast<int>(SendMessageW(hwnd_, LB_GETCOUNT, 0, 0)); }
std::wstring ListBox::Item(int index) const {
    LRESULT n = SendMessageW(hwnd_, LB_GETTEXTLEN, index, 0);
    if (n == LB_ERR) return L"";
    std::wstring s(n + 1, L'\0');
    SendMessageW(hwnd_, LB_GETTEXT, index, reinterpret_cast<LPARAM>(s.data()));
    s.resize(n);
    return s;
}
// Replaces the text by deleting and inserting at the same index. Deleting drops any selection on
// it, so the selection is restored when it pointed there.
void ListBox::SetItem(int index, const std::wstring& text) {
    int sel = ItemIndex();
    SendMessageW(hwnd_, LB_DELETESTRING, index, 0);
    SendMessageW(hwnd_, LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text.c_str()));
    if (sel == index) SetItemIndex(index);
}
// With extended selection several items can be selected, so the caret item serves as the current
// one; single selection reports the selected item, or -1 with none.
int ListBox::ItemIndex() const {
    if (GetWindowLongW(hwnd_, GWL_STYLE) & LBS_EXTENDEDSEL)
        return static_cast<int>(SendMessageW(hwnd_, LB_GETCARETINDEX, 0, 0));
    return static_cast<int>(SendMessageW(hwnd_, LB_GETCURSEL, 0, 0));
}
void ListBox::SetItemIndex(int i) {
    if (GetWindowLongW(hwnd_, GWL_STYLE) & LBS_EXTENDEDSEL) {
        // Index -1 in LB_SETSEL clears every item. A valid i is then selected and the caret moved
        // to it.
        SendMessageW(hwnd_, LB_SETSEL, FALSE, -1);
        if (i >= 0) SendMessageW(hwnd_, LB_SETSEL, TRUE, i);
        SendMessageW(hwnd_, LB_SETCARETINDEX, i, FALSE);
    } else {
        SendMessageW(hwnd_, LB_SETCURSEL, i, 0);
    }
}
int ListBox::ItemAt(int x, int y) const {
    // LB_ITEMFROMPOINT puts the nearest index in the low word and a non-zero high word when the
    // point is outside the client area; either that or an index past the end, as in an empty list,
    // gives -1.
    LRESULT r = SendMessageW(hwnd_, LB_ITEMFROMPOINT, 0, MAKELPARAM(x, y));
    if (HIWORD(r) || LOWORD(r) >= Count()) return -1;
    return LOWORD(r);
}
// LB_GETSEL is positive for a selected item and LB_ERR for a bad index, which counts as not
// selected.
bool ListBox::Selected(int i) const { return SendMessageW(hwnd_, LB_GETSEL, i, 0) > 0; }

bool ListBox::HandleCommand(WORD code) {
    if (code == LBN_SELCHANGE) {
        if (OnChange) OnChange(*this);
        return true;
    }
    if (code == LBN_DBLCLK) {
        if (OnDblClick) OnDblClick(*this);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- TrackBar

TrackBar::TrackBar(Control* parent, bool vertical) : Control(parent) {
    bounds_ = vertical ? RECT{0, 0, 32, 150} : RECT{0, 0, 150, 32};
    CreateHandle(TRACKBAR_CLASSW,
                 WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | TBS_AUTOTICKS | (vertical ? TBS_VERT : TBS_HORZ), 0);
    // Starts with the range 0..10.
    SetRange(0, 10);
}

void TrackBar::SetRange(int min, int max) {
    // The minimum is set without a redraw and the maximum with one, so the control repaints once.
    SendMessageW(hwnd_, TBM_SETRANGEMIN, FALSE, min);
    SendMessageW(hwnd_, TBM_SETRANGEMAX, TRUE, max);
    // Tick spacing is a tenth of the span, at least 1: 0..10 ticks every 1, 0..255 every 25. last_
    // is re-read so the next HandleScroll reports only a real move.
    SendMessageW(hwnd_, TBM_SETTICFREQ, std::max(1, (max - min) / 10), 0);
    last_ = Position();
}
int TrackBar::Min() const { return static_cast<int>(SendMessageW(hwnd_, TBM_GETRANGEMIN, 0, 0)); }
int TrackBar::Max() const { return static_cast<int>(SendMessageW(hwnd_, TBM_GETRANGEMAX, 0, 0)); }
int TrackBar::Position() const { return static_cast<int>(SendMessageW(hwnd_, TBM_GETPOS, 0, 0)); }
// A move made in code goes through HandleScroll, so OnChange fires only when the position actually
// changed, as for user moves.
void TrackBar::SetPosition(int p) {
    SendMessageW(hwnd_, TBM_SETPOS, TRUE, p);
    HandleScroll(TB_THUMBPOSITION);
}
// For any scroll code, the position is compared with last_, so a drag's many notifications fire
// OnChange once per distinct position.
bool TrackBar::HandleScroll(WORD) {
    int p = Position();
    if (p != last_) {
        last_ = p;
        if (OnChange) OnChange(*this);
    }
    return true;
}

// ---------------------------------------------------------------- HotKeyEdit

HotKeyEdit::HotKeyEdit(Control* parent) : Control(parent) {
    bounds_ = {0, 0, 121, 24};
    CreateHandle(HOTKEY_CLASSW, WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS, WS_EX_CLIENTEDGE);
}
// HKM_GETHOTKEY packs the virtual key in the low byte and the modifier flags in the high byte of
// its low word; SetHotKey builds the same layout.
WORD HotKeyEdit::Key() const { return LOBYTE(LOWORD(SendMessageW(hwnd_, HKM_GETHOTKEY, 0, 0))); }
BYTE HotKeyEdit::Modifiers() const { return HIBYTE(LOWORD(SendMessageW(hwnd_, HKM_GETHOTKEY, 0, 0))); }
void HotKeyEdit::SetHotKey(WORD key, BYTE modifiers) {
    SendMessageW(hwnd_, HKM_SETHOTKEY, MAKEWORD(key, modifiers), 0);
}
bool HotKeyEdit::HandleCommand(WORD code) {
    if (code == EN_CHANGE) {
        if (OnChange) OnChange(*this);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- ProgressBar

ProgressBar::ProgressBar(Control* parent) : Control(parent) {
    bounds_ = {0, 0, 150, 17};
    CreateHandle(PROGRESS_CLASSW, WS_CHILD | WS_CLIPSIBLINGS | PBS_SMOOTH, 0);
    // Starts with the range 0..100.
    SetRange(0, 100);
}
void ProgressBar::SetRange(int min, int max) { SendMessageW(hwnd_, PBM_SETRANGE32, min, max); }
// PBM_GETRANGE with wParam FALSE returns the upper limit.
int ProgressBar::Max() const { return static_cast<int>(SendMessageW(hwnd_, PBM_GETRANGE, FALSE, 0)); }
int ProgressBar::Position() const { return static_cast<int>(SendMessageW(hwnd_, PBM_GETPOS, 0, 0)); }
void ProgressBar::SetPosition(int p) { SendMessageW(hwnd_, PBM_SETPOS, p, 0); }
void ProgressBar::SetMarquee(bool on) {
    LONG s = GetWindowLongW(hwnd_, GWL_STYLE);
    // The style is toggled before PBM_SETMARQUEE, which animates only with PBS_MARQUEE set; 30 is
    // the update interval in milliseconds.
    SetWindowLongW(hwnd_, GWL_STYLE, on ? (s | PBS_MARQUEE) : (s & ~PBS_MARQUEE));
    SendMessageW(hwnd_, PBM_SETMARQUEE, on, 30);
}

// ---------------------------------------------------------------- PageControl

TabSheet::TabSheet(PageControl* pages, const std::wstring& caption) : Panel(pages), pages_(pages) {
    text_ = caption;
    ShowCaption = false;  // the tab shows it
    // Hidden until its page becomes active.
    SetVisible(false);
}

int TabSheet::PageIndex() const {
    auto& v = pages_->pages_;
    // Finds the page's position in the owner's list by linear search; a page not in the list gives
    // the list's size.
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

// Keeps text_ and the tab's label in step; the tab control reads the string during the message.
void TabSheet::SetText(const std::wstring& t) {
    text_ = t;
    TCITEMW it{};
    it.mask = TCIF_TEXT;
    it.pszText = const_cast<wchar_t*>(text_.c_str());
    SendMessageW(pages_->Handle(), TCM_SETITEMW, PageIndex(), reinterpret_cast<LPARAM>(&it));
}

PageControl::PageControl(Control* parent) : Control(parent) {
    bounds_ = {0, 0, 289, 193};
    CreateHandle(WC_TABCONTROLW, WS_CHILD | WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT);
}

// Creates the page as a child, appends it, then inserts the tab at the same index so tab and page
// indexes stay equal. The first page added becomes active; later ones stay hidden.
TabSheet* PageControl::AddPage(const std::wstring& caption) {
    auto* page = new TabSheet(this, caption);
    pages_.push_back(page);
    TCITEMW it{};
    it.mask = TCIF_TEXT | TCIF_IMAGE;
    it.pszText = const_cast<wchar_t*>(caption.c_str());
    // The tab's image comes from the page's ImageIndex as it is at creation.
    it.iImage = page->ImageIndex;
    SendMessageW(hwnd_, TCM_INSERTITEMW, pages_.size() - 1, reinterpret_cast<LPARAM>(&it));
    page->SetAlign(Align::Client);
    if (active_ < 0) SetActivePageIndex(0);
    Realign();
    return page;
}

int PageControl::ActivePageIndex() const { return active_; }
// Null when there are no pages.
TabSheet* PageControl::ActivePage() const { return active_ >= 0 ? pages_[active_] : nullptr; }

void PageControl::SetActivePageIndex(int i) {
    // Out-of-range indexes are ignored. This path fires neither OnChanging nor OnChange.
    if (i < 0 || i >= PageCount()) return;
    SendMessageW(hwnd_, TCM_SETCURSEL, i, 0);
    active_ = i;
    for (int k = 0; k < PageCount(); ++k) pages_[k]->SetVisible(k == i);
    Realign();
}

void PageControl::SetImages(ImageList* images) {
    SendMessageW(hwnd_, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images ? images->Handle() : nullptr));
}

// Runs after the user switched tabs. It reads the tab control's selection, syncs active_ and page
// visibility as SetActivePageIndex does, then fires OnChange.
void PageControl::Changed() {
    int i = static_cast<int>(SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0));
    active_ = i;
    for (int k = 0; k < PageCount(); ++k) pages_[k]->SetVisible(k == i);
    Realign();
    if (OnChange) OnChange(*this);
}

bool PageControl::HandleNotify(NMHDR* nm, LRESULT& result) {
    // OnChanging can veto by clearing allow; a result of TRUE tells the tab control to block the
    // switch.
    if (nm->code == TCN_SELCHANGING) {
        bool allow = true;
        if (OnChanging) OnChanging(*this, allow);
        result = allow ? FALSE : TRUE;
        return true;
    }
    if (nm->code == TCN_SELCHANGE) {
        Changed();
        return true;
    }
    return false;
}

RECT PageControl::AlignRect() const {
    RECT r = ClientRect();
    // TCM_ADJUSTRECT with FALSE shrinks the client rect to the display area beside the tabs, where
    // pages are aligned; without a handle the full client rect is used.
    if (hwnd_) SendMessageW(hwnd_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    return r;
}

LRESULT PageControl::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // The pages are our children: their notifications come to us.
    return Control::WndProc(msg, wp, lp);
}

// ---------------------------------------------------------------- Timer

namespace {
// Maps thread-timer ids to their Timer; as a function-local static it is created on first use.
std::map<UINT_PTR, Timer*>& Timers() {
    static std::map<UINT_PTR, Timer*> m;
    return m;
}
}  // namespace

Timer::Timer(Component* owner, unsigned intervalMs) : Component(owner), interval_(intervalMs) {}

// Disabling kills the system timer and erases the map entry, so Proc cannot reach a destroyed
// Timer.
Timer::~Timer() { SetEnabled(false); }

// Called by the system for thread timers. Ids not in the map, such as killed ones, are ignored,
// and the handler runs inside rt::GuardedVoid.
void CALLBACK Timer::Proc(HWND, UINT, UINT_PTR id, DWORD) {
    rt::GuardedVoid([&] {
        auto it = Timers().find(id);
        if (it == Timers().end()) return;
        Timer* t = it->second;
        if (t->OnTimer) t->OnTimer(*t);
    });
}

// Runs the handler directly, without the system timer; it needs enabled_ and a handler but no
// running timer.
void Timer::Fire() {
    if (!enabled_ || !OnTimer) return;
    rt::GuardedVoid([&] { OnTimer(*this); });
}

// The old timer is always killed first, so changing the interval or enabled state never leaves two
// running. A new one starts only when enabled, with a non-zero interval and a handler, so an
// OnTimer assigned later takes effect at the next Restart. With heldBySeam_ set, none starts while
// rt::TimeSeam::Held() is true.
void Timer::Restart() {
    if (id_) {
        KillTimer(nullptr, id_);
        Timers().erase(id_);
        id_ = 0;
    }
    if (enabled_ && interval_ > 0 && OnTimer && !(heldBySeam_ && rt::TimeSeam::Held())) {
        // A null window gets a fresh system id, which is the key Proc looks up.
        id_ = SetTimer(nullptr, 0, interval_, Proc);
        Timers()[id_] = this;
    }
}

void Timer::SetInterval(unsigned ms) {
    interval_ = ms;
    Restart();
}

void Timer::SetEnabled(bool v) {
    enabled_ = v;
    Restart();
}

// ---------------------------------------------------------------- TimeEdit

TimeEdit::TimeEdit(Control* parent, bool showSeconds) : Control(parent), seconds_(showSeconds) {
    bounds_ = {0, 0, 100, 24};
    CreateHandle(DATETIMEPICK_CLASSW, WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | DTS_TIMEFORMAT | DTS_UPDOWN, 0);
    // A 24-hour format with literal colons; the seconds field appears only when shown.
    SendMessageW(hwnd_, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(showSeconds ? L"HH':'mm':'ss" : L"HH':'mm"));
    // Starts at midnight.
    SetSeconds(0);
}

// Returns seconds since midnight, ignoring seconds when they are not shown, and 0 for a value that
// is not valid. 13:05:09 gives 47109.
int TimeEdit::Seconds() const {
    SYSTEMTIME st{};
    if (SendMessageW(hwnd_, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) != GDT_VALID) return 0;
    return st.wHour * 3600 + st.wMinute * 60 + (seconds_ ? st.wSecond : 0);
}

void TimeEdit::SetSeconds(int s) {
    // Wraps any int into 0..86399, negatives included: -1 becomes 86399 (23:59:59) and 90000
    // becomes 3600 (01:00).
    s = ((s % 86400) + 86400) % 86400;
    SYSTEMTIME st{};
    // The date fields come from today's local date so the SYSTEMTIME is complete; only the time is
    // shown.
    GetLocalTime(&st);
    st.wHour = static_cast<WORD>(s / 3600);
    st.wMinute = static_cast<WORD>(s / 60 % 60);
    st.wSecond = static_cast<WORD>(seconds_ ? s % 60 : 0);
    st.wMilliseconds = 0;
    SendMessageW(hwnd_, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
}

// Formats from Seconds() rather than the control's text, so output is always 24-hour and
// zero-padded; 3725 gives 01:02:05, or 01:02 without seconds.
std::wstring TimeEdit::Text() const {
    int s = Seconds();
    wchar_t buf[16];
    if (seconds_)
        swprintf(buf, 16, L"%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    else
        swprintf(buf, 16, L"%02d:%02d", s / 3600, s / 60 % 60);
    return buf;
}

bool TimeEdit::HandleNotify(NMHDR* nm, LRESULT& result) {
    // Every date-time change fires OnChange, and result 0 is returned to the control.
    if (nm->code == DTN_DATETIMECHANGE) {
        if (OnChange) OnChange(*this);
        result = 0;
        return true;
    }
    return false;
}

}  // namespace ui
