// The skinned parts: skin manager, skinned frame, ribbon, application menu,
// page list boxes and panels, driven by messages.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dpi_fit.h"
#include "runtime/paths.h"
#include "skin/icon_index.h"
#include "skin/skin_resources.h"
#include "ui/dialogs.h"
#include "ui/app_menu.h"
#include "ui/image_list.h"
#include "ui/menu.h"
#include "ui/panels.h"
#include "ui/ribbon.h"
#include "ui/skinned.h"
#include "ui_fixture.h"
#include "open_menu.h"
#include "own_windows.h"
#include "pixels.h"

namespace {

// Integer division truncates toward zero, so for a RECT of {0, 0, 11, 5} the centre is (5, 2).
// Every click and hit test below aims at such a centre, so an odd-sized rectangle is hit one pixel
// left of or above its true middle.
POINT Center(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Sends a whole click synchronously, so every handler has run before this returns: a move first,
// then the press, then the release. The coordinates go in lParam as client coordinates. MAKELPARAM
// keeps only the low 16 bits of each value.
void ClickAt(HWND h, POINT p, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP) {
    LPARAM lp = MAKELPARAM(p.x, p.y);
    SendMessageW(h, WM_MOUSEMOVE, 0, lp);
    // A left press carries MK_LBUTTON; any other press is taken as a right press and carries
    // MK_RBUTTON. Passing WM_RBUTTONDOWN with WM_RBUTTONUP therefore makes a full right click.
    SendMessageW(h, down, down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, lp);
    // An `up` of 0 sends the press alone. The app button and the page list act on the press, so
    // some tests stop there and never send a release.
    if (up) SendMessageW(h, up, 0, lp);
}

// The colour the control paints at a client point (painted off screen).
COLORREF PaintedAt(ui::Control& c, POINT p) {
    // The bitmap must be compatible with the screen, not with the memory DC. A memory DC starts
    // with a 1 x 1 monochrome bitmap, and a bitmap made from it would read every colour as black
    // or white.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, c.Width(), c.Height());
    // The screen DC only supplies the format, so it is released as soon as the DC and the bitmap
    // are made.
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    // PRF_CLIENT asks the control to paint only its client area into the borrowed DC. The control
    // does not need to be visible or on screen for this.
    SendMessageW(c.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    COLORREF px = GetPixel(dc, p.x, p.y);
    // The old bitmap goes back into the DC before DeleteObject, because a bitmap still selected
    // into a DC cannot be deleted.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return px;
}

// Every test here starts and ends on the default skin. The skin set through ui::SetSkin outlives a
// single test, so a skin loaded by one test would otherwise change the colours another test
// expects.
class SkinnedTest : public UiTest {
protected:
    // The base fixture is set up before the skin is set, so the skin is applied inside the base
    // fixture's environment.
    void SetUp() override {
        UiTest::SetUp();
        ui::SetSkin(skin::DefaultSkin());
    }
    // The skin is reset before the base teardown, while that environment still exists.
    void TearDown() override {
        ui::SetSkin(skin::DefaultSkin());
        UiTest::TearDown();
    }
    // Shows the form as the launcher's captioned window, its first paint done.
    static void ShowCaptioned(ui::SkinnedForm& f) {
        // The text is set before Show, so the very first paint already draws the caption.
        f.SetText(L"Kq-Vantorel");
        f.SetContentSize(300, 200);
        f.Show();
        // Pumping lets the first paint and the activation messages run. Without it, a test that
        // reads pixels or caption state would see a window that has not been drawn yet.
        Pump();
    }
};

// ---------------------------------------------------------------- skin manager

TEST_F(SkinnedTest, SkinChangeRunsListenersUntilRemovedAndKeepsSkinOnBadFile) {
    // The listener counts how often a skin change notifies it. The id returned here is the only
    // way to remove the listener later.
    int calls = 0;
    int id = ui::AddSkinListener([&] { ++calls; });
    skin::Skin dark = skin::DefaultSkin();
    dark.name = L"夜色";
    dark.colors.caption = 0x1B1F27;
    // Setting a skin calls each registered listener once, which takes calls from 0 to 1.
    ui::SetSkin(dark);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ui::CurrentSkin().name, L"夜色");
    std::wstring error;
    // The file does not exist. LoadSkin must return false and fill `error`, and it must leave both
    // the current skin and the listener count untouched.
    EXPECT_FALSE(ui::LoadSkin(rt::ProgramFolder() + L"Skin\\没有这个皮肤.skn", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ui::CurrentSkin().name, L"夜色");
    EXPECT_EQ(calls, 1);
    // After removal, the SetSkin on the next line must not reach this listener; otherwise calls
    // would become 2.
    ui::RemoveSkinListener(id);
    ui::SetSkin(skin::DefaultSkin());
    EXPECT_EQ(calls, 1);
}

// For each requested size the list holds the full icon set, with each picture scaled by ui::Scale
// for the screen's DPI.
TEST_F(SkinnedTest, SkinImagesHoldTheWholeIconSetAtTheScreenSize) {
    ui::Form owner(L"TForm_UiSkinImages");
    for (int size : {16, 32, 48}) {
        // The list is created with `owner` as its owner, and the test never frees it.
        ui::ImageList* list = ui::CreateSkinImages(&owner, size);
        EXPECT_EQ(list->Size(), ui::Scale(size));
        EXPECT_EQ(list->Count(), skin::kIconCount);
    }
}

// The pictures are decoded at the list's first use, whatever that use is: a
// picture added first still comes after the whole set, and a control given
// the raw handle finds every picture in it.
TEST_F(SkinnedTest, SkinImagesFilledAtFirstUseKeepTheirIndexes) {
    // The shared system icon is used only as an extra picture. Shared icons from LoadIconW are not
    // destroyed by the caller.
    ui::Form owner(L"TForm_UiSkinImagesLate");
    HICON extra = LoadIconW(nullptr, IDI_APPLICATION);
    ui::ImageList* added = ui::CreateSkinImages(&owner, 16);
    // Adding a picture is the list's first use, so the skin set is decoded before it is added. The
    // new picture therefore gets index kIconCount, one past the last skin icon, and never index 0.
    EXPECT_EQ(added->AddIcon(extra), skin::kIconCount);
    EXPECT_EQ(added->Count(), skin::kIconCount + 1);

    // Here the first use is only a request for the raw handle. The comctl32 count must already
    // show the whole set, so Handle() has to fill the list before returning it.
    ui::ImageList* handed = ui::CreateSkinImages(&owner, 32);
    EXPECT_EQ(ImageList_GetImageCount(handed->Handle()), skin::kIconCount);

    // Drawn before anything else asked for it: the picture is there.
    ui::ImageList* drawn = ui::CreateSkinImages(&owner, 48);
    // The first use of this list is a draw, on a white square the size of one picture.
    const int s = drawn->Size();
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, s, s);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all{0, 0, s, s};
    // The white fill makes every pixel the icon touches countable as "not white".
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // If the list were still empty, Draw would leave the square white and `changed` would stay 0.
    drawn->Draw(dc, skin::kIconApp, 0, 0);
    int changed = 0;
    // Counts the pixels the draw changed. For a 48-pixel picture the square holds 2304 pixels, and
    // the check below needs more than 288 of them changed.
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) changed += GetPixel(dc, x, y) != RGB(255, 255, 255);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    EXPECT_GT(changed, s * s / 8);

    // Emptied before its first use, the list stays empty.
    ui::ImageList* cleared = ui::CreateSkinImages(&owner, 16);
    // Clear is the first use of this list. Count must stay 0, which shows the skin set is not
    // added afterwards on top of the empty list.
    cleared->Clear();
    EXPECT_EQ(cleared->Count(), 0);
}

// ---------------------------------------------------------------- skinned form

TEST_F(SkinnedTest, WindowSizeIsTheClientSizeSoASavedSizeRestoresUnchanged) {
    // A skinned form draws its own caption and borders in its client area, so its client size and
    // window size are the same.
    ui::SkinnedForm a(L"TForm_UiSkinA");
    a.SetContentSize(570, 494);
    // Because client and window sizes are equal, the client size a setting stores is also the
    // window size.
    EXPECT_EQ(a.ClientWidth(), a.Width());
    EXPECT_EQ(a.ClientHeight(), a.Height());
    RECT c = a.ContentRect();
    EXPECT_EQ(c.right - c.left, 570);
    EXPECT_EQ(c.bottom - c.top, 494);
    // Save and restore as the settings do: the client size, applied again.
    int w = a.ClientWidth(), h = a.ClientHeight();
    // A second form is given the stored client size and then its own client size again. This is
    // the save-and-restore round trip; any growth from a frame added on each pass would show in
    // Width or Height.
    ui::SkinnedForm b(L"TForm_UiSkinB");
    b.SetClientSize(w, h);
    b.SetClientSize(b.ClientWidth(), b.ClientHeight());
    EXPECT_EQ(b.Width(), a.Width());
    EXPECT_EQ(b.Height(), a.Height());
}

// Rolling up shrinks the form to its caption. The content height is kept in UnrolledHeight, and
// unrolling restores the children's layout.
TEST_F(SkinnedTest, RollUpLeavesTheCaptionFiresTheEventAndKeepsTheLayout) {
    ui::SkinnedForm f(L"TForm_UiSkinRoll");
    f.SetContentSize(400, 300);
    auto* top = new ui::Panel(&f);
    top->SetHeight(120);
    top->SetAlign(ui::Align::Top);
    auto* rest = new ui::Panel(&f);
    rest->SetAlign(ui::Align::Client);
    // `full` is the window height before any roll-up. The rolled-up form must give exactly this
    // value back.
    int full = f.Height();
    int restHeight = rest->Height();
    std::vector<bool> events;
    f.OnRollUp = [&](ui::SkinnedForm&, bool up) { events.push_back(up); };
    // The quick button's handler only flips the state through SetRolledUp, so the OnRollUp events
    // come from SetRolledUp itself.
    f.AddQuickButton({skin::kIconRollUp, L"卷起 | 还原", true,
                      [](ui::SkinnedForm& s, int) { s.SetRolledUp(!s.RolledUp()); }});
    // ClickQuickButton(0) runs the handler just as a mouse click on button 0 would.
    f.ClickQuickButton(0);
    EXPECT_TRUE(f.RolledUp());
    // Rolled up, the form keeps only its caption plus one border above and one below.
    EXPECT_EQ(f.Height(), f.CaptionHeight() + 2 * f.BorderWidth());
    // UnrolledHeight remembers the height to return to.
    EXPECT_EQ(f.UnrolledHeight(), full);
    // Asking for the state the form is already in changes nothing and raises no event, which is
    // why `events` ends up with exactly two entries.
    f.SetRolledUp(true);  // no change, no event
    f.ClickQuickButton(0);
    EXPECT_FALSE(f.RolledUp());
    EXPECT_EQ(f.Height(), full);
    EXPECT_EQ(top->Height(), 120);
    EXPECT_EQ(rest->Height(), restHeight);
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
}

// Hit testing and clicks are driven only by messages. The caption must report HTCAPTION so the
// system drags the window, while quick buttons and content report HTCLIENT so their mouse messages
// reach the form itself.
TEST_F(SkinnedTest, CaptionDragsAndItsButtonsClickByMouseMessages) {
    ui::SkinnedForm f(L"TForm_UiSkinHit");
    f.SetContentSize(400, 300);
    // The form is placed away from the screen origin, so client and screen coordinates differ and
    // a mix-up between them fails the hit tests.
    f.SetBounds(50, 50, f.Width(), f.Height());
    std::vector<int> clicked;
    // The two quick buttons share one handler, which records the index the form passes in.
    for (int i = 0; i < 2; ++i)
        f.AddQuickButton({skin::kIconMinToTray + i, L"", true, [&](ui::SkinnedForm&, int k) { clicked.push_back(k); }});
    // A hidden quick button gets an empty rectangle (right of 0) and takes no room in the caption.
    f.SetQuickButtonVisible(0, false);
    EXPECT_EQ(f.QuickButtonRect(0).right, 0);
    bool closeAsked = false;
    // The close query refuses the close, so clicking the close button below records the question
    // and the form stays alive for the rest of the test.
    f.OnCloseQuery = [&](ui::Form&, bool& can) {
        closeAsked = true;
        can = false;
    };
    f.Show();
    // WM_NCHITTEST takes screen coordinates in lParam, so the client point is converted first.
    auto hitAt = [&](POINT client) {
        POINT s = client;
        ClientToScreen(f.Handle(), &s);
        // The result is the LRESULT of the hit-test message, compared below with the HT* codes.
        return SendMessageW(f.Handle(), WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y));
    };
    // 60 pixels in from the caption's left edge is taken as bare caption, away from the quick
    // buttons and the close button.
    RECT cap = f.CaptionRect();
    EXPECT_EQ(hitAt({cap.left + 60, Center(cap).y}), HTCAPTION);
    // A visible quick button answers HTCLIENT, not HTCAPTION; otherwise the system would start a
    // drag instead of a click.
    EXPECT_EQ(hitAt(Center(f.QuickButtonRect(1))), HTCLIENT);
    EXPECT_EQ(hitAt(Center(f.ContentRect())), HTCLIENT);
    int index = -1;
    // The form's own HitTest works in client coordinates and also reports which quick button was
    // hit.
    EXPECT_EQ(f.HitTest(Center(f.QuickButtonRect(1)), &index), ui::SkinnedForm::Hit::QuickButton);
    EXPECT_EQ(index, 1);

