// TkqLabelText: auto size, alignment, layout and the disabled look, painted
// into a bitmap.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <set>
#include <vector>

#include "pixels.h"
#include "runtime/application.h"
#include "updater/kq_label_text.h"

namespace {

// Exposes the protected PaintWindowless so a test can draw the label into any device context, here
// the off-screen bitmap that DrawnPixels hands to its callback.
class PaintableLabel : public TkqLabelText {
public:
    using TkqLabelText::TkqLabelText;
    void PaintTo(HDC dc) { PaintWindowless(dc); }
};

// Rows and colours of what a label paints on a grey background.
struct Ink {
    int top = -1, bottom = -1;  // first and last row with ink; -1 for none
    bool has(COLORREF c) const { return colours.count(c) != 0; }
    std::set<COLORREF> colours;
};

// Each test gets a fresh 400 by 300 form and a label created with that form as parent; label_ is a
// raw pointer and is never deleted here.
class LabelText : public testing::Test {
protected:
    // Runs once for the whole suite, before the first SetUp makes a form.
    static void SetUpTestSuite() { rt::Application::Instance().Initialize(L"label test"); }
    void SetUp() override {
        form_ = std::make_unique<ui::Form>(L"TkqLabelTextTest");
        form_->SetClientSize(400, 300);
        label_ = new PaintableLabel(form_.get());
        ui::Font f;
        f.name = L"Tahoma";
        f.size = 8;
        // The font is set explicitly so that LineHeight measures the same face and size the label
        // draws with.
        label_->SetFont(f);
    }
    // Height of one text line, measured on its own.
    int LineHeight() {
        // A screen DC is used only for measuring; the previous object is selected back before the
        // DC is released.
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, label_->GetFont().Handle());
        SIZE s{};
        GetTextExtentPoint32W(dc, L"A", 1, &s);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        // The height of "A" serves as one line's height; the tests compare the label's height and
        // ink rows with multiples of it.
        return s.cy;
    }
    // Fills the whole bitmap with kBack, paints the label over it, then scans every pixel; the
    // result is the first and last row holding any other colour and the set of those colours. An
    // empty pixel vector gives an Ink with top -1.
    Ink Paint() {
        const int w = 400, h = 300;
        const std::vector<DWORD> px = vtest::DrawnPixels(w, h, [&](HDC dc) {
            RECT all{0, 0, w, h};
            HBRUSH grey = CreateSolidBrush(kBack);
            FillRect(dc, &all, grey);
            DeleteObject(grey);
            label_->PaintTo(dc);
        });
        Ink ink;
        if (px.empty()) return ink;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The pixel is read as 0x00RRGGBB and rebuilt as a COLORREF, which stores red in
                // the low byte: 0x000000FF, blue here, becomes RGB(0, 0, 255).
                DWORD p = px[y * w + x] & 0xFFFFFF;
                COLORREF c = RGB((p >> 16) & 255, (p >> 8) & 255, p & 255);
                // Only non-grey pixels count as ink, so label pixels that happen to be exactly
                // kBack are invisible to these checks.
                if (c == kBack) continue;
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
                ink.colours.insert(c);
            }
        return ink;
    }

    static constexpr COLORREF kBack = RGB(128, 128, 128);
    std::unique_ptr<ui::Form> form_;
    PaintableLabel* label_ = nullptr;
};

TEST_F(LabelText, AutoSizeGivesTheLinesNotOneMore) {
    label_->SetBounds(10, 10, 65, 65);
    label_->SetText(L"one\r\ntwo\r\nthree");
    // The label text comes back with a CRLF after the last line, yet the auto-sized height is
    // three lines, not four.
    EXPECT_EQ(label_->GetLabelText(), L"one\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(label_->Height(), 3 * LineHeight());
    label_->SetText(L"");
    // Clearing the text must shrink the label to a height of 0.
    EXPECT_EQ(label_->Height(), 0) << "an empty text has no height, never a negative one";
}

TEST_F(LabelText, AutoSizeKeepsTheAlignedEdge) {
    label_->SetAlignment(taRightJustify);
    label_->SetBounds(100, 10, 200, 50);
    label_->SetText(L"short");
    // Right-justified and auto-sized, the right edge 100 + 200 = 300 stays put as the text grows
    // or shrinks; with left justification the left edge stays instead.
    EXPECT_EQ(label_->Left() + label_->Width(), 300);
    label_->SetText(L"a much longer line of text");
    EXPECT_EQ(label_->Left() + label_->Width(), 300);
    label_->SetAlignment(taLeftJustify);
    const int left = label_->Left();
    label_->SetText(L"short");
    EXPECT_EQ(label_->Left(), left);
}

TEST_F(LabelText, AlignmentAndLayoutRepaintWithoutResizing) {
    label_->SetBounds(10, 10, 65, 65);
    label_->SetText(L"text");
    RECT before = label_->BoundsRect();
    label_->SetAlignment(taCenter);
    label_->SetLayout(tlBottom);
    RECT after = label_->BoundsRect();
    // Alignment and layout only move the text inside the label; the bounds must be unchanged.
    EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(LabelText, LayoutPlacesTheBlock) {
    label_->SetAutoSize(false);
    // Auto-size is off so the height stays 101 and the free space below the two lines is known.
    label_->SetBounds(0, 0, 200, 101);
    label_->SetText(L"Ay\r\nAy");
    const int block = 2 * LineHeight();
    // With a 13-pixel line, for example, the block is 26 and the free space 75, so the bottom
    // layout moves the ink down by 75 and the centred one by 37.
    const int freeSpace = 101 - block;
    const Ink top = Paint();
    ASSERT_GE(top.top, 0);
    label_->SetLayout(tlBottom);
    const Ink bottom = Paint();
    label_->SetLayout(tlCenter);
    const Ink centre = Paint();
    EXPECT_EQ(bottom.top - top.top, freeSpace);
    EXPECT_EQ(centre.top - top.top, freeSpace / 2) << "one pixel higher when the free space is odd";
    // Even bottom-aligned, the ink stays inside the label's 101 rows.
    EXPECT_LT(bottom.bottom, 101);
}

TEST_F(LabelText, DisabledShowsHighlightAndShadow) {
    label_->SetAutoSize(false);
    label_->SetBounds(0, 0, 200, 40);
    label_->SetText(L"Disabled");
    ui::Font f = label_->GetFont();
    f.color = RGB(0, 0, 255);
    label_->SetFont(f);
    const Ink enabled = Paint();
    EXPECT_TRUE(enabled.has(RGB(0, 0, 255)));
    label_->SetEnabled(false);
    // Disabled, the blue text colour disappears and is replaced by the system highlight and shadow
    // colours.
    const Ink disabled = Paint();
    EXPECT_FALSE(disabled.has(RGB(0, 0, 255)));
    EXPECT_TRUE(disabled.has(GetSysColor(COLOR_BTNHIGHLIGHT)));
    EXPECT_TRUE(disabled.has(GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_EQ(disabled.top, enabled.top) << "the shadow copy sits where the text does";
    // The highlight copy one pixel lower adds exactly one row to the bottom while the top row
    // stays the same.
    EXPECT_EQ(disabled.bottom, enabled.bottom + 1) << "the highlight copy is one pixel lower";
}

}  // namespace
