/*
 * Paints a family of skinned panels and a push-button base, and gives system edit and list-view
 * windows the skin's colours. Each skinned panel class here (not PressPanel) registers a skin
 * listener in its constructor and removes it in its destructor, so a skin change repaints it.
 * ExpandPanel also realigns on a skin change, and SkinStatusBar also resizes. Every
 * PaintBackground override reads the current skin's colours at paint time rather than caching
 * them. Several of them first fill the whole rect with the surrounding background, so that rounded
 * corners blend in. PressPanel turns mouse, key and BN_CLICKED input into hot/down state and Click
 * calls, and GlassButton builds on it. SkinEdit and SkinListView hook a listener to the window's
 * lifetime through FollowSkin.
 */
#include "ui/panels.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <memory>

#include "ui/image_list.h"
#include "ui/skinned.h"

namespace ui {

// The ground that a skinned control paints under its children (its own
// colour unset): children take it as theirs, so that their texts and boxes
// are drawn for it. CLR_DEFAULT for other controls.
COLORREF SkinnedGround(const Control* c) {
    // Each call reads the colour from the current skin, so callers see the new ground after a skin
    // change without caching anything; the three kinds map to the list, status and window
    // background respectively.
    if (dynamic_cast<const ExpandPanel*>(c)) return SkinColor(CurrentSkin().colors.listBack);
    if (dynamic_cast<const SkinStatusBar*>(c)) return SkinColor(CurrentSkin().colors.statusBack);
    if (dynamic_cast<const SkinnedForm*>(c)) return SkinColor(CurrentSkin().colors.windowBack);
    return CLR_DEFAULT;
}

namespace {
const skin::SkinColors& Colors() { return CurrentSkin().colors; }

// The lambda holds the raw pointer, so the returned id must be passed to RemoveSkinListener before
// `c` is destroyed.
int Repaints(Control* c) {
    return AddSkinListener([c] { c->Invalidate(); });
}
}  // namespace

// ---------------------------------------------------------------- ExpandPanel

ExpandPanel::ExpandPanel(Control* parent, const std::wstring& caption) : Panel(parent) {
    text_ = caption;
    // The caption is painted by PaintBackground inside the header bar, so the base panel's own
    // caption drawing is turned off.
    ShowCaption = false;
    // A skin change re-runs the child layout through AlignRect as well as repainting.
    listener_ = AddSkinListener([this] {
        Realign();
        Invalidate();
    });
}

// The listener's lambda captures this, so it must be removed here.
ExpandPanel::~ExpandPanel() { RemoveSkinListener(listener_); }

int ExpandPanel::HeaderHeight() const { return Scale(26); }

RECT ExpandPanel::HeaderRect() const { return {0, 0, Width(), HeaderHeight()}; }

RECT ExpandPanel::AlignRect() const {
    RECT r = ClientRect();
    // Children go below the header, inset by Padding left, right and bottom. For example, folded
    // with fullHeight_ 200 and a 26-pixel header, the box runs from 26 to 200 although the window
    // is only 26 high, so children keep their places and are simply clipped.
    r.top = HeaderHeight();
    // Folded, the children keep their unfolded layout (hidden below the bar).
    if (!expanded_) r.bottom = std::max<LONG>(r.top, fullHeight_);
    InflateRect(&r, -Scale(Padding), 0);
    r.bottom -= Scale(Padding);
    return r;
}

// A call with the current state does nothing and fires no event.
void ExpandPanel::SetExpanded(bool v) {
    if (v == expanded_) return;
    if (!v) {
        // The unfolded height is saved before shrinking so that unfolding can restore it;
        // expanded_ is cleared before SetHeight so that, if the resize re-runs the layout,
        // AlignRect already sees the folded state.
        fullHeight_ = Height();
        expanded_ = false;
        SetHeight(HeaderHeight());
    } else {
        expanded_ = true;
        // Restores the height saved at folding, never less than the header bar.
        SetHeight(std::max(fullHeight_, HeaderHeight()));
    }
    Invalidate();
    // The callback runs after the resize and the repaint request, and receives the new state.
    if (OnExpandChange) OnExpandChange(*this, expanded_);
}

LRESULT ExpandPanel::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_MOUSEMOVE: {
        // Hot tracking covers only the header band. On a change only that band is invalidated,
        // without erasing.
        bool h = GET_Y_LPARAM(lp) < HeaderHeight();
        if (h != hot_) {
            hot_ = h;
            RECT hr = HeaderRect();
            InvalidateRect(hwnd_, &hr, FALSE);
        }
        break;
    }
    case WM_MOUSELEAVE:
        if (hot_) {
            hot_ = false;
            Invalidate();
        }
        break;
    case WM_LBUTTONDOWN:
        // A press on the header toggles the fold and is consumed; presses below it go to the base
        // panel.
        if (GET_Y_LPARAM(lp) < HeaderHeight()) {
            ClickHeader();
            return 0;
        }
        break;
    }
    return Panel::WndProc(msg, wp, lp);
}

