// The item view with the three category pages and the tab bar, connected as
// the main window connects them (an entry or a tab chooses a list in the
// view), over a real Lists.ini and the real file system: entries and tabs,
// quick switches, gone items, the whole category, dropped files, dragged
// rows and a program's own icon.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fake_log.h"
#include "launcher_files.h"
#include "pages/category_pages.h"
#include "pages/item_view.h"
#include "pages/list_tabs.h"
#include "launcher/pages/tests/switch_wait.h"
#include "pixels.h"
#include "pump.h"
#include "runtime/application.h"
#include "runtime/dib.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "ui/app_menu.h"
#include "ui/controls.h"
#include "ui/extras.h"
#include "ui/image_list.h"
#include "ui/list_view.h"
#include "ui/skinned.h"

namespace {

using namespace vr;
using namespace vr::pages;

// A drop handle as the shell makes it: DROPFILES, then wide names, each
// ended by a null, and one more null.
HDROP MakeDrop(const std::vector<std::wstring>& files) {
    std::wstring names;
    for (const auto& f : files) names += f + L'\0';
    names += L'\0';
    HGLOBAL mem = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    auto* df = static_cast<DROPFILES*>(GlobalLock(mem));
    df->pFiles = sizeof(DROPFILES);
    df->fWide = TRUE;
    memcpy(reinterpret_cast<char*>(df) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(mem);
    return static_cast<HDROP>(mem);
}

class PagesWindowTest : public testing::Test {
protected:
    void SetUp() override {
        rt::Application::Instance().Initialize(L"test");
        app_ = folder_.Touch(L"app.exe");
    }
    void TearDown() override {
        tabs_.reset();
        pages_.reset();
        view_.reset();
        form_.reset();
        store_.reset();
    }
    // The parts on Lists.ini with these lines; the pages built as at start.
    void Open(const std::wstring& lists) {
        ASSERT_TRUE(vtest::WriteAnsiFile(folder_.Lists(), lists));
        store_ = std::make_unique<ItemStore>(folder_.Lists());
        form_ = std::make_unique<ui::Form>(L"TForm_PagesWindowTest");
        form_->SetBounds(0, 0, 600, 400);
        for (ui::PageListBox*& box : boxes_) box = new ui::PageListBox(form_.get());
        images_ = new ui::ImageList(form_.get(), 32);
        header_ = new ui::HeaderTabs(form_.get());
        list_ = new ui::ListView(form_.get());
        list_->SetBounds(0, 30, 500, 300);
        list_->SetMultiSelect(true);
        list_->SetLargeImages(&ui::ImageList::System(32));
        list_->SetSmallImages(&ui::ImageList::System(16));
        category_ = new ui::Label(form_.get());
        name_ = new ui::Label(form_.get());
        category_->SetText(L".....");
        name_->SetText(L".....");
        pathBox_ = new ui::ButtonEdit(form_.get());
        argument_ = new ui::Label(form_.get());
        ItemViewWiring w;
        w.programFolder = dir_;
        if (wire_) wire_(w);
        view_ = std::make_unique<ItemView>(*store_, ItemViewParts{list_, category_, name_, pathBox_, argument_},
                                           std::move(w));
        view_->SetRunLog(&log_);
        view_->Switch().PlaySound = [](const std::wstring&) {};
        pages_ = std::make_unique<CategoryPages>(boxes_, images_, *view_);
        pages_->SetRunLog(&log_);
        tabs_ = std::make_unique<ListTabs>(*header_, form_.get(), *view_);
        pages_->OnListChosen = [this](unsigned kind, const std::wstring& list) {
            tabs_->Add(list);
            view_->ChooseList(list, kind, L"");
        };
        tabs_->OnListChosen = [this](const std::wstring& list) { view_->ChooseList(list, 0, L""); };
        pages_->Build();
        pages_->LogNewLists(true);
        form_->Show();
    }
    // Opens lists as tabs, the first shown (the shown lists at start).
    void ShowTabs(const std::vector<std::wstring>& lists) {
        tabs_->AddAll(lists);
        header_->SetActive(0);
        view_->OpenList(lists.front());
    }
    void Pump() { rt::Application::Instance().ProcessMessages(); }
    void WaitForSwitch() { vrtest::WaitForSwitch(*view_); }
    void WaitForGoneCheck() {
        vtest::PumpUntil([this] { return !view_->GoneCheck().Pending(); }, 5000);
        ASSERT_FALSE(view_->GoneCheck().Pending());
    }
    std::vector<std::wstring> Captions() const {
        std::vector<std::wstring> c;
        for (const auto& r : list_->Rows()) c.push_back(r.caption);
        return c;
    }
    int TabWidth(int i) {
        RECT r{};
        SendMessageW(header_->Handle(), HDM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
        return r.right - r.left;
    }
    rt::IniStore Disk() { return rt::IniStore(dir_ + L"Lists.ini"); }
    std::wstring TwoLists() {
        return L"[Application]\r\n甲=甲\r\nN-甲=第一\r\n乙=乙\r\n[甲]\r\na1=" + app_ + L"\r\na2=" + app_ + L"\r\n[乙]\r\nb1=" +
               app_ + L"\r\nb2=" + app_ + L"\r\nb3=" + app_ + L"\r\n";
    }

    vtest::LauncherFolder folder_{L"vt-pages-window-"};
    const std::wstring dir_ = folder_.path;
    std::wstring app_;
    vtest::FakeLog log_;
    std::unique_ptr<ItemStore> store_;
    std::unique_ptr<ui::Form> form_;
    std::array<ui::PageListBox*, 3> boxes_{};
    ui::ImageList* images_ = nullptr;
    ui::HeaderTabs* header_ = nullptr;
    ui::ListView* list_ = nullptr;
    ui::Label *category_ = nullptr, *name_ = nullptr, *argument_ = nullptr;
    ui::ButtonEdit* pathBox_ = nullptr;
    std::function<void(ItemViewWiring&)> wire_;  // changes to the view's wiring, before Open
    std::unique_ptr<ItemView> view_;
    std::unique_ptr<CategoryPages> pages_;
    std::unique_ptr<ListTabs> tabs_;
};

TEST_F(PagesWindowTest, QuickTabSwitchesLeaveOnlyTheLastListsRowsEachOnce) {
    Open(TwoLists());
    ShowTabs({L"甲", L"乙"});
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"a1", L"a2"}));
    for (int round = 0; round < 3; ++round) {
        header_->ClickSection(1);
        header_->ClickSection(0);
        header_->ClickSection(1);
    }
    WaitForSwitch();
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"b1", L"b2", L"b3"}));
    EXPECT_EQ(name_->Text(), L"乙");
    EXPECT_EQ(category_->Text(), L"应用-启动项目");
    // Icons come when rows are painted: a painted row has its image.
    UpdateWindow(list_->Handle());
    EXPECT_GE(list_->Row(0).image, -1);
}

