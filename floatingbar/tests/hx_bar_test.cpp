/*
 * Drives the floating bar through its public calls (SetImageShow, HXShowOrHide, CloseBar) and
 * through the window messages a user would cause. Results are checked through test seams: the
 * captured paint buffer read with PixelAt, recorded shell launches in g_shell, recorded message
 * boxes in g_boxes, and settable DPI, screen width and cursor. Each test starts and ends with the
 * bar closed, its messages pumped and the seams reset, so no window or recording carries over
 * between tests. Geometry is checked for a 200 by 73 bar at 96 DPI unless a test sets g_dpi. A
 * launcher window at the end receives the bar's failure message and calls back into the bar during
 * it.
 */
#include <gtest/gtest.h>

#include <algorithm>


#include "floatingbar/hx_bar.h"
#include "hx_test_support.h"
#include "runtime/paths.h"
#include "test_files.h"

namespace {

using namespace hxtest;

// The message the bar sends to the launcher window; the test launcher handles it only when wParam
// is 0.
constexpr UINT kCommand = WM_APP + 100;

// Each test gets a temporary folder holding an existing file, a file named browser.exe and a
// subfolder, so targets whose existence the bar checks can resolve.
struct Bar : testing::Test {
    vtest::TempFolder temp{L"hxbar"};
    const std::wstring dir = temp.path;
    std::wstring file, folder, browser;
    void SetUp() override {
        // CloseBar returns a callable; invoking it closes any bar left from before, and Pump lets
        // the close finish.
        CloseBar()();
        Pump();
        ResetSeams();
        file = dir + L"tool one.txt";
        browser = dir + L"browser.exe";
        folder = dir + L"a folder";
        vtest::WriteBytes(file, "x");
        vtest::WriteBytes(browser, "x");
        CreateDirectoryW(folder.c_str(), nullptr);
    }
    void TearDown() override {
        CloseBar()();
        Pump();
        ResetSeams();
    }
    // Fills the three slots (name, path, argument each) with the given icons.
    void Show(const std::wstring (&t)[9], HICON i1 = nullptr, HICON i2 = nullptr, HICON i3 = nullptr) {
        // The nine strings are followed by the three icons, in slot order.
        THXLPFS r{t[0].c_str(), t[1].c_str(), t[2].c_str(), t[3].c_str(), t[4].c_str(),
                  t[5].c_str(), t[6].c_str(), t[7].c_str(), t[8].c_str(), i1, i2, i3};
        SetImageShow(r);
    }
    void Click(int x, int y) {
        HWND bar = BarWindow();
        // Sent rather than posted, so the bar has handled both the press and the release, at the
        // same point, before Click returns.
        SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
};

// Opaque ARGB colours for solid test icons.
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

TEST_F(Bar, IsALayeredToolWindowCentredAndTopmostWithItsHint) {
    const std::wstring t[9] = {L"一", file, L"", L"", L"", L"", L"", L"", L""};
    Show(t);
    HWND bar = BarWindow();
    ASSERT_NE(bar, nullptr);
    const LONG_PTR ex = GetWindowLongPtrW(bar, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_LAYERED);
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    const RECT r = Where(bar);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 73);
    // Centred on the virtual screen, which spans every monitor, not just the primary one.
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXVIRTUALSCREEN) - 200) / 2 + GetSystemMetrics(SM_XVIRTUALSCREEN));
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYVIRTUALSCREEN) - 73) / 2 + GetSystemMetrics(SM_YVIRTUALSCREEN));
    HWND hint = HintWindow();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(IsWindowVisible(hint));
    EXPECT_EQ(GetWindowLongPtrW(hint, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TOOLWINDOW),
              WS_EX_LAYERED | WS_EX_TOOLWINDOW);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(hint, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 188);
    // Showing the bar has painted exactly once so far.
    EXPECT_EQ(g_paints, 1);
}