// Paints, in order: the body fill (own colour, else the skin list colour), the header bar in hot
// or caption colour with a one-pixel bottom rule, the optional image, the caption, the chevron,
// and finally a frame around the whole rect.
void ExpandPanel::PaintBackground(HDC dc, const RECT& r) {
    const auto& c = Colors();
    FillRect(dc, &r, BrushFor(color_ != CLR_DEFAULT ? color_ : SkinColor(c.listBack)));
    RECT h = HeaderRect();
    FillRect(dc, &h, BrushFor(SkinColor(hot_ ? c.buttonHot : c.groupCaption)));
    RECT line{0, h.bottom - 1, h.right, h.bottom};
    FillRect(dc, &line, BrushFor(SkinColor(c.ribbonBorder)));
    int x = Scale(8);
    if (Images && ImageIndex >= 0) {
        int s = Images->Size();
        Images->Draw(dc, ImageIndex, x, (h.bottom - s) / 2);
        x += s + Scale(6);
    }
    // The right 28 scaled pixels are kept free for the chevron, which is centred 16 from the right
    // edge.
    RECT t{x, 0, h.right - Scale(28), h.bottom};
    paint::Text(dc, text_, t, SkinColor(c.text), SkinFont().Handle(), DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    // Chevron: up when open (press to fold), down when folded.
    HPEN pen = CreatePen(PS_SOLID, std::max(1, Scale(2) / 2 + (Scale(2) > 2 ? 1 : 0)), SkinColor(c.groupCaptionText));
    HGDIOBJ old = SelectObject(dc, pen);
    // Each chevron arm spans d pixels from the centre; the extra pixel on the last point makes up
    // for GDI lines not drawing their final pixel.
    int cx = h.right - Scale(16), cy = h.bottom / 2, d = Scale(4);
    POINT up[3] = {{cx - d, cy + d / 2}, {cx, cy - d / 2}, {cx + d + 1, cy + d / 2 + 1}};
    POINT dn[3] = {{cx - d, cy - d / 2}, {cx, cy + d / 2}, {cx + d + 1, cy - d / 2 - 1}};
    Polyline(dc, expanded_ ? up : dn, 3);
    // The old pen is reselected before the new one is deleted, so the DC never holds a deleted
    // object.
    SelectObject(dc, old);
    DeleteObject(pen);
    RECT frame = r;
    HBRUSH b = BrushFor(SkinColor(c.ribbonBorder));
    FrameRect(dc, &frame, b);
}

// ---------------------------------------------------------------- MemoPanel

MemoPanel::MemoPanel(Control* parent) : Panel(parent) {
    ShowCaption = false;
    listener_ = Repaints(this);
}

MemoPanel::~MemoPanel() { RemoveSkinListener(listener_); }

// Only a repaint follows; the panel's size does not change with the text.
void MemoPanel::SetLines(const std::vector<std::wstring>& lines) {
    lines_ = lines;
    Invalidate();
}

namespace {
// The same flags both draw the body and measure it in TextPosition, so measured positions match
// painted ones.
constexpr UINT kMemoTextFormat = DT_WORDBREAK | DT_EDITCONTROL;

// Bold, one size step above the skin font.
Font MemoTitleFont() {
    Font f = SkinFont();
    f.bold = true;
    f.size += 1;
    return f;
}

// Joins at most `count` lines with CRLF. A count past the end is clamped to the vector's size, and
// a count of zero gives an empty string.
std::wstring JoinLines(const std::vector<std::wstring>& lines, size_t count) {
    std::wstring body;
    for (size_t i = 0; i < count && i < lines.size(); ++i) body += (i ? L"\r\n" : L"") + lines[i];
    return body;
}

// Height of `text` drawn into `width` pixels with `format`.
int TextHeight(HDC dc, const Font& f, const std::wstring& text, int width, UINT format) {
    // DT_CALCRECT only measures: with the font selected it computes the wrapped height for the
    // given width, then restores the previous font.
    HGDIOBJ old = SelectObject(dc, f.Handle());
    RECT calc{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), -1, &calc, DT_CALCRECT | DT_NOPREFIX | format);
    SelectObject(dc, old);
    return calc.bottom - calc.top;
}
}  // namespace