TEST_F(PagesWindowTest, PageEntriesOpenListsWithOneTabEach) {
    const std::wstring ten = L"0123456789";
    Open(TwoLists() + L"[Directory]\r\n" + ten + L"=" + ten + L"\r\nI-" + ten + L"=" + dir_ + L"none.ico\r\n");
    ASSERT_EQ(boxes_[0]->Count(), 2);
    EXPECT_EQ(boxes_[0]->Entry(0).title, L"甲");
    EXPECT_EQ(boxes_[0]->Entry(0).caption, L"第一");
    ASSERT_EQ(boxes_[2]->Count(), 1);
    EXPECT_EQ(boxes_[2]->Entry(0).imageIndex, -1);
    // Pages built at start write no log rows.
    EXPECT_EQ(log_.Count(L";分类内创建了列表"), 0);

    boxes_[2]->ClickItem(0);
    boxes_[2]->ClickItem(0);
    WaitForSwitch();
    ASSERT_EQ(header_->Count(), 1);
    EXPECT_EQ(TabWidth(0), ui::Scale(128));
    EXPECT_EQ(view_->CurrentList(), ten);
    EXPECT_EQ(view_->CurrentKind(), 3);
    EXPECT_EQ(category_->Text(), L"目录-启动项目");

    boxes_[0]->ClickItem(1);
    WaitForSwitch();
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"b1", L"b2", L"b3"}));
    ASSERT_EQ(header_->Count(), 2);

    // The tab menu: delete the current list's tab, then clear all.
    tabs_->Delete3Click();
    ASSERT_EQ(header_->Count(), 1);
    EXPECT_EQ(header_->Section(0), ten);
    tabs_->Clear3Click();
    EXPECT_EQ(header_->Count(), 0);
    EXPECT_EQ(list_->Count(), 3);

    // Built again once the start is over (code 5): one log row per list.
    pages_->Build();
    EXPECT_EQ(log_.Count(L";分类内创建了列表"), 3);
    const std::vector<std::wstring> lines = log_.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), L";分类内创建了列表|应用-启动项目 创建了列表: 甲"), lines.end());
}

