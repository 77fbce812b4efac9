/*
 * Tests for forms and their controls. A component owns the ones created with it as owner and frees
 * them when it is freed, and a form's freeing also destroys their windows. `ShowModal` runs
 * through `rt::ModalSeam`: each call is recorded as a request and answered from the pushed queue,
 * or through `ui::Form::SeamHook` when one is set. Jobs put on `rt::Application::Instance().Queue`
 * run inside the modal loop, so they can act on the dialog while it is open. The placement tests
 * check `ui::FitRectInto`, `ui::KeepOnMonitor` and the `FormPosition` modes against the real work
 * area.
 */
#include <cstdlib>
#include <memory>

#include "ui/controls.h"
#include "ui_fixture.h"

namespace {

// Adds its id to the shared log from its destructor, so the log shows the order in which
// components are freed. The log is held by reference, so the vector must outlive every probe.
struct Probe : ui::Component {
    Probe(ui::Component* owner, std::vector<int>& log, int id) : ui::Component(owner), log_(log), id_(id) {}
    ~Probe() override { log_.push_back(id_); }
    std::vector<int>& log_;
    int id_;
};

using FormTest = UiTest;

// Expected order, traced: deleting b logs 2 and takes it off root's list, leaving a and 3.
// Deleting root logs 0 in root's own destructor. The owner then frees its children last created
// first: 3, then a (1), and a in turn frees 11.
TEST_F(FormTest, OwnerFreesChildrenLastCreatedFirstAndForgetsEarlyDeletes) {
    std::vector<int> log;
    auto* root = new Probe(nullptr, log, 0);
    auto* a = new Probe(root, log, 1);
    new Probe(a, log, 11);
    auto* b = new Probe(root, log, 2);
    new Probe(root, log, 3);
    delete b;  // leaves the owner's list
    EXPECT_EQ(root->Components().size(), 2u);
    delete root;
    // A probe logs in its own destructor, before its owned ones are freed.
    EXPECT_EQ(log, (std::vector<int>{2, 0, 3, 1, 11}));
}

// Deleting the form must destroy the panel and button it owns, along with their windows.
// `FromHandle` must map the button's HWND back to its object while it lives.
TEST_F(FormTest, FormFreesItsControlsAndWindows) {
    auto form = std::make_unique<ui::Form>(L"TForm_UiTestFree");
    auto* panel = new ui::Panel(form.get());
    auto* button = new ui::Button(panel, L"确定");
    HWND hb = button->Handle();
    ASSERT_TRUE(IsWindow(hb));
    EXPECT_EQ(ui::Control::FromHandle(hb), button);
    form.reset();
    EXPECT_FALSE(IsWindow(hb));
}

// The window class is named by the constructor's argument. `FindWindowW` on that class must find
// exactly this form.
TEST_F(FormTest, RegistersItsOwnWindowClass) {
    // A class no other test program looks for: the launcher's own class
    // would make the end-to-end tests running beside this one see a launcher.
    ui::Form form(L"TForm_UiTestOwnClass");
    form.SetText(L"Kq-Vantorel");
    wchar_t cls[64] = {};
    GetClassNameW(form.Handle(), cls, 64);
    EXPECT_STREQ(cls, L"TForm_UiTestOwnClass");
    EXPECT_EQ(FindWindowW(L"TForm_UiTestOwnClass", nullptr), form.Handle());
    // The font a form gets without asking for one.
    EXPECT_EQ(form.GetFont().name, L"微软雅黑");
}

// `OnFirstShow` runs once, before the window becomes visible. `OnShow` fires on every showing,
// including one made by a plain `ShowWindow`, so the count here is 2.
TEST_F(FormTest, FirstShowRunsOnceBeforeTheWindowIsVisible) {
    ui::Form form(L"TForm_UiTestFirst");
    int runs = 0;
    bool visibleDuringHook = true;
    form.OnFirstShow = [&](ui::Form& f) {
        ++runs;
        visibleDuringHook = IsWindowVisible(f.Handle()) != FALSE;
    };
    int shows = 0;
    form.OnShow = [&](ui::Form&) { ++shows; };
    form.Show();
    form.Hide();
    ShowWindow(form.Handle(), SW_SHOW);  // also a direct ShowWindow
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(visibleDuringHook);
    EXPECT_EQ(shows, 2);
    EXPECT_TRUE(form.Visible());
}

// Both branches of the seam. With a hook set, the hook receives the form and the pushed answer and
// drives the dialog like a user. The clicked button's `ModalResult` (`mrOk`) then ends the loop
// and overrides the pushed `mrCancel`. Without a hook, the pushed result itself is returned. Each
// call also records a request of kind "Form" carrying the form's caption.
TEST_F(FormTest, ShowModalThroughSeamLetsTheTestDriveTheDialog) {
    ui::Form dlg(L"TForm_UiTestDialog");
    dlg.SetText(L"新建列表");
    auto* edit = new ui::Edit(&dlg);
    auto* ok = new ui::Button(&dlg, L"确定");
    ok->ModalResult = ui::mrOk;
    std::wstring typed;
    ok->OnClick = [&](ui::Control&) { typed = edit->Text(); };
    bool firstShowRan = false;
    dlg.OnFirstShow = [&](ui::Form&) { firstShowRan = true; };
    // The hook is static, so it is reset to nullptr below before the next `ShowModal`; otherwise
    // it would still refer to this test's locals.
    ui::Form::SeamHook = [&](ui::Form& f, const rt::ModalAnswer& a) {
        EXPECT_EQ(&f, &dlg);
        edit->SetText(a.text);
        SendMessageW(ok->Handle(), BM_CLICK, 0, 0);  // the user's press
    };
    rt::ModalSeam::Push(ui::mrCancel, L"我的列表");
    EXPECT_EQ(dlg.ShowModal(), ui::mrOk);  // the button's result wins
    EXPECT_EQ(typed, L"我的列表");
    EXPECT_TRUE(firstShowRan);
    EXPECT_FALSE(IsWindowVisible(dlg.Handle()));
    auto req = rt::ModalSeam::Requests();
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0].kind, L"Form");
    EXPECT_EQ(req[0].caption, L"新建列表");

    ui::Form::SeamHook = nullptr;
    rt::ModalSeam::Push(ui::mrNo);
    EXPECT_EQ(dlg.ShowModal(), ui::mrNo);  // no hook: the answer
}

