/*
 * Builds and paints a ribbon bar: a tab row with an application button, page tabs and small side
 * buttons sits above the active page, whose groups hold square SpeedButtons. A page can be given
 * its content as data. Make then creates its groups and buttons lazily, the first time the page is
 * shown or something asks for its groups or buttons. BeginUpdate/EndUpdate nest through a counter;
 * while it is non-zero, RibbonGroup::Layout returns at once, and the outermost EndUpdate lays out
 * every page. The tab row is hit-tested and painted by Ribbon itself, tracking its hot and pressed
 * parts in two HitInfo values. Menu-style WM_COMMAND messages are routed to the button with the
 * matching command id.
 */
#include "ui/ribbon.h"

#include <windowsx.h>

#include <algorithm>

#include "ui/app_menu.h"
#include "ui/image_list.h"
#include "ui/skinned.h"

namespace ui {

namespace {

// Measures single-line width on a screen DC with the given font selected.
int TextWidth(const std::wstring& s, HFONT font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE sz{};
    GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &sz);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return sz.cx;
}

// Starts from the parent, so a Ribbon passed in is not returned for itself; returns nullptr for a
// null control or one outside any ribbon.
Ribbon* RibbonOf(const Control* c) {
    for (Control* p = c ? c->Parent() : nullptr; p; p = p->Parent())
        if (auto* r = dynamic_cast<Ribbon*>(p)) return r;
    return nullptr;
}

const skin::SkinColors& Colors() { return CurrentSkin().colors; }
const skin::SkinMetrics& Metrics() { return CurrentSkin().metrics; }

}  // namespace

// ---------------------------------------------------------------- SpeedButton

SpeedButton::SpeedButton(Control* parent, int imageIndex, const std::wstring& hint)
    : PressPanel(parent), image_(imageIndex) {
    hint_ = hint;
    // The button is square, at the skin's ribbon button size.
    int s = Scale(Metrics().ribbonButtonSize);
    SetBounds(0, 0, s, s);
}

SpeedButton::~SpeedButton() {
    // Hides the shared hint only if it still shows this button's text, so a hint from another
    // button is left alone.
    if (hot_ && SharedSkinHint().Text() == SkinHintText()) SharedSkinHint().Hide();
}

std::wstring SpeedButton::SkinHintText() const {
    Ribbon* r = RibbonOf(this);
    // With a ribbon HintTitle, the hint becomes the title and this text on two lines.
    if (!r || r->HintTitle.empty()) return hint_;
    return r->HintTitle + L"\n" + hint_;
}

void SpeedButton::SetImageIndex(int i) {
    image_ = i;
    Invalidate();
}

// The command is the window's control id, which Make sets through GWLP_ID; it is 0 before the
// window exists.
UINT SpeedButton::Command() const { return hwnd_ ? static_cast<UINT>(GetDlgCtrlID(hwnd_)) : 0; }

ImageList* SpeedButton::DrawImages() const {
    // The button's own image list comes first, then the ribbon's; nullptr when neither exists.
    if (Images) return Images;
    Ribbon* r = RibbonOf(this);
    return r ? r->Images : nullptr;
}

void SpeedButton::MouseCame() {
    // No hint is shown while pressed or when the hint text is empty.
    if (ShowSkinHint && !hint_.empty() && !down_) SharedSkinHint().ShowAtCursor(SkinHintText());
}

void SpeedButton::MouseWent() {
    if (ShowSkinHint && SharedSkinHint().Text() == SkinHintText()) SharedSkinHint().Hide();
}

// A press always hides the shared hint, whoever showed it.
void SpeedButton::PressStarted() { SharedSkinHint().Hide(); }

void SpeedButton::PaintBackground(HDC dc, const RECT& r) {
    const auto& c = Colors();
    // Inside a group, the background is the group's skin colour, matching the rounded box the
    // group paints beneath its buttons.
    COLORREF back = dynamic_cast<RibbonGroup*>(parent_) ? SkinColor(c.groupBack) : BackgroundColor();
    FillRect(dc, &r, BrushFor(back));
    // The highlight shows only when enabled; pressed takes precedence over hot.
    if ((hot_ || down_) && enabled_) {
        RECT b = r;
        paint::RoundRect(dc, b, Scale(Metrics().buttonRadius), SkinColor(down_ ? c.buttonPressed : c.buttonHot),
                         SkinColor(c.buttonBorder));
    }
    if (ImageList* il = DrawImages(); il && image_ >= 0) {
        int s = il->Size();
        // The image shifts one pixel right and down while pressed; enabled_ is passed to the draw
        // call.
        int off = down_ ? 1 : 0;
        il->Draw(dc, image_, (r.right - s) / 2 + off, (r.bottom - s) / 2 + off, enabled_);
    }
}

