#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "dpi_fit.h"
#include "pixels.h"
#include "ui/controls.h"
#include "ui/extras.h"
#include "ui/mask_edit.h"
#include "ui/panels.h"
#include "ui_fixture.h"

namespace {

class ControlsTest : public UiTest {
protected:
    ui::Form form{L"TForm_UiTestControls"};
};

TEST_F(ControlsTest, CheckedSetterRunsTheClickHandlerOnlyOnARealChange) {
    auto* box = new ui::CheckBox(&form, L"写入日志");
    int clicks = 0;
    std::vector<bool> seen;
    box->OnClick = [&](ui::Control& c) {
        ++clicks;
        seen.push_back(static_cast<ui::CheckBox&>(c).Checked());
    };
    struct Step {
        bool set;
        int clicksAfter;
    } steps[] = {{false, 0}, {true, 1}, {true, 1}, {false, 2}, {false, 2}};
    for (auto& s : steps) {
        box->SetChecked(s.set);
        EXPECT_EQ(box->Checked(), s.set);
        EXPECT_EQ(clicks, s.clicksAfter);
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));  // the handler sees the new state
    SendMessageW(box->Handle(), BM_CLICK, 0, 0);       // the user's click
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(clicks, 3);
}

TEST_F(ControlsTest, EditAndButtonEditReportChangesAndTheBrowseButton) {
    auto* edit = new ui::Edit(&form);
    int changes = 0;
    edit->OnChange = [&](ui::Control&) { ++changes; };
    edit->SetText(L"C:\\程序\\a.exe");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit->Text(), L"C:\\程序\\a.exe");

    auto* be = new ui::ButtonEdit(&form);
    be->SetBounds(0, 40, 200, 24);
    int browse = 0;
    be->OnButtonClick = [&](ui::Control& c) {
        ++browse;
        c.SetText(L"D:\\x");
    };
    SendMessageW(be->BrowseButton().Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(browse, 1);
    EXPECT_EQ(be->Text(), L"D:\\x");
    EXPECT_EQ(be->BrowseButton().Left() + be->BrowseButton().Width(), be->ClientWidth());
}