// The queued job runs while the modal loop is active. At that point the main form must be
// disabled. A form created during the loop must stay enabled, because only windows that existed
// before the dialog opened are disabled. `SetModalResult` ends the loop, and the main form is
// enabled again afterwards.
TEST_F(FormTest, ShowModalDisablesOnlyWindowsThatExistedAndEnablesThemAgain) {
    ui::Form main(L"TForm_UiTestMain");
    main.Show();
    ui::Form dlg(L"TForm_UiTestModal");
    std::unique_ptr<ui::Form> later;
    bool mainDisabled = false, laterEnabled = false;
    rt::Application::Instance().Queue([&] {
        mainDisabled = !IsWindowEnabled(main.Handle());
        later = std::make_unique<ui::Form>(L"TForm_UiTestLater");
        later->Show();
        laterEnabled = IsWindowEnabled(later->Handle()) != FALSE;
        dlg.SetModalResult(ui::mrYes);
    });
    EXPECT_EQ(dlg.ShowModal(), ui::mrYes);
    EXPECT_TRUE(mainDisabled);
    EXPECT_TRUE(laterEnabled);
    EXPECT_TRUE(IsWindowEnabled(main.Handle()));
    EXPECT_FALSE(dlg.Visible());
}

// Closing a modal dialog with `WM_CLOSE` gives `mrCancel`. An `IDCANCEL` command, as Escape sends,
// presses `CancelButton`, so the result is that button's `ModalResult` (`mrAbort`) rather than a
// fixed cancel.
TEST_F(FormTest, ModalCloseBoxAndEscapeCancel) {
    ui::Form dlg(L"TForm_UiTestEsc");
    rt::Application::Instance().Queue([&] { PostMessageW(dlg.Handle(), WM_CLOSE, 0, 0); });
    EXPECT_EQ(dlg.ShowModal(), ui::mrCancel);
    auto* cancel = new ui::Button(&dlg, L"取消");
    cancel->ModalResult = ui::mrAbort;
    dlg.CancelButton = cancel;
    rt::Application::Instance().Queue([&] { SendMessageW(dlg.Handle(), WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(dlg.ShowModal(), ui::mrAbort);
}

// If `OnCloseQuery` sets `can` to false, `OnClose` never runs and the form stays visible. Once
// closing is allowed, `CloseAction::Hide` only hides the form; its window is kept.
TEST_F(FormTest, CloseQueryCanRefuseAndCloseActionDecides) {
    ui::Form form(L"TForm_UiTestClose");
    form.Show();
    bool allow = false;
    int closes = 0;
    form.OnCloseQuery = [&](ui::Form&, bool& can) { can = allow; };
    form.OnClose = [&](ui::Form&, ui::CloseAction& a) {
        ++closes;
        a = ui::CloseAction::Hide;
    };
    SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    EXPECT_EQ(closes, 0);
    allow = true;
    form.Close();
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    EXPECT_TRUE(IsWindow(form.Handle()));  // hidden, not destroyed
    EXPECT_EQ(closes, 1);
}

// An exception thrown from an event handler must not escape the window procedure. It is collected
// in the fixture's `errors` with its message, and the control survives.
TEST_F(FormTest, ExceptionInAHandlerGoesToTheErrorReport) {
    ui::Form form(L"TForm_UiTestThrow");
    auto* b = new ui::Button(&form, L"x");
    b->OnClick = [](ui::Control&) { throw rt::Exception(L"坏了"); };
    SendMessageW(b->Handle(), BM_CLICK, 0, 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], L"坏了");
    EXPECT_TRUE(IsWindow(b->Handle()));
}

// Worked layout for a 400x300 client area. Top takes 0..30. Bottom starts at 300-20 = 280. Left
// and right fill the 250 px between them, and right starts at 400-40 = 360. Client gets the
// remainder: 50..360, so width 310. At 500x200, client is 500-50-40 = 410 wide and 200-30-20 = 150
// high. With top hidden, client starts at 0 and is 180 high.
TEST_F(FormTest, AlignmentLaysOutTopBottomLeftRightClient) {
    ui::Form form(L"TForm_UiTestAlign");
    form.SetClientSize(400, 300);
    auto* top = new ui::Panel(&form);
    top->SetHeight(30);
    top->SetAlign(ui::Align::Top);
    auto* bottom = new ui::Panel(&form);
    bottom->SetHeight(20);
    bottom->SetAlign(ui::Align::Bottom);
    auto* left = new ui::Panel(&form);
    left->SetWidth(50);
    left->SetAlign(ui::Align::Left);
    auto* right = new ui::Panel(&form);
    right->SetWidth(40);
    right->SetAlign(ui::Align::Right);
    auto* client = new ui::Panel(&form);
    client->SetAlign(ui::Align::Client);
    auto rect = [](ui::Control* c) {
        return std::vector<int>{c->Left(), c->Top(), c->Width(), c->Height()};
    };
    EXPECT_EQ(rect(top), (std::vector<int>{0, 0, 400, 30}));
    EXPECT_EQ(rect(bottom), (std::vector<int>{0, 280, 400, 20}));
    EXPECT_EQ(rect(left), (std::vector<int>{0, 30, 50, 250}));
    EXPECT_EQ(rect(right), (std::vector<int>{360, 30, 40, 250}));
    EXPECT_EQ(rect(client), (std::vector<int>{50, 30, 310, 250}));
    form.SetClientSize(500, 200);
    EXPECT_EQ(rect(client), (std::vector<int>{50, 30, 410, 150}));
    top->Hide();
    EXPECT_EQ(rect(client), (std::vector<int>{50, 0, 410, 180}));
}

// The label has no window of its own, so the panel hit-tests its mouse messages. A press and
// release inside the label's bounds counts as a label click. The same press elsewhere counts as a
// panel click. The label's size comes from its text: its width exceeds 20 even though `SetBounds`
// asked for 10.
TEST_F(FormTest, WindowlessLabelGetsItsOwnMouseEvents) {
    ui::Form form(L"TForm_UiTestLabel");
    auto* panel = new ui::Panel(&form);
    panel->SetBounds(0, 0, 200, 100);
    auto* label = new ui::Label(panel);
    label->SetBounds(20, 20, 10, 10);
    label->SetText(L"列表名称");
    EXPECT_FALSE(label->Windowed());
    EXPECT_GT(label->Width(), 20);  // sized to the text
    int labelClicks = 0, panelClicks = 0, enters = 0;
    label->OnClick = [&](ui::Control&) { ++labelClicks; };
    label->OnMouseEnter = [&](ui::Control&) { ++enters; };
    panel->OnClick = [&](ui::Control&) { ++panelClicks; };
    LPARAM onLabel = MAKELPARAM(label->Left() + 3, label->Top() + 3);
    LPARAM offLabel = MAKELPARAM(150, 80);
    SendMessageW(panel->Handle(), WM_MOUSEMOVE, 0, onLabel);
    SendMessageW(panel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, onLabel);
    SendMessageW(panel->Handle(), WM_LBUTTONUP, 0, onLabel);
    SendMessageW(panel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, offLabel);
    SendMessageW(panel->Handle(), WM_LBUTTONUP, 0, offLabel);
    EXPECT_EQ(labelClicks, 1);
    EXPECT_EQ(panelClicks, 1);
    EXPECT_EQ(enters, 1);
}

}  // namespace

namespace {

// Monitors left of the primary one have negative coordinates: a rect is
// fitted into its area there, never clamped to 0.
TEST(WindowPlacement, FitRectIntoKeepsTheSizeAndTheAreasOwnCoordinates) {
    // The area is a monitor left of the primary one, spanning x -1920..0. Worked case: the rect
    // -100..300 by 900..1200 is 400x300. Its right edge is pulled back to 0 (left becomes -400)
    // and its bottom to 1040 (top becomes 740). A rect 3000 wide cannot fit in 1920, so its left
    // edge goes to the area's left edge and its width is kept.
    const RECT left{-1920, 0, 0, 1040};
    struct Case {
        RECT r, area, want;
    } cases[] = {
        {{-1000, 100, -600, 400}, left, {-1000, 100, -600, 400}},  // inside: unchanged
        {{-2500, 100, -2100, 400}, left, {-1920, 100, -1520, 400}},  // past the left edge
        {{-100, 900, 300, 1200}, left, {-400, 740, 0, 1040}},      // past the right and bottom edges
        {{-3000, -50, -2000, 950}, left, {-1920, 0, -920, 1000}},
        {{10, 10, 3010, 20}, left, {-1920, 10, 1080, 20}},          // wider than the area: its left edge
    };
    for (const auto& c : cases) {
        RECT got = ui::FitRectInto(c.r, c.area);
        EXPECT_EQ(got.left, c.want.left) << c.r.left;
        EXPECT_EQ(got.top, c.want.top) << c.r.left;
        EXPECT_EQ(got.right, c.want.right) << c.r.left;
        EXPECT_EQ(got.bottom, c.want.bottom) << c.r.left;
    }
}

// A rect already on the work area is returned where it is. A rect on no monitor, as
// `MONITOR_DEFAULTTONULL` confirms by returning null, is moved onto one with its 200x100 size
// unchanged.
TEST(WindowPlacement, KeepOnMonitorMovesOnlyARectOffEveryMonitor) {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT on{work.left + 10, work.top + 10, work.left + 210, work.top + 110};
    RECT kept = ui::KeepOnMonitor(on);
    EXPECT_EQ(kept.left, on.left);
    EXPECT_EQ(kept.top, on.top);
    // far away from every monitor: onto the nearest one, size kept
    RECT off{-30000, -30000, -29800, -29900};
    EXPECT_EQ(MonitorFromRect(&off, MONITOR_DEFAULTTONULL), nullptr);
    RECT moved = ui::KeepOnMonitor(off);
    EXPECT_NE(MonitorFromRect(&moved, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(moved.right - moved.left, 200);
    EXPECT_EQ(moved.bottom - moved.top, 100);
}

}  // namespace

// A dialog is centred on its owner wherever the owner is; near the edge of
// the owner's monitor it stays on that monitor.
TEST_F(FormTest, DialogIsPlacedOnItsOwnersMonitor) {
    // Expected position: the dialog's window centred in the 400x300 owner, at owner.left + (400 -
    // w) / 2 and owner.top + (300 - h) / 2.
    RECT work = ui::MonitorWorkArea(GetDesktopWindow());
    ui::Form owner(L"TForm_UiTestOwner");
    owner.Position = ui::FormPosition::Designed;
    owner.SetBounds(work.left + 100, work.top + 80, 400, 300);
    owner.Show();
    auto place = [&](ui::Form& dialog) {
        dialog.Position = ui::FormPosition::OwnerCenter;
        dialog.SetClientSize(200, 100);
        // Setting `GWLP_HWNDPARENT` makes the owner the dialog's owner window, which `OwnerCenter`
        // centres on.
        SetWindowLongPtrW(dialog.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner.Handle()));
        dialog.Show();
        RECT r;
        GetWindowRect(dialog.Handle(), &r);
        dialog.Hide();
        return r;
    };
    ui::Form dialog(L"TForm_UiTestDialog");
    RECT r = place(dialog);
    int w = r.right - r.left, h = r.bottom - r.top;
    EXPECT_EQ(r.left, work.left + 100 + (400 - w) / 2);
    EXPECT_EQ(r.top, work.top + 80 + (300 - h) / 2);

    // an owner reaching past the right edge: the dialog stays on the monitor
    owner.SetBounds(work.right - 100, work.top + 80, 400, 300);
    // With the owner starting 100 px before the right edge, centring would push the dialog off the
    // monitor. It is shifted left until its right edge meets the work area's edge, and its
    // vertical centring is kept.
    ui::Form edge(L"TForm_UiTestDialog");
    r = place(edge);
    EXPECT_EQ(r.right, work.right);
    EXPECT_EQ(r.top, work.top + 80 + (300 - h) / 2);
}

// A form centred on the screen is centred again at each showing: one whose
// size changed while it was hidden does not keep the corner of its first
// showing. A form the program put somewhere stays there.
TEST_F(FormTest, ScreenCentredFormIsCentredAtEachShowing) {
    // Each showing recentres the form for its current size. Both margins must agree within 1 px to
    // allow for an odd leftover pixel. After an explicit `SetBounds`, the form keeps that place
    // for two showings in a row.
    ui::Form form(L"TForm_UiTestCentred");
    form.Position = ui::FormPosition::ScreenCenter;
    const RECT work = ui::MonitorWorkArea(form.Handle());
    const SIZE sizes[] = {{600, 400}, {200, 120}, {480, 300}};
    for (const SIZE& s : sizes) {
        form.SetClientSize(s.cx, s.cy);
        form.Show();
        RECT r{};
        GetWindowRect(form.Handle(), &r);
        form.Hide();
        EXPECT_LE(std::abs((r.left - work.left) - (work.right - r.right)), 1) << s.cx << "x" << s.cy;
        EXPECT_LE(std::abs((r.top - work.top) - (work.bottom - r.bottom)), 1) << s.cx << "x" << s.cy;
    }
    form.SetBounds(work.left + 10, work.top + 20, 300, 200);
    for (int showing = 0; showing < 2; ++showing) {
        form.Show();
        RECT r{};
        GetWindowRect(form.Handle(), &r);
        form.Hide();
        EXPECT_EQ(r.left, work.left + 10) << showing;
        EXPECT_EQ(r.top, work.top + 20) << showing;
    }
}
