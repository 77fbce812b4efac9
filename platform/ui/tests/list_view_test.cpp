/*
 * Tests for `ui::ListView` on a client-aligned report view with two columns and multiple
 * selection. Most checks read the native control through `ListView_*` macros rather than through
 * the wrapper. This shows that rows, selection, checks and image lists set through the wrapper
 * really reach the control. Drags and dropped files are simulated by sending the window messages
 * the control would receive.
 */
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include "ui/image_list.h"
#include "ui/list_view.h"
#include "pump.h"
#include "ui_fixture.h"

namespace {

class ListViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form = std::make_unique<ui::Form>(L"TForm_UiTestList");
        form->SetClientSize(500, 400);
        lv = new ui::ListView(form.get());
        lv->SetAlign(ui::Align::Client);
        lv->SetViewStyle(ui::ViewStyle::Report);
        lv->AddColumn(L"名称", 120);
        lv->AddColumn(L"路径", 200);
        lv->SetMultiSelect(true);
    }
    // Reads the text the control itself returns, up to 255 characters, so it also checks what the
    // wrapper handed to the control.
    std::wstring ShownText(int row, int col) {
        wchar_t buf[256] = {};
        ListView_GetItemText(lv->Handle(), row, col, buf, 256);
        return buf;
    }
    std::unique_ptr<ui::Form> form;
    ui::ListView* lv = nullptr;
};

// Sub-item indexes count columns, with 0 for the caption, so (1, 1) is the first sub-item. Writing
// column 2 of a two-column view is kept, while reading a column never set returns an empty string.
TEST_F(ListViewTest, RowsAndSubItemsAreWhatTheControlShows) {
    lv->AddRow(L"记事本", {L"C:\\windows\\notepad.exe"});
    lv->AddRow(L"网页", {L"http://example.com/", L"browser.exe"});
    EXPECT_EQ(ListView_GetItemCount(lv->Handle()), 2);
    EXPECT_EQ(ShownText(0, 0), L"记事本");
    EXPECT_EQ(ShownText(1, 1), L"http://example.com/");
    lv->SetSubItem(0, 2, L"-x");
    EXPECT_EQ(lv->SubItem(0, 2), L"-x");
    EXPECT_EQ(lv->SubItem(0, 5), L"");
    EXPECT_EQ(lv->ColumnCaption(1), L"路径");
}

