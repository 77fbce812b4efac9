#include "ui/menu.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "runtime/dib.h"
#include "ui/image_list.h"
#include "ui_fixture.h"
#include "open_menu.h"
#include "pixels.h"

namespace {

using MenuTest = UiTest;

std::vector<std::wstring> Captions(HMENU m) {
    std::vector<std::wstring> v;
    for (int i = 0, n = GetMenuItemCount(m); i < n; ++i) {
        wchar_t buf[128] = {};
        GetMenuStringW(m, i, buf, 128, MF_BYPOSITION);
        v.push_back(buf);
    }
    return v;
}

TEST_F(MenuTest, PostedCommandRunsTheEntryUnlessDisabled) {
    ui::Form form(L"TForm_UiTestMenu");
    ui::PopupMenu menu(&form);
    int runs = 0;
    auto* hide = menu.Items().Add(L"隐藏");
    hide->OnClick = [&](ui::MenuItem&) { ++runs; };
    PostMessageW(form.Handle(), WM_COMMAND, hide->Command(), 0);
    PostMessageW(ui::MenuHost(), WM_COMMAND, hide->Command(), 0);
    Pump();
    EXPECT_EQ(runs, 2);
    hide->SetEnabled(false);
    SendMessageW(ui::MenuHost(), WM_COMMAND, hide->Command(), 0);
    EXPECT_EQ(runs, 2);
    UINT id = hide->Command();
    delete hide;
    EXPECT_EQ(ui::MenuItem::FromCommand(id), nullptr);
    SendMessageW(form.Handle(), WM_COMMAND, id, 0);  // harmless
}

TEST_F(MenuTest, AutoCheckRadioGroupKeepsOneChecked) {
    ui::PopupMenu menu;
    ui::MenuItem* items[3];
    const wchar_t* names[] = {L"大图标", L"列表", L"详细信息"};
    for (int i = 0; i < 3; ++i) {
        items[i] = menu.Items().Add(names[i]);
        items[i]->AutoCheck = items[i]->RadioItem = true;
        items[i]->GroupIndex = 1;
    }
    auto* other = menu.Items().Add(L"靠左对齐");
    other->AutoCheck = true;
    items[0]->SetChecked(true);
    other->Click();
    items[2]->Click();
    EXPECT_FALSE(items[0]->Checked());
    EXPECT_TRUE(items[2]->Checked());
    EXPECT_TRUE(other->Checked());
    other->Click();
    EXPECT_FALSE(other->Checked());
    HMENU h = menu.Handle();
    EXPECT_EQ(GetMenuState(h, items[2]->Command(), MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
}

TEST_F(MenuTest, EntriesAddedMovedHiddenAndRemovedAtRunTime) {
    ui::PopupMenu menu;
    auto* a = menu.Items().Add(L"A");
    auto* b = menu.Items().Add(L"B");
    auto* sub = menu.Items().Add(L"设置...");
    sub->Add(L"基础设置");
    menu.Items().Insert(0, L"-");
    UINT idB = b->Command();
    menu.Items().Move(2, 1);  // B before A
    EXPECT_EQ(Captions(menu.Handle()), (std::vector<std::wstring>{L"", L"B", L"A", L"设置..."}));
    EXPECT_EQ(b->Command(), idB);
    a->SetVisible(false);
    EXPECT_EQ(Captions(menu.Handle()).size(), 3u);
    HMENU h = menu.Handle();
    HMENU subMenu = GetSubMenu(h, 2);
    ASSERT_NE(subMenu, nullptr);
    EXPECT_EQ(Captions(subMenu), (std::vector<std::wstring>{L"基础设置"}));
    menu.Items().Remove(b);
    EXPECT_EQ(menu.Items().IndexOf(b), -1);
    EXPECT_EQ(menu.Items().Count(), 3);
    a->Hint = L"C:\\data";
    a->Tag = 7;
    EXPECT_EQ(a->Hint, L"C:\\data");
}

}  // namespace

namespace {

// A 16 x 16 icon: red inside a transparent frame `border` pixels wide.
HICON FramedRedIcon(int border = 4) {
    void* bits = nullptr;
    HBITMAP color = rt::TopDownArgbBitmap(16, 16, &bits);
    auto* px = static_cast<DWORD*>(bits);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) px[y * 16 + x] = (x >= border && x < 16 - border && y >= border && y < 16 - border) ? 0xFFFF0000u : 0u;
    BYTE zeros[32] = {};
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, zeros);
    ICONINFO ii{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&ii);
    DeleteObject(mask);
    DeleteObject(color);
    return icon;
}

// The pixels of the menu while it is open (read from its own window), then
// the menu closed.
std::vector<DWORD> OpenedMenuPicture(ui::PopupMenu& menu, int& width, int& height) {
    std::vector<DWORD> shot;
    std::thread watcher([&] {
        HWND m = nullptr;
        for (int i = 0; i < 100 && !m; ++i, Sleep(50)) m = testsupport::OwnOpenMenu();
        if (!m) return;
        if (!testsupport::WaitMenuPainted(m)) {
            PostMessageW(m, WM_KEYDOWN, VK_ESCAPE, 0);  // no picture: the test says so
            return;
        }
        RECT r;
        GetClientRect(m, &r);
        width = r.right;
        height = r.bottom;
        shot = vtest::WindowPixels(m, r);
        PostMessageW(m, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    menu.Popup(200, 200);
    watcher.join();
    return shot;
}

// A window shown and closed just before the menu opens leaves the window
// system's focus changes pending; taken in inside the menu's loop, the main
// window's late loss of focus closed the menu at once. The menu stays open
// until it is used.
TEST_F(MenuTest, AMenuOpenedRightAfterAnotherWindowClosedStaysOpenUntilUsed) {
    ui::Form main(L"TForm_UiTestMenuMain");
    main.SetBounds(100, 100, 300, 200);
    main.Show();
    SetForegroundWindow(main.Handle());
    Pump();
    ui::PopupMenu menu(&main);
    int runs = 0;
    menu.Items().Add(L"运行")->OnClick = [&](ui::MenuItem&) { ++runs; };
    for (int round = 0; round < 3; ++round) {
        {
            // Nothing pumped between: its focus changes wait in the queue.
            ui::Form other(L"TForm_UiTestMenuOther");
            other.SetBounds(150, 150, 200, 100);
            other.Show();
            SetForegroundWindow(other.Handle());
            other.Hide();
        }
        SetForegroundWindow(main.Handle());
        std::atomic<bool> opened{false};
        std::thread watcher([&] {
            HWND m = nullptr;
            for (int i = 0; i < 100 && !m; ++i, Sleep(50)) m = testsupport::OwnOpenMenu();
            if (!m) return;
            opened = true;
            PostMessageW(m, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageW(m, WM_KEYDOWN, VK_RETURN, 0);
        });
        menu.Popup(200, 200);
        watcher.join();
        EXPECT_TRUE(opened) << "round " << round << ": the menu was not seen open";
        EXPECT_EQ(runs, round + 1) << "round " << round << ": the menu closed before its entry was chosen";
        if (HWND m = testsupport::OwnOpenMenu()) PostMessageW(m, WM_KEYDOWN, VK_ESCAPE, 0);
    }
}

// An entry's icon keeps its transparency: the pixels of its transparent
// frame show the menu's own ground, not a black square.
TEST_F(MenuTest, AnEntrysIconShowsTheMenuGroundThroughItsTransparentPixels) {
    ui::ImageList images(nullptr, 16);
    HICON icon = FramedRedIcon();
    ASSERT_EQ(images.AddIcon(icon), 0);
    DestroyIcon(icon);
    ui::PopupMenu menu;
    menu.Images = &images;
    menu.Items().Add(L"删除")->SetImageIndex(0);
    menu.Items().Add(L"重命名");

    int width = 0, height = 0;
    const std::vector<DWORD> shot = OpenedMenuPicture(menu, width, height);
    ASSERT_FALSE(shot.empty()) << "the menu did not open";
    // The icon's red heart, then the 16 x 16 square around it.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((shot[y * width + x] & 0xFFFFFF) == 0xFF0000) {
                left = std::min(left, x), top = std::min(top, y);
                right = std::max(right, x), bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left) << "no icon drawn";
    EXPECT_EQ(right - left, 7);
    const int sx = left - 4, sy = top - 4;
    ASSERT_GE(sx, 0);
    ASSERT_GE(sy, 0);
    // The menu's ground: right of the entry's text, on the icon's row.
    const DWORD ground = shot[(sy + 8) * width + width - 6] & 0xFFFFFF;
    for (POINT p : {POINT{sx, sy}, POINT{sx + 15, sy}, POINT{sx, sy + 15}, POINT{sx + 15, sy + 15}, POINT{sx + 2, sy + 8}})
        EXPECT_EQ(shot[p.y * width + p.x] & 0xFFFFFF, ground) << "at " << p.x - sx << "," << p.y - sy << " of the icon";
}

// An entry's text starts clear of its icon, not touching it.
TEST_F(MenuTest, AnEntrysTextStandsClearOfItsIcon) {
    ui::ImageList images(nullptr, 16);
    HICON icon = FramedRedIcon(0);  // red to its edges
    ASSERT_EQ(images.AddIcon(icon), 0);
    DestroyIcon(icon);
    ui::PopupMenu menu;
    menu.Images = &images;
    menu.Items().Add(L"删除")->SetImageIndex(0);
    int width = 0, height = 0;
    const std::vector<DWORD> shot = OpenedMenuPicture(menu, width, height);
    ASSERT_FALSE(shot.empty()) << "the menu did not open";
    auto at = [&](int x, int y) { return shot[y * width + x] & 0xFFFFFF; };
    int top = height, bottom = -1, right = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (at(x, y) == 0xFF0000) top = std::min(top, y), bottom = std::max(bottom, y), right = std::max(right, x);
    ASSERT_GE(right, 0) << "no icon drawn";
    // The text's first column: the first pixel right of the icon, on its
    // rows, that differs from the menu's ground.
    int text = width;
    for (int y = top; y <= bottom; ++y) {
        const DWORD ground = at(width - 3, y);
        for (int x = right + 1; x < width - 3; ++x)
            if (at(x, y) != ground) {
                text = std::min(text, x);
                break;
            }
    }
    ASSERT_LT(text, width) << "no text beside the icon";
    EXPECT_GE(text - right - 1, 3) << "pixels between the icon and the text";
}

}  // namespace