Font MemoPanel::TextFont() const { return SkinFont(); }

// The text's box: inside the rounded frame, below the title.
static RECT MemoBodyRect(HDC dc, const RECT& r, const std::wstring& title) {
    // Insets 12 by 10 scaled pixels; a title moves the top down by its wrapped height plus 8.
    // Painting, TextRect and TextPosition all share this one layout.
    RECT t = r;
    InflateRect(&t, -Scale(12), -Scale(10));
    if (!title.empty())
        t.top += TextHeight(dc, MemoTitleFont(), title, t.right - t.left, DT_WORDBREAK) + Scale(8);
    return t;
}

RECT MemoPanel::TextRect() const {
    // Measuring happens outside any paint, so the screen DC is borrowed and released.
    HDC dc = GetDC(nullptr);
    const RECT t = MemoBodyRect(dc, ClientRect(), Title);
    ReleaseDC(nullptr, dc);
    return t;
}

POINT MemoPanel::TextPosition(size_t line, size_t column) const {
    HDC dc = GetDC(nullptr);
    RECT t = MemoBodyRect(dc, ClientRect(), Title);
    const Font f = TextFont();
    // The lines above, wrapped as they are drawn.
    // (A stand-in line closes the text: an empty last line has no height.)
    const int width = t.right - t.left;
    // The height of the lines before `line` is found as (those lines plus one more line) minus
    // that one line. For example, if two lines wrap to 3 rows of 16 px, the text measures 64 and
    // "X" alone measures 16, giving y = 48.
    int y = line == 0 ? 0
                      : TextHeight(dc, f, JoinLines(lines_, line) + L"\r\nX", width, kMemoTextFormat) -
                            TextHeight(dc, f, L"X", width, kMemoTextFormat);
    int x = 0;
    // x is the unwrapped width of the first `column` characters. Columns past the line end clamp
    // to its length, and a line index past the end gives x = 0.
    if (line < lines_.size() && column > 0) {
        HGDIOBJ old = SelectObject(dc, f.Handle());
        SIZE s{};
        const std::wstring& l = lines_[line];
        GetTextExtentPoint32W(dc, l.c_str(), static_cast<int>(std::min(column, l.size())), &s);
        SelectObject(dc, old);
        x = s.cx;
    }
    ReleaseDC(nullptr, dc);
    return {t.left + x, t.top + y};
}

void MemoPanel::PaintBackground(HDC dc, const RECT& r) {
    const auto& c = Colors();
    // The area outside the rounded box takes the parent's background, or the skin window colour
    // for a skinned form with no colour of its own, so the box blends into its surroundings.
    COLORREF outer = parent_ ? parent_->BackgroundColor() : SkinColor(c.windowBack);
    if (dynamic_cast<SkinnedForm*>(parent_) && parent_->Color() == CLR_DEFAULT) outer = SkinColor(c.windowBack);
    FillRect(dc, &r, BrushFor(outer));
    paint::RoundRect(dc, r, Scale(Radius), SkinColor(c.listBack), SkinColor(c.ribbonBorder));
    RECT t = MemoBodyRect(dc, r, Title);
    if (!Title.empty()) {
        RECT tr = r;
        // The title uses the same inset as MemoBodyRect, so it sits directly above the body box.
        InflateRect(&tr, -Scale(12), -Scale(10));
        Font f = MemoTitleFont();
        paint::Text(dc, Title, tr, SkinColor(c.accent), f.Handle(), DT_WORDBREAK);
    }
    // All lines are joined with CRLF and wrapped by kMemoTextFormat into the box below the title.
    paint::Text(dc, JoinLines(lines_, lines_.size()), t, SkinColor(c.text), TextFont().Handle(), kMemoTextFormat);
}

