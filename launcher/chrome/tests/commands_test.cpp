#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <set>
#include <vector>

#include "launcher/chrome/commands.h"
#include "launcher/editing/editing_menus.h"
#include "ui/control.h"

namespace {

using vr::chrome::CommandTable;

// Every command of the table, bound to record its id.
class CommandTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (UINT id : table.Ids()) table.Bind(id, [this, id] { ran.push_back(id); });
    }
    CommandTable table;
    std::vector<UINT> ran;
};

TEST_F(CommandTableTest, KnowsEveryRibbonSideTrayAndEditingId) {
    std::set<UINT> ids;
    for (UINT id : table.Ids()) ids.insert(id);
    std::vector<UINT> expected;
    for (UINT id = vr::kCmdNewItems; id <= vr::kCmdLast; ++id) expected.push_back(id);
    for (UINT id = vr::editing::kCmdDelete1; id <= vr::editing::kCmdEditingLast; ++id) expected.push_back(id);
    for (UINT id : {UINT{vr::kCmdRibbonRollUp}, UINT{vr::kCmdViewMenu}, UINT{vr::kCmdHideOrShow}, UINT{vr::kCmdExit}})
        expected.push_back(id);
    EXPECT_EQ(ids, std::set<UINT>(expected.begin(), expected.end()));
    // The ribbon's buttons and side buttons all have a picture and a hint.
    for (UINT id = vr::kCmdNewItems; id <= vr::kCmdLast; ++id) {
        EXPECT_GE(table.Find(id)->image, 0) << id;
        EXPECT_FALSE(table.Find(id)->hint.empty()) << id;
    }
}

// WM_COMMAND reaches the table only as a menu choice or a message from
// another program: a control's notification with the same low word, or an
// id the table does not know, is left to the window. The window asks first
// (its inputs may have to wait), without running anything.
TEST_F(CommandTableTest, DispatchTakesOnlyPlainCommandsItKnows) {
    const struct {
        WPARAM wp;
        LPARAM lp;
        bool handled;
        bool runs;
    } cases[] = {
        {vr::kCmdAbout, 0, true, true},
        {vr::editing::kCmdCut1, 0, true, true},
        {vr::kCmdExit, 0, true, true},
        {MAKEWPARAM(vr::kCmdAbout, BN_CLICKED + 1), 0, false, false},  // a notification
        {vr::kCmdAbout, 0x1234, false, false},                          // from a control's window
        {vr::kCmdNewItems - 1, 0, false, false},                        // not the table's
        {vr::kCmdLast + 1, 0, false, false},
        {0xF1FF, 0, false, false},
    };
    for (const auto& c : cases) {
        ran.clear();
        SCOPED_TRACE(c.wp);
        EXPECT_EQ(table.Takes(c.wp, c.lp), c.handled);
        EXPECT_TRUE(ran.empty()) << "asking ran the command";
        EXPECT_EQ(table.Dispatch(c.wp, c.lp), c.handled);
        EXPECT_EQ(ran.size(), c.runs ? 1u : 0u);
        if (c.runs) EXPECT_EQ(ran[0], LOWORD(c.wp));
    }
}

TEST_F(CommandTableTest, ADisabledOrUnboundCommandIsTakenButDoesNothing) {
    bool on = false;
    table.Bind(vr::kCmdView, [this] { ran.push_back(vr::kCmdView); }, [&] { return on; });
    EXPECT_TRUE(table.Run(vr::kCmdView));
    EXPECT_FALSE(table.Enabled(vr::kCmdView));
    EXPECT_TRUE(ran.empty());
    on = true;
    EXPECT_TRUE(table.Run(vr::kCmdView));
    EXPECT_EQ(ran, std::vector<UINT>{vr::kCmdView});

    CommandTable fresh;  // nothing bound yet: an early message is dropped
    EXPECT_TRUE(fresh.Dispatch(vr::kCmdAbout, 0));
    EXPECT_FALSE(fresh.Enabled(vr::kCmdAbout));
    EXPECT_THROW(fresh.Bind(0x1234, [] {}), std::logic_error);
}

// A command may rebind itself while it runs (a feature made on first use).
TEST_F(CommandTableTest, ACommandMayRebindItselfWhileRunning) {
    int second = 0;
    table.Bind(vr::kCmdHome, [&] { table.Bind(vr::kCmdHome, [&] { ++second; }); });
    table.Run(vr::kCmdHome);
    table.Run(vr::kCmdHome);
    EXPECT_EQ(second, 1);
}

// The ribbon made from the table: its buttons in the layout's order carry
// the ids, pictures and hints of the table, and a click (or a side button's
// click) runs the command of the table.
TEST_F(CommandTableTest, TheRibbonIsMadeFromTheTable) {
    ui::InitUi();
    auto form = std::make_unique<ui::Form>(L"TForm_CommandsTest");
    auto* ribbon = new ui::Ribbon(form.get());
    vr::chrome::BuildRibbon(*ribbon, table, vr::chrome::LauncherRibbonLayout(), vr::chrome::LauncherSideButtons());
    std::vector<UINT> order;
    for (ui::SpeedButton* b : ribbon->AllButtons()) {
        order.push_back(b->Command());
        const vr::chrome::Command* c = table.Find(b->Command());
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(b->ImageIndex(), c->image);
        EXPECT_EQ(b->Hint(), c->hint);
    }
    std::vector<UINT> ribbonIds;
    for (UINT id = vr::kCmdNewItems; id <= vr::kCmdLast; ++id) ribbonIds.push_back(id);
    EXPECT_EQ(order, ribbonIds);

    ribbon->ButtonByCommand(vr::kCmdSkins)->Click();
    ribbon->ClickSideButton(1);
    EXPECT_EQ(ran, (std::vector<UINT>{vr::kCmdSkins, vr::kCmdViewMenu}));
    ASSERT_EQ(ribbon->SideButtonCount(), 2);
    EXPECT_EQ(ribbon->SideButton(0).image, table.Find(vr::kCmdRibbonRollUp)->image);
    EXPECT_EQ(ribbon->SideButton(1).hint, L"窗口查看.");
}

}  // namespace