TEST_F(Bar, IconsAreDrawnAtTheirPlacesOverThePictureAndTheirHandlesReleased) {
    // The empty bar first: the picture alone.
    const std::wstring none[9] = {L"", L"", L"", L"", L"", L"", L"", L"", L""};
    Show(none);
    const std::vector<std::uint32_t> picture = g_paint;
    ASSERT_EQ(picture.size(), 200u * 73u);
    // A point low in the middle of the bar lies in its body, while the top-left corner is
    // transparent.
    EXPECT_NE(picture[60 * 200 + 100] >> 24, 0u) << "the bar picture has no body";
    EXPECT_EQ(picture[0] >> 24, 0u) << "the bar picture's corner is not transparent";

    // The third icon is half transparent: alpha 0x80 over blue 0x80.
    HICON r = SolidIcon(kRed), g = SolidIcon(kGreen), b = SolidIcon(0x80000080);
    const std::wstring t[9] = {L"一", file, L"", L"二", folder, L"", L"三", L"http://x", browser};
    Show(t, r, g, b);
    // The bar takes over the handles it is given and destroys them once it has read them.
    EXPECT_FALSE(IconAlive(r));
    EXPECT_FALSE(IconAlive(g));
    EXPECT_FALSE(IconAlive(b));
    // Slot 1's 32-pixel icon covers (16, 8) to (47, 39); x = 48 just beyond it shows the bare
    // picture.
    EXPECT_EQ(PixelAt(16, 8), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(47, 39), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(48, 20), picture[20 * 200 + 48]);
    // Slot 2's icon starts at x = 81, two pixels left of its hit area.
    EXPECT_EQ(PixelAt(81, 20), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(112, 20), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(113, 20), picture[20 * 200 + 113]);
    // A translucent icon lies over the picture (premultiplied: 0x80 of
    // blue 0x80 is 0x40, over half of what lay beneath).
    const std::uint32_t under = picture[8 * 200 + 148], seen = PixelAt(148, 8);
    for (int shift : {0, 8, 16, 24}) {
        // src is the premultiplied icon pixel. dst * 127 / 255 keeps what the icon's alpha leaves
        // of the pixel beneath; for example, dst 0xFF gives 127.
        const int src = (0x80000040u >> shift) & 0xFF, dst = (under >> shift) & 0xFF;
        EXPECT_NEAR(static_cast<int>((seen >> shift) & 0xFF), src + dst * 127 / 255, 2) << "channel at bit " << shift;
    }
    // The column just left of x = 148 is untouched, so slot 3's icon starts there.
    EXPECT_EQ(PixelAt(147, 8), picture[8 * 200 + 147]);
}

// An icon's transparent pixels show the bar's pad beneath them, not a hole
// (a hole shows as a black square where the desktop is not composited).
TEST_F(Bar, AnIconsTransparentFrameShowsThePadBeneath) {
    const std::wstring none[9] = {L"", L"", L"", L"", L"", L"", L"", L"", L""};
    Show(none);
    const std::vector<std::uint32_t> picture = g_paint;
    const std::wstring t[9] = {L"一", file, L"", L"", L"", L"", L"", L"", L""};
    Show(t, FramedIcon(kRed, 8));
    // Slot 1's icon covers (16, 8) to (47, 39); its frame is 8 pixels wide.
    EXPECT_EQ(PixelAt(31, 23), 0xFFFF0000u);
    int checked = 0;
    // Each point lies inside the 8-pixel frame on one side: y 37 and 10 are within 8 of the bottom
    // row 39 and top row 8, and x 18 and 45 are within 8 of the left column 16 and right column
    // 47.
    for (POINT p : {POINT{31, 37}, POINT{18, 23}, POINT{45, 23}, POINT{31, 10}}) {
        const std::uint32_t pad = picture[p.y * 200 + p.x];
        if (pad >> 24 == 0) continue;  // no pad there to show
        ++checked;
        EXPECT_EQ(PixelAt(p.x, p.y), pad) << "at " << p.x << "," << p.y;
    }
    EXPECT_GE(checked, 2) << "the pad lies under too few of the frame's points";
}