// Selection made directly on the control is reported in row order. Worked trace: inserting at 2
// moves selected rows 3 and 4 to 4 and 5. Deleting row 4 drops that selection and moves 5 to 4,
// which now holds "r4". `SetItemIndex` leaves that row as the only one selected.
TEST_F(ListViewTest, SelectedRowsComeInViewOrderAndFollowInsertsAndDeletes) {
    for (int i = 0; i < 6; ++i) lv->AddRow(L"r" + std::to_wstring(i));
    for (int i : {4, 1, 3}) ListView_SetItemState(lv->Handle(), i, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(lv->SelectedRows(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(lv->SelCount(), 3);
    lv->InsertRow(2, ui::ListRow{L"new", {}, -1, false, 0});
    EXPECT_EQ(lv->SelectedRows(), (std::vector<int>{1, 4, 5}));
    lv->DeleteRow(4);
    EXPECT_EQ(lv->SelectedRows(), (std::vector<int>{1, 4}));
    EXPECT_EQ(lv->Row(4).caption, L"r4");
    lv->SetItemIndex(0);
    EXPECT_EQ(lv->SelectedRows(), (std::vector<int>{0}));
    EXPECT_EQ(lv->ItemIndex(), 0);
}

// Setting an already checked row again fires no event. State image 2 is the control's checked
// image. Space on the focused row 2 toggles only that row.
TEST_F(ListViewTest, CheckBoxesToggleByCodeAndSpaceKey) {
    lv->SetCheckBoxes(true);
    for (int i = 0; i < 3; ++i) lv->AddRow(L"r" + std::to_wstring(i));
    std::vector<int> changed;
    lv->OnItemChecked = [&](ui::ListView&, int row) { changed.push_back(row); };
    lv->SetChecked(1, true);
    lv->SetChecked(1, true);  // no change, no event
    EXPECT_EQ(changed, (std::vector<int>{1}));
    EXPECT_EQ(ListView_GetItemState(lv->Handle(), 1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
    lv->SetItemIndex(2);
    lv->SetFocus();
    SendMessageW(lv->Handle(), WM_KEYDOWN, VK_SPACE, 0);
    SendMessageW(lv->Handle(), WM_KEYUP, VK_SPACE, 0);
    EXPECT_TRUE(lv->Checked(2));
    EXPECT_TRUE(lv->Checked(1));
    EXPECT_FALSE(lv->Checked(0));
}

TEST_F(ListViewTest, DroppedFilesReachTheEvent) {
    std::vector<std::wstring> got;
    POINT where{};
    lv->OnDropFiles = [&](ui::ListView&, const std::vector<std::wstring>& f, POINT p) {
        got = f;
        where = p;
    };
    // A wide file list as `WM_DROPFILES` expects it: each name ends with a NUL and the whole list
    // ends with one more. `pFiles` gives the list's offset behind the header, and `fWide` marks it
    // as UTF-16.
    std::wstring names = std::wstring(L"C:\\a b.exe") + L'\0' + L"D:\\目录" + L'\0' + L'\0';
    HGLOBAL mem = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    auto* df = static_cast<DROPFILES*>(GlobalLock(mem));
    df->pFiles = sizeof(DROPFILES);
    df->pt = {12, 34};
    df->fWide = TRUE;
    memcpy(reinterpret_cast<char*>(df) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(mem);
    SendMessageW(lv->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(mem), 0);
    EXPECT_EQ(got, (std::vector<std::wstring>{L"C:\\a b.exe", L"D:\\目录"}));
    EXPECT_EQ(where.x, 12);
    EXPECT_EQ(where.y, 34);
}

// A list whose pictures wait for their first use is taken when the view
// first paints, not when it is handed over (a view made at start and shown
// later costs nothing before); one already filled is taken at once.
TEST_F(ListViewTest, WaitingImageListIsTakenAtTheFirstPaint) {
    // The 16 px list has a fill deferred until first use, while the 32 px list is filled already.
    // Only the ready list reaches the control when it is assigned. The waiting one is filled once
    // and handed over after the shown form paints, which `PumpUntil` waits for.
    auto* waiting = new ui::ImageList(form.get(), 16);
    int fills = 0;
    waiting->FillOnFirstUse([&fills](ui::ImageList&) { ++fills; });
    auto* ready = new ui::ImageList(form.get(), 32);
    lv->SetSmallImages(waiting);
    lv->SetLargeImages(ready);
    EXPECT_EQ(fills, 0);
    EXPECT_EQ(ListView_GetImageList(lv->Handle(), LVSIL_SMALL), nullptr);
    EXPECT_EQ(ListView_GetImageList(lv->Handle(), LVSIL_NORMAL), ready->Handle());
    EXPECT_EQ(lv->SmallImages(), waiting);
    lv->AddRow(L"甲");
    form->Show();
    ASSERT_TRUE(vtest::PumpUntil([&] { return ListView_GetImageList(lv->Handle(), LVSIL_SMALL) != nullptr; }));
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(ListView_GetImageList(lv->Handle(), LVSIL_SMALL), waiting->Handle());
    EXPECT_EQ(ListView_GetImageList(lv->Handle(), LVSIL_NORMAL), ready->Handle());
    // Taken away again before a paint: the view holds none.
    lv->SetSmallImages(nullptr);
    EXPECT_EQ(ListView_GetImageList(lv->Handle(), LVSIL_SMALL), nullptr);
}

// Replacing 10000 rows at once must leave the control with exactly the new captions and no
// selection. Switching to icon view with the system images and arranging must keep every row.
TEST_F(ListViewTest, TenThousandRowsReplacedAtOnce) {
    std::vector<ui::ListRow> rows(10000);
    for (int i = 0; i < 10000; ++i) rows[i] = ui::ListRow{L"项目" + std::to_wstring(i), {L"C:\\" + std::to_wstring(i)}, -1, false, i};
    lv->SetRows(rows);
    ListView_SetItemState(lv->Handle(), 5, LVIS_SELECTED, LVIS_SELECTED);
    for (auto& r : rows) r.caption += L"b";
    lv->SetRows(std::move(rows));
    EXPECT_EQ(ListView_GetItemCount(lv->Handle()), 10000);
    EXPECT_EQ(ShownText(9999, 0), L"项目9999b");
    EXPECT_EQ(lv->SelCount(), 0);  // a new list starts unselected
    lv->SetViewStyle(ui::ViewStyle::Icon);
    lv->SetLargeImages(&ui::ImageList::System(32));
    lv->Arrange();
    EXPECT_EQ(ListView_GetItemCount(lv->Handle()), 10000);
}

// Many rows in an icon style are placed with drawing paused: they must
// still come placed in a grid, from the top, after a fill, a refill from a
// scrolled place, a resize and a change of style.
TEST_F(ListViewTest, ManyIconRowsArePlacedFromTheTopAfterFillsResizesAndStyleChanges) {
    // Builds 1000 rows named by the prefix and their index, so a refill is told apart by its
    // prefix.
    auto rows = [](const wchar_t* prefix) {
        std::vector<ui::ListRow> v(1000);
        for (int i = 0; i < 1000; ++i) v[i] = ui::ListRow{prefix + std::to_wstring(i), {}, -1, false, i};
        return v;
    };
    // Rows 0 and 1 side by side at the top, and the first row of the second
    // line below row 0, at the left: a grid from the top left. (Wine places
    // small icons in one column: there, only distinct places from the top.)
    auto expectGridFromTop = [&](const char* when) {
        SCOPED_TRACE(when);
        RECT r0 = lv->RowRect(0), r1 = lv->RowRect(1);
        RECT client{};
        GetClientRect(lv->Handle(), &client);
        EXPECT_EQ(lv->TopIndex(), 0);
        EXPECT_GE(r0.top, 0);
        EXPECT_LT(r0.top, 20);
        if (lv->GetViewStyle() == ui::ViewStyle::SmallIcon && r1.left == r0.left) {
            EXPECT_GT(r1.top, r0.top);
            return;
        }
        EXPECT_EQ(r1.top, r0.top);
        EXPECT_GT(r1.left, r0.left);
        // Counts the rows on the first line. The next row must begin a second line at the left
        // edge, and the last row of the first line must end inside the client area.
        int perLine = 0;
        while (perLine < lv->Count() && lv->RowRect(perLine).top == r0.top) ++perLine;
        ASSERT_LT(perLine, lv->Count());
        EXPECT_LE(lv->RowRect(perLine - 1).right, client.right);
        EXPECT_EQ(lv->RowRect(perLine).left, r0.left);
        EXPECT_GT(lv->RowRect(perLine).top, r0.top);
    };
    lv->SetViewStyle(ui::ViewStyle::Icon);
    lv->SetLargeImages(&ui::ImageList::System(32));
    form->Show();
    Pump();
    lv->SetRows(rows(L"甲"));
    expectGridFromTop("first fill");
    // Scrolls to the last row so that the refill below starts from a scrolled place and must
    // return to the top.
    lv->EnsureVisible(999);
    ASSERT_GT(lv->TopIndex(), 0);
    lv->SetRows(rows(L"乙"));
    expectGridFromTop("refill from the end");
    EXPECT_EQ(ShownText(0, 0), L"乙0");
    int wide = 0;
    while (lv->RowRect(wide).top == lv->RowRect(0).top) ++wide;
    form->SetClientSize(250, 400);
    Pump();
    expectGridFromTop("narrower");
    int narrow = 0;
    while (lv->RowRect(narrow).top == lv->RowRect(0).top) ++narrow;
    // A narrower client area fits fewer rows per line, which shows the rows were placed again
    // after the resize.
    EXPECT_LT(narrow, wide);
    lv->SetViewStyle(ui::ViewStyle::SmallIcon);
    lv->SetSmallImages(&ui::ImageList::System(16));
    expectGridFromTop("small icons");
    // Rows added inside an update are placed when it ends.
    lv->BeginUpdate();
    for (int i = 0; i < 300; ++i) lv->AddRow(L"丙" + std::to_wstring(i));
    lv->EndUpdate();
    EXPECT_EQ(ListView_GetItemCount(lv->Handle()), 1300);
    expectGridFromTop("after an update");
    RECT last = lv->RowRect(1299);
    EXPECT_GE(last.top, lv->RowRect(999).top);
    EXPECT_GT(last.top, lv->RowRect(0).top);
}

// Starts a drag by sending the form an `LVN_BEGINDRAG` notification with the view's id, then moves
// to row 3 and releases there. `OnDragDrop` gets source 1 and target 3. `SwapRows` must exchange
// the rows and carry the selection along with row 1's item.
TEST_F(ListViewTest, RowDragDropsOnTheTargetRow) {
    form->Show();
    for (int i = 0; i < 5; ++i) lv->AddRow(L"r" + std::to_wstring(i));
    lv->DragRows = true;
    int source = -1, target = -1;
    lv->OnDragDrop = [&](ui::ListView&, int s, int t) {
        source = s;
        target = t;
    };
    NMLISTVIEW nm{};
    nm.hdr = {lv->Handle(), static_cast<UINT_PTR>(GetDlgCtrlID(lv->Handle())), static_cast<UINT>(LVN_BEGINDRAG)};
    nm.iItem = 1;
    SendMessageW(form->Handle(), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
    EXPECT_TRUE(lv->Dragging());
    RECT r = lv->RowRect(3);
    LPARAM at = MAKELPARAM(r.left + 5, (r.top + r.bottom) / 2);
    SendMessageW(lv->Handle(), WM_MOUSEMOVE, MK_LBUTTON, at);
    SendMessageW(lv->Handle(), WM_LBUTTONUP, 0, at);
    EXPECT_FALSE(lv->Dragging());
    EXPECT_EQ(source, 1);
    EXPECT_EQ(target, 3);
    lv->SetSelected(source, true);
    lv->SwapRows(source, target);
    EXPECT_EQ(lv->Row(1).caption, L"r3");
    // The selection moves with its row.
    EXPECT_FALSE(lv->Selected(source));
    EXPECT_TRUE(lv->Selected(target));
}

}  // namespace