// A list re-created (a restore into a list deleted meanwhile) gets one page
// entry and one log row; the other pages and the icons stay.
// A list opened from its page entry has the highlighted tab, whether its tab
// was there before or comes with the opening.
TEST_F(PagesWindowTest, AListOpenedFromItsPageHasTheHighlightedTab) {
    Open(TwoLists() + L"[Directory]\r\n丙=丙\r\n");
    ShowTabs({L"甲", L"乙"});
    EXPECT_EQ(header_->Active(), 0);
    header_->ClickSection(1);
    WaitForSwitch();
    ASSERT_EQ(header_->Active(), 1);
    boxes_[0]->ClickItem(0);
    WaitForSwitch();
    EXPECT_EQ(view_->CurrentList(), L"甲");
    EXPECT_EQ(header_->Active(), 0);
    boxes_[2]->ClickItem(0);
    WaitForSwitch();
    ASSERT_EQ(header_->Count(), 3);
    EXPECT_EQ(header_->Section(2), L"丙");
    EXPECT_EQ(header_->Active(), 2);
}

TEST_F(PagesWindowTest, AListAddedLaterGetsItsEntryAndOneLogRowOnly) {
    Open(TwoLists() + L"[Web]\r\n网=网\r\n");
    const int icons = images_->Count();
    pages_->Add(kApplication, L"丙", L"", L"");
    EXPECT_EQ(log_.Count(L";分类内创建了列表"), 1);
    EXPECT_EQ(log_.LastLine(), L";分类内创建了列表|应用-启动项目 创建了列表: 丙");
    ASSERT_EQ(boxes_[0]->Count(), 3);
    EXPECT_EQ(boxes_[0]->Entry(2).title, L"丙");
    EXPECT_EQ(boxes_[1]->Count(), 1);
    EXPECT_EQ(images_->Count(), icons);
}

TEST_F(PagesWindowTest, GoneItemIsRemovedWhenItsListLoads) {
    Open(L"[Application]\r\n甲=甲\r\n[甲]\r\nok=" + app_ + L"\r\ngone=" + dir_ + L"gone.exe\r\n");
    ShowTabs({L"甲"});
    // The rows show first; the gone one leaves once the worker has looked.
    WaitForGoneCheck();
    EXPECT_EQ(Captions(), std::vector<std::wstring>{L"ok"});
    EXPECT_EQ(log_.Count(L";以下文件不存在已删除"), 1);
    EXPECT_FALSE(Disk().ValueExists(L"甲", L"gone"));
}