    // A full click on quick button 1 runs its handler with index 1.
    ClickAt(f.Handle(), Center(f.QuickButtonRect(1)));
    EXPECT_EQ(clicked, (std::vector<int>{1}));
    // Pressed on the button, released elsewhere: no click.
    SendMessageW(f.Handle(), WM_LBUTTONDOWN, MK_LBUTTON,
                 MAKELPARAM(Center(f.QuickButtonRect(1)).x, Center(f.QuickButtonRect(1)).y));
    // The release lands on the content area, away from the press. Only a press and release on the
    // same button counts as a click, so the handler must not run again.
    SendMessageW(f.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(Center(f.ContentRect()).x, Center(f.ContentRect()).y));
    EXPECT_EQ(clicked.size(), 1u);

    RECT close{};
    // Scans the caption's middle row from the right edge leftward and stops at the first column
    // named Close. The one-pixel rectangle {x - 1, x} has its centre at column x - 1, just inside
    // the button.
    for (int x = cap.right - 1; x > cap.left; --x)
        if (f.HitTest({x, Center(cap).y}) == ui::SkinnedForm::Hit::Close) { close = {x - 1, cap.top, x, cap.bottom}; break; }
    // A right edge of 0 means no column was named Close.
    ASSERT_GT(close.right, 0);
    // Clicking the close button must go through OnCloseQuery, which refuses it here.
    ClickAt(f.Handle(), Center(close));
    EXPECT_TRUE(closeAsked);
    // With ShowClose off, the same point must no longer hit a close button.
    f.ShowClose = false;
    EXPECT_NE(f.HitTest(Center(close)), ui::SkinnedForm::Hit::Close);
}

// The caption is painted in the current skin's caption colour, and loading a skin file repaints it
// at once.
TEST_F(SkinnedTest, LoadingASkinRepaintsTheCaptionInItsColour) {
    ui::SkinnedForm f(L"TForm_UiSkinPaint");
    ShowCaptioned(f);
    POINT p{f.CaptionRect().left + 3, f.CaptionRect().top + 3};
    auto captionColour = [&] {
        const auto& c = ui::CurrentSkin().colors;
        // The colour expected depends on whether the form currently counts as active, since the
        // test cannot rely on the window being in the foreground. SkinColor turns the skin's
        // colour value into the COLORREF painted on screen.
        return ui::SkinColor(f.CaptionActive() ? c.caption : c.captionInactive);
    };
    // Checks the default skin first, so the later comparison shows a real change and not a colour
    // that was always painted.
    EXPECT_EQ(PaintedAt(f, p), captionColour());
    std::wstring error;
    // The skin file is looked up in the Skin folder beside the program.
    ASSERT_TRUE(ui::LoadSkin(rt::ProgramFolder() + L"Skin\\yese.skn", error)) << error;
    EXPECT_EQ(ui::CurrentSkin().name, L"夜色");
    // The loaded caption colour must differ from the default one; otherwise the repaint below
    // would prove nothing.
    EXPECT_NE(captionColour(), ui::SkinColor(skin::DefaultSkin().colors.caption));
    EXPECT_EQ(PaintedAt(f, p), captionColour());
}

// The caption is drawn in the client area: a new text is drawn at once, not
// at the next activation.
TEST_F(SkinnedTest, ANewCaptionTextIsDrawnAtOnce) {
    // The caption lives in the client area, so a new text must invalidate that area itself.
    ui::SkinnedForm f(L"TForm_UiSkinTitle");
    ShowCaptioned(f);
    // UpdateWindow paints whatever is pending, so the update region is empty before the text
    // changes.
    UpdateWindow(f.Handle());
    // If something were still pending, the check after SetText could pass without SetText having
    // invalidated anything.
    ASSERT_FALSE(GetUpdateRect(f.Handle(), nullptr, FALSE));
    // Appending to the current text guarantees the caption text really changes.
    f.SetText(f.Text() + L" 我的启动器");
    RECT due{};
    // GetUpdateRect returns the bounding box of what is waiting to be painted.
    ASSERT_TRUE(GetUpdateRect(f.Handle(), &due, FALSE)) << "nothing to draw again";
    RECT caption = f.CaptionRect(), both{};
    // The pending area must cover the whole caption: the part of it inside the caption is compared
    // with the caption rectangle itself.
    IntersectRect(&both, &due, &caption);
    EXPECT_TRUE(EqualRect(&both, &caption)) << due.left << "," << due.top << " " << due.right << "," << due.bottom;
}

// ---------------------------------------------------------------- ribbon

class RibbonTest : public SkinnedTest {
protected:
    // Each test gets a shown skinned form with a ribbon and a client-aligned panel under it. The
    // ribbon has three pages, each with one group of three buttons, and each button's hint is its
    // page name followed by its index.
    void SetUp() override {
        SkinnedTest::SetUp();
        // The form is held by a unique_ptr so TearDown can destroy it, and every window on it,
        // before the skin is reset.
        form = std::make_unique<ui::SkinnedForm>(L"TForm_UiRibbon");
        form->SetContentSize(570, 494);
        ribbon = new ui::Ribbon(form.get());
        below = new ui::Panel(form.get());
        below->SetAlign(ui::Align::Client);
        // Buttons are added page by page, so AllButtons() lists them 0 to 8 in this order: page 0
        // buttons 0 to 2, page 1 buttons 0 to 2, page 2 buttons 0 to 2.
        for (const wchar_t* page : {L"开始", L"工具", L"帮助"}) {
            ui::RibbonPage* p = ribbon->AddPage(page);
            ui::RibbonGroup* g = p->AddGroup(std::wstring(page) + L"组");
            for (int i = 0; i < 3; ++i) {
                // The first argument is the button's picture index and the second becomes its
                // hint; the tests read it back through Hint(), and the button's Text stays empty.
                ui::SpeedButton* b = g->AddButton(i, std::wstring(page) + std::to_wstring(i));
                // Each handler records its button's hint, so `clicked` shows which buttons ran and
                // in what order.
                b->OnClick = [this, b](ui::Control&) { clicked.push_back(b->Hint()); };
            }
        }
        form->Show();
    }
    // The form goes first, so no ribbon window is left when the skinned teardown runs.
    void TearDown() override {
        // Resetting the unique_ptr destroys the form before the skin is reset in
        // SkinnedTest::TearDown.
        form.reset();
        SkinnedTest::TearDown();
    }
    std::unique_ptr<ui::SkinnedForm> form;
    ui::Ribbon* ribbon = nullptr;
    ui::Panel* below = nullptr;
    std::vector<std::wstring> clicked;
};

