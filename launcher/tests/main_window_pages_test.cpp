// The main window's category pages, tabs, list switch, whole-category view
// and launching, driven by their handlers with the shell and modal seams
// armed.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include <string>
#include <vector>

#include "damaged_files.h"
#include "launcher/app/main_window.h"
#include "launcher/settings/config_ini.h"
#include "pump.h"
#include "launcher/tests/main_window_fixture.h"
#include "launcher/settingsdialog/settings_unit.h"
#include "launcher/settings/vr_units_settings.h"
#include "runtime/application.h"
#include "runtime/ini_store.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"
#include "runtime/shell_seam.h"

namespace {

using vrtest::WriteFile;

class FakeLog : public vr::RunLog {
public:
    std::vector<std::wstring> rows;
    bool LogEnabled() const override { return true; }
    void WriteRunLog(std::wstring_view c, std::wstring_view t) override {
        rows.push_back(std::wstring(c) + L"|" + std::wstring(t));
    }
    int Count(const std::wstring& category) const {
        int n = 0;
        for (const auto& r : rows)
            if (r.rfind(category + L"|", 0) == 0) ++n;
        return n;
    }
};

std::vector<THXLPFS> g_barRecords;
void __stdcall FakeSetImageShow(THXLPFS r) {
    g_barRecords.push_back(r);
    for (HICON i : {r.I1, r.I2, r.I3})
        if (i) DestroyIcon(i);
}

class MainWindowPagesTest : public vrtest::MainWindowFixture {
protected:
    MainWindowPagesTest() : MainWindowFixture(L"vr-pages-win") {}
    void SetUp() override {
        MainWindowFixture::SetUp();
        vr::g_Companions.setImageShow = &FakeSetImageShow;
        g_barRecords.clear();
        app_ = folder_ + L"app.exe";
        WriteFile(app_, L"x");
    }
    void Open(const std::wstring& lists, const std::wstring& config) {
        OpenWith(lists, config, [this] {
            window_->SetRunLog(&log_);
            window_->View().Switch().PlaySound = [](const std::wstring&) {};
        });
    }
    void WaitForGoneCheck() {
        vtest::PumpUntil([this] { return !window_->View().GoneCheck().Pending(); }, 5000);
        ASSERT_FALSE(window_->View().GoneCheck().Pending());
    }
    int TabWidth(int i) {
        RECT r{};
        SendMessageW(Find<ui::HeaderTabs>(L"HeaderControl")->Handle(), HDM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
        return r.right - r.left;
    }

    std::wstring app_;
    FakeLog log_;
};

std::wstring TwoLists(const std::wstring& app) {
    return L"[Application]\r\n甲=甲\r\nN-甲=第一\r\n乙=乙\r\n[甲]\r\na1=" + app + L"\r\na2=" + app + L"\r\n[乙]\r\nb1=" + app +
           L"\r\nb2=" + app + L"\r\nb3=" + app + L"\r\n";
}

TEST_F(MainWindowPagesTest, QuickTabSwitchesLeaveOnlyTheLastListsRowsEachOnce) {
    Open(TwoLists(app_), L"[ShowList]\r\n甲=甲\r\n乙=乙\r\n");
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"a1", L"a2"}));
    for (int round = 0; round < 3; ++round) {
        Find<ui::HeaderTabs>(L"HeaderControl")->ClickSection(1);
        Find<ui::HeaderTabs>(L"HeaderControl")->ClickSection(0);
        Find<ui::HeaderTabs>(L"HeaderControl")->ClickSection(1);
    }
    WaitForSwitch();
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"b1", L"b2", L"b3"}));
    EXPECT_EQ(Find<ui::Label>(L"Lab_Listname")->Text(), L"乙");
    EXPECT_EQ(Find<ui::Label>(L"LAB_Itemsname")->Text(), L"应用-启动项目");
    // Icons come when rows are painted: a painted row has its image.
    UpdateWindow(window_->View().List().Handle());
    EXPECT_GE(window_->View().List().Row(0).image, -1);
}