// The bar, its pads and its slots grow with the screen's DPI, so that the
// shell's icons of that screen (32 px at 96 DPI, 48 at 144) lie whole on
// their pads, and the mouse over an icon finds its slot.
TEST_F(Bar, OnEachDpiTheScreensIconsLieWholeOnTheirPads) {
    const std::wstring t[9] = {L"一", file, L"", L"二", folder, L"", L"三", L"http://x", browser};
    const std::uint32_t colors[3] = {kRed, kGreen, kBlue};
    for (int dpi : {96, 120, 144}) {
        SCOPED_TRACE(dpi);
        CloseBar()();
        Pump();
        g_dpi = dpi;
        const double scale = dpi / 96.0;
        // The icon size the shell would use at this DPI: 32, 40 and 48 for 96, 120 and 144.
        const int size = MulDiv(32, dpi, 96);
        // The bar was closed above, so this Show creates a new one at the new DPI.
        Show(t, SolidIcon(colors[0], size), SolidIcon(colors[1], size), SolidIcon(colors[2], size));
        const RECT bar = Where(BarWindow());
        EXPECT_EQ(bar.right - bar.left, MulDiv(200, dpi, 96));
        EXPECT_EQ(bar.bottom - bar.top, MulDiv(73, dpi, 96));
        ASSERT_EQ(g_paintWidth, bar.right - bar.left);
        for (int slot = 0; slot < 3; ++slot) {
            SCOPED_TRACE(slot + 1);
            // The box starts inverted, so the first matching pixel sets all four sides.
            RECT box{g_paintWidth, g_paintHeight, -1, -1};
            for (int y = 0; y < g_paintHeight; ++y)
                for (int x = 0; x < g_paintWidth; ++x)
                    if (PixelAt(x, y) == colors[slot]) {
                        box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
                        box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
                    }
            ASSERT_EQ(box.right - box.left, size) << "the icon is not drawn whole";
            ASSERT_EQ(box.bottom - box.top, size) << "the icon is not drawn whole";
            const hx::PadGeometry& pad = hx::kSlots[slot].pad;
            for (POINT corner : {POINT{box.left, box.top}, POINT{box.right, box.top}, POINT{box.left, box.bottom},
                                 POINT{box.right, box.bottom}}) {
                // Normalised ellipse test: a corner lies on or inside the scaled pad when (dx² +
                // dy²) ≤ 1.
                const double dx = (corner.x - pad.cx * scale) / (pad.rx * scale);
                const double dy = (corner.y - pad.cy * scale) / (pad.ry * scale);
                EXPECT_LE(dx * dx + dy * dy, 1.0) << "the corner " << corner.x << "," << corner.y << " lies off the pad";
            }
            SendMessageW(BarWindow(), WM_MOUSEMOVE, 0,
                         MAKELPARAM((box.left + box.right) / 2, (box.top + box.bottom) / 2));
            EXPECT_EQ(WindowText(HintWindow()), t[slot * 3]);
            EXPECT_TRUE(IsWindowVisible(HintWindow()));
            // Hides the hint before the next slot is probed.
            SendMessageW(BarWindow(), WM_MOUSELEAVE, 0, 0);
        }
    }
}

// The pads of the picture lie where the bar places its icons, at each DPI:
// lighter inside their edge than just outside it.
TEST_F(Bar, ThePictureHasItsPadsWhereTheBarPlacesThem) {
    const std::wstring none[9] = {L"", L"", L"", L"", L"", L"", L"", L"", L""};
    for (int dpi : {96, 120, 144}) {
        SCOPED_TRACE(dpi);
        CloseBar()();
        Pump();
        g_dpi = dpi;
        Show(none);
        const double k = dpi / 96.0;
        auto alpha = [](std::uint32_t p) { return static_cast<int>(p >> 24); };
        for (const hx::SlotGeometry& slot : hx::kSlots) {
            const int cx = static_cast<int>(slot.pad.cx * k), cy = static_cast<int>(slot.pad.cy * k);
            const int rx = static_cast<int>(slot.pad.rx * k), ry = static_cast<int>(slot.pad.ry * k);
            // The probes sit 3 scaled pixels plus 1 inside and outside the edge: 4 at 96 DPI, 5 at
            // 144.
            const int in = static_cast<int>(3 * k) + 1, out = static_cast<int>(3 * k) + 1;
            SCOPED_TRACE(cx);
            EXPECT_GT(alpha(PixelAt(cx, cy + ry - in)), alpha(PixelAt(cx, cy + ry + out)) + 20) << "the bottom edge";
            EXPECT_GT(alpha(PixelAt(cx + rx - in, cy)), alpha(PixelAt(cx + rx + out, cy)) + 20) << "the right edge";
            if (&slot != &hx::kSlots[0])  // the first pad's left edge is near the bar's own
                EXPECT_GT(alpha(PixelAt(cx - rx + in, cy)), alpha(PixelAt(cx - rx - out, cy)) + 20) << "the left edge";
        }
    }
}

