/*
 * Implements the label declared in the header: the text lives as a vector of lines, SetText splits
 * a string into them, and GetLabelText joins them again with CR LF after each. Setters store their
 * value and then repaint, resize through AdjustBounds, or both. Painting and auto-sizing both go
 * through MeasureBlock and DrawTextWith. DrawTextWith selects a cached copy of Font that carries
 * DefaultCharSet and draws on a transparent background.
 */
#include "updater/kq_label_text.h"

TkqLabelText::TkqLabelText(ui::Control* parent) : ui::Control(parent) { bounds_ = {0, 0, 65, 65}; }

TkqLabelText::~TkqLabelText() {
    // font_ is owned here; DrawingFont creates and replaces it.
    if (font_) DeleteObject(font_);
}

void TkqLabelText::SetLines(const std::vector<std::wstring>& lines) {
    lines_ = lines;
    LinesChanged();
    Update();
}

void TkqLabelText::SetText(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t i = 0;
    // Example: "a\r\nb\n" gives ["a","b"]. CR at 1 pushes "a" and skips the LF, then LF at 4
    // pushes "b", and i reaches the end. "a\n\nb" gives ["a","","b"], and an empty text gives no
    // lines.
    while (i < text.size()) {
        std::size_t e = text.find_first_of(L"\r\n", i);
        if (e == std::wstring::npos) {
            lines.push_back(text.substr(i));
            break;
        }
        lines.push_back(text.substr(i, e - i));
        i = e + 1;
        if (text[e] == L'\r' && i < text.size() && text[i] == L'\n') ++i;
    }
    SetLines(lines);
}

std::wstring TkqLabelText::GetLabelText() const {
    std::wstring t;
    for (const std::wstring& l : lines_) t.append(l).append(L"\r\n");
    return t;
}

void TkqLabelText::LinesChanged() {
    if (autoSize_) AdjustBounds();
    InvalidateBounds();
}

void TkqLabelText::SetDefaultCharSet(BYTE charSet) {
    defaultCharSet_ = charSet;
    InvalidateBounds();
}

void TkqLabelText::SetAlignment(TAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    InvalidateBounds();
}

void TkqLabelText::SetLayout(TTextLayout l) {
    if (l == layout_) return;
    layout_ = l;
    InvalidateBounds();
}

void TkqLabelText::SetAutoSize(bool v) {
    if (v == autoSize_) return;
    autoSize_ = v;
    AdjustBounds();
}

void TkqLabelText::SetWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    AdjustBounds();
    InvalidateBounds();
}

void TkqLabelText::SetRightToLeft(bool v) {
    if (v == rightToLeft_) return;
    rightToLeft_ = v;
    AdjustBounds();
    InvalidateBounds();
}

void TkqLabelText::SetEnabled(bool v) {
    ui::Control::SetEnabled(v);
    InvalidateBounds();
}

void TkqLabelText::FontChanged() {
    AdjustBounds();
    InvalidateBounds();
}

UINT TkqLabelText::AlignmentFlag() const {
    TAlignment a = alignment_;
    // Mirroring swaps only left and right; centered text stays centered.
    if (rightToLeft_) a = a == taLeftJustify ? taRightJustify : a == taRightJustify ? taLeftJustify : a;
    return a == taRightJustify ? DT_RIGHT : a == taCenter ? DT_CENTER : DT_LEFT;
}

HFONT TkqLabelText::DrawingFont() const {
    // The font is rebuilt only when Font or the character set changed since the last build; the
    // mutable members let const drawing keep this cache.
    if (!font_ || !(fontOf_ == GetFont()) || charSetOf_ != defaultCharSet_) {
        if (font_) DeleteObject(font_);
        LOGFONTW lf{};
        GetObjectW(GetFont().Handle(), sizeof lf, &lf);
        lf.lfCharSet = defaultCharSet_;
        font_ = CreateFontIndirectW(&lf);
        fontOf_ = GetFont();
        charSetOf_ = defaultCharSet_;
    }
    return font_;
}

void TkqLabelText::DoDrawText(HDC dc, RECT& r, UINT flags) const { DrawTextWith(dc, GetLabelText(), r, flags); }

RECT TkqLabelText::MeasureBlock(HDC dc, RECT r, UINT flags) const {
    std::wstring text = GetLabelText();
    // An empty text yields a zero-size rectangle at r's top-left corner without calling DrawTextW.
    if (text.empty()) return RECT{r.left, r.top, r.left, r.top};
    text.resize(text.size() - 2);
    DrawTextWith(dc, text, r, flags | DT_CALCRECT);
    return r;
}

void TkqLabelText::DrawTextWith(HDC dc, const std::wstring& text, RECT& r, UINT flags) const {
    if (rightToLeft_) flags |= DT_RTLREADING;
    HGDIOBJ old = SelectObject(dc, DrawingFont());
    SetBkMode(dc, TRANSPARENT);
    const int len = static_cast<int>(text.size());
    // Measuring always takes the single-pass branch. When disabled, the text is drawn in highlight
    // offset by (1,1), then in shadow at r, which gives an etched look.
    if (enabled_ || (flags & DT_CALCRECT)) {
        COLORREF c = GetFont().color != CLR_DEFAULT ? GetFont().color : GetSysColor(COLOR_WINDOWTEXT);
        SetTextColor(dc, c);
        DrawTextW(dc, text.c_str(), len, &r, flags);
    } else {
        RECT shifted = r;
        OffsetRect(&shifted, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextW(dc, text.c_str(), len, &shifted, flags);
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
        DrawTextW(dc, text.c_str(), len, &r, flags);
    }
    SelectObject(dc, old);
}

void TkqLabelText::PaintWindowless(HDC dc) {
    const UINT flags = DT_EXPANDTABS | WordWrapFlag() | AlignmentFlag();
    RECT r{0, 0, Width(), Height()};
    // Example: with Height 65 and a measured block bottom of 17, free is 48, so tlBottom shifts
    // the text down 48 and tlCenter shifts it 24.
    if (layout_ != tlTop) {
        RECT c = MeasureBlock(dc, r, flags);
        const int free = Height() - c.bottom;
        OffsetRect(&r, 0, layout_ == tlBottom ? free : free / 2);
    }
    // The control has no window of its own, so its text is drawn at its position within the dc it
    // is given.
    OffsetRect(&r, Left(), Top());
    DoDrawText(dc, r, flags);
}

void TkqLabelText::AdjustBounds() {
    if (!autoSize_) return;
    // The screen DC is used only to measure; the current Width bounds the wrapping when WordWrap
    // is on.
    HDC dc = GetDC(nullptr);
    RECT r = MeasureBlock(dc, RECT{0, 0, Width(), Height()}, DT_EXPANDTABS | WordWrapFlag());
    ReleaseDC(nullptr, dc);
    int x = Left();
    // Right alignment keeps the right edge: with Left 10, Width 65 and a text 40 wide, x becomes
    // 35, so the edge stays at 75.
    if (AlignmentFlag() == DT_RIGHT) x += Width() - r.right;
    // An empty text has no extent: width and height 0, never negative.
    SetBounds(x, Top(), r.right > 0 ? r.right : 0, r.bottom > 0 ? r.bottom : 0);
}
