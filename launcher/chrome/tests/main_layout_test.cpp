// The main window's controls as the layout builds them on a form of their
// own: the ribbon's pages, groups and buttons from the command table (the
// pages not in view made when asked for), the
// application menu with the three category pages, the status bar's design
// texts, the hidden edit of the desktop watcher, and the category menu that
// shows a whole category in the item view.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "launcher/chrome/main_layout.h"
#include "launcher/pages/item_view.h"
#include "runtime/application.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "skin/icon_index.h"

namespace {

class MainLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::Application::Instance().Initialize(L"test");
        form = std::make_unique<ui::SkinnedForm>(L"TForm_MainLayoutTest");
        layout.BuildImages(*form);
        layout.Build(*form, table);
    }
    void TearDown() override {
        view.reset();
        form.reset();
        store.reset();
        if (!dir.empty()) rt::RemoveTree(dir);
    }
    // A control by its Name, as a tool that reads the window finds it.
    template <class T>
    T* Find(const wchar_t* name) {
        T* part = dynamic_cast<T*>(form->FindComponent(name));
        if (!part) throw std::runtime_error("no control " + rt::ToUtf8(name));
        return part;
    }

    vr::chrome::CommandTable table;
    vr::chrome::MainLayout layout;
    std::unique_ptr<ui::SkinnedForm> form;
    std::wstring dir;
    std::unique_ptr<vr::ItemStore> store;
    std::unique_ptr<vr::pages::ItemView> view;
};

TEST_F(MainLayoutTest, RibbonHasEveryPageGroupButtonAndHint) {
    struct Row {
        int page, group;
        UINT id;
        int image;
        const wchar_t* hint;
    };
    const Row rows[] = {
        {0, 0, vr::kCmdNewItems, skin::kIconNewList, L"创建一个新的列表."},
        {0, 0, vr::kCmdAddAppItem, skin::kIconAddApp, L"添加应用启动项目."},
        {0, 0, vr::kCmdAddWebItem, skin::kIconAddWeb, L"添加网页启动项目."},
        {0, 0, vr::kCmdAddDirItem, skin::kIconAddDir, L"添加目录启动项目."},
        {0, 0, vr::kCmdFindAppItem, skin::kIconSuperAdd, L"应用启动项目超级添加."},
        {0, 1, vr::kCmdWindowSet, skin::kIconSettings, L" 软件的基础设置."},
        {0, 1, vr::kCmdFB, skin::kIconFloating, L"悬浮窗设置."},
        {0, 1, vr::kCmdSkins, skin::kIconSkins, L"更换皮肤."},
        {1, 0, vr::kCmdRec, skin::kIconRecycleBin, L"启动项目回收站."},
        {1, 0, vr::kCmdLogs, skin::kIconRunLog, L"日志列表."},
        {1, 0, vr::kCmdSelectItems, skin::kIconShowList, L"启动软件显示的列表编辑."},
        {1, 0, vr::kCmdINIBACK, skin::kIconBackup, L"备份Vantorel,启动项目配置文件."},
        {1, 0, vr::kCmdView, skin::kIconCategoryView, L"列举启动项目整个分类."},
        {1, 0, vr::kCmdTimerTask, skin::kIconTimedTask, L"启动项目定时任务."},
        {1, 0, vr::kCmdShowEditPlug, skin::kIconPlugins, L"插件编辑."},
        {2, 0, vr::kCmdHome, skin::kIconHome, L"作者主页."},
        {2, 0, vr::kCmdBreak, skin::kIconFeedback, L"意见返回."},
        {2, 0, vr::kCmdAbout, skin::kIconAbout, L"软件关于信息."},
        {2, 1, vr::kCmdDemo, skin::kIconDemo, L"操作演示视频."},
        {2, 1, vr::kCmdChm, skin::kIconHelpDoc, L"帮助文档."},
    };
    ui::Ribbon& r = *Find<ui::Ribbon>(L"Ribbon");
    ASSERT_EQ(r.PageCount(), 3);
    EXPECT_EQ(r.Page(0)->Text(), L"开始");
    EXPECT_EQ(r.Page(1)->Text(), L"工具");
    EXPECT_EQ(r.Page(2)->Text(), L"帮助");
    // Only the page in view has its groups with the window; the others get
    // theirs when first shown or asked for (as below).
    EXPECT_NE(GetWindow(r.Page(0)->Handle(), GW_CHILD), nullptr);
    for (int p : {1, 2}) {
        EXPECT_EQ(GetWindow(r.Page(p)->Handle(), GW_CHILD), nullptr) << p;
        EXPECT_FALSE(r.Page(p)->Made()) << p;
    }
    const wchar_t* groups[3][2] = {{L"创建-添加", L"设置"}, {L"......", nullptr}, {L"信息 ", L"帮助"}};
    for (int p = 0; p < 3; ++p)
        for (int g = 0; g < 2 && groups[p][g]; ++g) EXPECT_EQ(r.Page(p)->Group(g)->Text(), groups[p][g]);
    EXPECT_EQ(r.AllButtons().size(), std::size(rows));
    int index[3][2] = {};
    for (const Row& row : rows) {
        ui::RibbonGroup* g = r.Page(row.page)->Group(row.group);
        ui::SpeedButton* b = g->Button(index[row.page][row.group]++);
        EXPECT_EQ(b->Command(), row.id) << rt::ToUtf8(row.hint);
        EXPECT_EQ(b->Hint(), row.hint);
        EXPECT_EQ(b->ImageIndex(), row.image) << rt::ToUtf8(row.hint);
        EXPECT_EQ(r.ButtonByCommand(row.id), b);
    }
    // The application button opens the menu with the three category pages.
    ui::AppMenu* menu = Find<ui::AppMenu>(L"AppMenu");
    ASSERT_EQ(menu->PageCount(), 3);
    EXPECT_EQ(r.ApplicationMenu, menu);
    EXPECT_EQ(&menu->Page(0)->ListBox(), Find<ui::PageListBox>(L"AppPageListBox"));
    EXPECT_EQ(&menu->Page(1)->ListBox(), Find<ui::PageListBox>(L"WebPageListBox"));
    EXPECT_EQ(&menu->Page(2)->ListBox(), Find<ui::PageListBox>(L"DirPageListBox"));
}