// A font in points or in 96-DPI pixels becomes its height at each DPI, and
// the shared handle is made at the screen's.
TEST_F(ControlsTest, FontHeightsInPointsOrPixelsFollowTheDpi) {
    ui::Font points;
    points.size = 9;
    ui::Font pixels;
    pixels.pixels = 11;
    struct Case {
        int dpi, points, pixels;
    } cases[] = {{96, -12, -11}, {120, -15, -14}, {144, -18, -17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(points.LogicalHeight(c.dpi), c.points);
        EXPECT_EQ(pixels.LogicalHeight(c.dpi), c.pixels);
    }
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    for (const ui::Font* f : {&points, &pixels}) {
        LOGFONTW lf{};
        ASSERT_TRUE(GetObjectW(f->Handle(), sizeof lf, &lf));
        EXPECT_EQ(lf.lfHeight, f->LogicalHeight(dpi));
    }
    EXPECT_NE(points.Handle(), pixels.Handle());
    // Made for the DPI a test lays a window out for.
    const HFONT atScreen = points.Handle();
    testsupport::ScopedDpi scoped(144);
    LOGFONTW lf{};
    ASSERT_TRUE(GetObjectW(points.Handle(), sizeof lf, &lf));
    EXPECT_EQ(lf.lfHeight, -18);
    EXPECT_NE(points.Handle(), atScreen);
}

// A single-line edit taller than its line shows the text in its middle, as
// an edit of the height Windows gives it does; with its own frame or the
// skin's flat one, at any DPI.
TEST_F(ControlsTest, ASingleLineEditShowsItsTextInItsMiddle) {
    struct Case {
        int dpi, height;
        bool flat;
    } cases[] = {{96, 24, false}, {96, 24, true}, {96, 40, false}, {144, 36, false}, {144, 36, true}, {144, 60, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, " << c.height << " px" << (c.flat ? ", flat" : ""));
        testsupport::ScopedDpi scoped(c.dpi);
        auto* edit = new ui::Edit(&form);
        edit->SetBounds(10, 10, 200, c.height);
        if (c.flat) ui::SkinEdit(*edit);
        edit->SetText(L"器Ag");
        const HWND h = edit->Handle();
        const LRESULT at = SendMessageW(h, EM_POSFROMCHAR, 0, 0);
        POINT origin{0, 0};
        ClientToScreen(h, &origin);
        RECT window{};
        GetWindowRect(h, &window);
        const int top = origin.y - window.top + static_cast<short>(HIWORD(at));
        const int line = testsupport::LineHeight(edit->GetFont());
        EXPECT_NEAR(top + line / 2.0, c.height / 2.0, 1.0) << "the line starts " << top << " px down";
        // The room above the line is the edit's: a click there reaches it.
        EXPECT_EQ(SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(origin.x + 20, window.top + top / 2 + 1)), HTCLIENT);
        delete edit;
    }
}

TEST_F(ControlsTest, MemoLinesRoundTrip) {
    auto* memo = new ui::Memo(&form);
    memo->SetLines({L"第一行", L"", L"third"});
    EXPECT_EQ(memo->Lines(), (std::vector<std::wstring>{L"第一行", L"", L"third"}));
    memo->Append(L"四");
    EXPECT_EQ(memo->Lines().back(), L"四");
}

// The pick-only kinds of combo box, for tests that hold for each.
struct PickKind {
    ui::ComboKind kind;
    const char* name;
    bool comboBoxEx;  // the combo box is inside a ComboBoxEx window
};
constexpr PickKind kPickKinds[] = {{ui::ComboKind::Images, "with images", true},
                                   {ui::ComboKind::Plain, "plain", false},
                                   {ui::ComboKind::ImagesLook, "plain, drawn as with images", false}};

HWND InnerCombo(const ui::ComboBox& c, bool comboBoxEx) {
    return comboBoxEx ? reinterpret_cast<HWND>(SendMessageW(c.Handle(), CBEM_GETCOMBOCONTROL, 0, 0)) : c.Handle();
}

// A pick-only box with images (ComboBoxEx) and without (a plain combo box,
// drawn by the system or here) keep, pick and replace their entries alike.
TEST_F(ControlsTest, ComboBoxItemsSelectionAndUserChange) {
    for (const PickKind& k : kPickKinds) {
        SCOPED_TRACE(k.name);
        auto* combo = new ui::ComboBox(&form, k.kind);
        for (auto* s : {L"应用", L"网页", L"目录"}) combo->Add(s);
        EXPECT_EQ(combo->Count(), 3);
        EXPECT_EQ(combo->IndexOf(L"网页"), 1);
        EXPECT_EQ(combo->ItemIndex(), -1);
        int changes = 0;
        combo->OnChange = [&](ui::Control&) { ++changes; };
        combo->SetItemIndex(2);  // code: no event
        EXPECT_EQ(combo->Text(), L"目录");
        EXPECT_EQ(changes, 0);
        combo->SetItemIndex(1);
        Command(*combo, CBN_SELCHANGE);  // as the user's pick reports it
        EXPECT_EQ(changes, 1);
        combo->Delete(0);
        EXPECT_EQ(combo->Items(), (std::vector<std::wstring>{L"网页", L"目录"}));
        // Replaced at once: the old entries gone, the new one chosen.
        std::wstring longName(300, L'长');
        combo->SetItems({L"甲", longName, L"丙"}, 1);
        EXPECT_EQ(combo->Items(), (std::vector<std::wstring>{L"甲", longName, L"丙"}));
        EXPECT_EQ(combo->ItemIndex(), 1);
        EXPECT_EQ(combo->Text(), longName);
        combo->SetItems({}, -1);
        EXPECT_EQ(combo->Count(), 0);
        EXPECT_EQ(combo->Text(), L"");
        EXPECT_EQ(changes, 1) << "replacing the entries is no user change";
    }
    auto* editable = new ui::ComboBox(&form, false);
    editable->Add(L"a");
    editable->SetText(L"自由文本");
    EXPECT_EQ(editable->Text(), L"自由文本");
}

// A pick-only box of texts drawn here looks as a ComboBoxEx box without
// images does, pixel for pixel: its field (also with the focus) and its list
// with an entry chosen, in the default font and a larger one.
TEST_F(ControlsTest, ComboBoxDrawnAsWithImagesLooksAsComboBoxEx) {
    form.SetBounds(100, 100, 320, 240);
    form.Show();
    ui::Font large = ui::DefaultFont();
    large.size = 16;
    for (const ui::Font& font : {ui::DefaultFont(), large}) {
        SCOPED_TRACE(font.size);
        struct Picture {
            const char* what;
            int width = 0, height = 0;
            std::vector<DWORD> px;
        };
        auto picturesOf = [&](ui::ComboKind kind, bool comboBoxEx) {
            auto* box = new ui::ComboBox(&form, kind);
            box->SetFont(font);
            box->SetBounds(10, 10, 120, 24);
            for (auto* s : {L"所以分类", L"应用", L"网页", L"目录"}) box->Add(s);
            box->SetItemIndex(2);
            Pump();
            HWND inner = InnerCombo(*box, comboBoxEx);
            COMBOBOXINFO info{sizeof(info)};
            EXPECT_TRUE(GetComboBoxInfo(inner, &info));
            std::vector<Picture> out(3);
            out[0].what = "field";
            out[0].px = vtest::PrintedClient(inner, out[0].width, out[0].height);
            out[1].what = "list";
            out[1].px = vtest::PrintedClient(info.hwndList, out[1].width, out[1].height);
            // The focus as the box hears of it, whatever window is active.
            SendMessageW(inner, WM_SETFOCUS, 0, 0);
            out[2].what = "field with the focus";
            out[2].px = vtest::PrintedClient(inner, out[2].width, out[2].height);
            SendMessageW(inner, WM_KILLFOCUS, 0, 0);
            delete box;
            return out;
        };
        const std::vector<Picture> ex = picturesOf(ui::ComboKind::Images, true);
        const std::vector<Picture> drawn = picturesOf(ui::ComboKind::ImagesLook, false);
        for (size_t i = 0; i < ex.size(); ++i) {
            SCOPED_TRACE(ex[i].what);
            ASSERT_EQ(drawn[i].width, ex[i].width);
            ASSERT_EQ(drawn[i].height, ex[i].height);
            ASSERT_FALSE(ex[i].px.empty());
            size_t differ = 0, first = 0;
            for (size_t p = 0; p < ex[i].px.size(); ++p)
                if (drawn[i].px[p] != ex[i].px[p] && differ++ == 0) first = p;
            EXPECT_EQ(differ, 0u) << "first at x " << first % ex[i].width << ", y " << first / ex[i].width;
        }
    }
}

TEST_F(ControlsTest, TrackBarReportsEachNewPositionOnce) {
    auto* tb = new ui::TrackBar(&form);
    tb->SetRange(0, 255);
    std::vector<int> seen;
    tb->OnChange = [&](ui::Control& c) { seen.push_back(static_cast<ui::TrackBar&>(c).Position()); };
    SendMessageW(tb->Handle(), TBM_SETPOS, TRUE, 100);
    SendMessageW(form.Handle(), WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 100), reinterpret_cast<LPARAM>(tb->Handle()));
    SendMessageW(form.Handle(), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(tb->Handle()));
    tb->SetPosition(200);
    EXPECT_EQ(seen, (std::vector<int>{100, 200}));
    EXPECT_EQ(tb->Max(), 255);
}