// Groups filled inside an update are laid out once at its end, and come
// out placed as the ones laid out at every added button (fixture's ribbon).
TEST_F(RibbonTest, GroupsFilledInAnUpdateAreLaidOutAsButtonByButton) {
    // A second ribbon of the same content is filled between BeginUpdate and EndUpdate. Its buttons
    // and groups must come out exactly where the fixture's ribbon, laid out after every single
    // button, put them.
    auto other = std::make_unique<ui::SkinnedForm>(L"TForm_UiRibbon");
    other->SetContentSize(570, 494);
    auto* updated = new ui::Ribbon(other.get());
    // Between BeginUpdate and EndUpdate nothing is laid out; EndUpdate lays out everything once.
    updated->BeginUpdate();
    for (const wchar_t* page : {L"开始", L"工具", L"帮助"}) {
        ui::RibbonGroup* g = updated->AddPage(page)->AddGroup(std::wstring(page) + L"组");
        for (int i = 0; i < 3; ++i) g->AddButton(i, std::wstring(page) + std::to_wstring(i));
    }
    updated->EndUpdate();
    other->Show();
    // A control's place as left, top, width and height, so a whole vector compares in one check.
    auto place = [](ui::Control* c) { return std::vector<int>{c->Left(), c->Top(), c->Width(), c->Height()}; };
    // Both lists follow the order in which the buttons were added, so index i names the same
    // button in each ribbon.
    auto expected = ribbon->AllButtons(), got = updated->AllButtons();
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(place(got[i]), place(expected[i])) << "button " << i;
        // The buttons' parents are their groups, so this compares each group's place too.
        EXPECT_EQ(place(got[i]->Parent()), place(expected[i]->Parent())) << "group of button " << i;
    }
    // Three buttons side by side in a group wider than them.
    EXPECT_GT(got[1]->Left(), got[0]->Left() + got[0]->Width() - 1);
    // A group must be wider than its three buttons side by side. With buttons 30 pixels wide, for
    // example, the group must be wider than 90.
    EXPECT_GT(got[0]->Parent()->Width(), 3 * got[0]->Width());
}

// Every button gets a nonzero command id that no other button shares. WM_COMMAND with that id,
// sent to the ribbon, clicks the button even when its page is not in view.
TEST_F(RibbonTest, SpeedButtonsClickByTheirStableCommandIds) {
    auto buttons = ribbon->AllButtons();
    ASSERT_EQ(buttons.size(), 9u);
    std::vector<UINT> ids;
    for (auto* b : buttons) {
        // An id of 0 could not be told apart in WM_COMMAND, so every id must be nonzero.
        EXPECT_NE(b->Command(), 0u);
        // Counting the id among those already seen catches duplicates: a second button with the
        // same id would be unreachable through WM_COMMAND.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), b->Command()), 0);
        ids.push_back(b->Command());
    }
    // A button of a page not shown clicks too.
    SendMessageW(ribbon->Handle(), WM_COMMAND, MAKEWPARAM(buttons[4]->Command(), 0), 0);
    // Here the click comes as the button's own BN_CLICKED notification, not as WM_COMMAND to the
    // ribbon, and it must reach the same handler.
    Command(*buttons[8], BN_CLICKED);
    // A disabled button ignores its command, so button 0 never appears in `clicked`.
    buttons[0]->SetEnabled(false);
    SendMessageW(ribbon->Handle(), WM_COMMAND, MAKEWPARAM(buttons[0]->Command(), 0), 0);
    // buttons[4] is page 1's button 1 and buttons[8] is page 2's button 2, hence these two hints
    // in this order.
    EXPECT_EQ(clicked, (std::vector<std::wstring>{L"工具1", L"帮助2"}));
    EXPECT_EQ(ribbon->ButtonByCommand(buttons[4]->Command()), buttons[4]);
    // The test expects that no button was given the id 1.
    EXPECT_EQ(ribbon->ButtonByCommand(1), nullptr);
    EXPECT_EQ(buttons[4]->Hint(), L"工具1");
    EXPECT_TRUE(buttons[4]->Text().empty());
}

