/*
 * Tests the tray against a command table in which every command is bound to a recorder, so a click
 * that runs a command leaves its id in `ran`. The double-click callback counts into `dblClicks`.
 * SetUp builds a fresh form and tray for each test, and TearDown destroys the tray before the
 * form. The tests cover the menu's layout and wiring, the hide/show toggle and its entry, the held
 * menu, and when the icon may appear.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "launcher/chrome/tray.h"
#include "skin/icon_index.h"
#include "ui/control.h"

namespace {

class TrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The UI layer is set up before any form is made.
        ui::InitUi();
        // Each command is bound before the tray is built, so every entry's click lands in a
        // recorder that pushes that command's own id.
        for (UINT id : table.Ids()) table.Bind(id, [this, id] { ran.push_back(id); });
        form = std::make_unique<ui::Form>(L"TForm_TrayTest");
        tray = std::make_unique<vr::chrome::Tray>(*form, nullptr, table, [this] { ++dblClicks; });
    }
    void TearDown() override {
        // The tray holds a reference to the form, so it is reset first.
        tray.reset();
        form.reset();
    }
    vr::chrome::CommandTable table;
    std::vector<UINT> ran;
    int dblClicks = 0;
    std::unique_ptr<ui::Form> form;
    std::unique_ptr<vr::chrome::Tray> tray;
};

// Each entry of the menu runs its own command of the table and shows its
// picture and caption; the two sub-menus run none.
TEST_F(TrayTest, EachEntryRunsItsCommandOfTheTable) {
    // All nine commands that have an entry; a command without one, such as kCmdSkins, must give
    // null.
    const UINT ids[] = {vr::kCmdHideOrShow, vr::kCmdWindowSet, vr::kCmdFB, vr::kCmdHome, vr::kCmdBreak,
                        vr::kCmdAbout,      vr::kCmdDemo,      vr::kCmdChm, vr::kCmdExit};
    for (UINT id : ids) {
        ui::MenuItem* entry = tray->EntryOf(id);
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_EQ(entry->ImageIndex(), table.Find(id)->image) << id;
        // Cleared on each pass, so after the click `ran` must hold exactly this entry's id.
        ran.clear();
        entry->Click();
        EXPECT_EQ(ran, std::vector<UINT>{id});
    }
    EXPECT_EQ(tray->EntryOf(vr::kCmdSkins), nullptr);
    // The captions in their order, the two sub-menus' entries under theirs.
    ui::MenuItem& root = tray->Menu().Items();
    std::vector<std::wstring> captions;
    for (int i = 0; i < root.Count(); ++i) captions.push_back(root.Item(i)->Caption());
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"隐藏", L"设置...", L"主页...", L"意见...", L"关于...", L"帮助...",
                                                   L"退出"}));
    EXPECT_EQ(tray->EntryOf(vr::kCmdWindowSet)->Caption(), L"基础设置");
    EXPECT_EQ(tray->EntryOf(vr::kCmdFB)->Caption(), L"悬浮窗设置");
    EXPECT_EQ(tray->EntryOf(vr::kCmdDemo)->Caption(), L"演示视频");
    EXPECT_EQ(tray->EntryOf(vr::kCmdChm)->Caption(), L"帮助文档");
    // Sub-menu entries sit under their parent: root item 1 is the settings sub-menu and item 5 the
    // help sub-menu, as the layout orders them.
    EXPECT_EQ(root.Item(1)->Item(0), tray->EntryOf(vr::kCmdWindowSet));
    EXPECT_EQ(root.Item(5)->Item(1), tray->EntryOf(vr::kCmdChm));
    ran.clear();
    // A sub-menu gets no click handler, so clicking it records nothing; its picture comes from the
    // layout, not the table.
    tray->Menu().Items().Item(1)->Click();  // "设置..."
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(tray->Menu().Items().Item(1)->ImageIndex(), skin::kIconSettings);
}

TEST_F(TrayTest, ToggleHidesAndShowsTheWindowAndTheEntrySaysWhatComesNext) {
    form->Show();
    // shown_ starts false, so the tray is told that the first showing happened.
    tray->SetWindowShown();
    ui::MenuItem* entry = tray->EntryOf(vr::kCmdHideOrShow);
    // The first toggle hides: the flag, the window's visibility and the entry's caption and
    // picture all flip.
    tray->ToggleWindow();
    EXPECT_FALSE(tray->WindowShown());
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    EXPECT_EQ(entry->Caption(), L"显示");
    EXPECT_EQ(entry->ImageIndex(), skin::kIconShow);
    // A minimized window comes back restored.
    tray->ToggleWindow();
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    // Minimized while shown; hiding and then showing must bring it back restored, not iconic.
    ShowWindow(form->Handle(), SW_MINIMIZE);
    tray->ToggleWindow();
    tray->ToggleWindow();
    EXPECT_FALSE(IsIconic(form->Handle()));
    EXPECT_EQ(entry->Caption(), L"隐藏");
    EXPECT_EQ(entry->ImageIndex(), skin::kIconHide);
}

TEST_F(TrayTest, AHeldMenuIsNotShownAndTheExitTakesTheIconAway) {
    tray->ShowIcon();
    EXPECT_TRUE(tray->Icon().Visible());
    EXPECT_EQ(tray->Icon().Menu, &tray->Menu());
    // Holding detaches the menu from the icon; releasing puts the same menu back.
    tray->HoldMenu(true);
    EXPECT_EQ(tray->Icon().Menu, nullptr);
    tray->HoldMenu(false);
    EXPECT_EQ(tray->Icon().Menu, &tray->Menu());
    // Calling the icon's handler directly runs the constructor's callback once.
    tray->Icon().OnDblClick(tray->Icon());
    EXPECT_EQ(dblClicks, 1);
    tray->Remove();
    EXPECT_FALSE(tray->Icon().Visible());
}

// The icon waits for ShowIcon, but a balloon asked before shows it (and
// is shown); once the exit took the icon away, neither brings it back.
TEST_F(TrayTest, TheIconShowsWhenAskedOrForABalloonAndNotAfterTheExit) {
    // The constructor never makes the icon visible.
    EXPECT_FALSE(tray->Icon().Visible());
    // The balloon goes through ShowIcon first, so it shows the icon too.
    tray->Balloon(L"警告", L"甲", ui::BalloonKind::Warning);
    EXPECT_TRUE(tray->Icon().Visible());
    EXPECT_EQ(tray->Icon().ShownBalloonText(), L"甲");
    tray->ShowIcon();
    EXPECT_TRUE(tray->Icon().Visible());
    tray->Remove();
    // After Remove, neither ShowIcon nor a balloon (which calls ShowIcon) makes the icon visible
    // again.
    tray->ShowIcon();
    EXPECT_FALSE(tray->Icon().Visible());
    tray->Balloon(L"信息", L"乙", ui::BalloonKind::Info);
    EXPECT_FALSE(tray->Icon().Visible());
    EXPECT_NE(tray->Icon().ShownBalloonText(), L"乙");
}

}  // namespace