TEST_F(Bar, RefillingReplacesIconsKeepsHintsOfMissingTargetsAndFetchesShellIcons) {
    HICON r = SolidIcon(kRed), g = SolidIcon(kGreen), b = SolidIcon(kBlue);
    const std::wstring first[9] = {L"一", file, L"", L"二", folder, L"", L"三", L"http://x", browser};
    Show(first, r, g, b);
    // Slot 1 missing without icon, slot 2 missing with one, slot 3 existing without.
    HICON g2 = SolidIcon(0xFF00FFFF);
    const std::wstring second[9] = {L"甲", dir + L"gone.txt", L"", L"乙", dir + L"gone2", L"", L"丙", file, L""};
    const std::wstring none[9] = {L"", L"", L"", L"", L"", L"", L"", L"", L""};
    Show(second, nullptr, g2, nullptr);
    // Copied now, because the next Show overwrites g_paint.
    const std::vector<std::uint32_t> after = g_paint;
    Show(none);
    const std::vector<std::uint32_t> picture = g_paint;
    // Slot 1 has a missing target and no icon, so only the picture shows there.
    EXPECT_EQ(after[20 * 200 + 20], picture[20 * 200 + 20]) << "slot 1 still shows an icon";
    EXPECT_EQ(after[20 * 200 + 90], 0xFF00FFFFu) << "a given icon is drawn even for a missing target";
    // Slot 3's target exists and no icon was given, so the shell's icon for the file is drawn.
    EXPECT_NE(after[24 * 200 + 164], picture[24 * 200 + 164]) << "no shell icon for an existing file";
    EXPECT_FALSE(IconAlive(g2));

    // Hints: slots with missing targets keep the names they had.
    Show(second);
    HWND bar = BarWindow();
    SendMessageW(bar, WM_MOUSEMOVE, 0, MAKELPARAM(20, 10));
    EXPECT_EQ(WindowText(HintWindow()), L"一");
    SendMessageW(bar, WM_MOUSEMOVE, 0, MAKELPARAM(90, 10));
    EXPECT_EQ(WindowText(HintWindow()), L"二");
    SendMessageW(bar, WM_MOUSEMOVE, 0, MAKELPARAM(150, 10));
    // Slot 3's target exists, so it takes its new name.
    EXPECT_EQ(WindowText(HintWindow()), L"丙");
}