TEST_F(MainWindowPagesTest, PageEntriesOpenListsWithOneTabEach) {
    std::wstring ten = L"0123456789";
    Open(TwoLists(app_) + L"[Directory]\r\n" + ten + L"=" + ten + L"\r\nI-" + ten + L"=" + folder_ + L"none.ico\r\n",
         L"");
    ASSERT_EQ(Find<ui::PageListBox>(L"AppPageListBox")->Count(), 2);
    EXPECT_EQ(Find<ui::PageListBox>(L"AppPageListBox")->Entry(0).title, L"甲");
    EXPECT_EQ(Find<ui::PageListBox>(L"AppPageListBox")->Entry(0).caption, L"第一");
    ASSERT_EQ(Find<ui::PageListBox>(L"DirPageListBox")->Count(), 1);
    EXPECT_EQ(Find<ui::PageListBox>(L"DirPageListBox")->Entry(0).imageIndex, -1);
    // Pages built at start write no log rows.
    EXPECT_EQ(log_.Count(L";分类内创建了列表"), 0);

    Find<ui::PageListBox>(L"DirPageListBox")->ClickItem(0);
    Find<ui::PageListBox>(L"DirPageListBox")->ClickItem(0);
    WaitForSwitch();
    ASSERT_EQ(Find<ui::HeaderTabs>(L"HeaderControl")->Count(), 1);
    EXPECT_EQ(TabWidth(0), ui::Scale(128));
    EXPECT_EQ(window_->View().CurrentList(), ten);
    EXPECT_EQ(window_->View().CurrentKind(), 3);
    EXPECT_EQ(Find<ui::Label>(L"LAB_Itemsname")->Text(), L"目录-启动项目");

    Find<ui::PageListBox>(L"AppPageListBox")->ClickItem(1);
    WaitForSwitch();
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"b1", L"b2", L"b3"}));
    ASSERT_EQ(Find<ui::HeaderTabs>(L"HeaderControl")->Count(), 2);

    // The tab menu: delete the current list's tab, then clear all.
    window_->Tabs().Delete3Click();
    ASSERT_EQ(Find<ui::HeaderTabs>(L"HeaderControl")->Count(), 1);
    EXPECT_EQ(Find<ui::HeaderTabs>(L"HeaderControl")->Section(0), ten);
    window_->Tabs().Clear3Click();
    EXPECT_EQ(Find<ui::HeaderTabs>(L"HeaderControl")->Count(), 0);
    EXPECT_EQ(window_->View().List().Count(), 3);

    // A rebuild by code 5 logs one row per list.
    SendMessageW(window_->Handle(), 0x8064, 0, 5);
    EXPECT_EQ(log_.Count(L";分类内创建了列表"), 3);
    EXPECT_NE(std::find(log_.rows.begin(), log_.rows.end(), L";分类内创建了列表|应用-启动项目 创建了列表: 甲"),
              log_.rows.end());
}

// Restoring into a list deleted meanwhile re-creates that one list: one
// page entry and one log row for it, the other pages and icons untouched.
TEST_F(MainWindowPagesTest, ARestoreIntoADeletedListAddsThatListOnly) {
    Open(TwoLists(app_) + L"[Web]\r\n网=网\r\n", L"");
    const int icons = Find<ui::ImageList>(L"Icon_32")->Count();
    vr::RecycleBinStore& bin = window_->Tools().Bin();
    vr::RecycleEntry entry = bin.Add(L"应用-启动项目|丙", vr::TCutData{L"c1", app_, L"", L""});
    std::wstring last;
    EXPECT_EQ(bin.Restore(entry, last), vr::RecycleBinStore::RestoreResult::Restored);
    EXPECT_EQ(log_.Count(L";分类内创建了列表"), 1);
    EXPECT_NE(std::find(log_.rows.begin(), log_.rows.end(), L";分类内创建了列表|应用-启动项目 创建了列表: 丙"),
              log_.rows.end());
    ASSERT_EQ(Find<ui::PageListBox>(L"AppPageListBox")->Count(), 3);
    EXPECT_EQ(Find<ui::PageListBox>(L"AppPageListBox")->Entry(2).title, L"丙");
    EXPECT_EQ(Find<ui::PageListBox>(L"WebPageListBox")->Count(), 1);
    EXPECT_EQ(Find<ui::ImageList>(L"Icon_32")->Count(), icons);
}

