// The item menu over a real item view and Lists.ini, with the shell and
// modal seams armed: the entries follow the selection, the run entries
// carry their show commands, and the entries of the tools window, the
// shown lists and the shell reach what they are wired to.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "itemmenu/item_menu.h"
#include "launcher_files.h"
#include "runtime/application.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"
#include "runtime/shell_seam.h"
#include "runtime/text.h"
#include "ui/controls.h"
#include "ui/list_view.h"
#include "ui/menu.h"

namespace {

using namespace vr;

class ItemMenuTest : public testing::Test {
protected:
    void SetUp() override {
        rt::Application::Instance().Initialize(L"test");
        rt::ShellSeam::Arm();
        rt::ModalSeam::Arm();
        app_ = folder_.Touch(L"app.exe");
        const std::wstring lists = L"[Application]\r\n甲=甲\r\n[Web]\r\n网=网\r\n[甲]\r\na1=" + app_ + L"\r\na2=" + app_ +
                                   L"\r\na3=" + app_ + L"\r\n[网]\r\nw1=http://w.example/\r\n";
        ASSERT_TRUE(vtest::WriteAnsiFile(folder_.Lists(), lists));
        store_ = std::make_unique<ItemStore>(folder_.Lists());
        form_ = std::make_unique<ui::Form>(L"TForm_ItemMenuTest");
        list_ = new ui::ListView(form_.get());
        list_->SetMultiSelect(true);
        pages::ItemViewWiring vw;
        vw.programFolder = dir_;
        vw.iconLookup = [](const std::wstring&) { return -1; };
        view_ = std::make_unique<pages::ItemView>(*store_, pages::ItemViewParts{list_}, std::move(vw));
        auto* viewItems = new ui::PopupMenu(form_.get());
        for (const wchar_t* c : {L"应用分类", L"网页分类", L"目录分类"}) viewItems->Items().Add(c);
        itemmenu::Wiring w;
        w.owner = form_.get();
        w.view = view_.get();
        w.viewItems = viewItems;
        w.runSelected = [this](int show) { shows_.push_back(show); };
        w.setAsShownList = [this] { ++shownListAdds_; };
        w.showTimedTask = [this](const TCutData& row) { timedTasks_.push_back(row); };
        w.showFileInfo = [this](const std::vector<std::wstring>& paths) { fileInfo_ = paths; };
        menu_ = std::make_unique<itemmenu::ItemMenu>(std::move(w));
        view_->OpenList(L"甲");
    }
    void TearDown() override {
        menu_.reset();
        view_.reset();
        form_.reset();
        store_.reset();
        rt::ModalSeam::Disarm();
        rt::ShellSeam::Disarm();
    }
    ui::MenuItem* Named(const wchar_t* name) {
        ui::MenuItem& root = menu_->Menu()->Items();
        for (int i = 0; i < root.Count(); ++i)
            if (root.Item(i)->Name == name) return root.Item(i);
        return nullptr;
    }
    std::wstring LastBox() { return rt::ModalSeam::Requests().back().text; }