// The ribbon's hint title shows on its own line above a button's hint, in
// the skin hint the mouse brings up, and goes with the mouse.
TEST_F(RibbonTest, HintTitleShowsAboveTheButtonsHint) {
    // The ribbon's hint title is put above each button's own hint.
    ribbon->HintTitle = L"分类|列表  选择菜单.";
    ui::SpeedButton* b = ribbon->AllButtons()[1];
    SendMessageW(b->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(ui::SharedSkinHint().Visible());
    // The title and the button's hint are joined by a newline into one text.
    EXPECT_EQ(ui::SharedSkinHint().Text(), L"分类|列表  选择菜单.\n开始1");
    SendMessageW(b->Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(ui::SharedSkinHint().Visible());
    // With an empty title, only the button's hint is shown, with no blank first line.
    ribbon->HintTitle.clear();
    SendMessageW(b->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(ui::SharedSkinHint().Text(), L"开始1");
    SendMessageW(b->Handle(), WM_MOUSELEAVE, 0, 0);
}

// Tab clicks switch pages and raise OnChange. HitTest names each part of the ribbon: the app
// button, each tab, each side button and the page area.
TEST_F(RibbonTest, TabClicksSwitchPagesAndHitTestNamesEveryPart) {
    int changes = 0;
    ribbon->OnChange = [&](ui::Control&) { ++changes; };
    // The two side buttons are given no handler, since only their rectangles are checked here.
    ribbon->AddSideButton({skin::kIconRibbonOpen, L"收起 | 展开", nullptr});
    ribbon->AddSideButton({skin::kIconWindowView, L"窗口查看.", nullptr});
    using K = ui::Ribbon::HitKind;
    // Each case names a rectangle, the part expected at its centre and the index expected with it,
    // or -1 for the app button.
    struct Case {
        RECT r;
        K kind;
        int index;
    } cases[] = {{ribbon->AppButtonRect(), K::AppButton, -1}, {ribbon->TabRect(0), K::Tab, 0},
                 {ribbon->TabRect(2), K::Tab, 2},           {ribbon->SideButtonRect(0), K::SideButton, 0},
                 {ribbon->SideButtonRect(1), K::SideButton, 1}};
    // Each rectangle's centre must be named by HitTest as its own part and index.
    for (const auto& c : cases) {
        auto h = ribbon->HitTest(Center(c.r));
        EXPECT_EQ(h.kind, c.kind);
        EXPECT_EQ(h.index, c.index);
    }
    // A point 10 pixels below the tab row, in the middle of the ribbon's width, lies on the page.
    EXPECT_EQ(ribbon->HitTest({ribbon->Width() / 2, ribbon->TabRowHeight() + 10}).kind, K::Page);
    // The side buttons sit to the right of the last tab without overlapping it.
    EXPECT_LT(ribbon->TabRect(2).right, ribbon->SideButtonRect(0).left);

    // Clicking tab 2 shows page 2, hides page 0 and gives page 2 a real height.
    ClickAt(ribbon->Handle(), Center(ribbon->TabRect(2)));
    EXPECT_EQ(ribbon->ActivePageIndex(), 2);
    EXPECT_TRUE(ribbon->Page(2)->Visible());
    EXPECT_FALSE(ribbon->Page(0)->Visible());
    EXPECT_GT(ribbon->Page(2)->Height(), 0);
    // Clicking the tab already active raises no OnChange.
    ClickAt(ribbon->Handle(), Center(ribbon->TabRect(2)));  // the same tab: no change
    EXPECT_EQ(changes, 1);
    // Changing the page from code raises no OnChange, so `changes` stays at the 1 from the first
    // click.
    ribbon->SetActivePageIndex(0);  // code: no event
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(ribbon->Page(0)->Visible());
}

// Rolling the ribbon up leaves only its tab row. The client-aligned panel below takes the freed
// height, and unrolling gives it back.
TEST_F(RibbonTest, SideButtonsAndRollUpResizeTheRibbonAndItsNeighbour) {
    std::vector<int> sides;
    for (int i = 0; i < 2; ++i)
        ribbon->AddSideButton({i, L"", [&](ui::Ribbon& r, int k) {
                                   sides.push_back(k);
                                   // The roll-up happens inside the side button's handler, so the
                                   // side-button click order and the roll-up events are both
                                   // observed.
                                   if (k == 0) r.SetRolledUp(!r.RolledUp());
                               }});
    int rollEvents = 0;
    ribbon->OnRollUp = [&](ui::Control&) { ++rollEvents; };
    // `full` is the height with the page showing and must equal FullHeight.
    int full = ribbon->Height();
    EXPECT_EQ(full, ribbon->FullHeight());
    int belowHeight = below->Height();
    // Side button 1 is clicked first, so `sides` records 1 before 0.
    ClickAt(ribbon->Handle(), Center(ribbon->SideButtonRect(1)));
    ClickAt(ribbon->Handle(), Center(ribbon->SideButtonRect(0)));
    EXPECT_EQ(sides, (std::vector<int>{1, 0}));
    EXPECT_TRUE(ribbon->RolledUp());
    // Rolled up, the ribbon is exactly one tab row high and its pages are hidden.
    EXPECT_EQ(ribbon->Height(), ribbon->TabRowHeight());
    EXPECT_FALSE(ribbon->Page(0)->Visible());
    // The panel grows by exactly what the ribbon gave up. With a full height of 120 and a tab row
    // of 24, for example, it grows by 96.
    EXPECT_EQ(below->Height(), belowHeight + full - ribbon->TabRowHeight());
    ribbon->ClickSideButton(0);
    EXPECT_FALSE(ribbon->RolledUp());
    EXPECT_EQ(ribbon->Height(), full);
    EXPECT_TRUE(ribbon->Page(0)->Visible());
    EXPECT_EQ(rollEvents, 2);
    // The height stays settable, as the view options shrink it by an amount.
    ribbon->SetHeight(full - 40);
    // A ribbon shrunk by 40 pixels from code gives those 40 pixels to its client-aligned
    // neighbour.
    EXPECT_EQ(below->Height(), belowHeight + 40);
}

// A press on the app button opens the application menu. A tab in the menu switches its pages, and
// a click on a list entry closes the menu before the entry's handler runs.
TEST_F(RibbonTest, AppButtonOpensTheMenuAndAnEntryClickClosesItFirst) {
    ui::AppMenu menu(form.get());
    ribbon->ApplicationMenu = &menu;
    ui::AppMenuPage* apps = menu.AddPage(L"应用-启动项目", skin::kIconCatApp);
    menu.AddPage(L"网页-启动项目", skin::kIconCatWeb);
    apps->ListBox().Add(L"常用软件", L"每天都用的程序", 0);
    bool menuOpenDuringClick = true;
    // The handler reads whether the menu is still visible at the moment it runs. The variable
    // starts true, so a handler that never runs also fails the check below.
    apps->ListBox().OnItemClick = [&](ui::PageListBox&, int) { menuOpenDuringClick = menu.Visible(); };
    int opened = 0;
    ribbon->OnAppButtonClick = [&](ui::Control&) { ++opened; };
    // A press alone opens the menu; no release is sent.
    ClickAt(ribbon->Handle(), Center(ribbon->AppButtonRect()), WM_LBUTTONDOWN, 0);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(menu.Visible());
    EXPECT_EQ(menu.ActivePageIndex(), 0);
    // Page tabs are clicked in the menu's own client coordinates.
    ClickAt(menu.Handle(), Center(menu.PageTabRect(1)));
    EXPECT_EQ(menu.ActivePageIndex(), 1);
    EXPECT_FALSE(apps->Visible());
    menu.SetActivePageIndex(0);
    // ClickItem takes the same path as a mouse click on entry 0.
    apps->ListBox().ClickItem(0);
    // False here means the menu was already closed when the entry's handler ran.
    EXPECT_FALSE(menuOpenDuringClick);
    EXPECT_FALSE(menu.Visible());
    EXPECT_EQ(apps->ListBox().ItemIndex(), 0);
}

// A right-click on a page's list opens the list's menu over the application
// menu, which stays open under it (it closes when another window is chosen).
TEST_F(RibbonTest, AListsMenuOpensOverTheApplicationMenuWithoutClosingIt) {
    // The list's context menu runs a modal menu loop. The application menu must stay visible under
    // it until the user chooses another window.
    ui::AppMenu menu(form.get());
    ribbon->ApplicationMenu = &menu;
    ui::AppMenuPage* apps = menu.AddPage(L"应用-启动项目", skin::kIconCatApp);
    apps->ListBox().Add(L"常用软件", L"每天都用的程序", 0);
    ui::PopupMenu lists;
    lists.Items().Add(L"删除");
    // The box's PopupMenu field is the menu a right-click on the list opens.
    apps->ListBox().PopupMenu = &lists;
    ClickAt(ribbon->Handle(), Center(ribbon->AppButtonRect()), WM_LBUTTONDOWN, 0);
    ASSERT_TRUE(menu.Visible());
    // Pumping lets the messages from opening the application menu run, so none are left to be
    // taken in later inside the context menu's loop.
    Pump();
    bool opened = false, underIt = false;
    // The right-click below does not return until the context menu closes, so a second thread
    // watches for it, checks the state and closes it.
    std::thread watcher([&] {
        HWND m = nullptr;
        // Looks every 50 ms, for at most 100 tries (about 5 seconds), for a menu window this test
        // opened.
        for (int i = 0; i < 100 && !m; ++i, Sleep(50)) m = testsupport::OwnOpenMenu();
        if (!m) return;
        opened = true;
        // Waiting lets the menu loop handle anything posted while the menu opened, such as late
        // focus changes that might close the application menu.
        Sleep(300);  // the menu loop has handled what was posted meanwhile
        underIt = IsWindowVisible(menu.Handle()) != FALSE;
        PostMessageW(m, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    // The page's list view is the window that gets the right-click.
    ui::PageListView* view = apps->ListBox().View();
    // A full right click on entry 0's row. This call blocks inside the menu loop until the watcher
    // posts Escape.
    ClickAt(view->Handle(), Center(view->ItemRect(0)), WM_RBUTTONDOWN, WM_RBUTTONUP);
    // After join, `opened` and `underIt` hold what the watcher saw.
    watcher.join();
    EXPECT_TRUE(opened) << "the list's menu did not open";
    EXPECT_TRUE(underIt) << "the application menu closed under the list's menu";
    EXPECT_EQ(apps->ListBox().ItemIndex(), 0);
}

// Nothing of the menu is a window before it first opens: its pages and boxes
// take entries meanwhile. The application button makes the menu's window with
// one page list window per page, once.
TEST_F(RibbonTest, TheApplicationMenuMakesItsWindowsAtItsFirstOpeningOnly) {
    // The application menu makes no window until the app button first opens it. Pages and boxes
    // filled before then hold their entries without windows, and later openings reuse the same
    // windows.
    ui::AppMenu menu(form.get());
    ribbon->ApplicationMenu = &menu;
    for (const wchar_t* page : {L"应用-启动项目", L"网页-启动项目", L"目录-启动项目"})
        menu.AddPage(page)->ListBox().Add(std::wstring(page) + L"列表", L"");
    // Windows are found by their class names among this program's windows, so creation is checked
    // from outside the menu object.
    EXPECT_TRUE(testsupport::OwnWindowsOfClass(L"VantorelAppMenu").empty());
    EXPECT_TRUE(testsupport::OwnWindowsOfClass(L"VantorelPageList").empty());
    // Handle() is null until the first opening, and asking for it does not create the window.
    EXPECT_EQ(menu.Handle(), nullptr);
    EXPECT_FALSE(menu.Visible());
    // Closing a menu that was never opened creates nothing.
    menu.CloseUp();  // closing a menu never opened makes nothing either
    // Choosing a page before any opening is stored, and is shown at the first opening.
    menu.SetActivePageIndex(1);
    EXPECT_TRUE(testsupport::OwnWindowsOfClass(L"VantorelAppMenu").empty());

    // The menu is opened twice: the second opening must reuse the windows of the first, not add
    // more.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        ClickAt(ribbon->Handle(), Center(ribbon->AppButtonRect()), WM_LBUTTONDOWN, 0);
        const std::vector<HWND> menus = testsupport::OwnWindowsOfClass(L"VantorelAppMenu");
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(menus[0], menu.Handle());
        EXPECT_TRUE(IsWindowVisible(menus[0]));
        const std::vector<HWND> lists = testsupport::OwnWindowsOfClass(L"VantorelPageList");
        // One page list window per page, three in all, each a child of the menu window.
        ASSERT_EQ(lists.size(), 3u);
        int shown = 0;
        for (HWND list : lists) {
            EXPECT_TRUE(IsChild(menus[0], list));
            shown += IsWindowVisible(list) ? 1 : 0;
        }
        // Only one page's list is visible at a time.
        EXPECT_EQ(shown, 1) << "one page shows at a time";
        // The visible one is page 1, chosen before the first opening.
        EXPECT_TRUE(IsWindowVisible(menu.Page(1)->ListBox().View()->Handle())) << "the page chosen before";
        menu.CloseUp();
        EXPECT_FALSE(IsWindowVisible(menus[0]));
    }
}

// What a page's box took before the menu had windows shows in the opened
// menu exactly as in a box filled while its window was there: the entries
// added, renamed, deleted and exchanged, the selection, and the rows scrolled
// so that the selection is in view.
TEST_F(RibbonTest, EntriesChangedBeforeTheFirstOpeningShowInTheOpenedMenu) {
    // The box is changed many ways before any window exists. The opened page must scroll and draw
    // exactly like a box built with its window from the start.
    ui::ImageList* images = ui::CreateSkinImages(form.get(), 32);
    ui::AppMenu menu(form.get());
    ribbon->ApplicationMenu = &menu;
    ui::PageListBox& early = menu.AddPage(L"应用-启动项目", skin::kIconCatApp)->ListBox();
    early.Images = images;
    // Entries 0 to 5 start as 甲 乙 丙 丁 戊 己, each with its own caption and picture 0.
    for (const wchar_t* t : {L"甲", L"乙", L"丙", L"丁", L"戊", L"己"}) early.Add(t, std::wstring(t) + L"说明", 0);
    // SetTitle renames entry 1 to 乙改.
    early.SetTitle(1, L"乙改");
    early.SetCaption(2, L"新说明");
    early.SetImageIndex(3, -1);
    // Delete(0) removes 甲, leaving 乙改, 丙, 丁, 戊, 己.
    early.Delete(0);
    // Swap(2, 3) swaps 丁 and 戊, giving 乙改, 丙, 戊, 丁, 己. This is the order built for `expected`
    // below.
    early.Swap(2, 3);
    // Selects 己, at index 4.
    early.SetItemIndex(4);  // the last of five: below the rows the page shows
    ASSERT_EQ(menu.Handle(), nullptr);

    ClickAt(ribbon->Handle(), Center(ribbon->AppButtonRect()), WM_LBUTTONDOWN, 0);
    ASSERT_TRUE(menu.Visible());
    ui::PageListView* shown = early.View();
    ASSERT_NE(shown, nullptr);
    // The number of whole rows below the header. The scroll checks below rest on exactly four
    // visible rows for five entries.
    const int rows = (shown->ClientHeight() - shown->HeaderHeight()) / shown->ItemHeight();
    // With 4 rows and 5 entries, showing the selected entry needs a scroll.
    ASSERT_EQ(rows, 4) << "the fixture wants a page one row short of the entries";

    // The same box as it is built with its window there from the start.
    ui::Form plain(L"TForm_UiPageListExpected");
    // The reference form is large enough that the reference view is not clipped.
    plain.SetClientSize(600, 600);
    ui::PageListBox expected(&plain);
    // The view draws the box it is given, so `expected` holds the entries and `view` paints them.
    auto* view = new ui::PageListView(&plain, expected);
    const RECT b = shown->BoundsRect();
    // The reference view gets the opened view's size, so both print the same number of rows and
    // their pixels can be compared.
    view->SetBounds(0, 0, b.right - b.left, b.bottom - b.top);
    expected.Images = images;
    expected.Header = L"应用-启动项目";
    expected.Add(L"乙改", L"乙说明", 0);
    expected.Add(L"丙", L"新说明", 0);
    expected.Add(L"戊", L"戊说明", 0);
    expected.Add(L"丁", L"丁说明", -1);
    expected.Add(L"己", L"己说明", 0);
    // The same selection as the early box: the last of five entries.
    expected.SetItemIndex(4);

    // Reads the vertical scroll bar's position, range and page size from the system.
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_POS | SIF_RANGE | SIF_PAGE;
    ASSERT_TRUE(GetScrollInfo(shown->Handle(), SB_VERT, &si));
    // Entry 4 on screen with 4 rows means the top row is entry 1: positions 1 to 4 are shown.
    EXPECT_EQ(si.nPos, 1) << "the selection is not scrolled into view";
    // The range ends at 4, one position per entry for entries 0 to 4.
    EXPECT_EQ(si.nMax, 4);
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    // Both views are printed into bitmaps, and their sizes come back in the width and height
    // out-parameters.
    const std::vector<DWORD> got = vtest::PrintedClient(shown->Handle(), w1, h1);
    const std::vector<DWORD> want = vtest::PrintedClient(view->Handle(), w2, h2);
    ASSERT_EQ(w1, w2);
    ASSERT_EQ(h1, h2);
    ASSERT_FALSE(got.empty());
    // Identical pixels mean the same rows, titles, captions, pictures, selection and scroll
    // position.
    EXPECT_TRUE(got == want) << "the opened page draws other rows than the box holds";
}

// ---------------------------------------------------------------- pages made late

namespace {

// Three pages given as data, as the launcher's: groups by page, buttons
// with fixed ids from 0xF101 on.
struct LateGroupRow {
    // The page the group's row belongs to, the group's caption and how many buttons it holds.
    int page;
    const wchar_t* caption;
    int buttons;
};
// The three page captions, in tab order.
constexpr const wchar_t* kLatePages[] = {L"开始", L"工具", L"帮助"};
// Groups are listed page by page. Counting buttons in this order gives page 0 ids 0 to 7, page 1
// ids 8 to 14 and page 2 ids 15 to 19: 20 buttons in all.
constexpr LateGroupRow kLateGroups[] = {
    {0, L"创建-添加", 5}, {0, L"设置", 3}, {1, L"......", 7}, {2, L"信息 ", 3}, {2, L"帮助", 2},
};
// Button n gets command id kFirstLateId + n.
constexpr UINT kFirstLateId = 0xF101;

// The hint of button n, which also identifies it in `clicked`. For example LateHint(16) ends with
// "16".
std::wstring LateHint(int n) { return L"按钮" + std::to_wstring(n); }

// The late ribbon: each page's content as data.
ui::Ribbon* LateRibbon(ui::Control* parent, std::vector<std::wstring>* clicked = nullptr) {
    // The pages are handed over as data, so the ribbon can make each page's windows only when the
    // page is first needed.
    auto* r = new ui::Ribbon(parent);
    // All pages are added inside one update, so the layout runs once at EndUpdate.
    r->BeginUpdate();
    int n = 0;
    for (int p = 0; p < 3; ++p) {
        std::vector<ui::RibbonGroupContent> groups;
        for (const LateGroupRow& g : kLateGroups) {
            if (g.page != p) continue;
            ui::RibbonGroupContent& content = groups.emplace_back();
            content.caption = g.caption;
            // `n` keeps counting across groups and pages, so ids and hints run on without gaps
            // from page to page.
            for (int b = 0; b < g.buttons; ++b, ++n)
                content.buttons.push_back({kFirstLateId + n, n % 3, LateHint(n), [clicked, n](ui::Control&) {
                                            if (clicked) clicked->push_back(LateHint(n));
                                        }});
        }
        // The whole content of a page is moved into the ribbon in one call.
        r->AddPage(kLatePages[p], std::move(groups));
    }
    r->EndUpdate();
    return r;
}

// The same ribbon with every page made at once, button by button.
ui::Ribbon* EagerRibbon(ui::Control* parent) {
    // The eager twin of LateRibbon: each page, group and button is made at once, with the same
    // pictures, hints and ids, and no click handlers.
    auto* r = new ui::Ribbon(parent);
    r->BeginUpdate();
    int n = 0;
    for (int p = 0; p < 3; ++p) {
        ui::RibbonPage* page = r->AddPage(kLatePages[p]);
        for (const LateGroupRow& g : kLateGroups) {
            if (g.page != p) continue;
            ui::RibbonGroup* group = page->AddGroup(g.caption);
            for (int b = 0; b < g.buttons; ++b, ++n) {
                ui::SpeedButton* button = group->AddButton(n % 3, LateHint(n));
                // Sets the button window's control id directly, so the eager and late buttons
                // carry the same ids.
                SetWindowLongPtrW(button->Handle(), GWLP_ID, kFirstLateId + n);
            }
        }
    }
    r->EndUpdate();
    return r;
}

// The windows directly inside a window, in z order.
std::vector<HWND> ChildWindows(HWND parent) {
    // Only direct children, taken from the top of the z order down; grandchildren are not
    // included.
    std::vector<HWND> out;
    // Starts at the child at the top of the z order and walks down through its siblings.
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
    return out;
}

// The number of groups the data gives a page: 2 for page 0, 1 for page 1 and 2 for page 2.
int GroupsOnPage(int page) {
    int n = 0;
    // The bool comparison adds 1 for each row on that page.
    for (const LateGroupRow& g : kLateGroups) n += g.page == page;
    return n;
}

}  // namespace

// The fixture ribbon is built from data and shown, so page 0 is made at once and pages 1 and 2
// wait.
class LateRibbonTest : public SkinnedTest {
protected:
    // Each test builds a new form and a late ribbon, with clicks recorded into `clicked`.
    void SetUp() override {
        SkinnedTest::SetUp();
        form = std::make_unique<ui::SkinnedForm>(L"TForm_UiLateRibbon");
        form->SetContentSize(570, 494);
        // `clicked` belongs to the fixture, so the button handlers can write to it for the whole
        // test.
        ribbon = LateRibbon(form.get(), &clicked);
        form->Show();
    }
    // The form is destroyed before the skin teardown, as in the other fixtures.
    void TearDown() override {
        form.reset();
        SkinnedTest::TearDown();
    }
    // Whether the page has windows of its own, asked of the system.
    bool HasWindows(int page) const { return !ChildWindows(ribbon->Page(page)->Handle()).empty(); }
    std::unique_ptr<ui::SkinnedForm> form;
    ui::Ribbon* ribbon = nullptr;
    std::vector<std::wstring> clicked;
};

// Only the page in view has groups at the start; another gets them when it
// is first shown, by a tab click or by code, and never a second time.
TEST_F(LateRibbonTest, APageNotInViewIsMadeAtItsFirstShowingOnce) {
    // The page in view is made at the start: it has one child window per group.
    EXPECT_TRUE(ribbon->Page(0)->Made());
    // Page 0 has two groups, so it must have exactly two child windows.
    EXPECT_EQ(ChildWindows(ribbon->Page(0)->Handle()).size(), static_cast<size_t>(GroupsOnPage(0)));
    for (int p : {1, 2}) {
        EXPECT_FALSE(ribbon->Page(p)->Made()) << p;
        EXPECT_FALSE(HasWindows(p)) << p;
    }
    // Counts OnChange across both cases. Only tab clicks raise it; SetActivePageIndex does not.
    int changes = 0;
    ribbon->OnChange = [&](ui::Control&) { ++changes; };
    struct Case {
        const char* how;
        int page;
        std::function<void()> show;
    } cases[] = {
        {"tab click", 1, [&] { ClickAt(ribbon->Handle(), Center(ribbon->TabRect(1))); }},
        {"code", 2, [&] { ribbon->SetActivePageIndex(2); }},
    };
    // One case shows the page by a tab click and the other by code; both must make the page on its
    // first showing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Showing the page is its first use, so its group windows are made here.
        c.show();
        ASSERT_EQ(ribbon->ActivePageIndex(), c.page);
        EXPECT_TRUE(ribbon->Page(c.page)->Visible());
        std::vector<HWND> groups = ChildWindows(ribbon->Page(c.page)->Handle());
        ASSERT_EQ(groups.size(), static_cast<size_t>(GroupsOnPage(c.page)));
        EXPECT_TRUE(IsWindowVisible(groups[0]));
        // Shown again: the same windows, none added.
        ribbon->ClickTab(0);
        // Coming back to a page already made must find the same windows, with no groups added.
        ribbon->ClickTab(c.page);
        // Comparing the handles, not only the count, shows that no group was destroyed and made
        // again.
        EXPECT_EQ(ChildWindows(ribbon->Page(c.page)->Handle()), groups);
        EXPECT_EQ(ribbon->Page(c.page)->GroupCount(), GroupsOnPage(c.page));
    }
    EXPECT_EQ(changes, 5);  // tabs 1, 0, 1, then 0, 2 by clicks; SetActivePageIndex raises none
}

// A button of a page never shown is found by its id and clicks by a
// WM_COMMAND to the ribbon; only the page that holds it is made.
TEST_F(LateRibbonTest, ButtonsOfAPageNeverShownAreFoundAndClickByTheirIds) {
    // No button carries 0x1234, so the lookup finds none and must not make any page.
    EXPECT_EQ(ribbon->ButtonByCommand(0x1234), nullptr);
    EXPECT_FALSE(ribbon->Page(1)->Made());
    EXPECT_FALSE(ribbon->Page(2)->Made());
    // Ids 15..19 are on page 帮助, 8..14 on 工具.
    ui::SpeedButton* b = ribbon->ButtonByCommand(kFirstLateId + 16);
    // Looking up an id on a page not yet made must make that page and return its button.
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Command(), kFirstLateId + 16);
    EXPECT_EQ(b->Hint(), LateHint(16));
    // Button 16 has picture 16 % 3, which is 1.
    EXPECT_EQ(b->ImageIndex(), 16 % 3);
    // A button's parent is its group, and the group's parent is the page.
    EXPECT_EQ(GetParent(GetParent(b->Handle())), ribbon->Page(2)->Handle());
    // The lookup made only the page holding the id.
    EXPECT_FALSE(HasWindows(1)) << "a page that does not hold the id was made";

    // A WM_COMMAND to the ribbon with id 9, which lies on page 1, makes page 1 and runs that
    // button's handler.
    SendMessageW(ribbon->Handle(), WM_COMMAND, MAKEWPARAM(kFirstLateId + 9, 0), 0);
    EXPECT_EQ(clicked, std::vector<std::wstring>{LateHint(9)});
    // Page 1 now has windows, made by the command.
    EXPECT_TRUE(HasWindows(1));
    // The button's own notification reaches its handler too.
    Command(*ribbon->ButtonByCommand(kFirstLateId + 19), BN_CLICKED);
    // `clicked` keeps both clicks, in the order they happened.
    EXPECT_EQ(clicked, (std::vector<std::wstring>{LateHint(9), LateHint(19)}));
}

// Asked for groups or all buttons, a page waiting is made: every button in
// order with its id, each group with its caption also as its window's text.
TEST_F(LateRibbonTest, GroupsAndAllButtonsOfPagesNeverShownAreThere) {
    // Asking for a waiting page's groups makes that page.
    ASSERT_EQ(ribbon->Page(2)->GroupCount(), 2);
    wchar_t text[32] = {};
    // The group's caption is also its window text, read back through the system.
    GetWindowTextW(ribbon->Page(2)->Group(0)->Handle(), text, 32);
    // The caption is compared with its trailing space, exactly as the data holds it.
    EXPECT_STREQ(text, L"信息 ");
    // Asking about page 2 did not make page 1.
    EXPECT_FALSE(HasWindows(1));
    // Asking for all buttons makes every page still waiting.
    auto all = ribbon->AllButtons();
    ASSERT_EQ(all.size(), 20u);
    for (size_t i = 0; i < all.size(); ++i) {
        // Buttons come in data order, so button i carries id kFirstLateId + i.
        EXPECT_EQ(static_cast<UINT>(GetDlgCtrlID(all[i]->Handle())), kFirstLateId + i) << i;
        EXPECT_EQ(all[i]->Hint(), LateHint(static_cast<int>(i)));
    }
    // Page 1 holds one group, so it has one child window.
    EXPECT_EQ(ChildWindows(ribbon->Page(1)->Handle()).size(), 1u);
}

// A late button shows the ribbon's hint title above its hint.
TEST_F(LateRibbonTest, ALateButtonShowsTheHintTitle) {
    // The hint title must reach buttons made late as well as those made at once.
    ribbon->HintTitle = L"分类|列表  选择菜单.";
    // Showing page 1 makes its buttons, so button 8's window exists to receive mouse messages.
    ribbon->ClickTab(1);
    ui::SpeedButton* b = ribbon->ButtonByCommand(kFirstLateId + 8);
    // A move over the button brings up the shared skin hint.
    SendMessageW(b->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(ui::SharedSkinHint().Visible());
    // The title and the button's hint are joined by a newline, as for a button made at once.
    EXPECT_EQ(ui::SharedSkinHint().Text(), L"分类|列表  选择菜单.\n" + LateHint(8));
    SendMessageW(b->Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(ui::SharedSkinHint().Visible());
}

// A page made at its first showing lies exactly as in a ribbon that made
// every page at once: groups, buttons, the page and the ribbon's height, at
// 96 and 144 DPI, also when the ribbon was rolled up or shrunk (the view
// options' roll-up) before that first showing.
TEST_F(SkinnedTest, ALatePageOfTheRibbonLiesAsOneMadeAtOnce) {
    // What happens to the ribbon before a page is first shown: nothing, a roll-up, or a height cut
    // by 30 scaled pixels.
    enum class Before { Nothing, RolledUp, Shrunk };
    struct Case {
        int dpi;
        Before before;
    } cases[] = {{96, Before::Nothing}, {144, Before::Nothing}, {96, Before::RolledUp},
                 {144, Before::RolledUp}, {96, Before::Shrunk}, {144, Before::Shrunk}};
    // Each DPI is tried with each prior state, six cases in all.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, case " << static_cast<int>(c.before));
        // Sets the DPI for this case only; ui::Scale reads it.
        testsupport::ScopedDpi dpi(c.dpi);
        // Both forms are built in the same way; one gets an eager ribbon and the other a late one.
        ui::SkinnedForm eagerForm(L"TForm_UiLateRibbon"), lateForm(L"TForm_UiLateRibbon");
        ui::Ribbon* eager = EagerRibbon(&eagerForm);
        ui::Ribbon* late = LateRibbon(&lateForm);
        // Both forms are sized in scaled pixels, so the layout differs only by DPI.
        for (ui::SkinnedForm* f : {&eagerForm, &lateForm}) {
            f->SetContentSize(ui::Scale(570), ui::Scale(494));
            f->Show();
        }
        // The same change is made to both ribbons before any late page is shown.
        for (ui::Ribbon* r : {eager, late}) {
            // A rolled-up ribbon hides its pages, so a page made afterwards must still come out at
            // the unrolled size.
            if (c.before == Before::RolledUp) r->SetRolledUp(true);
            // The shrink is applied on top of the current height, as a view option does.
            if (c.before == Before::Shrunk) r->SetHeight(r->Height() - ui::Scale(30));
        }
        // Pages 1 and 2 of the late ribbon must still be waiting; otherwise the comparison below
        // would not cover a first showing.
        ASSERT_FALSE(late->Page(1)->Made());
        ASSERT_FALSE(late->Page(2)->Made());
        // Page 2 is shown before page 1, so the pages are not made in the order they were added.
        for (int p : {2, 1}) {
            for (ui::Ribbon* r : {eager, late}) {
                // The tab is clicked on both ribbons the same way.
                r->ClickTab(p);
                // Unrolling after the tab click makes the page visible, so its windows have their
                // final places.
                if (c.before == Before::RolledUp) r->SetRolledUp(false);
            }
            // The tab click made the late page.
            ASSERT_TRUE(late->Page(p)->Made());
            EXPECT_EQ(late->Height(), eager->Height());
            // Every window of the page in the ribbon's client coordinates.
            auto places = [](ui::Ribbon* r, int page) {
                // Collects the page's window, then each group followed by its buttons, so both
                // ribbons give the list in the same order.
                std::vector<RECT> out;
                auto add = [&](HWND h) {
                    RECT w;
                    GetWindowRect(h, &w);
                    // MapWindowPoints with a null source treats the rectangle as screen
                    // coordinates and converts both corners into the ribbon's client coordinates.
                    MapWindowPoints(nullptr, r->Handle(), reinterpret_cast<POINT*>(&w), 2);
                    out.push_back(w);
                };
                // The page's own rectangle comes first in the list.
                add(r->Page(page)->Handle());
                // Groups are taken in z order, each followed by its buttons.
                for (HWND g : ChildWindows(r->Page(page)->Handle())) {
                    add(g);
                    for (HWND b : ChildWindows(g)) add(b);
                }
                return out;
            };
            // Both ribbons are measured in their own client coordinates, so the differing form
            // positions cancel out.
            std::vector<RECT> want = places(eager, p), got = places(late, p);
            ASSERT_EQ(got.size(), want.size()) << "page " << p;
            // Page 1 yields 9 rectangles (page, 1 group, 7 buttons) and page 2 yields 8, so a list
            // of 3 or fewer would mean the page was never filled.
            ASSERT_GT(want.size(), 3u);
            // The rectangles must match exactly, with no pixel of tolerance.
            for (size_t i = 0; i < want.size(); ++i)
                EXPECT_TRUE(EqualRect(&got[i], &want[i]))
                    << "page " << p << " window " << i << ": " << got[i].left << "," << got[i].top << ","
                    << got[i].right << "," << got[i].bottom << " instead of " << want[i].left << ","
                    << want[i].top << "," << want[i].right << "," << want[i].bottom;
        }
    }
}

// A panel laid out in 96-DPI pixels grows with the screen: its controls'
// places and sizes scale, and neighbours laid edge to edge stay so.
// A window with the system's frame (the rename prompt) shows the program's
// own icon in its title, not the system's blank one.
TEST_F(SkinnedTest, APlainFormShowsTheProgramsIcon) {
    // The icon is the main icon resource of the running module.
    const HICON own = LoadIconW(GetModuleHandleW(nullptr), VANTOREL_MAIN_ICON);
    ASSERT_NE(own, nullptr);
    // The prompt is built with its title, text and starting value, and its class icon is read
    // below.
    ui::InputBoxForm f(L"重命名", L"输入一个新名称.", L"记事本");
    // The class icon must be the program's own icon, not the system's default.
    EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrW(f.Handle(), GCLP_HICON)), own);
}

// Scaling a child moves each of its edges, not its width, by the DPI factor. The label's right
// edge and the edit's left edge both start at 102, so they scale to the same pixel and the two
// stay edge to edge.
TEST_F(SkinnedTest, ChildrenOfAPanelScaleWithTheScreensDpi) {
    ui::Form f(L"TForm_UiScaleChildren");
    auto* panel = new ui::Panel(&f);
    panel->SetBounds(0, 0, 400, 300);
    auto* label = new ui::Label(panel);
    label->AutoSize = false;
    // Left 17, top 203, width 85, height 21: the label's right edge is 102.
    label->SetBounds(17, 203, 85, 21);
    auto* edit = new ui::Edit(panel);
    // The edit starts at 102, the label's right edge.
    edit->SetBounds(102, 200, 253, 24);
    // The expected values are each 96-DPI edge times dpi / 96, rounded to the nearest pixel with
    // halves up. At 120 DPI, 102 becomes 127.5, which rounds to 128. A width of 85 scaled on its
    // own would give 106, and 21 + 106 = 127 would open a gap.
    struct Case {
        int dpi;
        RECT label, edit;
    } cases[] = {
        {96, {17, 203, 102, 224}, {102, 200, 355, 224}},
        {120, {21, 254, 128, 280}, {128, 250, 444, 280}},
        {144, {26, 305, 153, 336}, {153, 300, 533, 336}},
    };
    // Each case starts from the 96-DPI bounds, so the scales do not compound from case to case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        // Reset to the 96-DPI place, because ScaleChildren changes the controls in place.
        label->SetBounds(17, 203, 85, 21);
        edit->SetBounds(102, 200, 253, 24);
        // Scales the panel's children from 96 DPI to c.dpi.
        ui::ScaleChildren(*panel, c.dpi);
        const RECT l = label->BoundsRect(), e = edit->BoundsRect();
        EXPECT_TRUE(EqualRect(&l, &c.label)) << l.left << "," << l.top << "," << l.right << "," << l.bottom;
        EXPECT_TRUE(EqualRect(&e, &c.edit)) << e.left << "," << e.top << "," << e.right << "," << e.bottom;
        // The label and its field still meet after scaling.
        EXPECT_EQ(l.right, e.left) << "the label and its field no longer meet";
        // The panel's own size is left unchanged by scaling its children.
        EXPECT_EQ(panel->Width(), 400) << "the panel itself is its owner's to size";
    }
}

// ---------------------------------------------------------------- page list box

class PageListTest : public SkinnedTest {
protected:
    // Three entries in a view five rows high, so rows 3 and 4 are empty. Each entry logs "entry:"
    // and the box logs "box:", so the order of the two handlers can be seen.
    void SetUp() override {
        SkinnedTest::SetUp();
        form = std::make_unique<ui::Form>(L"TForm_UiPageList");
        form->SetClientSize(400, 600);
        box = new ui::PageListBox(form.get());
        view = new ui::PageListView(form.get(), *box);
        // The height fits the header plus five rows, leaving two empty rows below the entries.
        view->SetBounds(0, 0, 300, view->HeaderHeight() + 5 * view->ItemHeight());
        for (const wchar_t* t : {L"常用软件", L"办公工具", L"开发环境"}) {
            ui::PageEntry e;
            e.title = t;
            e.caption = std::wstring(t) + L"说明";
            // Each entry has its own click handler, which logs with the "entry:" prefix.
            e.onClick = [this](ui::PageListBox& b, int i) { log.push_back(L"entry:" + b.Entry(i).title); };
            box->Add(std::move(e));
        }
        // The box's handler runs for every entry and logs with the "box:" prefix.
        box->OnItemClick = [this](ui::PageListBox& b, int i) { log.push_back(L"box:" + b.Entry(i).title); };
        form->Show();
    }
    void TearDown() override {
        form.reset();
        SkinnedTest::TearDown();
    }
    // The centre of row i in the view's client coordinates.
    POINT RowPoint(int i) const { return Center(view->ItemRect(i)); }
    std::unique_ptr<ui::Form> form;
    ui::PageListBox* box = nullptr;
    ui::PageListView* view = nullptr;
    std::vector<std::wstring> log;
};

// Rows are 70 scaled pixels high below a 20-pixel header. ItemAt turns a y into a row, or -1 when
// the point is on the header or below the last entry.
TEST_F(PageListTest, EntriesAre70PixelsUnderA20PixelHeaderAndHitTestByRow) {
    EXPECT_EQ(view->ItemHeight(), ui::Scale(70));
    EXPECT_EQ(view->HeaderHeight(), ui::Scale(20));
    // With no scaling, hh is 20 and ih is 70.
    int hh = view->HeaderHeight(), ih = view->ItemHeight();
    struct Case {
        int y, row;
    } cases[] = {{0, -1}, {hh - 1, -1}, {hh, 0}, {hh + ih - 1, 0}, {hh + ih, 1}, {hh + 3 * ih - 1, 2}, {hh + 3 * ih, -1}};
    // With hh 20 and ih 70: y 19 is on the header (-1); y 20 to 89 is row 0; y 90 starts row 1; y
    // 229 is still row 2; y 230 would be row 3, which has no entry (-1).
    for (const auto& c : cases) EXPECT_EQ(view->ItemAt(10, c.y), c.row) << c.y;
}

// A press of either button selects the row under it, or none on an empty row. A full left click
// also runs the entry's handler and then the box's.
TEST_F(PageListTest, MouseDownSelectsTheEntryUnderItOrNoneAndAClickRunsBothHandlers) {
    int changes = 0;
    box->OnChange = [&](ui::PageListBox&) { ++changes; };
    // A right press alone moves the selection to row 1.
    ClickAt(view->Handle(), RowPoint(1), WM_RBUTTONDOWN, 0);
    EXPECT_EQ(box->ItemIndex(), 1);
    // Row 4 is empty, so the press clears the selection.
    ClickAt(view->Handle(), {10, view->HeaderHeight() + 4 * view->ItemHeight()}, WM_RBUTTONDOWN, 0);
    EXPECT_EQ(box->ItemIndex(), -1);
    // Both selection changes raised OnChange.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(log.empty());
    // A full left click on row 2 runs the entry handler first and then the box handler.
    ClickAt(view->Handle(), RowPoint(2));
    EXPECT_EQ(box->ItemIndex(), 2);
    // The log shows the entry's handler ran first and the box's second.
    EXPECT_EQ(log, (std::vector<std::wstring>{L"entry:开发环境", L"box:开发环境"}));
}

// Swap and Delete keep the selection on the same entry while its index moves.
TEST_F(PageListTest, SwapAndDeleteKeepTheSelectionOnItsEntry) {
    box->SetItemIndex(0);
    // The selected entry moves from index 0 to index 2, and the selection follows it.
    box->Swap(0, 2);
    EXPECT_EQ(box->Entry(2).title, L"常用软件");
    EXPECT_EQ(box->Entry(0).title, L"开发环境");
    EXPECT_EQ(box->ItemIndex(), 2);
    // Deleting an entry above the selection moves the selection up by one, from 2 to 1.
    box->Delete(0);
    EXPECT_EQ(box->Count(), 2);
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(box->Entry(box->ItemIndex()).title, L"常用软件");
    // Deleting the selected entry leaves no selection (-1).
    box->Delete(1);
    EXPECT_EQ(box->ItemIndex(), -1);
    // An index out of range makes Swap do nothing.
    box->Swap(0, 5);  // out of range: nothing
    EXPECT_EQ(box->Entry(0).title, L"办公工具");
    // IndexOfTitle compares whole titles and returns -1 when none matches.
    EXPECT_EQ(box->IndexOfTitle(L"办公工具"), 0);
    EXPECT_EQ(box->IndexOfTitle(L"无"), -1);
}

// ---------------------------------------------------------------- panels

// A themed child has its parent paint under it through the child's own DC
// and draws on with what that DC then holds.
TEST_F(SkinnedTest, PaintingForAChildLeavesItsDcAsItCame) {
    // A skinned form paints into a borrowed DC whose text colour, background colour, background
    // mode and font were set beforehand; afterwards all four must be as they were.
    ui::SkinnedForm f(L"TForm_UiTestLentDc");
    f.SetCaption(L"页面");
    f.SetClientSize(300, 200);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 300, 200);
    ReleaseDC(nullptr, screen);
    // The test keeps the bitmap and font that were in the DC, to put them back before cleaning up.
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    HFONT font = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
    // A stock fixed font is selected, so a change of font after painting can be noticed.
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(4, 5, 6));
    SetBkMode(dc, OPAQUE);
    // The form paints its client area through the test's DC.
    SendMessageW(f.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkColor(dc), RGB(4, 5, 6));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    // The same font object must still be selected in the DC.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
    // The original objects go back into the DC before the bitmap is deleted.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBmp);
    DeleteObject(bmp);
    DeleteDC(dc);
}

