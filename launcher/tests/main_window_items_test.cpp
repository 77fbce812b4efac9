// The main window's dropped files (a real WM_DROPFILES), row reordering with
// the saved order, the mailbox code, search and the item menu, driven by
// messages and handlers with the shell and modal seams armed.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "launcher/app/main_window.h"
#include "launcher/tests/main_window_fixture.h"
#include "launcher/settingsdialog/settings_unit.h"
#include "runtime/application.h"
#include "runtime/ini_store.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"
#include "runtime/shell_seam.h"

namespace {

using vrtest::WriteFile;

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

class MainWindowItemsTest : public vrtest::MainWindowFixture {
protected:
    MainWindowItemsTest() : MainWindowFixture(L"vr-items-win") {}
    void SetUp() override {
        MainWindowFixture::SetUp();
        app_ = folder_ + L"app.exe";
        WriteFile(app_, L"x");
    }
    void Open(const std::wstring& lists, const std::wstring& config) {
        OpenWith(lists, config, [this] { window_->View().Switch().PlaySound = [](const std::wstring&) {}; });
    }
    rt::IniStore Disk() { return rt::IniStore(folder_ + L"Lists.ini"); }
    std::wstring Lists() {
        return L"[Application]\r\n甲=甲\r\n乙=乙\r\n[Web]\r\n网=网\r\n[甲]\r\na1=" + app_ + L"\r\na2=" + app_ + L"\r\na3=" +
               app_ + L"\r\n[乙]\r\nb1=" + app_ + L"\r\nApp二=" + app_ + L"\r\n[网]\r\nw1=http://w.example/\r\n";
    }

    std::wstring app_;
};

TEST_F(MainWindowItemsTest, FilesDroppedOnTheItemViewJoinTheCurrentList) {
    Open(Lists(), L"");
    std::wstring dropped = folder_ + L"新工具.exe";
    WriteFile(dropped, L"x");
    // No list opened yet: nothing happens.
    SendMessageW(window_->View().List().Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({dropped})), 0);
    EXPECT_TRUE(window_->View().List().Rows().empty());
    EXPECT_FALSE(Disk().ValueExists(L"甲", L"新工具"));

    Find<ui::HeaderTabs>(L"HeaderControl")->Clear();
    window_->View().OpenList(L"甲");
    SendMessageW(window_->View().List().Handle(), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(MakeDrop({dropped, folder_ + L"missing.exe"})), 0);
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"a1", L"a2", L"a3", L"新工具"}));
    EXPECT_EQ(Disk().ReadString(L"甲", L"新工具", L""), dropped);
}

TEST_F(MainWindowItemsTest, DraggedRowsChangePlacesAndTheOrderIsSavedOnTheNextSwitch) {
    Open(Lists(), L"[ShowList]\r\n甲=甲\r\n乙=乙\r\n");
    ASSERT_EQ(Captions(), (std::vector<std::wstring>{L"a1", L"a2", L"a3"}));
    window_->View().List().SetItemIndex(0);
    EXPECT_EQ(window_->View().DragStart(), 0);
    window_->View().DragOver();
    window_->View().DragDrop(2);
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"a3", L"a2", L"a1"}));
    // The selection went along with the row.
    EXPECT_TRUE(window_->View().List().Selected(2));
    EXPECT_FALSE(window_->View().List().Selected(0));
    EXPECT_TRUE(window_->View().OrderChanged());
    Find<ui::HeaderTabs>(L"HeaderControl")->ClickSection(1);
    WaitForSwitch();
    EXPECT_EQ(Disk().ReadSection(L"甲"), (std::vector<std::wstring>{L"a3", L"a2", L"a1"}));
    EXPECT_FALSE(window_->View().OrderChanged());

    // After a search a drag sets no mark, and opening a list changes no list.
    window_->Search().Edit_Search->SetText(L"1");
    window_->Search().Button_StartSearchClick();
    ASSERT_EQ(Captions(), (std::vector<std::wstring>{L"a1", L"b1", L"w1"}));
    window_->View().List().SetItemIndex(0);
    window_->View().DragOver();
    window_->View().DragDrop(1);
    EXPECT_FALSE(window_->View().OrderChanged());
    Find<ui::HeaderTabs>(L"HeaderControl")->ClickSection(0);
    WaitForSwitch();
    EXPECT_EQ(Disk().ReadSection(L"乙"), (std::vector<std::wstring>{L"b1", L"App二"}));
    EXPECT_EQ(Disk().ReadSection(L"甲"), (std::vector<std::wstring>{L"a3", L"a2", L"a1"}));
}

TEST_F(MainWindowItemsTest, SearchShowsResultRowsAndTheirCount) {
    Open(Lists(), L"[ShowList]\r\n甲=甲\r\n");
    window_->Search().Edit_Search->SetText(L"APP");
    window_->Search().Button_StartSearchClick();
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"App二"}));
    EXPECT_EQ(window_->View().Mode(), vr::pages::ViewMode::Search);
    EXPECT_EQ(window_->View().CurrentList(), L"甲");
    EXPECT_EQ(Find<ui::Label>(L"Lab_Listname")->Text(), L"");
    auto boxes = rt::ModalSeam::Requests();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, L"搜索完毕,共搜索匹配到结果: 1 个.");
    EXPECT_EQ(boxes.back().caption, L"信息");

    window_->Search().Check_CaseUpp->SetChecked(true);
    window_->Search().Button_StartSearchClick();
    EXPECT_TRUE(Captions().empty());
    EXPECT_EQ(rt::ModalSeam::Requests().back().text, L"搜索完毕,共搜索匹配到结果: 0 个.");

    window_->Search().SelectSearchItems->SetItemIndex(2);  // web only
    window_->Search().Check_CaseUpp->SetChecked(false);
    window_->Search().Edit_Search->SetText(L"W");
    window_->Search().Button_StartSearchClick();
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"w1"}));

    window_->Search().Edit_Search->SetText(L"");
    window_->Search().Button_StartSearchClick();
    EXPECT_TRUE(Captions().empty());
    EXPECT_EQ(rt::ModalSeam::Requests().back().text, L"搜索名称不能为空.");
    EXPECT_EQ(rt::ModalSeam::Requests().back().caption, L"警告");
}