TEST_F(Bar, ARepaintDrawsTheKeptPicturesNotTheReleasedHandles) {
    const std::wstring t[9] = {L"一", file, L"", L"", L"", L"", L"", L"", L""};
    Show(t, SolidIcon(kRed));
    ASSERT_EQ(PixelAt(20, 20), 0xFFFF0000u);
    // Another icon takes the freed handle's place meanwhile.
    HICON other = SolidIcon(kBlue);
    // An activation makes the bar repaint.
    SendMessageW(BarWindow(), WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_GE(g_paints, 2);
    // The repaint uses the pixels kept from the first Show, not a lookup of a handle that may now
    // belong to another icon.
    EXPECT_EQ(PixelAt(20, 20), 0xFFFF0000u);
    // The bar does not destroy an icon it was never given, even if that icon reuses the freed
    // handle's value.
    EXPECT_TRUE(IconAlive(other));
    DestroyIcon(other);
}

TEST_F(Bar, AThousandCallsLeaveNoObjectsBehind) {
    const std::wstring t[9] = {L"一", file, L"", L"二", folder, L"", L"三", L"http://x", browser};
    Show(t, SolidIcon(kRed), SolidIcon(kGreen), SolidIcon(kBlue));
    // A warm-up show and pump come before the baseline, so objects created once are not counted as
    // leaks.
    Pump();
    const DWORD gdi0 = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD user0 = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    std::vector<HICON> given;
    for (int i = 0; i < 1000; ++i) {
        HICON a = SolidIcon(kRed), b = SolidIcon(kGreen), c = SolidIcon(kBlue);
        given.insert(given.end(), {a, b, c});
        Show(t, a, b, c);
    }
    // Slots without icons take the shell's, which the bar releases too.
    for (int i = 0; i < 50; ++i) Show(t);
    Pump();
    size_t alive = 0;
    for (HICON h : given) alive += IconAlive(h);
    EXPECT_EQ(alive, 0u);
    EXPECT_GE(g_paints, 1 + 1000 + 50);  // an activation repaints as well
    const DWORD gdi1 = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD user1 = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    // Wine keeps no per-process counts (both read 0); Windows does.
    if (gdi0 || user0) {
        // Allows a small slack for objects the system creates on its own.
        EXPECT_LE(gdi1, gdi0 + 10);
        EXPECT_LE(user1, user0 + 10);
    }
}

TEST_F(Bar, RunItemOpensEachKindOfTargetThroughTheShell) {
    // Slot 2's name contains "http" in mixed case and a space; its path is the browser. Slot 3's
    // path is a folder.
    const std::wstring t[9] = {L"一", file, L"-x", L"二", L"www.HtTp-example.com/a b", browser, L"三", folder, L""};
    Show(t);
    Click(20, 10);
    Click(90, 10);
    Click(150, 10);
    ASSERT_EQ(g_shell.size(), 3u);
    EXPECT_EQ(g_shell[0].verb, L"open");
    EXPECT_EQ(g_shell[0].file, file);
    EXPECT_EQ(g_shell[0].params, L"-x");
    // The working directory is the file's own folder.
    EXPECT_EQ(g_shell[0].dir, dir);
    EXPECT_EQ(g_shell[0].show, SW_SHOW);
    // Any "http" counts; the browser gets the address as one argument.
    EXPECT_EQ(g_shell[1].file, browser);
    EXPECT_EQ(g_shell[1].params, L"\"www.HtTp-example.com/a b\"");
    EXPECT_EQ(g_shell[1].dir, L"");
    // Folders are opened by explorer.exe with the path quoted as one argument.
    EXPECT_EQ(g_shell[2].file, L"explorer.exe");
    EXPECT_EQ(g_shell[2].params, L"\"" + folder + L"\"");
    EXPECT_EQ(g_shell[2].show, SW_SHOW);
}

TEST_F(Bar, RunItemKeepsATrailingBackslashInsideTheQuotes) {
    // An undoubled backslash before the closing quote would escape it: the
    // program would read the quote as part of the path.
    const std::wstring t[9] = {L"一", file, L"", L"二", L"http://x/a b\\", browser, L"三", folder + L"\\", L""};
    Show(t);
    Click(90, 10);
    Click(150, 10);
    ASSERT_EQ(g_shell.size(), 2u);
    // Unescaped, the expected text is the address in quotes, with its trailing backslash doubled
    // before the closing quote.
    EXPECT_EQ(g_shell[0].params, L"\"http://x/a b\\\\\"");
    EXPECT_EQ(g_shell[1].params, L"\"" + folder + L"\\\\\"");
}

TEST_F(Bar, RunItemDoesNothingForMissingTargetsOrBrowsers) {
    const std::wstring t[9] = {L"一", dir + L"gone.txt", L"", L"二", L"http://x", dir + L"nobrowser.exe",
                               L"三", L"http://y", L""};
    Show(t);
    Click(20, 10);
    Click(90, 10);
    Click(150, 10);
    EXPECT_TRUE(g_shell.empty());
}

TEST_F(Bar, HitAreasDecideTheSlot) {
    const std::wstring t[9] = {L"一", file, L"1", L"二", file, L"2", L"三", file, L"3"};
    Show(t);
    HWND bar = BarWindow();
    // Where the hint appears, a press starts that slot (a press outside the
    // slots drags the bar instead, in a loop of the system's own).
    struct Probe {
        int x, y;
        const wchar_t* hint;
    };
    // From these probes, the hit areas are x 16–47, 83–114 and 148–179, with y from 8 to 33; y 34
    // is outside.
    const Probe probes[] = {{82, 10, nullptr},  // slot 2's icon, outside its hit area
                            {83, 8, L"二"},     {114, 33, L"二"}, {115, 10, nullptr}, {50, 10, nullptr},
                            {16, 8, L"一"},     {47, 33, L"一"},  {20, 34, nullptr},  {148, 8, L"三"},
                            {179, 33, L"三"},   {180, 10, nullptr}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        SendMessageW(bar, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
        EXPECT_EQ(IsWindowVisible(HintWindow()) != FALSE, p.hint != nullptr);
        if (p.hint) {
            EXPECT_EQ(WindowText(HintWindow()), p.hint);
        }
    }
    // Clicked out of slot order, so each launch is matched to its own slot's argument.
    Click(114, 33);
    Click(16, 8);
    Click(179, 8);
    ASSERT_EQ(g_shell.size(), 3u);
    EXPECT_EQ(g_shell[0].params, L"2");
    EXPECT_EQ(g_shell[1].params, L"1");
    EXPECT_EQ(g_shell[2].params, L"3");
    // Pressed on one slot and released on another: no click.
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(150, 10));
    EXPECT_EQ(g_shell.size(), 3u);
}

TEST_F(Bar, SlidesUpUntilItsTopReaches20ThenStaysAnOrdinaryWindow) {
    const std::wstring t[9] = {L"一", file, L"", L"", L"", L"", L"", L"", L""};
    Show(t);
    HWND bar = BarWindow();
    int top = Where(bar).top;
    ASSERT_GT(top, 20);
    int steps = 0;
    while (top > 20 && steps < 1000) {
        EXPECT_TRUE(Topmost(bar));
        // Timer 1 drives the slide; each tick moves the bar up 10 pixels while it stays topmost.
        SendMessageW(bar, WM_TIMER, 1, 0);
        const int now = Where(bar).top;
        ASSERT_EQ(now, top - 10);
        top = now;
        ++steps;
    }
    EXPECT_LE(top, 20);
    // The bar stops at the first step that reaches 20 or less, so with 10-pixel steps it ends
    // above 10.
    EXPECT_GT(top, 10);
    EXPECT_FALSE(Topmost(bar));
    // A further tick no longer moves the bar.
    SendMessageW(bar, WM_TIMER, 1, 0);  // the timer has stopped
    EXPECT_EQ(Where(bar).top, top);

    // After CloseWindow a new bar slides in again from the centre.
    CloseBar()();
    Show(t);
    bar = BarWindow();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(Topmost(bar));
    EXPECT_EQ(Where(bar).top, (GetSystemMetrics(SM_CYVIRTUALSCREEN) - 73) / 2 + GetSystemMetrics(SM_YVIRTUALSCREEN));
    SendMessageW(bar, WM_TIMER, 1, 0);
    EXPECT_EQ(Where(bar).top, (GetSystemMetrics(SM_CYVIRTUALSCREEN) - 73) / 2 + GetSystemMetrics(SM_YVIRTUALSCREEN) - 10);
}

TEST_F(Bar, TheMouseOnASlotStopsTheSlideInAndShowsTheHintBelowTheBar) {
    const std::wstring t[9] = {L"记事本", file, L"", L"二", folder, L"", L"", L"", L""};
    Show(t);
    HWND bar = BarWindow();
    const int top = Where(bar).top;
    // (60, 50) lies between the slots, so there is no hint and the slide goes on.
    SendMessageW(bar, WM_MOUSEMOVE, 0, MAKELPARAM(60, 50));  // not a slot
    EXPECT_FALSE(IsWindowVisible(HintWindow()));
    EXPECT_TRUE(Topmost(bar));
    // Over slot 1: the slide stops and the bar is no longer topmost.
    SendMessageW(bar, WM_MOUSEMOVE, 0, MAKELPARAM(30, 20));
    EXPECT_FALSE(Topmost(bar));
    SendMessageW(bar, WM_TIMER, 1, 0);
    EXPECT_EQ(Where(bar).top, top);
    HWND hint = HintWindow();
    ASSERT_TRUE(IsWindowVisible(hint));
    EXPECT_EQ(WindowText(hint), L"记事本");
    const RECT h = Where(hint);
    EXPECT_EQ(h.left, Where(bar).left);
    // The hint sits 18 pixels below the bar, as wide as the bar and 30 pixels tall.
    EXPECT_EQ(h.top, top + 73 + 18);
    EXPECT_EQ(h.right - h.left, 200);
    EXPECT_EQ(h.bottom - h.top, 30);
    SendMessageW(bar, WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(hint));
}

TEST_F(Bar, PressingASlotStopsTheSlideInWithoutAHint) {
    const std::wstring t[9] = {L"一", dir + L"gone", L"", L"", L"", L"", L"", L"", L""};
    Show(t);
    HWND bar = BarWindow();
    // Only button messages are sent, with no mouse move, so no hint is shown.
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(20, 10));
    EXPECT_FALSE(Topmost(bar));
    EXPECT_FALSE(IsWindowVisible(HintWindow()));
}