// Every tab shows its caption, the chosen one too, on a skinned form.
TEST_F(SkinnedTest, PageControlDrawsEveryCaptionOnASkinnedForm) {
    // For each chosen tab, every tab's rectangle must contain dark pixels, the strokes of its
    // caption.
    ui::SkinnedForm f(L"TForm_UiTestPages");
    f.SetCaption(L"超级添加");
    f.SetClientSize(400, 240);
    auto* pages = new ui::PageControl(&f);
    pages->SetBounds(10, 40, 380, 190);
    pages->AddPage(L"查找文件");
    pages->AddPage(L"进程列表");
    f.Show();
    Pump();
    // The size is read once, so every printed bitmap has the page control's size.
    const int w = pages->Width(), h = pages->Height();
    // Each tab in turn is made the chosen one, and all tabs are checked each time.
    for (int chosen = 0; chosen < pages->PageCount(); ++chosen) {
        pages->SetActivePageIndex(chosen);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, bmp);
        // PRF_ERASEBKGND also paints the ground, so the text is judged against what really lies
        // under it.
        SendMessageW(pages->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
        for (int tab = 0; tab < pages->PageCount(); ++tab) {
            SCOPED_TRACE(testing::Message() << "chosen " << chosen << ", tab " << tab);
            RECT r{};
            // The tab rectangle is asked of the tab control itself, in its client coordinates.
            ASSERT_TRUE(SendMessageW(pages->Handle(), TCM_GETITEMRECT, tab, reinterpret_cast<LPARAM>(&r)));
            // A pixel counts as dark when the sum of its channels is below 330, that is, an
            // average below 110.
            int dark = 0;  // caption strokes
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    COLORREF px = GetPixel(dc, x, y);
                    // For example, RGB(100, 100, 100) sums to 300 and counts, while RGB(120, 120,
                    // 120) sums to 360 and does not.
                    if (GetRValue(px) + GetGValue(px) + GetBValue(px) < 3 * 110) ++dark;
                }
            // More than 15 dark pixels means some text was drawn, not just a stray pixel.
            EXPECT_GT(dark, 15);
        }
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
}