// ---------------------------------------------------------------- GradientPanel

GradientPanel::GradientPanel(Control* parent) : Panel(parent) {
    ShowCaption = false;
    listener_ = Repaints(this);
}

GradientPanel::~GradientPanel() { RemoveSkinListener(listener_); }

// Colours left at CLR_DEFAULT fall back to the skin's list colour (top), caption colour (bottom)
// and ribbon border colour; a BorderColor of CLR_NONE skips the border.
void GradientPanel::PaintBackground(HDC dc, const RECT& r) {
    const auto& c = Colors();
    COLORREF outer = parent_ ? parent_->BackgroundColor() : SkinColor(c.windowBack);
    if (dynamic_cast<SkinnedForm*>(parent_) && parent_->Color() == CLR_DEFAULT) outer = SkinColor(c.windowBack);
    FillRect(dc, &r, BrushFor(outer));
    COLORREF top = StartColor != CLR_DEFAULT ? StartColor : SkinColor(c.listBack);
    COLORREF bottom = EndColor != CLR_DEFAULT ? EndColor : SkinColor(c.groupCaption);
    paint::Gradient(dc, r, top, bottom, Scale(Radius));
    COLORREF border = BorderColor != CLR_DEFAULT ? BorderColor : SkinColor(c.ribbonBorder);
    if (border != CLR_NONE) paint::RoundRect(dc, r, Scale(Radius), CLR_NONE, border);
    if (!text_.empty()) {
        RECT t = r;
        InflateRect(&t, -Scale(8), 0);
        // The caption is single-line, vertically centred and inset 8 scaled pixels on each side;
        // any alignment other than Center or Right draws left.
        paint::Text(dc, text_, t, SkinColor(c.text), SkinFont().Handle(),
                    DT_SINGLELINE | DT_VCENTER |
                        (CaptionAlign == TextAlign::Center ? DT_CENTER
                                                           : CaptionAlign == TextAlign::Right ? DT_RIGHT : DT_LEFT));
    }
}

// ---------------------------------------------------------------- GlassButton

GlassButton::GlassButton(Control* parent, const std::wstring& caption) : PressPanel(parent) {
    text_ = caption;
    ShowCaption = false;
    // Default size is 75 by 26 at 96 DPI.
    SetBounds(0, 0, Scale(75), Scale(26));
    listener_ = Repaints(this);
}

GlassButton::~GlassButton() { RemoveSkinListener(listener_); }

void GlassButton::Click() {
    // The base click runs first; then a non-zero ModalResult is passed to the owning form, if
    // there is one.
    Control::Click();
    if (ModalResult)
        if (Form* f = ParentForm()) f->SetModalResult(ModalResult);
}

// Every BN_CLICKED is reported as handled, even when disabled, so it goes no further; other codes
// return false.
bool PressPanel::HandleCommand(WORD code) {
    if (code != BN_CLICKED) return false;
    if (enabled_) Click();
    return true;
}

LRESULT PressPanel::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // A double-click is treated as a second press, so two quick clicks give two clicks.
    if (msg == WM_LBUTTONDBLCLK) msg = WM_LBUTTONDOWN;
    switch (msg) {
    case WM_MOUSEMOVE:
        // Only the first move after entering sets hot_ and calls MouseCame; later moves change
        // nothing.
        if (!hot_) {
            hot_ = true;
            Invalidate();
            MouseCame();
        }
        break;
    case WM_MOUSELEAVE:
        // MouseWent runs with hot_ already false.
        hot_ = false;
        MouseWent();
        Invalidate();
        break;
    case WM_LBUTTONDOWN:
        down_ = true;
        // Capture keeps the button-up coming here even when the mouse is released outside.
        SetCapture(hwnd_);
        PressStarted();
        Invalidate();
        break;
    case WM_LBUTTONUP: {
        // `was` tells a release that follows a press on this button apart from a stray button-up.
        bool was = down_;
        down_ = false;
        if (GetCapture() == hwnd_) ReleaseCapture();
        Invalidate();
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        RECT r = ClientRect();
        // A release inside, after a press, falls through to the base window procedure.
        if (!was || !PtInRect(&r, p)) return 0;  // released outside: no click
        break;
    }
    case WM_CAPTURECHANGED:
        // If capture is lost mid-press, the press is cancelled without a click.
        if (down_) {
            down_ = false;
            Invalidate();
        }
        break;
    case WM_KEYDOWN:
        // Space and Return click at once on key-down, respecting enabled_, and are consumed.
        if (wp == VK_SPACE || wp == VK_RETURN) {
            if (enabled_) Click();
            return 0;
        }
        break;
    }
    return Panel::WndProc(msg, wp, lp);
}