// ---------------------------------------------------------------- RibbonGroup

RibbonGroup::RibbonGroup(Control* page, const std::wstring& caption) : Panel(page) {
    text_ = caption;
    ShowCaption = false;
    // Layout runs before alignment is set, giving the group its width.
    Layout();
    SetAlign(Align::Left);
}

SpeedButton* RibbonGroup::AddButton(int imageIndex, const std::wstring& hint) {
    // The group is the button's parent; the group keeps the pointer in buttons_ and re-lays itself
    // out.
    auto* b = new SpeedButton(this, imageIndex, hint);
    buttons_.push_back(b);
    Layout();
    return b;
}

RECT RibbonGroup::CaptionRect() const {
    int gap = Scale(4);
    int ch = Scale(Metrics().groupCaptionHeight);
    return {0, Height() - ch, Width() - gap, Height()};
}

void RibbonGroup::Layout() {
    if (Ribbon* r = RibbonOf(this); r && r->Updating()) return;  // EndUpdate lays it out
    const int pad = Scale(6), gap = Scale(2), bs = Scale(Metrics().ribbonButtonSize), right = Scale(4);
    int n = ButtonCount();
    // At 96 DPI, three buttons of 32 with pad 6 and gap 2 give 12+96+4 = 112. The width is then at
    // least the caption width plus 24, plus the 4-pixel right margin that separates groups.
    int w = 2 * pad + n * bs + std::max(0, n - 1) * gap;
    w = std::max(w, TextWidth(text_, SkinFont().Handle()) + Scale(24)) + right;
    if (w != Width()) SetWidth(w);
    int ch = Scale(Metrics().groupCaptionHeight);
    int area = Height() - ch;
    // Buttons are centred vertically in the area above the caption, at least 2 from the top, and
    // centred horizontally within the width minus the right margin.
    int y = std::max(Scale(2), (area - bs) / 2);
    int x = (Width() - right - (n * bs + std::max(0, n - 1) * gap)) / 2;
    for (int i = 0; i < n; ++i) buttons_[i]->SetBounds(x + i * (bs + gap), y, bs, bs);
}

LRESULT RibbonGroup::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // The base handles WM_SIZE first; the buttons are then re-placed for the new size.
    LRESULT r = Panel::WndProc(msg, wp, lp);
    if (msg == WM_SIZE) Layout();
    return r;
}