TEST_F(PagesWindowTest, ALoadedListsRowsShowBeforeItsGoneItemsAreLookedForAndLeave) {
    Open(L"[Application]\r\n甲=甲\r\n乙=乙\r\n[甲]\r\nok=" + app_ + L"\r\n[乙]\r\nb1=" + app_ + L"\r\ngone=" + dir_ +
         L"gone.exe\r\nb2=" + app_ + L"\r\n");
    ShowTabs({L"甲"});
    WaitForGoneCheck();
    // The switch's step on the UI thread.
    EXPECT_EQ(view_->ShowList(L"乙"), 3);
    EXPECT_EQ(name_->Text(), L"乙");
    // Every row is there, the gone one too, while the check waits for the
    // rows to be painted.
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"b1", L"gone", L"b2"}));
    EXPECT_TRUE(view_->GoneCheck().Held());
    EXPECT_EQ(log_.Count(L";以下文件不存在已删除"), 0);
    WaitForGoneCheck();
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"b1", L"b2"}));
    EXPECT_EQ(log_.LastLine(), L";以下文件不存在已删除|" + dir_ + L"gone.exe");
    EXPECT_FALSE(Disk().ValueExists(L"乙", L"gone"));
}

TEST_F(PagesWindowTest, WholeCategoryViewLogsOneRowPerListAndDeletesNothing) {
    std::wstring lists = L"[Web]\r\n";
    for (const wchar_t* l : {L"一", L"二", L"三", L"四"}) lists += std::wstring(l) + L"=" + l + L"\r\n";
    lists += L"[一]\r\nx=http://a/\r\n[三]\r\ny=http://b/\r\nz=Tools\\gone.exe\r\n";
    Open(lists);
    ShowTabs({L"一"});
    view_->ShowWholeCategory(L"Web");
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"x", L"y", L"z"}));
    EXPECT_EQ(log_.Count(L";查看了分类内所有列表"), 4);
    EXPECT_EQ(log_.LastLine(), L";查看了分类内所有列表|→Web分类内的所有的启动项目.");
    EXPECT_EQ(view_->CurrentList(), L"一");
    EXPECT_EQ(category_->Text(), L"");
    EXPECT_EQ(name_->Text(), L"");
    EXPECT_TRUE(Disk().ValueExists(L"三", L"z"));
}

// The whole-category view lets messages through between its lists. A tab
// clicked then, whose switch shows its list at once, takes the view: the
// category's rows stop coming, and a drag afterwards saves no other list's
// rows into the list shown.
TEST_F(PagesWindowTest, ATabClickedWhileTheWholeCategoryFillsTakesTheView) {
    Open(TwoLists());
    ShowTabs({L"甲", L"乙"});
    bool clicked = false;
    rt::Application::Instance().Queue([&] {
        clicked = true;
        header_->ClickSection(1);
        WaitForSwitch();
    });
    view_->ShowWholeCategory(L"Application");
    ASSERT_TRUE(clicked) << "the click came after the fill";
    Pump();
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"b1", L"b2", L"b3"}));
    EXPECT_EQ(name_->Text(), L"乙");
    EXPECT_EQ(view_->CurrentList(), L"乙");

    list_->SetItemIndex(0);
    view_->DragOver();
    view_->DragDrop(2);
    header_->ClickSection(0);
    WaitForSwitch();
    EXPECT_EQ(Disk().ReadSection(L"乙"), (std::vector<std::wstring>{L"b3", L"b2", L"b1"}));
    EXPECT_EQ(Disk().ReadSection(L"甲"), (std::vector<std::wstring>{L"a1", L"a2"}));
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"a1", L"a2"}));
}

// A dragged row takes its selection along.
TEST_F(PagesWindowTest, ADraggedRowKeepsItsSelection) {
    Open(TwoLists());
    ShowTabs({L"乙"});
    list_->SetItemIndex(0);
    EXPECT_EQ(view_->DragStart(), 0);
    view_->DragOver();
    view_->DragDrop(2);
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"b3", L"b2", L"b1"}));
    EXPECT_TRUE(list_->Selected(2));
    EXPECT_FALSE(list_->Selected(0));
    EXPECT_TRUE(view_->OrderChanged());
}