TEST_F(MainWindowPagesTest, GoneItemIsRemovedWhenItsListLoads) {
    Open(L"[Application]\r\n甲=甲\r\n[甲]\r\nok=" + app_ + L"\r\ngone=" + folder_ + L"gone.exe\r\n",
         L"[ShowList]\r\n甲=甲\r\n");
    // The rows show first; the gone one leaves once the worker has looked.
    WaitForGoneCheck();
    EXPECT_EQ(Captions(), std::vector<std::wstring>{L"ok"});
    EXPECT_EQ(log_.Count(L";以下文件不存在已删除"), 1);
    EXPECT_FALSE(rt::IniStore(folder_ + L"Lists.ini").ValueExists(L"甲", L"gone"));
}

TEST_F(MainWindowPagesTest, ALoadedListsRowsShowBeforeItsGoneItemsAreLookedForAndLeave) {
    Open(L"[Application]\r\n甲=甲\r\n乙=乙\r\n[甲]\r\nok=" + app_ + L"\r\n[乙]\r\nb1=" + app_ + L"\r\ngone=" + folder_ +
             L"gone.exe\r\nb2=" + app_ + L"\r\n",
         L"[ShowList]\r\n甲=甲\r\n");
    WaitForGoneCheck();
    // The switch's step on the UI thread.
    EXPECT_EQ(window_->View().ShowList(L"乙"), 3);
    EXPECT_EQ(Find<ui::Label>(L"Lab_Listname")->Text(), L"乙");
    // Every row is there, the gone one too, while the check waits for the
    // rows to be painted.
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"b1", L"gone", L"b2"}));
    EXPECT_TRUE(window_->View().GoneCheck().Held());
    EXPECT_EQ(log_.Count(L";以下文件不存在已删除"), 0);
    WaitForGoneCheck();
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"b1", L"b2"}));
    EXPECT_EQ(log_.rows.back(), L";以下文件不存在已删除|" + folder_ + L"gone.exe");
    EXPECT_FALSE(rt::IniStore(folder_ + L"Lists.ini").ValueExists(L"乙", L"gone"));
}

TEST_F(MainWindowPagesTest, WholeCategoryViewLogsOneRowPerList) {
    std::wstring lists = L"[Web]\r\n";
    for (const wchar_t* l : {L"一", L"二", L"三", L"四"}) lists += std::wstring(l) + L"=" + l + L"\r\n";
    lists += L"[一]\r\nx=http://a/\r\n[三]\r\ny=http://b/\r\nz=Tools\\gone.exe\r\n";
    Open(lists, L"[ShowList]\r\n一=一\r\n");
    Find<ui::PopupMenu>(L"PM_VIEWITEMS")->Items().Item(1)->Click();
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"x", L"y", L"z"}));
    EXPECT_EQ(log_.Count(L";查看了分类内所有列表"), 4);
    EXPECT_EQ(log_.rows.back(), L";查看了分类内所有列表|→Web分类内的所有的启动项目.");
    EXPECT_EQ(window_->View().CurrentList(), L"一");
    EXPECT_EQ(Find<ui::Label>(L"LAB_Itemsname")->Text(), L"");
    EXPECT_EQ(Find<ui::Label>(L"Lab_Listname")->Text(), L"");
    // Nothing is deleted by the category view.
    EXPECT_TRUE(rt::IniStore(folder_ + L"Lists.ini").ValueExists(L"三", L"z"));
}

// The whole-category view lets messages through between its lists. A tab
// clicked then, whose switch shows its list at once, takes the view: the
// category's rows stop coming, and a drag afterwards saves no other list's
// rows into the list shown.
TEST_F(MainWindowPagesTest, ATabClickedWhileTheWholeCategoryFillsTakesTheView) {
    Open(TwoLists(app_), L"[ShowList]\r\n甲=甲\r\n乙=乙\r\n");
    bool clicked = false;
    rt::Application::Instance().Queue([&] {
        clicked = true;
        Find<ui::HeaderTabs>(L"HeaderControl")->ClickSection(1);
        WaitForSwitch();
    });
    Find<ui::PopupMenu>(L"PM_VIEWITEMS")->Items().Item(0)->Click();  // the application category
    ASSERT_TRUE(clicked) << "the click came after the fill";
    Pump();
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"b1", L"b2", L"b3"}));
    EXPECT_EQ(Find<ui::Label>(L"Lab_Listname")->Text(), L"乙");
    EXPECT_EQ(window_->View().CurrentList(), L"乙");

    window_->View().List().SetItemIndex(0);
    window_->View().DragOver();
    window_->View().DragDrop(2);
    Find<ui::HeaderTabs>(L"HeaderControl")->ClickSection(0);
    WaitForSwitch();
    rt::IniStore disk(folder_ + L"Lists.ini");
    EXPECT_EQ(disk.ReadSection(L"乙"), (std::vector<std::wstring>{L"b3", L"b2", L"b1"}));
    EXPECT_EQ(disk.ReadSection(L"甲"), (std::vector<std::wstring>{L"a1", L"a2"}));
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"a1", L"a2"}));
}

