// The view options on real controls: the saved view applied to a form with
// a ribbon, bars and an item view; menu clicks (as a user's choice runs
// them) change the parts and write the file; the ribbon rolls by its amount;
// the tab menu is enabled only with tabs.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "launcher/viewoptions/view_menu.h"
#include "runtime/application.h"
#include "runtime/ini_store.h"
#include "runtime/text.h"
#include "temp_folder.h"
#include "ui/image_list.h"
#include "ui/panels.h"

namespace {

// The fixture builds a shown skinned form with every part the view options touch; each test calls
// Create with the Config.ini text it starts from.
class ViewMenuTest : public testing::Test {
protected:
    void SetUp() override {
        ui::InitUi();
        form = std::make_unique<ui::SkinnedForm>(L"TForm_ViewMenuTest");
        form->SetContentSize(570, 494);
        // Quick button 0 follows TrayButton and button 1 follows RollupButton in the tests below.
        form->AddQuickButton({0, L"tray", true, nullptr});
        form->AddQuickButton({1, L"roll", true, nullptr});
        ribbon = new ui::Ribbon(form.get());
        ribbon->AddPage(L"开始")->AddGroup(L"创建-添加")->AddButton(0, L"x");
        // The side button starts at image 19, which the tests read as the open ribbon; 18 stands
        // for rolled up.
        ribbon->AddSideButton({19, L"收起 | 展开", nullptr});
        // Group height plus 5 is the exact amount the tests expect the ribbon to shrink by when
        // rolled up.
        rollUpAmount = ribbon->Page(0)->Group(0)->Height() + 5;
        header = new ui::HeaderTabs(form.get());
        header->SetAlign(ui::Align::Top);
        status = new ui::Panel(form.get());
        status->SetAlign(ui::Align::Bottom);
        search = new ui::Panel(form.get());
        search->SetAlign(ui::Align::Top);
        list = new ui::ListView(form.get());
        list->SetAlign(ui::Align::Client);
        menu = new ui::PopupMenu(form.get());
        tabMenu = new ui::PopupMenu(form.get());
        tabMenu->Items().Add(L"删除");
        tabMenu->Items().Add(L"清除");
    }
    int rollUpAmount = 0;
    // The feature goes before the form whose controls it refers to; the read-only attribute is
    // cleared so a test that stops early does not leave the file locked.
    void TearDown() override {
        feature.reset();
        form.reset();
        config.reset();
        SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::wstring File() const { return tmp.path + L"Config.ini"; }
    rt::IniStore OnDisk() const { return rt::IniStore(File()); }
    std::string Bytes() const {
        std::string b;
        rt::ReadFileBytes(File(), b);
        return b;
    }
    // Warnings from the store are collected in said instead of being shown, so the tests can count
    // them.
    void Create(const wchar_t* text) {
        ASSERT_TRUE(rt::WriteFileAtomic(File(), rt::ToAnsi(text)));
        config = std::make_unique<vr::ConfigStore>(File());
        config->SetWarnings([this](const std::wstring& t) { said.push_back(t); });
        feature = std::make_unique<vr::ViewOptionsFeature>(
            *config, vr::ViewParts{form.get(), status, search, header, list, ribbon, menu, tabMenu});
        feature->SetRibbonRollUpAmount(rollUpAmount);
        form->Show();
    }
    // Tags 1 to 10 are the entry numbers EntryOf accepts; the result lists the checked ones in
    // ascending order.
    std::vector<int> CheckedEntries() {
        std::vector<int> out;
        for (int tag = 1; tag <= 10; ++tag)
            if (feature->EntryOf(tag)->Checked()) out.push_back(tag);
        return out;
    }

    std::unique_ptr<ui::SkinnedForm> form;
    ui::Ribbon* ribbon = nullptr;
    ui::HeaderTabs* header = nullptr;
    ui::Panel *status = nullptr, *search = nullptr;
    ui::ListView* list = nullptr;
    ui::PopupMenu *menu = nullptr, *tabMenu = nullptr;
    vtest::TempFolder tmp{L"vt-view-"};
    std::unique_ptr<vr::ConfigStore> config;
    std::vector<std::wstring> said;
    std::unique_ptr<vr::ViewOptionsFeature> feature;
};

TEST_F(ViewMenuTest, MenuHasTheEntriesInTheirSubMenus) {
    Create(L"");
    ui::MenuItem& root = menu->Items();
    ASSERT_EQ(root.Count(), 6);
    const wchar_t* top[] = {L"状态栏", L"搜索", L"快速栏", L"视图列表样式", L"视图列表排列", L"窗口按钮"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(root.Item(i)->Caption(), top[i]);
    EXPECT_EQ(root.Item(3)->Count(), 3);
    EXPECT_EQ(root.Item(3)->Item(2)->Caption(), L" 详细信息");
    EXPECT_EQ(root.Item(4)->Item(1)->Caption(), L"从上倒下");
    EXPECT_EQ(root.Item(5)->Item(0)->Caption(), L"卷起|还原");
    EXPECT_EQ(root.Item(5)->Item(1)->Name, L"ViewTaryButton1");
    // Each number reaches its own entry.
    const wchar_t* byNumber[] = {L"ViewStatusBar1", L"ViewSearch1",     L"ViewHeaderControl1", L"ViewROLLUPBUTTON1",
                                 L"ViewTaryButton1", L"ViewLIcon1",      L"ViewSIcon1",         L"ViewReport1",
                                 L"ViewLeft1",       L"ViewTop1"};
    for (int tag = 1; tag <= 10; ++tag) {
        ASSERT_NE(feature->EntryOf(tag), nullptr) << tag;
        EXPECT_EQ(feature->EntryOf(tag)->Name, byNumber[tag - 1]) << tag;
    }
}

TEST_F(ViewMenuTest, StoredViewIsAppliedAtTheFirstShowing) {
    Create(L"[View]\r\nStatusBar=0\r\nSearch=0\r\nTrayButton=0\r\nReport=1\r\nLargeIcon=0\r\nLeft=1\r\nTop=0\r\n"
           L"RibbonRollup=18\r\n");
    int fullHeight = ribbon->Height();
    feature->ApplyStored();
    EXPECT_FALSE(status->Visible());
    EXPECT_FALSE(search->Visible());
    EXPECT_TRUE(header->Visible());
    EXPECT_FALSE(form->QuickButtonAt(0).visible);
    EXPECT_TRUE(form->QuickButtonAt(1).visible);
    EXPECT_EQ(list->GetViewStyle(), ui::ViewStyle::Report);
    EXPECT_EQ(GetWindowLongW(list->Handle(), GWL_STYLE) & LVS_ALIGNMASK, LVS_ALIGNLEFT);
    // The report view takes the 16-pixel system image list for its small images.
    EXPECT_EQ(list->SmallImages(), &ui::ImageList::System(16));
    EXPECT_EQ(ribbon->SideButton(0).image, 18);
    EXPECT_EQ(ribbon->Height(), fullHeight - rollUpAmount);
    // 3, 4, 8 and 9 are the header, rollup button, report and left entries; every other entry is
    // off or missing from the file.
    EXPECT_EQ(CheckedEntries(), (std::vector<int>{3, 4, 8, 9}));
    // Applying the stored view leaves the file byte for byte as written, with no keys added for
    // the missing entries.
    EXPECT_EQ(Bytes(), rt::ToAnsi(L"[View]\r\nStatusBar=0\r\nSearch=0\r\nTrayButton=0\r\nReport=1\r\nLargeIcon=0\r\n"
                                   L"Left=1\r\nTop=0\r\nRibbonRollup=18\r\n"));  // nothing written
    // The details view's columns, without headers.
    ASSERT_EQ(list->ColumnCount(), 3);
    EXPECT_NE(GetWindowLongW(list->Handle(), GWL_STYLE) & LVS_NOCOLUMNHEADER, 0);
}

TEST_F(ViewMenuTest, MenuClicksChangeThePartsAndWriteTheFile) {
    Create(L"");
    feature->ApplyStored();
    // With an empty file the defaults are the icon style aligned to the top.
    EXPECT_EQ(list->GetViewStyle(), ui::ViewStyle::Icon);
    EXPECT_EQ(GetWindowLongW(list->Handle(), GWL_STYLE) & LVS_ALIGNMASK, LVS_ALIGNTOP);

    feature->EntryOf(vr::view::kHeaderControl)->Click();
    EXPECT_FALSE(header->Visible());
    EXPECT_FALSE(OnDisk().ReadBool(L"View", L"HeaderControl", true));
    // Tabs still come and go while the bar is hidden.
    header->Add(L"常用");
    EXPECT_EQ(header->Count(), 1);

    feature->EntryOf(vr::view::kSmallIcon)->Click();
    EXPECT_EQ(list->GetViewStyle(), ui::ViewStyle::List);
    EXPECT_FALSE(feature->EntryOf(vr::view::kLargeIcon)->Checked());
    EXPECT_TRUE(OnDisk().ReadBool(L"View", L"SmallIcon", false));

    // Style entries behave like radio items: clicking the checked one keeps it checked and the
    // style unchanged.
    feature->EntryOf(vr::view::kSmallIcon)->Click();  // the checked style again
    EXPECT_TRUE(feature->EntryOf(vr::view::kSmallIcon)->Checked());
    EXPECT_EQ(list->GetViewStyle(), ui::ViewStyle::List);

    feature->EntryOf(vr::view::kLeft)->Click();
    EXPECT_EQ(GetWindowLongW(list->Handle(), GWL_STYLE) & LVS_ALIGNMASK, LVS_ALIGNLEFT);
    EXPECT_FALSE(feature->EntryOf(vr::view::kTop)->Checked());

    feature->EntryOf(vr::view::kRollupButton)->Click();
    EXPECT_FALSE(form->QuickButtonAt(1).visible);
    rt::IniStore back = OnDisk();
    EXPECT_FALSE(back.ReadBool(L"View", L"RollupButton", true));
    EXPECT_TRUE(back.ReadBool(L"View", L"Left", false));
    EXPECT_TRUE(said.empty());
}

// A click the file refuses changes nothing on the window: the part stays,
// the entry keeps its check, and it is said once.
TEST_F(ViewMenuTest, AClickTheFileRefusesChangesNothing) {
    Create(L"[View]\r\nStatusBar=1\r\n");
    feature->ApplyStored();
    // A read-only file makes every write fail, so each click below must leave the window as it
    // was.
    ASSERT_TRUE(SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_READONLY));
    feature->EntryOf(vr::view::kStatusBar)->Click();
    EXPECT_TRUE(status->Visible());
    EXPECT_TRUE(feature->EntryOf(vr::view::kStatusBar)->Checked());
    EXPECT_TRUE(config->Ini().ReadBool(L"View", L"StatusBar", false));
    int height = ribbon->Height();
    feature->RibbonButtons0Click();
    EXPECT_EQ(ribbon->Height(), height);
    // The ribbon click was refused too, so the image stays at the open value 19.
    EXPECT_EQ(feature->Options().RibbonImage(), 19);
    // Two refused writes, the status bar and the ribbon, give exactly two identical warnings.
    EXPECT_EQ(said, (std::vector<std::wstring>(2, vr::ConfigStore::WriteFailedText(File()))));
    SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_NORMAL);
    feature->EntryOf(vr::view::kStatusBar)->Click();
    EXPECT_FALSE(status->Visible());
    EXPECT_FALSE(OnDisk().ReadBool(L"View", L"StatusBar", true));
}

TEST_F(ViewMenuTest, RibbonRollsByItsAmountAndNeverGrowsPastItsHeight) {
    // 5 is neither 18 nor 19: applying it leaves the ribbon open, yet the first click treats it as
    // rolled up.
    Create(L"[View]\r\nRibbonRollup=5\r\n");
    int full = ribbon->Height();
    int amount = rollUpAmount;
    ASSERT_GT(amount, 5);
    feature->ApplyStored();
    EXPECT_EQ(ribbon->SideButton(0).image, 5);
    EXPECT_EQ(ribbon->Height(), full);  // an odd value leaves it open
    // The sequence 5 → 19 → 18 → 19 shows each click writing its new image, and the height never
    // exceeds the full height.
    feature->RibbonButtons0Click();     // taken for rolled up: rolls down
    EXPECT_EQ(ribbon->SideButton(0).image, 19);
    EXPECT_EQ(ribbon->Height(), full);
    EXPECT_EQ(OnDisk().ReadInteger(L"View", L"RibbonRollup", 0), 19);
    feature->RibbonButtons0Click();
    EXPECT_EQ(ribbon->SideButton(0).image, 18);
    EXPECT_EQ(ribbon->Height(), full - amount);
    EXPECT_EQ(OnDisk().ReadInteger(L"View", L"RibbonRollup", 0), 18);
    feature->RibbonButtons0Click();
    EXPECT_EQ(ribbon->Height(), full);
    EXPECT_EQ(OnDisk().ReadInteger(L"View", L"RibbonRollup", 0), 19);
}

TEST_F(ViewMenuTest, TabMenuIsEnabledOnlyWithTabs) {
    Create(L"");
    // The feature installs the tab menu's OnPopup handler when it is created.
    ASSERT_TRUE(tabMenu->OnPopup);
    tabMenu->OnPopup(*tabMenu);
    // With no tabs in the header, both the delete and clear entries are disabled.
    EXPECT_FALSE(tabMenu->Items().Item(0)->Enabled());
    EXPECT_FALSE(tabMenu->Items().Item(1)->Enabled());
    header->Add(L"常用");
    tabMenu->OnPopup(*tabMenu);
    EXPECT_TRUE(tabMenu->Items().Item(0)->Enabled());
    EXPECT_TRUE(tabMenu->Items().Item(1)->Enabled());
}

}  // namespace