void RibbonGroup::PaintBackground(HDC dc, const RECT& r) {
    const auto& c = Colors();
    FillRect(dc, &r, BrushFor(SkinColor(c.ribbonBack)));
    // The box leaves the same 4-pixel right margin that Layout adds. It is painted in layers: the
    // whole box in caption colour, the top part in group colour, then a strip rad pixels high at
    // the join that squares off the top part's rounded lower corners, and finally a border over
    // everything.
    RECT box{0, 0, r.right - Scale(4), r.bottom};
    int rad = Scale(Metrics().cornerRadius);
    int ch = Scale(Metrics().groupCaptionHeight);
    paint::RoundRect(dc, box, rad, SkinColor(c.groupCaption));
    RECT top{box.left, box.top, box.right, box.bottom - ch};
    paint::RoundRect(dc, top, rad, SkinColor(c.groupBack));
    RECT join{box.left, top.bottom - rad, box.right, top.bottom};
    FillRect(dc, &join, BrushFor(SkinColor(c.groupBack)));
    paint::RoundRect(dc, box, rad, CLR_NONE, SkinColor(c.ribbonBorder));
    RECT cap = CaptionRect();
    paint::Text(dc, text_, cap, SkinColor(c.groupCaptionText), SkinFont().Handle(),
                DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
}

// ---------------------------------------------------------------- RibbonPage

RibbonPage::RibbonPage(Ribbon* ribbon, const std::wstring& caption) : Panel(ribbon), ribbon_(ribbon) {
    text_ = caption;
    ShowCaption = false;
}

int RibbonPage::GroupCount() const {
    // Even const queries make the page's pending content first, so counts and groups always
    // describe the made page.
    const_cast<RibbonPage*>(this)->Make();
    return static_cast<int>(groups_.size());
}

RibbonGroup* RibbonPage::Group(int i) const {
    const_cast<RibbonPage*>(this)->Make();
    return groups_.at(i);
}

bool RibbonPage::Holds(UINT command) const {
    // Only content not yet made is searched; once the page is made, pending_ is empty and this
    // returns false.
    for (const RibbonGroupContent& g : pending_)
        for (const RibbonButtonContent& b : g.buttons)
            if (b.command == command) return true;
    return false;
}

void RibbonPage::Make() {
    if (pending_.empty()) return;
    // Taken out first: the page is made once, whatever its making asks.
    std::vector<RibbonGroupContent> content = std::move(pending_);
    // pending_ is left empty in every case, so a reentrant Make returns at once.
    pending_.clear();
    // Laid out once at the end, as in an update; inside the caller's own
    // update its end does it.
    const bool outer = ribbon_->Updating();
    {
        struct Update {  // ended also when a window cannot be made
            Ribbon* r;
            explicit Update(Ribbon* ribbon) : r(ribbon) { r->BeginUpdate(); }
            // The destructor decrements the counter directly rather than calling EndUpdate, so
            // leaving the scope does not lay out every page; only this page is laid out below.
            ~Update() { --r->updating_; }
        } update(ribbon_);
        for (RibbonGroupContent& g : content) {
            RibbonGroup* group = AddGroup(g.caption);
            group->SetText(g.caption);  // also as the window's text, for tools that read it
            for (RibbonButtonContent& b : g.buttons) {
                SpeedButton* button = group->AddButton(b.image, b.hint);
                // The command id becomes the window's control id, which Command() and
                // ButtonByCommand read back.
                SetWindowLongPtrW(button->Handle(), GWLP_ID, static_cast<LONG_PTR>(b.command));
                // onClick is moved out of the taken content, which is discarded afterwards.
                button->OnClick = std::move(b.onClick);
            }
        }
    }
    // Outside an update only this page is laid out; inside one, the caller's EndUpdate lays out
    // all pages.
    if (!outer) ribbon_->LayOut(this);
}

RibbonGroup* RibbonPage::AddGroup(const std::wstring& caption) {
    // Each new group is realigned at once, so left-aligned groups line up in the order they were
    // added.
    auto* g = new RibbonGroup(this, caption);
    groups_.push_back(g);
    Realign();
    return g;
}

RECT RibbonPage::AlignRect() const {
    RECT r = ClientRect();
    // Groups are inset 4 on the left, top and bottom; the right side is left open as groups extend
    // rightward.
    int p = Scale(4);
    r.left += p;
    r.top += p;
    r.bottom -= p;
    return r;
}

void RibbonPage::PaintBackground(HDC dc, const RECT& r) {
    const auto& c = Colors();
    FillRect(dc, &r, BrushFor(SkinColor(c.ribbonBack)));
    RECT line{r.left, r.bottom - 1, r.right, r.bottom};
    FillRect(dc, &line, BrushFor(SkinColor(c.ribbonBorder)));
}

// ---------------------------------------------------------------- Ribbon

Ribbon::Ribbon(Control* parent) : Panel(parent) {
    ShowCaption = false;
    // Starts at the full skin height and docks at the top.
    SetBounds(0, 0, Scale(500), FullHeight());
    SetAlign(Align::Top);
    listener_ = AddSkinListener([this] {
        // A skin change re-lays out every page; pages not yet made have no groups to lay out.
        for (RibbonPage* p : pages_) LayOut(p);
        Invalidate();
    });
}

Ribbon::~Ribbon() { RemoveSkinListener(listener_); }

int Ribbon::TabRowHeight() const { return Scale(Metrics().tabHeight); }
int Ribbon::FullHeight() const { return Scale(Metrics().ribbonHeight); }

RibbonPage* Ribbon::AddPage(const std::wstring& caption) {
    auto* p = new RibbonPage(this, caption);
    pages_.push_back(p);
    p->SetAlign(Align::Client);
    // The first page added becomes active and is shown unless the ribbon is rolled up; later pages
    // start hidden.
    if (active_ < 0) {
        active_ = 0;
        p->SetVisible(!rolledUp_);
    } else {
        p->SetVisible(false);
    }
    Realign();
    Invalidate();
    return p;
}

RibbonPage* Ribbon::AddPage(const std::wstring& caption, std::vector<RibbonGroupContent> content) {
    RibbonPage* p = AddPage(caption);
    p->pending_ = std::move(content);
    // The page is made at once only when it is the active page, which for a newly added page means
    // it is the first.
    if (active_ == PageCount() - 1) p->Make();  // in view from the start
    return p;
}

// Only the groups made so far: a page still waiting is laid out when made.
void Ribbon::LayOut(RibbonPage* p) {
    // Groups first, then the page: each group's width must be settled before the page aligns them.
    for (RibbonGroup* g : p->groups_) g->Layout();
    p->Realign();
}

void Ribbon::EndUpdate() {
    // Extra EndUpdate calls with the counter at zero are ignored; only the outermost end lays out
    // all pages and the ribbon.
    if (updating_ == 0 || --updating_ > 0) return;
    for (RibbonPage* p : pages_) LayOut(p);
    Realign();
    Invalidate();
}

void Ribbon::SetActivePageIndex(int i) {
    if (i < 0 || i >= PageCount()) return;
    // The page is made before it is shown, so its first display already has its groups.
    pages_[i]->Make();
    active_ = i;
    // When rolled up, the active index still changes but no page is shown.
    for (int k = 0; k < PageCount(); ++k) pages_[k]->SetVisible(k == i && !rolledUp_);
    Realign();
    Invalidate();
}

void Ribbon::ClickTab(int i) {
    // Clicking the active tab or an index out of range does nothing and fires no OnChange;
    // SetActivePageIndex alone never fires OnChange.
    if (i < 0 || i >= PageCount() || i == active_) return;
    SetActivePageIndex(i);
    if (OnChange) OnChange(*this);
}

void Ribbon::ClickAppButton() {
    if (OnAppButtonClick) OnAppButtonClick(*this);
    // OnAppButtonClick runs first; the menu then pops up just below the app button's left corner,
    // in screen coordinates.
    if (ApplicationMenu) {
        RECT a = AppButtonRect();
        POINT p{a.left, a.bottom + Scale(2)};
        ClientToScreen(hwnd_, &p);
        ApplicationMenu->Popup(p.x, p.y);
    }
}

int Ribbon::AddSideButton(RibbonSideButton b) {
    side_.push_back(std::move(b));
    Invalidate();
    return SideButtonCount() - 1;
}

void Ribbon::SetSideButtonImage(int i, int image) {
    side_.at(i).image = image;
    Invalidate();
}

void Ribbon::ClickSideButton(int i) {
    if (i < 0 || i >= SideButtonCount()) return;
    // The callback is copied before the call, so it stays alive even if the handler changes side_.
    auto fn = side_[i].onClick;
    if (fn) fn(*this, i);
}

std::vector<SpeedButton*> Ribbon::AllButtons() const {
    std::vector<SpeedButton*> out;
    for (RibbonPage* p : pages_) {
        // Collecting all buttons makes every page.
        p->Make();
        for (RibbonGroup* g : p->groups_) out.insert(out.end(), g->buttons_.begin(), g->buttons_.end());
    }
    return out;
}

SpeedButton* Ribbon::ButtonByCommand(UINT command) const {
    for (RibbonPage* p : pages_) {
        // A page not yet made is made only if its pending content holds the command, so one lookup
        // does not make every page.
        if (!p->Made()) {
            if (!p->Holds(command)) continue;
            p->Make();
        }
        for (RibbonGroup* g : p->groups_)
            for (SpeedButton* b : g->buttons_)
                if (b->Command() == command) return b;
    }
    return nullptr;
}

void Ribbon::SetRolledUp(bool v) {
    if (v == rolledUp_) return;
    rolledUp_ = v;
    if (v) {
        // The height before rolling up is remembered; pages are hidden and only the tab row
        // remains.
        unrolledHeight_ = Height();
        for (RibbonPage* p : pages_) p->SetVisible(false);
        SetHeight(TabRowHeight());
    } else {
        // Unrolling restores the remembered height if it was taller than the tab row, and the full
        // skin height otherwise; SetActivePageIndex then shows the active page again.
        SetHeight(unrolledHeight_ > TabRowHeight() ? unrolledHeight_ : FullHeight());
        SetActivePageIndex(active_);
    }
    Invalidate();
    if (OnRollUp) OnRollUp(*this);
}

RECT Ribbon::AlignRect() const {
    RECT r = ClientRect();
    // Pages fill the space below the tab row; min keeps top from passing bottom when rolled up.
    r.top = std::min<LONG>(r.bottom, TabRowHeight());
    return r;
}

RECT Ribbon::AppButtonRect() const {
    int th = TabRowHeight();
    // The app button is its caption width plus 28 wide, starting 6 in and 3 down and ending 2
    // above the bottom of the tab row.
    int w = TextWidth(AppButtonCaption, SkinFont().Handle()) + Scale(28);
    return {Scale(6), Scale(3), Scale(6) + w, th - Scale(2)};
}

RECT Ribbon::TabRect(int i) const {
    if (i < 0 || i >= PageCount()) return {0, 0, 0, 0};
    int th = TabRowHeight();
    // Tabs start 6 after the app button; each is its caption width plus 32, with 2 between tabs.
    // Every call measures the tabs before index i again.
    int x = AppButtonRect().right + Scale(6);
    HFONT f = SkinFont().Handle();
    for (int k = 0; k < PageCount(); ++k) {
        int w = TextWidth(pages_[k]->Text(), f) + Scale(32);
        if (k == i) return {x, Scale(3), x + w, th};
        x += w + Scale(2);
    }
    return {0, 0, 0, 0};
}

RECT Ribbon::SideButtonRect(int i) const {
    if (i < 0 || i >= SideButtonCount()) return {0, 0, 0, 0};
    int th = TabRowHeight();
    int s = Scale(22), gap = Scale(2);
    // Side buttons are right-aligned from the last one. At 96 DPI with a client width of 800 and
    // three buttons (22 wide, gap 2), the right edges are 794 for button 2, 770 for button 1 and
    // 746 for button 0.
    int right = ClientWidth() - Scale(6) - (SideButtonCount() - 1 - i) * (s + gap);
    int top = (th - s) / 2;
    return {right - s, top, right, top + s};
}

Ribbon::HitInfo Ribbon::HitTest(POINT p) const {
    // The order of checks decides any overlap: app button, then tabs, then side buttons. Below the
    // tab row the hit is the active page; elsewhere in the row, or outside the client area, an
    // empty HitInfo is returned.
    RECT r = AppButtonRect();
    if (PtInRect(&r, p)) return {HitKind::AppButton, -1};
    for (int i = 0; i < PageCount(); ++i) {
        r = TabRect(i);
        if (PtInRect(&r, p)) return {HitKind::Tab, i};
    }
    for (int i = 0; i < SideButtonCount(); ++i) {
        r = SideButtonRect(i);
        if (PtInRect(&r, p)) return {HitKind::SideButton, i};
    }
    RECT all = ClientRect();
    if (!PtInRect(&all, p)) return {};
    if (p.y >= TabRowHeight()) return {HitKind::Page, active_};
    return {};
}

void Ribbon::SetHot(HitInfo h) {
    // An unchanged hot part does nothing, so moves within one part don't repaint; only the tab row
    // is invalidated.
    if (h.kind == hot_.kind && h.index == hot_.index) return;
    bool wasSide = hot_.kind == HitKind::SideButton;
    hot_ = h;
    RECT row{0, 0, ClientWidth(), TabRowHeight()};
    InvalidateRect(hwnd_, &row, FALSE);
    // A side button with a hint shows it. Leaving a side button hides the hint; moves between
    // other parts leave the hint alone.
    if (h.kind == HitKind::SideButton && !side_[h.index].hint.empty())
        SharedSkinHint().ShowAtCursor(side_[h.index].hint);
    else if (wasSide)
        SharedSkinHint().Hide();
}

LRESULT Ribbon::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        // Only menu-style commands (no control handle, notification 0) are routed. A found button
        // is clicked if enabled, and the message is consumed even when the button is disabled.
        if (lp == 0 && HIWORD(wp) == 0) {
            if (SpeedButton* b = ButtonByCommand(LOWORD(wp))) {
                if (b->Enabled()) b->Click();
                return 0;
            }
        }
        break;
    case WM_MOUSEMOVE:
        SetHot(HitTest({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}));
        break;
    case WM_MOUSELEAVE:
        SetHot({});
        break;
    case WM_LBUTTONDOWN:
    // Double clicks count as presses. Tabs and the app button act on press; side buttons only take
    // capture and wait for the release.
    case WM_LBUTTONDBLCLK: {
        HitInfo h = HitTest({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        pressed_ = h;
        if (h.kind == HitKind::Tab) ClickTab(h.index);
        else if (h.kind == HitKind::AppButton) {
            // Hot is cleared before the menu opens, so the app button is not left highlighted.
            SetHot({});
            ClickAppButton();
        } else if (h.kind == HitKind::SideButton) {
            SetCapture(hwnd_);
            InvalidateRect(hwnd_, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        HitInfo h = HitTest({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        HitInfo was = pressed_;
        pressed_ = {};
        if (GetCapture() == hwnd_) ReleaseCapture();
        InvalidateRect(hwnd_, nullptr, FALSE);
        // A side button clicks only when released over the same button it was pressed on.
        if (was.kind == HitKind::SideButton && h.kind == was.kind && h.index == was.index) {
            SharedSkinHint().Hide();
            ClickSideButton(h.index);
        }
        return 0;
    }
    }
    return Panel::WndProc(msg, wp, lp);
}

void Ribbon::PaintBackground(HDC dc, const RECT& r) {
    const auto& c = Colors();
    int th = TabRowHeight();
    RECT row{0, 0, r.right, th};
    FillRect(dc, &row, BrushFor(SkinColor(c.tabBack)));
    RECT below{0, th, r.right, r.bottom};
    FillRect(dc, &below, BrushFor(SkinColor(c.ribbonBack)));
    RECT line{0, th - 1, r.right, th};
    FillRect(dc, &line, BrushFor(SkinColor(c.ribbonBorder)));
    // When rolled up, a rule closes the bottom edge, since no page sits below it.
    if (rolledUp_) {
        RECT bl{0, r.bottom - 1, r.right, r.bottom};
        FillRect(dc, &bl, BrushFor(SkinColor(c.ribbonBorder)));
    }
    HFONT font = SkinFont().Handle();
    const UINT center = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
    int rad = Scale(Metrics().buttonRadius);

    RECT ab = AppButtonRect();
    COLORREF accent = SkinColor(c.accent);
    bool abHot = hot_.kind == HitKind::AppButton;
    // The app button is always drawn in the accent colour, mixed toward white at 40 when hot.
    paint::RoundRect(dc, ab, rad, abHot ? paint::Mix(accent, RGB(255, 255, 255), 40) : accent);
    paint::Text(dc, AppButtonCaption, ab, RGB(255, 255, 255), font, center);

    for (int i = 0; i < PageCount(); ++i) {
        RECT t = TabRect(i);
        // The active tab is drawn as active only when the ribbon is not rolled up.
        bool active = i == active_ && !rolledUp_;
        bool hot = hot_.kind == HitKind::Tab && hot_.index == i;
        if (active) {
            // The active tab's box extends rad+1 below the row, and the seam strip paints over its
            // lower border and the row's bottom rule, so the tab looks joined to the page beneath.
            RECT body{t.left, t.top, t.right, t.bottom + rad + 1};
            paint::RoundRect(dc, body, rad, SkinColor(c.tabActive), SkinColor(c.ribbonBorder));
            RECT seam{t.left + 1, t.bottom - 1, t.right - 1, t.bottom + rad + 1};
            FillRect(dc, &seam, BrushFor(SkinColor(c.tabActive)));
        } else if (hot) {
            RECT body{t.left, t.top, t.right, t.bottom - 1};
            paint::RoundRect(dc, body, rad, SkinColor(c.buttonHot));
        }
        paint::Text(dc, pages_[i]->Text(), t, SkinColor(active || hot ? c.tabActiveText : c.tabText), font, center);
    }

    for (int i = 0; i < SideButtonCount(); ++i) {
        RECT s = SideButtonRect(i);
        bool hot = hot_.kind == HitKind::SideButton && hot_.index == i;
        bool down = pressed_.kind == HitKind::SideButton && pressed_.index == i;
        if (hot || down)
            paint::RoundRect(dc, s, rad, SkinColor(down ? c.buttonPressed : c.buttonHot), SkinColor(c.buttonBorder));
        // Side button images need SmallImages and are centred in the button.
        if (SmallImages && side_[i].image >= 0) {
            int is = SmallImages->Size();
            SmallImages->Draw(dc, side_[i].image, s.left + (s.right - s.left - is) / 2,
                              s.top + (s.bottom - s.top - is) / 2);
        }
    }
}

}  // namespace ui