// A search shows rows of several lists; the item menu's commands reach the
// row's own list, not the list shown before the search.
TEST_F(MainWindowItemsTest, ItemCommandsOnSearchRowsReachTheirOwnList) {
    Open(Lists(), L"[ShowList]\r\n甲=甲\r\n");
    window_->Search().Edit_Search->SetText(L"1");  // a1 of 甲, b1 of 乙, w1 of 网
    window_->Search().Button_StartSearchClick();
    ASSERT_EQ(Captions(), (std::vector<std::wstring>{L"a1", L"b1", L"w1"}));
    window_->View().List().SetItemIndex(1);
    SendMessageW(window_->Handle(), WM_COMMAND, vr::editing::kCmdDelete1, 0);
    EXPECT_EQ(Disk().ReadString(L"乙", L"b1", L""), L"") << "b1 left its own list";
    EXPECT_EQ(Disk().ReadString(L"甲", L"a1", L""), app_) << "the list shown before is untouched";
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"a1", L"w1"}));
}

TEST_F(MainWindowItemsTest, MailboxCodeAddsToTheShownList) {
    Open(Lists(), L"[ShowList]\r\n甲=甲\r\n");
    std::wstring more = folder_ + L"更多.exe";
    WriteFile(more, L"x");
    // An outside writer appends the request to the file.
    WriteFile(folder_ + L"Lists.ini", Lists() + L"[AddList]\r\nk=甲\r\nk1=" + more + L"\r\n");
    SendMessageW(window_->Handle(), vr::WM_USERPRO, 0, vr::UP_ADDLIST);
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"a1", L"a2", L"a3", L"更多"}));
    EXPECT_FALSE(Disk().SectionExists(L"AddList"));
    EXPECT_EQ(Disk().ReadString(L"甲", L"更多", L""), more);
}

TEST_F(MainWindowItemsTest, ItemMenuFollowsTheSelectionAndItsShellActions) {
    Open(Lists(), L"[ShowList]\r\n甲=甲\r\n");
    ui::PopupMenu* menu = window_->ItemMenu().Menu();
    vr::itemmenu::ItemMenu& im = window_->ItemMenu();
    ASSERT_EQ(menu->Items().Count(), 20);
    // A web list without a selection.
    window_->View().SetCurrentKind(vr::kWeb);
    window_->View().List().ClearSelection();
    im.Update();
    ASSERT_EQ(menu->Items().Count(), 21);
    EXPECT_EQ(menu->Items().Item(20)->Caption(), L"分类所有列表");
    EXPECT_EQ(menu->Items().Item(20)->Count(), 3);
    for (int i = 0; i <= 18; ++i)
        if (i != 5) EXPECT_FALSE(menu->Items().Item(i)->Enabled()) << i;
    EXPECT_EQ(menu->Items().Item(9)->Caption(), L"更改浏览器");
    im.Update();
    EXPECT_EQ(menu->Items().Count(), 21);
    // An application row selected.
    window_->View().SetCurrentKind(vr::kApplication);
    window_->View().List().SetItemIndex(0);
    im.Update();
    for (int i : {0, 1, 2, 12, 13, 14, 6}) EXPECT_TRUE(menu->Items().Item(i)->Enabled()) << i;
    EXPECT_FALSE(menu->Items().Item(7)->Enabled());
    EXPECT_EQ(menu->Items().Item(9)->Caption(), L"更改参数");

    // "跳到目录" passes the path quoted.
    im.OpenDir1Click();
    ASSERT_EQ(rt::ShellSeam::Calls().size(), 1u);
    EXPECT_EQ(rt::ShellSeam::Calls()[0].file, L"explorer.exe");
    EXPECT_EQ(rt::ShellSeam::Calls()[0].parameters, L"/n,/select,\"" + app_ + L"\"");
    // "属性" and "定时运行" with two rows.
    window_->View().List().SetSelected(1, true);
    im.Protected1Click();
    EXPECT_EQ(rt::ModalSeam::Requests().back().text, L"不支持多选操作.");
    im.AddToTimerRun1Click();
    EXPECT_EQ(rt::ModalSeam::Requests().back().text, L"本操作不支持多选操作.");
    // "发送到 桌面" writes one shortcut per selected row, none overwritten.
    std::wstring out = folder_ + L"desk\\";
    ASSERT_TRUE(rt::ForceDirectories(out));
    im.STDesktop1->Hint = out;
    im.STDesktop1Click();
    EXPECT_TRUE(rt::FileExists(out + L"a1.lnk"));
    EXPECT_TRUE(rt::FileExists(out + L"a2.lnk"));
    // A folder that is gone writes nothing.
    im.STSendTo1->Hint = folder_ + L"gone\\";
    im.STSendTo1Click();
    EXPECT_FALSE(rt::DirectoryExists(folder_ + L"gone"));
    // "提取图标" on documents only shows nothing; cancelled shows nothing.
    size_t before = rt::ModalSeam::Requests().size();
    rt::ModalSeam::Push(IDOK, out);
    im.ExtractIcon1Click();
    EXPECT_EQ(rt::ModalSeam::Requests().size(), before + 1);  // the folder picker only
    EXPECT_EQ(rt::ModalSeam::Requests().back().kind, L"FolderDialog");
}

}  // namespace