TEST_F(ControlsTest, HotKeyEditHoldsKeyAndModifiers) {
    auto* hk = new ui::HotKeyEdit(&form);
    hk->SetHotKey('Q', HOTKEYF_CONTROL | HOTKEYF_ALT);
    EXPECT_EQ(hk->Key(), 'Q');
    EXPECT_EQ(hk->Modifiers(), HOTKEYF_CONTROL | HOTKEYF_ALT);
    hk->Clear();
    EXPECT_EQ(hk->Key(), 0);
}

TEST_F(ControlsTest, PageControlShowsOnlyTheActivePage) {
    auto* pc = new ui::PageControl(&form);
    pc->SetBounds(0, 0, 300, 200);
    auto* p0 = pc->AddPage(L"常规");
    auto* p1 = pc->AddPage(L"热键");
    EXPECT_EQ(pc->ActivePageIndex(), 0);
    EXPECT_TRUE(p0->Visible());
    EXPECT_FALSE(p1->Visible());
    int changes = 0;
    pc->OnChange = [&](ui::Control&) { ++changes; };
    SendMessageW(pc->Handle(), TCM_SETCURSEL, 1, 0);
    NMHDR nm{pc->Handle(), static_cast<UINT_PTR>(GetDlgCtrlID(pc->Handle())), static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageW(form.Handle(), WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(pc->ActivePage(), p1);
    EXPECT_FALSE(p0->Visible());
    EXPECT_TRUE(p1->Visible());
    EXPECT_GT(p1->Top(), 10);  // below the tabs
    EXPECT_EQ(p1->Text(), L"热键");
}

TEST_F(ControlsTest, ProgressBarAndTimeEdit) {
    auto* pb = new ui::ProgressBar(&form);
    pb->SetRange(0, 1000);
    pb->SetPosition(250);
    EXPECT_EQ(pb->Position(), 250);
    auto* te = new ui::TimeEdit(&form);
    te->SetSeconds(13 * 3600 + 5 * 60 + 9);
    EXPECT_EQ(te->Seconds(), 13 * 3600 + 5 * 60 + 9);
    EXPECT_EQ(te->Text(), L"13:05:09");
}

TEST_F(ControlsTest, TimerTicksWhileMessagesRunAndStopsWhenDisabled) {
    ui::Timer t(&form, 20);
    int ticks = 0;
    t.OnTimer = [&](ui::Timer& self) {
        if (++ticks == 2) self.SetEnabled(false);
    };
    t.SetEnabled(true);
    DWORD end = GetTickCount() + 3000;
    while (GetTickCount() < end && t.Enabled()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        Pump();
    }
    Sleep(100);
    Pump();
    EXPECT_EQ(ticks, 2);
}

TEST_F(ControlsTest, HeaderTabsClickMakesASectionActive) {
    auto* tabs = new ui::HeaderTabs(&form);
    tabs->Add(L"快速栏");
    tabs->Add(L"常用软件");
    std::vector<int> clicked;
    tabs->OnSectionClick = [&](ui::HeaderTabs&, int i) { clicked.push_back(i); };
    NMHEADERW nm{};
    nm.hdr = {tabs->Handle(), static_cast<UINT_PTR>(GetDlgCtrlID(tabs->Handle())), static_cast<UINT>(HDN_ITEMCLICKW)};
    nm.iItem = 1;
    SendMessageW(form.Handle(), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
    EXPECT_EQ(clicked, (std::vector<int>{1}));
    EXPECT_EQ(tabs->Active(), 1);
    tabs->Delete(0);
    EXPECT_EQ(tabs->Active(), 0);
    EXPECT_EQ(tabs->Section(0), L"常用软件");
}

// Where a picture differs from its ground: a mask of "ink" pixels.
struct Ink {
    int width = 0, height = 0;
    std::vector<bool> on;
    bool At(int x, int y) const { return on[static_cast<size_t>(y) * width + x]; }
};

std::vector<DWORD> Pixels(HDC dc, HBITMAP bmp, int w, int h) {
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(bi.bmiHeader), w, -h, 1, 32, BI_RGB};
    std::vector<DWORD> px(static_cast<size_t>(w) * h);
    GetDIBits(dc, bmp, 0, h, px.data(), &bi, DIB_RGB_COLORS);
    return px;
}

Ink InkOf(const std::vector<DWORD>& px, int stride, RECT r, DWORD ground) {
    Ink ink;
    ink.width = r.right - r.left;
    ink.height = r.bottom - r.top;
    std::vector<int> diff(static_cast<size_t>(ink.width) * ink.height);
    int strongest = 0;
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x) {
            DWORD p = px[static_cast<size_t>(r.top + y) * stride + r.left + x];
            int d = 0;
            for (int sh : {0, 8, 16}) d = std::max(d, std::abs(int((p >> sh) & 0xFF) - int((ground >> sh) & 0xFF)));
            diff[static_cast<size_t>(y) * ink.width + x] = d;
            strongest = std::max(strongest, d);
        }
    // Half of the strongest contrast: smoothed edges count alike in any colours.
    ink.on.resize(diff.size());
    for (size_t i = 0; i < diff.size(); ++i) ink.on[i] = strongest > 0 && diff[i] * 2 > strongest;
    return ink;
}

// The share of the text's ink found in the tab at the best place.
double BestMatch(const Ink& tab, const Ink& text) {
    int inked = 0;
    for (bool b : text.on) inked += b;
    if (!inked) return 0;
    double best = 0;
    for (int oy = -text.height + 1; oy < tab.height; ++oy)
        for (int ox = -text.width + 1; ox < tab.width; ++ox) {
            int hit = 0;
            for (int y = 0; y < text.height; ++y)
                for (int x = 0; x < text.width; ++x) {
                    if (!text.At(x, y)) continue;
                    int tx = ox + x, ty = oy + y;
                    if (tx >= 0 && ty >= 0 && tx < tab.width && ty < tab.height && tab.At(tx, ty)) ++hit;
                }
            best = std::max(best, double(hit) / inked);
        }
    return best;
}

// The launcher makes a list's tab 10 pixels a character plus 28 (scaled to
// the screen). The tab of the list in view must show a four-character
// caption whole: its glyphs, drawn alone in the same font, are found in the
// tab's picture. At 96 DPI: 9 pt in 68 pixels; at 144 DPI: 9 pt is 13.5 pt
// of 96 DPI (14 here, a little wider still) in 102 pixels.
TEST_F(ControlsTest, TheActiveTabShowsAFourCharacterCaptionWhole) {
    struct Case {
        int points, tabWidth, height;
    } cases[] = {{9, 68, 24}, {14, 102, 36}};
    const std::wstring caption = L"系统目录";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        auto* tabs = new ui::HeaderTabs(&form);
        ui::Font f = ui::DefaultFont();
        f.size = c.points;
        tabs->SetFont(f);
        tabs->SetBounds(0, 0, 300, c.height);
        tabs->Add(caption, c.tabWidth);
        tabs->Add(L"软件", c.tabWidth - 20);
        tabs->SetActive(0);
        HDC screen = GetDC(nullptr);
        HDC mem = CreateCompatibleDC(screen);
        HBITMAP bmp = CreateCompatibleBitmap(screen, 300, c.height);
        HGDIOBJ old = SelectObject(mem, bmp);
        SendMessageW(tabs->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT | PRF_ERASEBKGND);
        SelectObject(mem, old);
        std::vector<DWORD> shot = Pixels(mem, bmp, 300, c.height);
        RECT tab{};
        ASSERT_TRUE(SendMessageW(tabs->Handle(), HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab)));
        EXPECT_EQ(tab.right - tab.left, c.tabWidth);
        const Ink tabInk = InkOf(shot, 300, tab, shot[static_cast<size_t>(tab.top + 1) * 300 + tab.left + 1]);

        // The caption alone: black on white, as wide as it needs.
        HFONT font = f.Handle();
        HGDIOBJ oldFont = SelectObject(mem, font);
        SIZE ext{};
        GetTextExtentPoint32W(mem, caption.c_str(), static_cast<int>(caption.size()), &ext);
        HBITMAP ref = CreateCompatibleBitmap(screen, ext.cx, ext.cy);
        old = SelectObject(mem, ref);
        RECT all{0, 0, ext.cx, ext.cy};
        FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetTextColor(mem, RGB(0, 0, 0));
        SetBkMode(mem, TRANSPARENT);
        TextOutW(mem, 0, 0, caption.c_str(), static_cast<int>(caption.size()));
        SelectObject(mem, old);
        SelectObject(mem, oldFont);
        const Ink textInk = InkOf(Pixels(mem, ref, ext.cx, ext.cy), ext.cx, all, 0x00FFFFFF);
        DeleteObject(ref);
        DeleteObject(bmp);
        DeleteDC(mem);
        ReleaseDC(nullptr, screen);
        EXPECT_GE(BestMatch(tabInk, textInk), 0.9) << "the caption is not drawn whole in its tab";
        delete tabs;
    }
}