// Where a piece of a memo line is drawn: below the title and the lines above
// as they wrap, right of the characters before it.
TEST_F(SkinnedTest, MemoPanelTellsWhereAPieceOfALineIsDrawn) {
    // TextPosition(line, char) gives the point where that character of that line is drawn, taking
    // into account the title and the wrapping of the lines above.
    ui::Form f(L"TForm_UiTestMemo");
    auto* memo = new ui::MemoPanel(&f);
    memo->SetBounds(0, 0, 180, 240);
    // The middle line is 60 wide characters in a 180-pixel memo, so it wraps onto several lines.
    memo->SetLines({L" 邮箱: a@b.c", std::wstring(60, L'长'), L" 网站: www"});
    const POINT first = memo->TextPosition(0, 0), mail = memo->TextPosition(0, 5);
    const POINT afterWrap = memo->TextPosition(2, 0);
    // Characters of one unwrapped line share the same y.
    EXPECT_EQ(mail.y, first.y);
    // Five characters further along lie more than 10 pixels to the right.
    EXPECT_GT(mail.x, first.x + 10);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, memo->TextFont().Handle());
    TEXTMETRICW tm{};
    // The text height of the memo's font is the unit for the wrapping check.
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    EXPECT_GE(afterWrap.y - first.y, 3 * tm.tmHeight);  // the long line takes two lines or more
    EXPECT_EQ(afterWrap.x, first.x);
    // Setting a title pushes the text below it down.
    memo->Title = L"关于";
    EXPECT_GT(memo->TextPosition(0, 0).y, first.y);
}