ui::MenuItem* EntryNamed(ui::MenuItem& parent, const std::wstring& name) {
    for (int i = 0; i < parent.Count(); ++i)
        if (parent.Item(i)->Name == name) return parent.Item(i);
    return nullptr;
}

TEST_F(MainWindowPagesTest, ShownListEntries) {
    Open(TwoLists(app_), L"[ShowList]\r\n甲=甲\r\n");
    // From the page menu: an already shown list writes nothing new but logs.
    window_->View().SetCurrentKind(1);
    Find<ui::PageListBox>(L"AppPageListBox")->SetItemIndex(0);
    EntryNamed(window_->Editing().PM_ItemsList->Items(), L"SetAsList1")->Click();
    EXPECT_EQ(log_.Count(L";添加列表到软件启动显示"), 1);
    Find<ui::PageListBox>(L"AppPageListBox")->SetItemIndex(1);
    EntryNamed(window_->Editing().PM_ItemsList->Items(), L"SetAsList1")->Click();
    EXPECT_EQ(rt::IniStore(folder_ + L"Config.ini").ReadString(L"ShowList", L"乙", L""), L"乙");
    EXPECT_EQ(log_.rows.back(), L";添加列表到软件启动显示|→乙");
    // From the item menu: the current list, nothing when already shown.
    EntryNamed(window_->ItemMenu().Menu()->Items(), L"SetAsList2")->Click();
    EXPECT_EQ(log_.Count(L";添加列表到软件启动显示"), 2);
    EXPECT_TRUE(window_->Config().IsShownList(L"甲"));
}

TEST_F(MainWindowPagesTest, ShownListEntriesOfThePageMenuAndTheItemMenu) {
    Open(L"[Application]\r\n甲=甲\r\n乙=乙\r\n丙=丙\r\n[甲]\r\na1=" + app_ + L"\r\n[乙]\r\nb1=" + app_ +
             L"\r\n[丙]\r\nc1=" + app_ + L"\r\n",
         L"[ShowList]\r\n甲=甲\r\n");
    // The three pages share the page menu, whose entry adds the selected list.
    ASSERT_NE(window_->Editing().PM_ItemsList, nullptr);
    for (ui::PageListBox* box : {Find<ui::PageListBox>(L"AppPageListBox"), Find<ui::PageListBox>(L"WebPageListBox"), Find<ui::PageListBox>(L"DirPageListBox")})
        EXPECT_EQ(box->PopupMenu, window_->Editing().PM_ItemsList);
    ui::MenuItem* pageEntry = EntryNamed(window_->Editing().PM_ItemsList->Items(), L"SetAsList1");
    ASSERT_NE(pageEntry, nullptr);
    EXPECT_EQ(pageEntry->Caption(), L"设为启动显示");
    window_->View().SetCurrentKind(1);
    Find<ui::PageListBox>(L"AppPageListBox")->SetItemIndex(1);
    pageEntry->Click();
    EXPECT_EQ(rt::IniStore(folder_ + L"Config.ini").ReadString(L"ShowList", L"乙", L""), L"乙");
    EXPECT_EQ(log_.rows.back(), L";添加列表到软件启动显示|→乙");

    // The item menu's entry adds the current list, once.
    ui::MenuItem* itemEntry = EntryNamed(window_->ItemMenu().Menu()->Items(), L"SetAsList2");
    ASSERT_NE(itemEntry, nullptr);
    EXPECT_EQ(itemEntry->Caption(), L"设为启动显示");
    Find<ui::PageListBox>(L"AppPageListBox")->ClickItem(2);
    WaitForSwitch();
    ASSERT_EQ(window_->View().CurrentList(), L"丙");
    itemEntry->Click();
    itemEntry->Click();
    EXPECT_EQ(rt::IniStore(folder_ + L"Config.ini").ReadString(L"ShowList", L"丙", L""), L"丙");
    EXPECT_EQ(log_.Count(L";添加列表到软件启动显示"), 2);
    EXPECT_EQ(log_.rows.back(), L";添加列表到软件启动显示|→丙");
}

