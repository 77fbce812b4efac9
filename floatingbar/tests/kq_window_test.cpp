/*
 * Tests the auto-hide component in two layers. A table drives the pure ApplyEdgeRules with a form
 * rectangle, a cursor, an injected screen width of 1024 and the StayOnTop flag, and compares the
 * move and z-order step it returns. Fixtures then attach a TkqAHWindow to a real popup window and
 * inject cursor and screen-width sources. They drive single passes with Pass, or the poll thread
 * with SetEnabled. Further tests cover the defaults, a destroyed form stopping the thread,
 * minimize/restore events from WM_SYSCOMMAND, and the application restore handler that the
 * component holds and gives back.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>

#include "floatingbar/kq_window.h"
#include "pump.h"

namespace {

using kq::ApplyEdgeRules;
using kq::ZOrder;

// --- the edge rules, as a table --------------------------------------------

struct EdgeCase {
    const char* what;
    RECT form;  // left, top, right, bottom
    POINT cursor;
    bool stayOnTop;
    bool moved;
    int left, top;
    // The z-order change expected from the step: none, a raise, or topmost.
    ZOrder z;
};

// The fixture's screen-width source returns this too, so the table and the window tests see the
// same screen.
constexpr int W = 1024;  // the injected screen width

// A 200 x 73 form at (l, t).
constexpr RECT At(int l, int t) { return RECT{l, t, l + 200, t + 73}; }

// The cursor counts as inside when it is on the left or top edge, but not on the right or bottom
// edge. Inside, the form snaps to top 3, to left 2, or flush right when within 20. Outside, a form
// at top 3 hides to 3 - 73 = -70. One at left 2 hides to 2 - 200 = -198, and one near the right
// hides to W - 2. The exception is a cursor on row or column 0.
const EdgeCase kEdgeCases[] = {
    // cursor inside: dock and show
    {"partly above the top snaps to 3", At(300, -10), {400, 0}, false, true, 300, 3, ZOrder::None},
    {"hidden at the top comes back to 3", At(300, -70), {350, 1}, false, true, 300, 3, ZOrder::None},
    {"top 3 and inside stays", At(300, 3), {350, 20}, false, false, 300, 3, ZOrder::None},
    {"within 20 of the right edge docks flush", At(W - 220, 100), {W - 150, 120}, false, true, W - 200, 100,
     ZOrder::None},
    {"21 from the right edge does not dock", At(W - 221, 100), {W - 150, 120}, false, false, W - 221, 100,
     ZOrder::None},
    {"hidden at the right comes back flush", At(W - 2, 100), {W - 1, 120}, false, true, W - 200, 100, ZOrder::None},
    {"left of 3 docks at 2", At(-198, 100), {0, 120}, false, true, 2, 100, ZOrder::None},
    {"left 1 docks at 2", At(1, 100), {50, 120}, false, true, 2, 100, ZOrder::None},
    {"corner: top then left", At(-50, -50), {0, 0}, false, true, 2, 3, ZOrder::None},
    {"left and top edges of the rectangle count as inside", At(-10, 1), {-10, 1}, false, true, 2, 3, ZOrder::None},
    {"a move with StayOnTop raises", At(300, -10), {400, 0}, true, true, 300, 3, ZOrder::Raise},
    {"no move with StayOnTop: no z-order call", At(300, 40), {400, 50}, true, false, 300, 40, ZOrder::None},
    // cursor outside: hide
    {"right and bottom edges are outside", At(300, 3), {500, 40}, false, true, 300, -70, ZOrder::None},
    {"top 3 hides to 3 - height", At(300, 3), {600, 400}, false, true, 300, -70, ZOrder::None},
    {"top 3 stays while the cursor is on row 0", At(300, 3), {600, 0}, false, false, 300, 3, ZOrder::None},
    {"top 4 never hides at the top", At(300, 4), {600, 400}, false, false, 300, 4, ZOrder::None},
    {"near the right edge hides to W - 2", At(W - 210, 300), {10, 10}, false, true, W - 2, 300, ZOrder::None},
    {"left 2 hides to 2 - width", At(2, 300), {600, 10}, false, true, -198, 300, ZOrder::None},
    {"left 2 stays while the cursor is on column 0", At(2, 300), {0, 10}, false, false, 2, 300, ZOrder::None},
    {"left 5 never hides at the left", At(5, 300), {600, 10}, false, false, 5, 300, ZOrder::None},
    {"top-left corner hides up and left", At(2, 3), {600, 400}, false, true, -198, -70, ZOrder::None},
    {"outside with StayOnTop: topmost even without a move", At(300, 300), {10, 10}, true, false, 300, 300,
     ZOrder::Topmost},
    {"outside without StayOnTop: no z-order call", At(300, 300), {10, 10}, false, false, 300, 300, ZOrder::None},
};

// SCOPED_TRACE labels failures with each case's description, since all cases share one test; the
// enum is compared as int.
TEST(EdgeRules, Table) {
    for (const EdgeCase& c : kEdgeCases) {
        SCOPED_TRACE(c.what);
        const kq::EdgeStep s = ApplyEdgeRules(c.form, c.cursor, W, c.stayOnTop);
        EXPECT_EQ(s.moved, c.moved);
        EXPECT_EQ(s.left, c.left);
        EXPECT_EQ(s.top, c.top);
        EXPECT_EQ(static_cast<int>(s.z), static_cast<int>(c.z));
    }
}

// --- the component on a window ----------------------------------------------

class TestForm : public kq::TkqForm {
public:
    // The class is registered only once per process by the static initializer. The window opens at
    // 300,200 with the 200 x 73 size the table assumes.
    TestForm() {
        static bool registered = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = DefWindowProcW;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"KqAHTestForm";
            return RegisterClassW(&wc) != 0;
        }();
        (void)registered;
        hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, L"KqAHTestForm", L"", WS_POPUP | WS_VISIBLE, 300, 200, 200, 73,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    // DestroyComponents is called while hwnd_ is still valid. The test code never deletes the
    // component the fixture creates with new.
    ~TestForm() override {
        DestroyComponents();
        if (hwnd_) DestroyWindow(hwnd_);
    }
    HWND Handle() const override { return hwnd_; }
    // Destroys the window but keeps the form object, so a test can watch the component react to
    // its window going away.
    void Kill() {
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }

private:
    HWND hwnd_ = nullptr;
};

// Drains pending messages once, without waiting.
void Pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

RECT Where(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return r;
}

bool Topmost(HWND h) { return (GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// The cursor coordinates are atomics because the poll thread reads them through the cursor source
// while the test thread writes them.
struct AutoHide : testing::Test {
    TestForm form;
    kq::TkqAHWindow* ah = nullptr;
    std::atomic<long> cx{0}, cy{0};
    void SetUp() override {
        ASSERT_NE(form.Handle(), nullptr);
        // The component starts disabled, so nothing moves until Step or SetEnabled.
        ah = new kq::TkqAHWindow(&form);
        ah->SetCursorSource([this] { return POINT{cx.load(), cy.load()}; });
        ah->SetScreenWidthSource([] { return W; });
    }
    void Cursor(long x, long y) {
        cx = x;
        cy = y;
    }
    void Place(int l, int t) { SetWindowPos(form.Handle(), nullptr, l, t, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); }
    // Runs one synchronous pass and dispatches the messages it caused before the test reads the
    // position.
    void Step() {
        ah->Pass();
        Pump();
    }
};

TEST_F(AutoHide, CreatedWithAFormOwnerWatchesIt) {
    EXPECT_EQ(ah->Form(), &form);
    EXPECT_EQ(ah->Interval(), 200u);
    EXPECT_FALSE(ah->Enabled());
    EXPECT_FALSE(ah->StayOnTop());
    EXPECT_EQ(ah->About, L"关于...");
}

// With interval 0, Enabled reads back false. After 50 ms the form is still at -10, where a pass
// would have snapped it to 3.
TEST_F(AutoHide, EnabledWithIntervalZeroReadsBackOff) {
    ah->SetInterval(0);
    ah->SetEnabled(true);
    EXPECT_FALSE(ah->Enabled());
    Place(300, -10);
    Cursor(350, 0);
    Sleep(50);
    Pump();
    EXPECT_EQ(Where(form.Handle()).top, -10);  // no thread moved it
}

// At top -10 with the cursor inside, the form snaps to 3. Once it is at 3, row 0 lies outside the
// form but still keeps it. A far cursor hides it to -70, so the form then spans -70..3 and row 1
// is inside it again.
TEST_F(AutoHide, DraggedAboveTheTopSnapsThenHidesOnTheNextPass) {
    Place(300, -10);
    Cursor(350, 5);
    Step();
    EXPECT_EQ(Where(form.Handle()).top, 3);
    Cursor(350, 0);  // on row 0: stays
    Step();
    EXPECT_EQ(Where(form.Handle()).top, 3);
    Cursor(800, 400);
    Step();
    EXPECT_EQ(Where(form.Handle()).top, 3 - 73);
    Cursor(350, 1);  // touching the strip brings it back
    Step();
    EXPECT_EQ(Where(form.Handle()).top, 3);
}

// Outside without StayOnTop, a pass neither moves the form nor changes its z-order, and
// MovesApplied stays 0. With StayOnTop, the same pass makes the form topmost. A later move while
// inside only raises it, and the topmost style is then expected to be gone.
TEST_F(AutoHide, StayOnTopDecidesTheZOrderCalls) {
    Place(300, 300);
    SetWindowPos(form.Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Cursor(10, 10);
    Step();
    EXPECT_FALSE(Topmost(form.Handle()));
    EXPECT_EQ(ah->MovesApplied(), 0u);
    ah->SetStayOnTop(true);
    Step();
    EXPECT_TRUE(Topmost(form.Handle()));
    // Inside, a move raises without staying topmost.
    Place(300, -5);
    Cursor(310, 0);
    Step();
    EXPECT_EQ(Where(form.Handle()).top, 3);
    EXPECT_FALSE(Topmost(form.Handle()));
}

// The thread should hide the form from left 2 to -198. PumpUntil dispatches messages while it
// waits up to 3000 ms.
TEST_F(AutoHide, ThePollThreadMovesTheFormOnItsOwnThread) {
    ah->SetInterval(10);
    Place(2, 300);
    Cursor(600, 10);
    ah->SetEnabled(true);
    ASSERT_TRUE(ah->Enabled());
    vtest::PumpUntil([&] { return Where(form.Handle()).left == 2 - 200; }, 3000);
    EXPECT_EQ(Where(form.Handle()).left, 2 - 200);
    // Writing Enabled again replaces the thread; off stops it.
    ah->SetEnabled(true);
    // After switching off, a cursor at column 0 over the hidden form would bring it back if any
    // pass ran, so an unchanged left shows the thread has stopped.
    ah->SetEnabled(false);
    Cursor(0, 310);
    Sleep(60);
    Pump();
    EXPECT_EQ(Where(form.Handle()).left, 2 - 200);
}

// After Kill the component reports no form. The later sleep and pump give a still-running thread
// the chance to show up.
TEST_F(AutoHide, TheFormGoingStopsTheThreadAndUnhooks) {
    ah->SetInterval(5);
    ah->SetEnabled(true);
    Sleep(20);
    form.Kill();
    EXPECT_EQ(ah->Form(), nullptr);
    Sleep(20);
    Pump();  // nothing is posted to a dead window; nothing crashes
}

TEST_F(AutoHide, MinimizeAndRestoreEvents) {
    int minimized = 0, restored = 0;
    rt::TObject* sender = nullptr;
    // The comma operator both counts the call and records the sender.
    ah->OnMinimize = [&](rt::TObject* s) { ++minimized, sender = s; };
    ah->OnRestore = [&](rt::TObject* s) { ++restored, sender = s; };
    // SendMessageW delivers synchronously, so the counters can be checked straight after.
    SendMessageW(form.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_EQ(minimized, 1);
    EXPECT_EQ(sender, &form);
    SendMessageW(form.Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(restored, 1);
    // Only the exact commands count.
    SendMessageW(form.Handle(), WM_SYSCOMMAND, SC_MINIMIZE + 1, 0);
    EXPECT_EQ(minimized, 1);
}

// After a minimize, the first application restore reaches the saved handler and the second does
// not. SetForm(nullptr) puts the saved handler back, so every later call reaches it directly.
TEST(AutoHideApp, SavedRestoreHandlerRunsOncePerMinimize) {
    int saved = 0;
    kq::ApplicationEvents().OnRestore = [&](rt::TObject*) { ++saved; };
    {
        TestForm form;
        auto* ah = new kq::TkqAHWindow(&form);
        auto appRestore = [] { kq::ApplicationEvents().OnRestore(nullptr); };
        SendMessageW(form.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        appRestore();
        appRestore();
        EXPECT_EQ(saved, 1);
        SendMessageW(form.Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
        SendMessageW(form.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        appRestore();
        appRestore();
        EXPECT_EQ(saved, 2);
        ah->SetForm(nullptr);  // unhooking gives the handler back
        appRestore();
        EXPECT_EQ(saved, 3);
    }
    // The handler is global and captures a local, so it is cleared before saved goes out of scope.
    kq::ApplicationEvents().OnRestore = nullptr;
}

}  // namespace