TEST_F(Bar, ShowOrHideUsesTheLowByte) {
    const std::wstring t[9] = {L"一", file, L"", L"", L"", L"", L"", L"", L""};
    Show(t);
    HWND bar = BarWindow();
    SendMessageW(bar, WM_MOUSEMOVE, 0, MAKELPARAM(30, 20));
    ASSERT_TRUE(IsWindowVisible(HintWindow()));
    // Only the low byte counts: 0x100 hides, both the bar and its hint, and 0x101 shows.
    HXShowOrHide(0x100);
    EXPECT_FALSE(IsWindowVisible(bar));
    EXPECT_FALSE(IsWindowVisible(HintWindow()));
    HXShowOrHide(0x101);
    EXPECT_TRUE(IsWindowVisible(bar));
}

TEST_F(Bar, ClosingTheWindowFreesBarAndHint) {
    const std::wstring t[9] = {L"一", file, L"", L"", L"", L"", L"", L"", L""};
    Show(t);
    SendMessageW(BarWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(BarWindow(), nullptr);
    EXPECT_EQ(HintWindow(), nullptr);
    // With no bar left, showing creates nothing.
    HXShowOrHide(1);  // nothing to show
    EXPECT_EQ(BarWindow(), nullptr);
    Show(t);
    EXPECT_NE(BarWindow(), nullptr);
}

// --- the failure path -----------------------------------------------------------

// A stand-in for the launcher's main window: records the codes it gets and
// calls back into the bar as the launcher does.
struct Launcher {
    // Static, because the window procedure has no instance to reach; each Launcher clears codes
    // when constructed.
    static inline std::vector<LPARAM> codes;
    static inline bool hiddenDuringCall = false;
    static inline bool closeDuringCall = false;
    static inline HICON iconDuringCall = nullptr;
    HWND hwnd = nullptr;
    Launcher() {
        // The window class is registered once per process.
        static bool registered = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"TForm_Vantorel";
            return RegisterClassW(&wc) != 0;
        }();
        (void)registered;
        codes.clear();
        hwnd = CreateWindowExW(0, L"TForm_Vantorel", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    }
    ~Launcher() { DestroyWindow(hwnd); }
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == kCommand && w == 0) {
            codes.push_back(l);
            // The launcher unchecks its box: the bar is hidden at once.
            HXShowOrHide(0);
            hiddenDuringCall = BarWindow() && !IsWindowVisible(BarWindow());
            // Hands the bar a new icon while it is still handling its failure, to check that the
            // icon is still released.
            if (iconDuringCall) {
                const std::wstring n = L"x";
                THXLPFS r{n.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          iconDuringCall, nullptr, nullptr};
                SetImageShow(r);
            }
            if (closeDuringCall) CloseBar()();
            return 0;
        }
        return DefWindowProcW(h, m, w, l);
    }
};