TEST_F(ControlsTest, StatusBarHoldsControlsAtTheBottom) {
    form.SetClientSize(400, 300);
    auto* sb = new ui::StatusBar(&form);
    auto* path = new ui::ButtonEdit(sb);
    path->SetBounds(100, 2, 200, 22);
    EXPECT_EQ(sb->Top() + sb->Height(), 300);
    EXPECT_EQ(GetParent(path->Handle()), sb->Handle());
    ui::HintWindow hint;
    hint.ShowAt(10, 10, L"创建一个新的列表.");
    EXPECT_TRUE(hint.Visible());
    hint.Hide();
    EXPECT_FALSE(hint.Visible());
}

}  // namespace

namespace {

class MaskEditTest : public UiTest {
protected:
    ui::Form form{L"TForm_UiTestMaskEdit"};
    void Char(ui::Control& c, wchar_t ch) { SendMessageW(c.Handle(), WM_CHAR, ch, 0); }
    void Caret(ui::Control& c, int from, int to) { SendMessageW(c.Handle(), EM_SETSEL, from, to); }
};

}  // namespace

TEST_F(MaskEditTest, TypingFillsPlacesOverTheFixedCharactersAndDeletingBlanksThem) {
    auto* e = new ui::MaskEdit(&form, L"99:99:99");
    EXPECT_EQ(e->Text(), L"  :  :  ");
    EXPECT_FALSE(e->Filled());
    Caret(*e, 0, 0);
    struct Step {
        wchar_t key;  // a character, or VK_DELETE as a key
        const wchar_t* after;
    } steps[] = {
        {L'0', L"0 :  :  "}, {L'7', L"07:  :  "},  // the caret jumps over ":"
        {L'x', L"07:  :  "}, {L':', L"07:  :  "},  // nothing but digits
        {L'1', L"07:1 :  "}, {L'5', L"07:15:  "}, {L'3', L"07:15:3 "}, {L'0', L"07:15:30"},
        {L'9', L"07:15:30"},                         // past the end: nothing
        {VK_BACK, L"07:15:3 "}, {VK_BACK, L"07:15:  "},
        {VK_BACK, L"07:1 :  "},                      // back over ":" to the minute
    };
    for (const auto& s : steps) {
        Char(*e, s.key);
        EXPECT_EQ(e->Text(), s.after) << static_cast<int>(s.key);
    }
    // A selection is blanked by Delete, and typing over one starts at its start.
    e->SetText(L"12:34:56");
    EXPECT_TRUE(e->Filled());
    Caret(*e, 3, 8);
    SendMessageW(e->Handle(), WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(e->Text(), L"12:  :  ");
    Caret(*e, 0, 2);
    Char(*e, L'2');
    EXPECT_EQ(e->Text(), L"2 :  :  ");
    e->Clear();
    EXPECT_EQ(e->Text(), L"  :  :  ");
    // Text set from code is kept as it is: the reader judges it.
    e->SetText(L"99:99:99");
    EXPECT_EQ(e->Text(), L"99:99:99");
    EXPECT_TRUE(e->Filled());
}

// A click on the arrow of a drop-down list, as the mouse sends it, opens a
// list tall enough to show several entries, also after the control was given
// its one-line height by SetBounds (as every dialog does).
TEST_F(ControlsTest, ComboBoxArrowClickOpensAListOfSeveralEntries) {
    form.SetBounds(100, 100, 320, 240);
    for (const PickKind& k : kPickKinds) {
        SCOPED_TRACE(k.name);
        auto* combo = new ui::ComboBox(&form, k.kind);
        combo->SetBounds(10, 10, 200, 24);
        for (int i = 0; i < 8; ++i) combo->Add(L"列表" + std::to_wstring(i));
        form.Show();
        Pump();
        HWND inner = InnerCombo(*combo, k.comboBoxEx);
        ASSERT_NE(inner, nullptr);
        COMBOBOXINFO info{sizeof(info)};
        ASSERT_TRUE(GetComboBoxInfo(inner, &info));
        POINT arrow{(info.rcButton.left + info.rcButton.right) / 2, (info.rcButton.top + info.rcButton.bottom) / 2};
        LPARAM at = MAKELPARAM(arrow.x, arrow.y);
        SendMessageW(inner, WM_LBUTTONDOWN, MK_LBUTTON, at);
        // Read at once: when tests run side by side another program's window can
        // take the activation, and the list closes on it during a pump.
        const bool dropped = SendMessageW(inner, CB_GETDROPPEDSTATE, 0, 0) != 0;
        const bool shown = IsWindowVisible(info.hwndList) != FALSE;
        RECT list{};
        GetClientRect(info.hwndList, &list);
        SendMessageW(inner, WM_LBUTTONUP, 0, at);
        Pump();
        EXPECT_TRUE(dropped);
        ASSERT_TRUE(shown);
        int itemHeight = static_cast<int>(SendMessageW(info.hwndList, LB_GETITEMHEIGHT, 0, 0));
        ASSERT_GT(itemHeight, 0);
        EXPECT_GE(list.bottom / itemHeight, 5) << "list client height " << list.bottom;
        SendMessageW(inner, CB_SHOWDROPDOWN, FALSE, 0);
        // The closed box keeps its one-line height.
        RECT field{};
        GetWindowRect(combo->Handle(), &field);
        EXPECT_LE(field.bottom - field.top, 40);
        Pump();
    }
}