TEST_F(MainWindowPagesTest, ClickOrDoubleClickByTheSetting) {
    Open(TwoLists(app_), L"[Settings]\r\nDbClick=1\r\nExecuteAutoHide=0\r\nEnabledHX=1\r\n[ShowList]\r\n甲=甲\r\n");
    window_->View().List().SetItemIndex(1);
    window_->Launch().FileListClick();
    EXPECT_TRUE(rt::ShellSeam::Calls().empty());
    window_->Launch().FileListDblClick();
    ASSERT_EQ(rt::ShellSeam::Calls().size(), 1u);
    EXPECT_EQ(rt::ShellSeam::Calls()[0].file, app_);
    ASSERT_EQ(g_barRecords.size(), 2u);  // the first showing's, then this run's
    EXPECT_STREQ(g_barRecords.back().Fname_1, L"a2");

    window_->AppSettings().Set(vr::Flag::DbClick, false);
    window_->Launch().FileListDblClick();
    EXPECT_EQ(rt::ShellSeam::Calls().size(), 1u);
    window_->Launch().FileListClick();
    EXPECT_EQ(rt::ShellSeam::Calls().size(), 2u);

    // The run menu's entries carry their show commands.
    window_->ItemMenu().Menu()->Items().Item(1)->Item(1)->Click();
    ASSERT_EQ(rt::ShellSeam::Calls().size(), 3u);
    EXPECT_EQ(rt::ShellSeam::Calls()[2].show, SW_SHOWMAXIMIZED);

    // At exit the run records are saved.
    window_->Commands().Run(vr::kCmdExit);
    EXPECT_EQ(rt::IniStore(folder_ + L"Config.ini").ReadString(L"Settings", L"HXFnameInfo1", L""),
              L"a2|" + app_ + L"||");
}