// A click on the header folds the panel to the header's height and a second click unfolds it. The
// height it had is kept, and the children keep their own heights.
TEST_F(SkinnedTest, ExpandPanelFoldsToItsHeaderByAClickAndKeepsItsHeight) {
    ui::Form f(L"TForm_UiExpand");
    f.SetClientSize(400, 400);
    auto* p = new ui::ExpandPanel(&f, L"搜索");
    p->SetBounds(0, 0, 300, 120);
    auto* inner = new ui::Panel(p);
    inner->SetHeight(40);
    inner->SetAlign(ui::Align::Top);
    std::vector<bool> events;
    p->OnExpandChange = [&](ui::ExpandPanel&, bool e) { events.push_back(e); };
    f.Show();
    // A full click on the header folds the panel.
    ClickAt(p->Handle(), Center(p->HeaderRect()), WM_LBUTTONDOWN, WM_LBUTTONUP);
    EXPECT_FALSE(p->Expanded());
    // Folded, the panel is exactly the header high.
    EXPECT_EQ(p->Height(), p->HeaderHeight());
    // ExpandedHeight keeps the 120 set before folding.
    EXPECT_EQ(p->ExpandedHeight(), 120);
    // The second click, at half the header's height, unfolds the panel.
    ClickAt(p->Handle(), {10, p->HeaderHeight() / 2});
    EXPECT_TRUE(p->Expanded());
    EXPECT_EQ(p->Height(), 120);
    // The top-aligned child keeps its 40 pixels through the fold.
    EXPECT_EQ(inner->Height(), 40);
    EXPECT_EQ(events, (std::vector<bool>{false, true}));
}