// The path box and the argument label show the selected row as it is; a
// list load leaves them alone.
TEST_F(PagesWindowTest, ARowWithoutArgumentShowsNoneAcrossListLoads) {
    Open(TwoLists() + L"[丙]\r\nc1=" + app_ + L"\r\nA-c1=/x\r\n");
    ShowTabs({L"丙", L"乙"});
    list_->SetItemIndex(0);
    EXPECT_EQ(pathBox_->Text(), app_);
    EXPECT_EQ(argument_->Text(), L"/x");
    view_->OpenList(L"甲");
    list_->SetItemIndex(1);
    EXPECT_EQ(pathBox_->Text(), app_);
    EXPECT_EQ(argument_->Text(), L"");
    header_->ClickSection(1);
    WaitForSwitch();
    ASSERT_EQ(Captions(), (std::vector<std::wstring>{L"b1", L"b2", L"b3"}));
    EXPECT_EQ(pathBox_->Text(), app_);
    EXPECT_EQ(argument_->Text(), L"");
}

// Files dropped from the shell (a real WM_DROPFILES) join the current list;
// with no list open nothing happens.
TEST_F(PagesWindowTest, FilesDroppedOnTheItemViewJoinTheCurrentList) {
    Open(TwoLists());
    const std::wstring dropped = folder_.Touch(L"新工具.exe");
    SendMessageW(list_->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({dropped})), 0);
    EXPECT_TRUE(list_->Rows().empty());
    EXPECT_FALSE(Disk().ValueExists(L"甲", L"新工具"));

    view_->OpenList(L"甲");
    SendMessageW(list_->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({dropped, dir_ + L"missing.exe"})),
                 0);
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"a1", L"a2", L"新工具"}));
    EXPECT_EQ(Disk().ReadString(L"甲", L"新工具", L""), dropped);
}