// Before any list is shown the labels keep their design text; the edit the
// desktop watcher writes into exists and is never shown.
TEST_F(MainLayoutTest, LabelsShowTheirDesignTextAndTheWatchersEditNeverShows) {
    EXPECT_EQ(Find<ui::Label>(L"LAB_Itemsname")->Text(), L".....");
    EXPECT_EQ(Find<ui::Label>(L"Lab_Listname")->Text(), L".....");
    EXPECT_EQ(Find<ui::Label>(L"Lab_Arg")->Text(), L".....");
    form->Show();
    EXPECT_TRUE(IsWindow(layout.Edit_Path_ML->Handle()));
    EXPECT_FALSE(IsWindowVisible(layout.Edit_Path_ML->Handle()));
    EXPECT_TRUE(IsWindowVisible(layout.FileList->Handle()));
}

// "应用分类", "网页分类", "目录分类": each shows every list of its category.
TEST_F(MainLayoutTest, TheCategoryMenuShowsEachWholeCategory) {
    dir = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vt-layout-"));
    const std::wstring lists =
        L"[Application]\r\n常用=\r\n[Web]\r\n网站=\r\n[Directory]\r\n目录=\r\n"
        L"[常用]\r\n记事本=C:\\Windows\\notepad.exe\r\n"
        L"[网站]\r\n首页=http://example.com/\r\n次页=http://example.org/\r\n"
        L"[目录]\r\n系统=C:\\Windows\r\n";
    ASSERT_TRUE(rt::WriteFileAtomic(dir + L"Lists.ini", rt::EncodeText(lists, rt::TextEncoding::Ansi)));
    store = std::make_unique<vr::ItemStore>(dir + L"Lists.ini");
    vr::pages::ItemViewWiring w;
    w.iconLookup = [](const std::wstring&) { return -1; };
    view = std::make_unique<vr::pages::ItemView>(*store, vr::pages::ItemViewParts{layout.FileList}, std::move(w));
    layout.BuildCategoryMenu(*form, *view);
    ui::MenuItem& root = Find<ui::PopupMenu>(L"PM_VIEWITEMS")->Items();
    ASSERT_EQ(root.Count(), 3);
    EXPECT_EQ(root.Item(0)->Caption(), L"应用分类");
    EXPECT_EQ(root.Item(1)->Caption(), L"网页分类");
    EXPECT_EQ(root.Item(2)->Caption(), L"目录分类");
    const int rows[] = {1, 2, 1};
    for (int i = 0; i < root.Count(); ++i) {
        root.Item(i)->Click();
        EXPECT_EQ(layout.FileList->Count(), rows[i]) << i;
        EXPECT_EQ(view->Mode(), vr::pages::ViewMode::WholeCategory);
    }
}

}  // namespace