void GlassButton::PaintBackground(HDC dc, const RECT& r) {
    const auto& c = Colors();
    COLORREF outer = parent_ ? parent_->BackgroundColor() : SkinColor(c.windowBack);
    if (dynamic_cast<SkinnedForm*>(parent_) && parent_->Color() == CLR_DEFAULT) outer = SkinColor(c.windowBack);
    FillRect(dc, &r, BrushFor(outer));
    // Disabled buttons use the disabled text colour. Pressed mixes the base toward black at 40;
    // hot mixes it toward white at 30.
    COLORREF base = enabled_ ? SkinColor(c.accent) : SkinColor(c.textDisabled);
    if (down_) base = paint::Mix(base, RGB(0, 0, 0), 40);
    else if (hot_) base = paint::Mix(base, RGB(255, 255, 255), 30);
    int rad = Scale(CurrentSkin().metrics.buttonRadius);
    paint::Gradient(dc, r, paint::Mix(base, RGB(255, 255, 255), 70), base, rad);
    // The gloss: a lighter upper half.
    RECT gloss{r.left + 1, r.top + 1, r.right - 1, (r.top + r.bottom) / 2};
    paint::Gradient(dc, gloss, paint::Mix(base, RGB(255, 255, 255), 150), paint::Mix(base, RGB(255, 255, 255), 80),
                    std::max(0, rad - 1));
    paint::RoundRect(dc, r, rad, CLR_NONE, paint::Mix(base, RGB(0, 0, 0), 50));
    RECT t = r;
    // The text drops one pixel while pressed.
    if (down_) OffsetRect(&t, 0, 1);
    paint::Text(dc, text_, t, RGB(255, 255, 255), SkinFont().Handle(), DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

// ---------------------------------------------------------------- SkinStatusBar

SkinStatusBar::SkinStatusBar(Control* parent) : Panel(parent) {
    ShowCaption = false;
    // The height follows the skin's status height and the bar docks at the bottom; the width of
    // 300 only applies until alignment takes over.
    SetBounds(0, 0, Scale(300), Scale(CurrentSkin().metrics.statusHeight));
    SetAlign(Align::Bottom);
    listener_ = AddSkinListener([this] {
        // Only the height is reapplied on a skin change; section widths are stored at 96 DPI and
        // scaled at each paint.
        SetHeight(Scale(CurrentSkin().metrics.statusHeight));
        Invalidate();
    });
}

SkinStatusBar::~SkinStatusBar() { RemoveSkinListener(listener_); }

int SkinStatusBar::AddSection(const std::wstring& text, int width) {
    // Returns the new section's index, which is always the last.
    sections_.push_back({text, width});
    Invalidate();
    return SectionCount() - 1;
}

void SkinStatusBar::SetSectionText(int i, const std::wstring& text) {
    // at() throws std::out_of_range for a bad index.
    sections_.at(i).text = text;
    Invalidate();
}

RECT SkinStatusBar::SectionRect(int i) const {
    int fixed = 0, fill = 0;
    // Fixed sections take their scaled widths, and fill sections (width < 0) share the rest
    // evenly. For example, a width of 500 with fixed sections of 100 and 150 and two fills gives
    // rest 250 and 125 for each fill. max(1, fill) avoids dividing by zero.
    for (const auto& s : sections_) s.width < 0 ? ++fill : fixed += Scale(s.width);
    // The rest never goes negative: if the fixed sections overflow the bar, fill sections get zero
    // width. An index out of range gives an empty rect.
    int rest = std::max(0, Width() - fixed);
    int x = 0;
    for (int k = 0; k < SectionCount(); ++k) {
        int w = sections_[k].width < 0 ? rest / std::max(1, fill) : Scale(sections_[k].width);
        if (k == i) return {x, 0, x + w, Height()};
        x += w;
    }
    return {0, 0, 0, 0};
}

void SkinStatusBar::PaintBackground(HDC dc, const RECT& r) {
    const auto& c = Colors();
    FillRect(dc, &r, BrushFor(SkinColor(c.statusBack)));
    // A one-pixel top rule separates the bar from what lies above it.
    RECT line{0, 0, r.right, 1};
    FillRect(dc, &line, BrushFor(SkinColor(c.ribbonBorder)));
    for (int i = 0; i < SectionCount(); ++i) {
        RECT s = SectionRect(i);
        // Text is inset 10 on the left and 6 on the right and ends in an ellipsis; every section
        // except the last gets a separator at its right edge.
        RECT t{s.left + Scale(10), s.top + 1, s.right - Scale(6), s.bottom};
        paint::Text(dc, sections_[i].text, t, SkinColor(c.statusText), SkinFont().Handle(),
                    DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        if (i + 1 < SectionCount()) {
            RECT sep{s.right - 1, s.top + Scale(6), s.right, s.bottom - Scale(5)};
            FillRect(dc, &sep, BrushFor(SkinColor(c.ribbonBorder)));
        }
    }
}

// ---------------------------------------------------------------- list views

namespace {
// Runs `apply` now and after each skin change while the window lives.
void FollowSkin(HWND h, std::function<void()> apply) {
    // `apply` runs immediately and then on each skin change. The listener removes itself the first
    // time it fires after the window is gone. The id is held in a shared int because the lambda
    // needs its own id, which exists only after AddSkinListener returns.
    apply();
    auto id = std::make_shared<int>(0);
    *id = AddSkinListener([apply, h, id] {
        if (!IsWindow(h)) {
            RemoveSkinListener(*id);
            return;
        }
        apply();
    });
}

// Replaces the sunken client edge with a plain border. It does nothing without a client edge, so
// repeated calls change nothing. SWP_FRAMECHANGED makes the window recompute its frame so the new
// styles take effect.
void FlatBorder(HWND h) {
    LONG ex = GetWindowLongW(h, GWL_EXSTYLE);
    if (!(ex & WS_EX_CLIENTEDGE)) return;
    SetWindowLongW(h, GWL_EXSTYLE, ex & ~WS_EX_CLIENTEDGE);
    SetWindowLongW(h, GWL_STYLE, GetWindowLongW(h, GWL_STYLE) | WS_BORDER);
    SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}
}  // namespace

void SkinEdit(Control& edit) {
    HWND h = edit.Handle();
    // A control without a window yet is left untouched, and no listener is added.
    if (!h) return;
    FlatBorder(h);
    Control* c = &edit;
    // The lambda holds the raw control pointer and runs only while the window exists.
    FollowSkin(h, [c] {
        const auto& k = CurrentSkin().colors;
        Font f = c->GetFont();
        f.color = SkinColor(k.listText);
        c->SetFont(f);
        c->SetColor(SkinColor(k.listBack));
    });
}

void SkinListView(Control& listView) {
    HWND h = listView.Handle();
    if (!h) return;
    // Only the client edge is removed here; unlike FlatBorder, no WS_BORDER is added.
    LONG ex = GetWindowLongW(h, GWL_EXSTYLE);
    if (ex & WS_EX_CLIENTEDGE) {
        SetWindowLongW(h, GWL_EXSTYLE, ex & ~WS_EX_CLIENTEDGE);
        SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    FollowSkin(h, [h] {
        const auto& c = CurrentSkin().colors;
        SendMessageW(h, LVM_SETBKCOLOR, 0, SkinColor(c.listBack));
        // CLR_NONE makes item text draw without its own background, directly over the list's
        // background.
        SendMessageW(h, LVM_SETTEXTBKCOLOR, 0, CLR_NONE);
        SendMessageW(h, LVM_SETTEXTCOLOR, 0, SkinColor(c.listText));
        InvalidateRect(h, nullptr, TRUE);
    });
}

}  // namespace ui