TEST_F(Bar, APaintFailureTellsTheLauncherShowsTheBoxAndCloses) {
    Launcher launcher;
    ASSERT_NE(launcher.hwnd, nullptr);
    HICON during = SolidIcon(kGreen);
    Launcher::iconDuringCall = during;
    Launcher::closeDuringCall = false;
    const std::wstring t[9] = {L"一", file, L"", L"", L"", L"", L"", L"", L""};
    Show(t, reinterpret_cast<HICON>(static_cast<INT_PTR>(0x7777)));  // no icon: drawing it fails
    Launcher::iconDuringCall = nullptr;
    EXPECT_EQ(Launcher::codes, std::vector<LPARAM>{6});
    // Recorded by the launcher's call to HXShowOrHide(0) during the notice.
    EXPECT_TRUE(Launcher::hiddenDuringCall);
    EXPECT_FALSE(IconAlive(during)) << "an icon handed over during the failure leaks";
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, L"发送错误,该功能将被重新启用.");
    EXPECT_EQ(g_boxes[0].caption, L"错误");
    EXPECT_EQ(g_boxes[0].flags, static_cast<unsigned>(MB_OK | MB_ICONERROR));
    // The box is owned by the bar, which still exists when the box is shown.
    EXPECT_NE(g_boxes[0].owner, nullptr);
    // The bar closes only after its messages are pumped.
    Pump();
    EXPECT_EQ(BarWindow(), nullptr);
    EXPECT_EQ(HintWindow(), nullptr);
    // The next call starts over.
    Show(t);
    EXPECT_NE(BarWindow(), nullptr);
    // The new bar shows normally and raises no second box.
    EXPECT_EQ(g_boxes.size(), 1u);
}