// A click runs OnClick and hands the button's ModalResult to its form; a disabled button does
// neither.
TEST_F(SkinnedTest, GlassButtonClicksAndSetsTheModalResult) {
    ui::Form f(L"TForm_UiGlass");
    auto* b = new ui::GlassButton(&f, L"开始更新");
    // The button's ModalResult is given to its form when the button is clicked.
    b->ModalResult = ui::mrOk;
    int clicks = 0;
    b->OnClick = [&](ui::Control&) { ++clicks; };
    // The click comes as the button's own notification.
    Command(*b, BN_CLICKED);
    EXPECT_EQ(clicks, 1);
    // The form now holds the button's modal result.
    EXPECT_EQ(f.ModalResult(), ui::mrOk);
    // A disabled button ignores the same notification, so `clicks` stays 1.
    b->SetEnabled(false);
    Command(*b, BN_CLICKED);
    EXPECT_EQ(clicks, 1);
}

// Sections take their widths in 96-DPI pixels, scaled; a width of -1 takes the rest of the bar.
TEST_F(SkinnedTest, StatusBarSectionsShareItsWidth) {
    ui::Form f(L"TForm_UiStatus");
    f.SetClientSize(500, 300);
    auto* s = new ui::SkinStatusBar(&f);
    // The first section is 80 pixels wide at 96 DPI.
    s->AddSection(L"应用分类", 80);
    s->AddSection(L"常用软件", 100);
    // The last section has no fixed width and fills whatever is left.
    s->AddSection(L"", -1);
    s->SetSectionText(2, L"C:\\a.exe");
    EXPECT_EQ(s->SectionText(2), L"C:\\a.exe");
    EXPECT_EQ(s->Width(), f.ClientWidth());
    // The first section ends at 80 scaled pixels.
    EXPECT_EQ(s->SectionRect(0).right, ui::Scale(80));
    EXPECT_EQ(s->SectionRect(1).left, s->SectionRect(0).right);
    // The section of width -1 reaches the bar's right edge.
    EXPECT_EQ(s->SectionRect(2).right, s->Width());
}

}  // namespace

namespace {

// Brightness from 0 to 255, with weights 299, 587 and 114 per thousand. For example, white gives
// 255 and pure red gives 76.
int Luma(COLORREF c) { return (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000; }

// A rectangle's two colours: the ground behind the text and the text ink that stands out most from
// it.
struct Region {
    COLORREF ground;  // the commonest colour
    COLORREF ink;     // the colour that differs most from it
};

// What the window `top` shows in a rectangle of its client coordinates.
Region Seen(HWND top, RECT r) {
    // Counts each colour among the pixels, with the top byte dropped so only the colour is
    // compared.
    std::map<DWORD, int> count;
    for (DWORD p : vtest::WindowPixels(top, r)) ++count[p & 0xFFFFFF];
    // The commonest colour becomes the ground. On a tie, the first colour in map order, the lowest
    // value, wins because the comparison is strict.
    DWORD ground = 0;
    int most = -1;
    // Finds the commonest colour, which is taken as the ground.
    for (auto& [c, n] : count)
        if (n > most) most = n, ground = c;
    // Pixels are held as 0xRRGGBB, while COLORREF is 0x00BBGGRR, so the channels are swapped.
    auto ref = [](DWORD bgr) { return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF); };
    COLORREF g = ref(ground), ink = g;
    // The ink is the colour whose brightness is furthest from the ground's. With one colour only,
    // ink stays equal to ground.
    for (auto& [c, n] : count)
        if (std::abs(Luma(ref(c)) - Luma(g)) > std::abs(Luma(ink) - Luma(g))) ink = ref(c);
    // Returns the ground and the ink, both as COLORREF.
    return {g, ink};
}

// A rectangle of `from`'s client coordinates in those of `top`.
RECT In(HWND top, HWND from, RECT r) {
    // MapWindowPoints converts the rectangle's two corners as two POINTs, from `from`'s client
    // coordinates to `top`'s.
    MapWindowPoints(from, top, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

// In every skin the texts of the skinned panels stand out from their ground
// (the search panel's label and check box, a status-bar label, the list
// tabs), and the check box sits on the panel's own ground, not a box of its
// own colour.
TEST_F(SkinnedTest, TextsOnSkinnedPanelsStandOutInEverySkin) {
    // For each of the three skin files, the labels, the check box text and the tabs must differ in
    // brightness by at least 100 from their ground.
    for (const wchar_t* name : {L"qingkong", L"yese", L"qingzhu"}) {
        SCOPED_TRACE(name);
        std::wstring error;
        // Each skin is loaded from the program's Skin folder before the form is built, so the form
        // is drawn in that skin from the start.
        ASSERT_TRUE(ui::LoadSkin(rt::ProgramFolder() + L"Skin\\" + name + L".skn", error)) << error;
        ui::SkinnedForm f(L"TForm_UiReadable");
        f.SetContentSize(420, 260);
        auto* panel = new ui::ExpandPanel(&f, L"搜索");
        panel->SetBounds(0, 0, 420, 70);
        panel->SetAlign(ui::Align::Top);
        // The controls sit below the panel's header.
        const int row = panel->HeaderHeight();
        auto* label = new ui::Label(panel);
        label->SetFont(ui::SkinFont());
        label->SetText(L"名称: ");
        label->SetLeft(8);
        label->SetTop(row + 10);
        auto* check = new ui::CheckBox(panel, L"区分大小写");
        check->SetFont(ui::SkinFont());
        // The check box is placed on the panel's ground, with its text beginning at x 20.
        check->SetBounds(120, row + 8, 110, 22);
        auto* bar = new ui::SkinStatusBar(&f);
        bar->SetBounds(0, 0, 420, 28);
        bar->SetAlign(ui::Align::Bottom);
        auto* status = new ui::Label(bar);
        status->SetFont(ui::SkinFont());
        status->SetText(L"应用-启动项目");
        status->SetLeft(8);
        status->SetTop(6);
        auto* tabs = new ui::HeaderTabs(&f);
        tabs->SetBounds(0, 0, 420, 24);
        tabs->SetAlign(ui::Align::Top);
        tabs->Add(L"系统目录", 68);
        tabs->Add(L"软件", 48);
        tabs->SetActive(0);
        f.Show();
        // Several short pumps give the form time to paint all its children.
        for (int i = 0; i < 5; ++i) {
            Pump();
            Sleep(40);
        }
        // All rectangles are measured in the top window's client coordinates.
        const HWND top = f.Handle();
        // Another window lies over the form, as other programs' windows may
        // while the tests run side by side on one display.
        RECT fr;
        // The cover window is given exactly the form's screen rectangle.
        GetWindowRect(top, &fr);
        // A topmost black window hides the whole form, so pixels read from the screen would all be
        // black. The checks pass only if WindowPixels reads the window's own picture.
        HWND cover = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE | SS_BLACKRECT,
                                     fr.left, fr.top, fr.right - fr.left, fr.bottom - fr.top, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(cover);
        // Pumping lets the cover window appear and the form react to being covered.
        for (int i = 0; i < 3; ++i) {
            Pump();
            Sleep(40);
        }
        // Each text's rectangle is named so a failing check says which text it was.
        struct Text {
            const char* what;
            RECT where;
        } texts[] = {
            {"label", In(top, panel->Handle(), label->BoundsRect())},
            {"check box text", In(top, check->Handle(), RECT{20, 0, check->Width(), check->Height()})},
            {"status label", In(top, bar->Handle(), status->BoundsRect())},
        };
        // The tab rectangles are appended to the fixed texts.
        std::vector<Text> all(std::begin(texts), std::end(texts));
        // Tab 0 is active and tab 1 is not; both are checked.
        for (int i = 0; i < 2; ++i) {
            RECT t{};
            // The tab rectangle is asked of the header control itself.
            SendMessageW(tabs->Handle(), HDM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&t));
            all.push_back({i == 0 ? "active tab" : "tab", In(top, tabs->Handle(), t)});
        }
        // Each text is judged by its own two colours.
        for (const Text& t : all) {
            const Region seen = Seen(top, t.where);
            // A brightness gap of 100 or more, out of 255, counts as readable.
            EXPECT_GE(std::abs(Luma(seen.ink) - Luma(seen.ground)), 100) << t.what;
        }
        // The panel's ground is sampled right of the check box, on the rows next to it.
        const Region panelGround = Seen(top, In(top, panel->Handle(), RECT{300, row + 4, 410, row + 30}));
        // The check box text area must show the same ground as the panel.
        EXPECT_EQ(Seen(top, all[1].where).ground, panelGround.ground) << "the check box has a ground of its own";
        // The cover is destroyed before the next skin, so it does not stay over later forms.
        DestroyWindow(cover);
    }
}