// Config.ini that cannot be written at exit: the settings would be lost
// without a word. The failure is said once. (The window size kept at exit
// is the change to write: a store that did not change is not written.)
TEST_F(MainWindowPagesTest, AnExitWriteOfTheSettingsThatFailsIsReportedOnce) {
    Open(TwoLists(app_), L"[Settings]\r\nWindowSize=1\r\n[ShowList]\r\n甲=甲\r\n");
    const std::wstring config = folder_ + L"Config.ini";
    ASSERT_TRUE(SetFileAttributesW(config.c_str(), FILE_ATTRIBUTE_READONLY));
    const size_t before = rt::ModalSeam::Requests().size();
    rt::ModalSeam::Push(IDOK);
    window_->Commands().Run(vr::kCmdExit);
    SetFileAttributesW(config.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::vector<std::wstring> warned;
    for (size_t i = before; i < rt::ModalSeam::Requests().size(); ++i)
        if (rt::ModalSeam::Requests()[i].text.find(L"配置文件无法写入") != std::wstring::npos)
            warned.push_back(rt::ModalSeam::Requests()[i].text);
    EXPECT_EQ(warned, std::vector<std::wstring>{L"配置文件无法写入: " + config});
}

// Config.ini held by another program at start: the settings are the
// defaults for this run. That is said once at start, a change is refused
// with the same words (and put back) while the file is held, and once it
// reads, a change and the exit write over the user's settings instead of
// the defaults.
TEST_F(MainWindowPagesTest, AHeldSettingsFileIsSaidAndNeverOverwrittenWithDefaults) {
    const std::wstring config = folder_ + L"Config.ini";
    WriteFile(folder_ + L"Lists.ini", TwoLists(app_));
    WriteFile(config, L"[Settings]\r\nLog=0\r\nCheckUpdate=0\r\nEnableRecycleBin=0\r\n[ShowList]\r\n甲=甲\r\n");
    std::string before;
    ASSERT_TRUE(rt::ReadFileBytes(config, before));
    corpus::Holder holder(config);
    ASSERT_TRUE(holder.Holds());
    auto said = [] {
        std::vector<std::wstring> texts;
        for (auto& r : rt::ModalSeam::Requests())
            if (r.text.find(L"配置文件无法读取") != std::wstring::npos) texts.push_back(r.text);
        return texts;
    };
    OpenWindow([this] {
        window_->SetRunLog(&log_);
        window_->View().Switch().PlaySound = [](const std::wstring&) {};
    });
    EXPECT_EQ(said(), std::vector<std::wstring>{vr::ConfigStore::UnreadableText(config)});

    window_->AppSettings().Set(vr::Flag::WindowSize, true);
    EXPECT_EQ(said().size(), 2u);
    EXPECT_FALSE(window_->AppSettings().On(vr::Flag::WindowSize));
    holder.Release();
    std::string now;
    ASSERT_TRUE(rt::ReadFileBytes(config, now));
    EXPECT_EQ(now, before);
    window_->AppSettings().Set(vr::Flag::WindowSize, true);

    window_->Commands().Run(vr::kCmdExit);
    rt::IniStore back(config);
    EXPECT_FALSE(vr::cfg::Read(back, vr::cfg::Log));
    EXPECT_FALSE(vr::cfg::Read(back, vr::cfg::CheckUpdate));
    EXPECT_FALSE(vr::cfg::Read(back, vr::cfg::EnableRecycleBin));
    EXPECT_TRUE(back.ValueExists(vr::cfg::kShowList, L"甲"));
    EXPECT_TRUE(vr::cfg::Read(back, vr::cfg::WindowSize));
    EXPECT_EQ(said().size(), 2u);
}

TEST_F(MainWindowPagesTest, ClickOnAnEmptySpotStillTogglesWithAutoHide) {
    Open(TwoLists(app_), L"[Settings]\r\nDbClick=0\r\nExecuteAutoHide=1\r\n[ShowList]\r\n甲=甲\r\n");
    ASSERT_TRUE(window_->WindowShown());
    window_->View().List().ClearSelection();
    window_->Launch().FileListClick();
    EXPECT_TRUE(rt::ShellSeam::Calls().empty());
    EXPECT_FALSE(window_->WindowShown());
}

TEST_F(MainWindowPagesTest, PathBoxBeforeAnySelectionPassesTheLabelText) {
    Open(TwoLists(app_), L"[ShowList]\r\n甲=甲\r\n");
    Find<ui::ButtonEdit>(L"Edit_Path")->SetText(app_);
    window_->Launch().Edit_PathButtonClick();
    ASSERT_EQ(rt::ShellSeam::Calls().size(), 1u);
    EXPECT_EQ(rt::ShellSeam::Calls()[0].parameters, L".....");
}

// The label shows the selected row's argument as it is: a row without one
// leaves nothing to pass. A list load leaves the path box and the label alone.
TEST_F(MainWindowPagesTest, ARowWithoutArgumentLeavesThePathBoxNoArgumentAcrossListLoads) {
    Open(TwoLists(app_), L"[Settings]\r\nExecuteAutoHide=0\r\n[ShowList]\r\n甲=甲\r\n乙=乙\r\n");
    window_->View().List().SetItemIndex(0);
    EXPECT_EQ(Find<ui::ButtonEdit>(L"Edit_Path")->Text(), app_);
    EXPECT_EQ(Find<ui::Label>(L"Lab_Arg")->Text(), L"");
    window_->View().List().ClearSelection();
    window_->Launch().Edit_PathButtonClick();
    window_->Launch().RunHotKeyFile();
    ASSERT_EQ(rt::ShellSeam::Calls().size(), 2u);
    for (const auto& call : rt::ShellSeam::Calls()) {
        EXPECT_EQ(call.file, app_);
        EXPECT_EQ(call.parameters, L"");
    }

    Find<ui::HeaderTabs>(L"HeaderControl")->ClickSection(1);
    WaitForSwitch();
    ASSERT_EQ(Captions(), (std::vector<std::wstring>{L"b1", L"b2", L"b3"}));
    EXPECT_EQ(Find<ui::ButtonEdit>(L"Edit_Path")->Text(), app_);
    EXPECT_EQ(Find<ui::Label>(L"Lab_Arg")->Text(), L"");
}

}  // namespace