TEST_F(Bar, ALauncherThatClosesTheBarDuringTheFailureLeavesItConsistent) {
    Launcher launcher;
    Launcher::closeDuringCall = true;
    const std::wstring t[9] = {L"一", file, L"", L"", L"", L"", L"", L"", L""};
    Show(t, reinterpret_cast<HICON>(static_cast<INT_PTR>(0x7777)));
    Launcher::closeDuringCall = false;
    EXPECT_EQ(Launcher::codes, std::vector<LPARAM>{6});
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].owner, nullptr);  // the bar had gone already
    EXPECT_EQ(BarWindow(), nullptr);
    Show(t);
    EXPECT_NE(BarWindow(), nullptr);
}

// --- the auto-hide of the bar -----------------------------------------------------

TEST_F(Bar, HidesAtTheTopEdgeAndComesBackWhenTheCursorTouchesIt) {
    const std::wstring t[9] = {L"一", file, L"", L"", L"", L"", L"", L"", L""};
    Show(t);
    HWND bar = BarWindow();
    // The mouse over slot 1 ends the slide-in, so the bar stays where it is placed.
    SendMessageW(bar, WM_MOUSEMOVE, 0, MAKELPARAM(30, 20));  // ends the slide-in
    // Placed partly above the screen: x 300 to 500, y -20 to 53.
    SetWindowPos(bar, nullptr, 300, -20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    g_screenWidth = 1024;
    g_cursorX = 350;
    // The cursor at (350, 5) is inside the bar, so it docks at top 3.
    g_cursorY = 5;
    auto waitTop = [&](int want) {
        // The move arrives asynchronously, so this waits up to 200 pumps of 10 ms for the expected
        // top.
        for (int i = 0; i < 200 && Where(bar).top != want; ++i) Pump(10);
        return Where(bar).top;
    };
    EXPECT_EQ(waitTop(3), 3);
    // The cursor is now outside the bar, so it hides to 3 - 73, leaving 3 rows visible.
    g_cursorY = 400;
    EXPECT_EQ(waitTop(3 - 73), 3 - 73);
    // y = 1 lies within the visible strip, so the bar returns to top 3.
    g_cursorY = 1;
    EXPECT_EQ(waitTop(3), 3);
    EXPECT_FALSE(Topmost(bar));  // no re-raising: StayOnTop is off
}

}  // namespace