// An item that points at a program shows that program's own icon, not the
// generic one: the view's pixels are compared with the program's icon.
// icon_probe.exe carries a red icon first (opaque pixels pure red, the rest
// transparent) and a blue one second.
TEST_F(PagesWindowTest, AProgramItemShowsTheProgramsOwnIcon) {
    const std::wstring program = dir_ + L"探针.exe";
    ASSERT_TRUE(CopyFileW((rt::ProgramFolder() + L"icon_probe.exe").c_str(), program.c_str(), FALSE));
    Open(L"[Application]\r\n工具=工具\r\n[工具]\r\n探针=" + program + L"\r\n");
    view_->OpenList(L"工具");
    ASSERT_EQ(Captions(), std::vector<std::wstring>{L"探针"});
    int w = 0, h = 0;
    const std::vector<DWORD> px = vtest::PrintedClient(list_->Handle(), w, h);
    // The icon's red, as drawn: its bounding box is a square of at least 16.
    int left = w, top = h, right = -1, bottom = -1, red = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((px[y * w + x] & 0xFFFFFF) == 0xFF0000) {
                ++red;
                left = std::min(left, x), top = std::min(top, y);
                right = std::max(right, x), bottom = std::max(bottom, y);
            }
    ASSERT_GT(red, 0) << "the program's red icon is not drawn";
    EXPECT_GE(right - left + 1, 12);
    EXPECT_EQ(right - left, bottom - top);
    // Compared with the icon itself, drawn alone at the same size: the same
    // share of red pixels (the generic icon has none).
    HMODULE probe = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(probe, nullptr);
    const int size = right - left + 1;
    HICON icon = static_cast<HICON>(LoadImageW(probe, MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO ii{};
    ASSERT_TRUE(GetIconInfo(icon, &ii));
    BITMAPINFO bi = rt::TopDownArgbInfo(16, 16);
    std::vector<DWORD> own(256);
    HDC dc = CreateCompatibleDC(nullptr);
    GetDIBits(dc, ii.hbmColor, 0, 16, own.data(), &bi, DIB_RGB_COLORS);
    DeleteDC(dc);
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    DestroyIcon(icon);
    FreeLibrary(probe);
    int ownRed = 0, ownLeft = 16, ownRight = -1;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((own[y * 16 + x] >> 24) && (own[y * 16 + x] & 0xFFFFFF) == 0xFF0000) {
                ++ownRed;
                ownLeft = std::min(ownLeft, x), ownRight = std::max(ownRight, x);
            }
    ASSERT_GT(ownRed, 0);
    const double scale = double(size) / (ownRight - ownLeft + 1);
    EXPECT_NEAR(red, ownRed * scale * scale, ownRed * scale * scale * 0.15);
}

// Files of a type that shows one icon for all are not asked one by one; each
// row still shows what the shell gives that file: a text file, a help file
// (its type's own icon), a program (its own icon, not its type's) and
// programs without icons of their own (the type's, looked up once).
TEST_F(PagesWindowTest, EachRowShowsTheIconTheShellGivesItsFile) {
    const std::wstring program = dir_ + L"探针.exe";
    ASSERT_TRUE(CopyFileW((rt::ProgramFolder() + L"icon_probe.exe").c_str(), program.c_str(), FALSE));
    const std::vector<std::wstring> paths = {folder_.Touch(L"甲.txt"),   folder_.Touch(L"乙.TXT"),
                                             folder_.Touch(L"帮助.chm"), program,
                                             folder_.Touch(L"空.exe"),   folder_.Touch(L"无图标.EXE")};
    std::wstring lists = L"[Application]\r\n文件=文件\r\n[文件]\r\n";
    for (size_t i = 0; i < paths.size(); ++i) lists += L"f" + std::to_wstring(i) + L"=" + paths[i] + L"\r\n";
    Open(lists);
    view_->OpenList(L"文件");
    ASSERT_EQ(list_->Count(), 6);
    UpdateWindow(list_->Handle());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(list_->Row(i).image, ui::SystemIconIndex(paths[i])) << i;
    EXPECT_NE(list_->Row(2).image, list_->Row(0).image) << "the help file's type has an icon of its own";
    EXPECT_NE(list_->Row(3).image, ui::TypeIconIndex(L".exe")) << "the program shows its own icon";
    EXPECT_EQ(view_->Icons().Lookups(), 4u) << "the text files share one look-up, the programs without icons another";
}

// Through the view's seams: rows of one type share one look-up of the type;
// a program and a missing file are looked up on their own.
TEST_F(PagesWindowTest, RowsOfOneTypeShareOneLookUp) {
    std::vector<std::wstring> files, types;
    wire_ = [&](ItemViewWiring& w) {
        w.iconLookup = [&](const std::wstring& p) {
            files.push_back(p);
            return -1;
        };
        w.typeIconLookup = [&](const std::wstring& ext) {
            types.push_back(ext);
            return 1;
        };
        // app.exe stands for a program with icons of its own.
        w.showsTypeIcon = [](const std::wstring&) { return false; };
    };
    std::wstring lists = L"[Application]\r\n文件=文件\r\n[文件]\r\n";
    for (int i = 0; i < 5; ++i) lists += L"t" + std::to_wstring(i) + L"=" + folder_.Touch(L"t" + std::to_wstring(i) + L".txt") + L"\r\n";
    lists += L"p=" + app_ + L"\r\nm=" + dir_ + L"不在.txt\r\n";
    Open(lists);
    view_->OpenList(L"文件");
    ASSERT_EQ(list_->Count(), 7);
    UpdateWindow(list_->Handle());
    for (int i = 0; i < 7; ++i) EXPECT_EQ(list_->Row(i).image, i < 5 ? 1 : -1) << i;
    EXPECT_EQ(types, std::vector<std::wstring>{L".txt"});
    std::sort(files.begin(), files.end());  // in the order rows are painted
    std::vector<std::wstring> own{app_, dir_ + L"不在.txt"};
    std::sort(own.begin(), own.end());
    EXPECT_EQ(files, own);
}

}  // namespace