    vtest::LauncherFolder folder_{L"vt-item-menu-"};
    const std::wstring dir_ = folder_.path;
    std::wstring app_;
    std::vector<int> shows_;
    int shownListAdds_ = 0;
    std::vector<TCutData> timedTasks_;
    std::vector<std::wstring> fileInfo_;
    std::unique_ptr<ItemStore> store_;
    std::unique_ptr<ui::Form> form_;
    ui::ListView* list_ = nullptr;
    std::unique_ptr<pages::ItemView> view_;
    std::unique_ptr<itemmenu::ItemMenu> menu_;
};

TEST_F(ItemMenuTest, EntriesFollowTheSelectionAndTheFirstPopUpAddsTheWholeCategories) {
    ui::PopupMenu* menu = menu_->Menu();
    ASSERT_EQ(menu->Items().Count(), 20);
    // A web list without a selection.
    view_->SetCurrentKind(kWeb);
    list_->ClearSelection();
    menu_->Update();
    ASSERT_EQ(menu->Items().Count(), 21);
    EXPECT_EQ(menu->Items().Item(20)->Caption(), L"分类所有列表");
    EXPECT_EQ(menu->Items().Item(20)->Count(), 3);
    for (int i = 0; i <= 18; ++i) {
        if (i != 5) EXPECT_FALSE(menu->Items().Item(i)->Enabled()) << i;
    }
    EXPECT_EQ(menu->Items().Item(9)->Caption(), L"更改浏览器");
    menu_->Update();
    EXPECT_EQ(menu->Items().Count(), 21);
    // An application row selected.
    view_->SetCurrentKind(kApplication);
    list_->SetItemIndex(0);
    menu_->Update();
    for (int i : {0, 1, 2, 12, 13, 14, 6}) EXPECT_TRUE(menu->Items().Item(i)->Enabled()) << i;
    EXPECT_FALSE(menu->Items().Item(7)->Enabled());
    EXPECT_EQ(menu->Items().Item(9)->Caption(), L"更改参数");
}

// "执行" and the entries of "执行方式" run the selection with their show
// commands; "设为启动显示", "文件信息" and "定时运行" reach what they are wired to.
TEST_F(ItemMenuTest, RunEntriesCarryTheirShowCommandsAndTheOthersReachTheirFeatures) {
    list_->SetItemIndex(1);
    menu_->Menu()->Items().Item(0)->Click();
    ui::MenuItem* how = menu_->Menu()->Items().Item(1);
    for (int i = 0; i < how->Count(); ++i) how->Item(i)->Click();
    EXPECT_EQ(shows_, (std::vector<int>{SW_SHOW, SW_HIDE, SW_SHOWMAXIMIZED, SW_MINIMIZE}));
    EXPECT_EQ(Named(L"SetAsList2")->Caption(), L"设为启动显示");
    Named(L"SetAsList2")->Click();
    EXPECT_EQ(shownListAdds_, 1);
    Named(L"FileInfo1")->Click();
    EXPECT_EQ(fileInfo_, std::vector<std::wstring>{app_});

    // "定时运行" over one row hands it over; over two it warns.
    Named(L"AddToTimerRun1")->Click();
    ASSERT_EQ(timedTasks_.size(), 1u);
    EXPECT_EQ(timedTasks_[0].Name, L"a2");
    EXPECT_EQ(timedTasks_[0].Path, app_);
    list_->SetSelected(2, true);
    const size_t boxes = rt::ModalSeam::Requests().size();
    Named(L"AddToTimerRun1")->Click();
    EXPECT_EQ(timedTasks_.size(), 1u);
    ASSERT_EQ(rt::ModalSeam::Requests().size(), boxes + 1);
    EXPECT_EQ(LastBox(), L"本操作不支持多选操作.");
}

TEST_F(ItemMenuTest, ShellActionsOfTheSelection) {
    list_->SetItemIndex(0);
    // "跳到目录" passes the path quoted.
    menu_->OpenDir1Click();
    ASSERT_EQ(rt::ShellSeam::Calls().size(), 1u);
    EXPECT_EQ(rt::ShellSeam::Calls()[0].file, L"explorer.exe");
    EXPECT_EQ(rt::ShellSeam::Calls()[0].parameters, L"/n,/select,\"" + app_ + L"\"");
    // "属性" with two rows.
    list_->SetSelected(1, true);
    menu_->Protected1Click();
    EXPECT_EQ(LastBox(), L"不支持多选操作.");
    // "发送到 桌面" writes one shortcut per selected row, none overwritten.
    const std::wstring out = dir_ + L"desk\\";
    ASSERT_TRUE(rt::ForceDirectories(out));
    menu_->STDesktop1->Hint = out;
    menu_->STDesktop1Click();
    EXPECT_TRUE(rt::FileExists(out + L"a1.lnk"));
    EXPECT_TRUE(rt::FileExists(out + L"a2.lnk"));
    // A folder that is gone writes nothing.
    menu_->STSendTo1->Hint = dir_ + L"gone\\";
    menu_->STSendTo1Click();
    EXPECT_FALSE(rt::DirectoryExists(dir_ + L"gone"));
    // "提取图标" on programs without icons shows only the folder picker.
    const size_t before = rt::ModalSeam::Requests().size();
    rt::ModalSeam::Push(IDOK, out);
    menu_->ExtractIcon1Click();
    EXPECT_EQ(rt::ModalSeam::Requests().size(), before + 1);
    EXPECT_EQ(rt::ModalSeam::Requests().back().kind, L"FolderDialog");
}

}  // namespace
