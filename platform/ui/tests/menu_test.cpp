#include "ui/menu.h"
#include "ui_fixture.h"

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
