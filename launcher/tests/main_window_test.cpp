// The main window as a whole, driven by messages: how its parts are wired
// together. What each part does by itself is tested beside it (the command
// table and the tray in chrome/, the item view, pages and tabs in pages/,
// launching, search, the item menu, the tools, the settings dialog, the
// command queue and the start-up sequences in app/); here, that the first
// showing, every command id, every command code, the hot keys, the close
// requests, the exports and the exit reach the parts they are bound to.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "kq_units.h"
#include "launcher/app/main_window.h"
#include "launcher/app/secondary_forms.h"
#include "launcher/dialogs/add_item_form.h"
#include "launcher/dialogs/new_list_form.h"
#include "launcher/editing/editing_menus.h"
#include "fake_log.h"
#include "own_windows.h"
#include "launcher/floating/about_form.h"
#include "launcher/plugins/tests/plugin_fixture.h"
#include "launcher/runlog/run_log.h"
#include "launcher/tests/main_window_fixture.h"
#include "runtime/application.h"
#include "runtime/ini_store.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"
#include "runtime/shell_seam.h"
#include "runtime/text.h"
#include "runtime/time_seam.h"
#include "ui/dialogs.h"

extern "C" {
void __stdcall HideORShow_Form();
void __stdcall PopupTrayPM(int x, int y);
}

namespace {

using vrtest::WriteFile;

constexpr UINT kCommand = 0x8064;

std::vector<unsigned> g_barCalls;
void __stdcall FakeHXShowOrHide(std::uint32_t show) { g_barCalls.push_back(show); }

std::wstring ReadFile(const std::wstring& path) {
    std::string bytes;
    if (!rt::ReadFileBytes(path, bytes)) return L"<missing>";
    rt::TextEncoding e;
    return rt::DecodeText(bytes, e);
}

// Closes the menu that a test pops up, from inside its modal loop: the
// timer's message is only taken by the menu's own loop.
constexpr UINT kMenuOpen = 20;
void CALLBACK EndMenuSoon(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    EndMenu();
}

ui::MenuItem* EntryNamed(ui::MenuItem& parent, const std::wstring& name) {
    for (int i = 0; i < parent.Count(); ++i)
        if (parent.Item(i)->Name == name) return parent.Item(i);
    return nullptr;
}

// In the current directory for the duration of a scope.
class InFolder {
public:
    explicit InFolder(const std::wstring& folder) {
        GetCurrentDirectoryW(MAX_PATH, old_);
        SetCurrentDirectoryW(folder.c_str());
    }
    ~InFolder() { SetCurrentDirectoryW(old_); }

private:
    wchar_t old_[MAX_PATH] = {};
};

class MainWindowTest : public vrtest::MainWindowFixture {
protected:
    MainWindowTest() : MainWindowFixture(L"vr-main") {}
    void SetUp() override {
        MainWindowFixture::SetUp();
        g_barCalls.clear();
        vr::g_Companions.hxShowOrHide = &FakeHXShowOrHide;
    }
    void TearDown() override {
        vr::SetSecondaryFormMakers({});
        MainWindowFixture::TearDown();
        ui::Form::SeamHook = nullptr;
        rt::TimeSeam::Release();
    }

    // Creates the main window on the files written so far and shows it (the
    // first showing); its exits are recorded.
    void Open(const std::function<void()>& beforeShow = {}) {
        OpenWindow([this, beforeShow] {
            window_->Lifecycle().EndProcess = [this](UINT code) { exitCodes_.push_back(code); };
            window_->View().Switch().PlaySound = [](const std::wstring&) {};
            if (beforeShow) beforeShow();
        });
    }
    LRESULT Send(WPARAM wp, LPARAM lp) { return SendMessageW(window_->Handle(), kCommand, wp, lp); }
    void Command(UINT id) { SendMessageW(window_->Handle(), WM_COMMAND, id, 0); }
    std::vector<std::wstring> Captions(size_t from = 0) {
        std::vector<std::wstring> c;
        auto requests = rt::ModalSeam::Requests();
        for (size_t i = from; i < requests.size(); ++i) c.push_back(requests[i].caption);
        return c;
    }

    std::vector<UINT> exitCodes_;
};

// ---------------------------------------------------------------- the first showing

// The window other programs find, shown by its first showing with what
// Config.ini says: caption, size, a place on a monitor, the shown lists as
// tabs, the pages; a run log that cannot be opened is off for this run, a
// floating window that cannot be loaded is said. What the painted window
// does not need (Config.exe) starts after the first paint, by itself. A tab
// click opens its list in the item view.
//
// No close request ends the launcher: it hides to the tray; the quick
// buttons hide and roll up; the exports reach the window; only the tray
// menu's exit ends it, and a settings file it cannot write then is said once.
TEST_F(MainWindowTest, TheShownWindowFollowsConfigIniAndOnlyTheExitEndsIt) {
    WriteFile(folder_ + L"Lists.ini",
              L"[Application]\r\n常用=\r\n[Web]\r\n网站=\r\n[常用]\r\n记事本=C:\\Windows\\notepad.exe\r\n"
              L"A-记事本=a.txt\r\n[网站]\r\n首页=http://example.com/\r\n");
    WriteFile(folder_ + L"Config.ini",
              L"[Settings]\r\nTitleEx=工作\r\nWindowSize=1\r\nMainFormWidth=640\r\nMainFormHeight=520\r\n"
              L"WindowPosition=1\r\nMainFormLeft=-30000\r\nMainFormTop=-30000\r\nLog=1\r\n"
              L"ShowFloating=1\r\nFPATH=" + folder_ + L"Broken.dll\r\n[ShowList]\r\n网站=网站\r\n常用=常用\r\n");
    WriteFile(folder_ + L"Broken.dll", L"no library");
    WriteFile(folder_ + L"Config.exe", L"stand-in");
    // A folder where the run log's file belongs.
    ASSERT_TRUE(rt::ForceDirectories(folder_ + L"VrLog.db"));
    bool visible = false, due = false, done = false, painted = false;
    size_t startedAtShow = 0;
    {
        InFolder here(folder_);
        window_ = new vr::TForm_Vantorel(folder_);
        window_->Lifecycle().EndProcess = [this](UINT code) { exitCodes_.push_back(code); };
        window_->View().Switch().PlaySound = [](const std::wstring&) {};
        window_->Show();
        visible = IsWindowVisible(window_->Handle()) != FALSE;
        startedAtShow = rt::ShellSeam::Calls().size();
        due = window_->Lifecycle().AfterFirstPaintDue();
        vtest::PumpUntil([this] { return window_->Lifecycle().AfterFirstPaintDone(); }, 5000);
        done = window_->Lifecycle().AfterFirstPaintDone();
        painted = GetUpdateRect(window_->Handle(), nullptr, FALSE) == FALSE;
    }
    EXPECT_TRUE(visible);
    EXPECT_EQ(startedAtShow, 0u) << "Config.exe started before the window was painted";
    EXPECT_TRUE(due);
    ASSERT_TRUE(done) << "the steps after the first paint did not run";
    ASSERT_EQ(rt::ShellSeam::Calls().size(), 1u);
    EXPECT_TRUE(rt::SameText(rt::ShellSeam::Calls()[0].file, folder_ + L"Config.exe"));
    EXPECT_TRUE(painted);

    EXPECT_EQ(FindWindowW(L"TForm_Vantorel", nullptr), window_->Handle());
    EXPECT_EQ(window_->Text(), L"Kq-Vantorel 工作");
    EXPECT_TRUE(window_->WindowShown());
    EXPECT_TRUE(window_->Tray().Icon().Visible());
    EXPECT_EQ(window_->Tray().Icon().Hint(), L"Kq-Vantorel");
    EXPECT_EQ(window_->Width(), 640);
    EXPECT_EQ(window_->Height(), 520);
    // A position saved on a monitor that is gone puts the window on one.
    RECT r;
    GetWindowRect(window_->Handle(), &r);
    EXPECT_NE(MonitorFromRect(&r, MONITOR_DEFAULTTONULL), nullptr) << r.left << "," << r.top;
    // The settings were read before the window; the dialog is not made.
    EXPECT_EQ(window_->AppSettings().TitleExtension(), L"工作");
    EXPECT_FALSE(window_->SettingsDialogMade());
    // Asked before the tray icon shows, the warning is on show.
    EXPECT_EQ(window_->Tray().Icon().ShownBalloonText(), L"悬浮窗加载失败.");
    EXPECT_EQ(window_->Tray().Icon().BalloonTitle(), L"警告");
    EXPECT_EQ(window_->Tray().Icon().LastBalloonKind(), ui::BalloonKind::Warning);
    EXPECT_EQ(window_->Floating().FloatingWindowHandle(), nullptr);
    // The run log opens at its first row: a file that cannot be had is
    // said then, and logging is off for this run, the stored choice kept.
    EXPECT_TRUE(window_->AppSettings().On(vr::Flag::WriteLog));
    window_->Tools().StoreLog().WriteRunLog(L";启动", L"记事本");
    EXPECT_FALSE(window_->AppSettings().On(vr::Flag::WriteLog));
    EXPECT_FALSE(window_->AppSettings().Available(vr::Flag::WriteLog));
    EXPECT_EQ(window_->Tray().Icon().BalloonText(), vr::RunLogDatabase::kInitError);
    EXPECT_EQ(rt::IniStore(folder_ + L"Config.ini").ReadInteger(L"Settings", L"Log", 0), 1);

    ASSERT_EQ(Find<ui::HeaderTabs>(L"HeaderControl")->Count(), 2);
    EXPECT_EQ(Find<ui::HeaderTabs>(L"HeaderControl")->Section(0), L"网站");
    EXPECT_EQ(window_->View().CurrentList(), L"网站");
    EXPECT_EQ(window_->View().CurrentKind(), 2);
    EXPECT_EQ(Find<ui::Label>(L"LAB_Itemsname")->Text(), L"网页-启动项目");
    EXPECT_EQ(Find<ui::Label>(L"Lab_Listname")->Text(), L"网站");
    ASSERT_EQ(window_->View().List().Count(), 1);
    EXPECT_EQ(window_->View().List().Row(0).caption, L"首页");
    EXPECT_EQ(Find<ui::PageListBox>(L"AppPageListBox")->Count(), 1);
    EXPECT_EQ(Find<ui::PageListBox>(L"WebPageListBox")->Count(), 1);
    EXPECT_EQ(Find<ui::PageListBox>(L"DirPageListBox")->Count(), 0);

    // A tab click opens its list through the list switch.
    Find<ui::HeaderTabs>(L"HeaderControl")->ClickSection(1);
    EXPECT_EQ(window_->View().CurrentList(), L"常用");
    EXPECT_EQ(window_->View().CurrentKind(), 1);
    WaitForSwitch();
    ASSERT_EQ(window_->View().List().Count(), 1);
    window_->View().List().SetItemIndex(0);
    EXPECT_EQ(Find<ui::ButtonEdit>(L"Edit_Path")->Text(), L"C:\\Windows\\notepad.exe");
    EXPECT_EQ(Find<ui::Label>(L"Lab_Arg")->Text(), L"a.txt");

    SendMessageW(window_->Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(window_->Handle()));
    window_->Commands().Run(vr::kCmdHideOrShow);
    ASSERT_TRUE(IsWindowVisible(window_->Handle()));
    SendMessageW(window_->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);  // Alt+F4
    Pump();
    EXPECT_FALSE(IsWindowVisible(window_->Handle()));
    EXPECT_TRUE(IsWindow(window_->Handle()));
    window_->Tray().EntryOf(vr::kCmdHideOrShow)->Click();
    EXPECT_TRUE(IsWindowVisible(window_->Handle()));
    EXPECT_EQ(window_->Tray().EntryOf(vr::kCmdHideOrShow)->Caption(), L"隐藏");

    ASSERT_EQ(window_->QuickButtonCount(), 2);
    EXPECT_EQ(window_->QuickButtonAt(0).image, 36);
    EXPECT_EQ(window_->QuickButtonAt(0).hint, L"最小化到托盘.");
    EXPECT_EQ(window_->QuickButtonAt(1).image, 35);
    EXPECT_EQ(window_->QuickButtonAt(1).hint, L"卷起 | 还原");
    window_->ClickQuickButton(1);
    EXPECT_TRUE(window_->RolledUp());
    EXPECT_EQ(window_->QuickButtonAt(1).image, 34);
    window_->ClickQuickButton(1);
    EXPECT_FALSE(window_->RolledUp());
    EXPECT_EQ(window_->QuickButtonAt(1).image, 35);
    window_->ClickQuickButton(0);
    EXPECT_FALSE(window_->WindowShown());
    EXPECT_FALSE(IsWindowVisible(window_->Handle()));

    HideORShow_Form();
    EXPECT_TRUE(IsWindowVisible(window_->Handle()));
    EXPECT_TRUE(window_->WindowShown());
    HideORShow_Form();
    EXPECT_FALSE(IsWindowVisible(window_->Handle()));
    for (POINT p : {POINT{-100000, 100000}, POINT{0, 0}}) {
        SetTimer(nullptr, 0, kMenuOpen, EndMenuSoon);
        PopupTrayPM(p.x, p.y);
    }
    EXPECT_TRUE(exitCodes_.empty());

    // The window's new size is the change to write; the file cannot take it.
    window_->SetBounds(window_->Left(), window_->Top(), 650, 530);
    const std::wstring config = folder_ + L"Config.ini";
    ASSERT_TRUE(SetFileAttributesW(config.c_str(), FILE_ATTRIBUTE_READONLY));
    const size_t before = rt::ModalSeam::Requests().size();
    rt::ModalSeam::Push(IDOK);
    window_->Tray().EntryOf(vr::kCmdExit)->Click();
    SetFileAttributesW(config.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::vector<std::wstring> warned;
    for (size_t i = before; i < rt::ModalSeam::Requests().size(); ++i)
        if (rt::ModalSeam::Requests()[i].text.find(L"配置文件无法写入") != std::wstring::npos)
            warned.push_back(rt::ModalSeam::Requests()[i].text);
    EXPECT_EQ(warned, std::vector<std::wstring>{L"配置文件无法写入: " + config});
    EXPECT_EQ(exitCodes_, std::vector<UINT>{0});
    EXPECT_FALSE(window_->Tray().Icon().Visible());
}

TEST(MainWindowExports, DoNothingBeforeTheWindowExists) {
    ASSERT_EQ(vr::Form_Vantorel, nullptr);
    HideORShow_Form();
    PopupTrayPM(10, 10);
    EXPECT_EQ(FindWindowW(L"TForm_Vantorel", nullptr), nullptr);
}

// ---------------------------------------------------------------- commands by their ids

// The ribbon's buttons and side buttons, the tray's entries and outside
// programs send the fixed ids: each reaches its part (a page opened, a
// dialog or tool shown, a program started or the warning of a missing one,
// the skin chosen, a menu popped up). The add-item, new-list and About
// dialogs are made at their first use, once, under the class and caption
// other programs look for. The menus' entries reach their features: the
// shown lists, the timed task of a row; a list re-created by a restore from
// the bin gets its page.
TEST_F(MainWindowTest, CommandIdsAndMenuEntriesReachTheirParts) {
    // Only the calls made here: the start-up timers fire when the test asks.
    rt::TimeSeam::Hold();
    WriteFile(folder_ + L"Lists.ini", L"[Application]\r\nTools=Tools\r\n乙=乙\r\n[Web]\r\nSites=Sites\r\n"
                                      L"[Directory]\r\nPlaces=Places\r\n[乙]\r\nb1=C:\\Windows\\notepad.exe\r\n");
    WriteFile(folder_ + L"Config.ini", L"[ShowList]\r\nTools=Tools\r\n");
    WriteFile(folder_ + L"tool.exe", L"x");
    vtest::FakeLog log;
    Open([&] { window_->SetRunLog(&log); });
    int made[3] = {};
    vr::SetSecondaryFormMakers(
        {[&] { ++made[0], new vr::TForm_About([this] { return window_->Floating().GetFloatingAbout(); }, window_); },
         [&] { ++made[1], new vr::TForm_AddItem(window_->DialogHost(), window_); },
         [&] { ++made[2], new vr::TForm_New(window_->DialogHost(), window_); }});
    for (const wchar_t* cls : {L"TForm_About", L"TForm_AddItem", L"TForm_New"})
        EXPECT_EQ(FindWindowW(cls, nullptr), nullptr) << rt::ToUtf8(cls);
    InFolder here(folder_);
    const size_t start = rt::ModalSeam::Requests().size();
    // The page buttons open the maker's pages through the shell.
    for (UINT id : {vr::kCmdHome, vr::kCmdBreak, vr::kCmdDemo}) Command(id);
    auto calls = rt::ShellSeam::Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].file, L"http://www.vantorel.com/");
    EXPECT_EQ(calls[1].file, L"http://www.vantorel.com/uploads/VR/FWEIBO.htm");
    EXPECT_EQ(calls[2].file, L"http://www.vantorel.com//uploads/VR/Demo.html");
    for (const auto& call : calls) {
        EXPECT_EQ(call.verb, L"open");
        EXPECT_TRUE(call.parameters.empty());
        EXPECT_TRUE(call.directory.empty());
        EXPECT_EQ(call.show, SW_SHOWNORMAL);
    }
    // The settings dialog's two panels; the tools window's tools, the add
    // dialog's pages, the About box, each modally, the second time of a
    // dialog in the one made the first time. A tray entry sends the same id.
    const UINT modal[] = {vr::kCmdWindowSet,     vr::kCmdFB,        vr::kCmdRec,         vr::kCmdLogs,
                          vr::kCmdShowEditPlug,  vr::kCmdSelectItems, vr::kCmdTimerTask, vr::kCmdAbout,
                          vr::kCmdAddAppItem,    vr::kCmdAddWebItem, vr::kCmdAddDirItem, vr::kCmdFindAppItem,
                          vr::kCmdAbout,         vr::kCmdAddAppItem};
    for (UINT id : modal) {
        rt::ModalSeam::Push(IDCANCEL);
        Command(id);
    }
    rt::ModalSeam::Push(IDCANCEL);
    window_->Tray().EntryOf(vr::kCmdFB)->Click();
    EXPECT_EQ(Captions(start),
              (std::vector<std::wstring>{L"主程序设置", L"悬浮窗设置", L"启动项目回收站", L"日志列表", L"插件编辑",
                                         L"编辑显示列表", L"定时任务", L"关于", L"添加-应用Vantorel",
                                         L"添加-网页Vantorel", L"添加-目录Vantorel", L"应用启动项目超级添加", L"关于",
                                         L"添加-应用Vantorel", L"悬浮窗设置"}));
    // The add dialog opens on the list in view, and only in its category.
    EXPECT_EQ(vr::Form_AddItem->AppItemsList->ItemIndex(), 0);
    EXPECT_EQ(vr::Form_AddItem->WebItemsList->ItemIndex(), -1);
    // The tools window shows the shown lists of this Config.ini.
    ASSERT_EQ(window_->Tools().Form().ShowList->Count(), 1);
    EXPECT_EQ(window_->Tools().Form().ShowList->SubItem(0, 0), L"应用");
    // The new-list dialog opens without waiting.
    Command(vr::kCmdNewItems);
    Command(vr::kCmdNewItems);
    EXPECT_EQ(made[0], 1);
    EXPECT_EQ(made[1], 1);
    EXPECT_EQ(made[2], 1);
    HWND fresh = FindWindowW(L"TForm_New", L"新建列表");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(IsWindowVisible(fresh));
    EXPECT_EQ(FindWindowW(L"TForm_AddItem", nullptr), vr::Form_AddItem->Handle());
    EXPECT_EQ(FindWindowW(L"TForm_About", nullptr), vr::Form_About->Handle());

    // Help.exe and backup.exe are taken against the current directory.
    const size_t boxes = rt::ModalSeam::Requests().size();
    Command(vr::kCmdChm);  // missing: silent
    rt::ModalSeam::Push(IDOK);
    Command(vr::kCmdINIBACK);
    auto requests = rt::ModalSeam::Requests();
    ASSERT_EQ(requests.size(), boxes + 1);
    EXPECT_EQ(requests.back().text, L"备份文件丢失,可去本软件网站下载.");
    EXPECT_EQ(requests.back().caption, L"警告");
    WriteFile(folder_ + L"Help.exe", L"x");
    WriteFile(folder_ + L"backup.exe", L"x");
    Command(vr::kCmdChm);
    Command(vr::kCmdINIBACK);
    calls = rt::ShellSeam::Calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[3].file, folder_ + L"Help.exe");
    EXPECT_EQ(calls[4].file, folder_ + L"backup.exe");
    EXPECT_EQ(rt::ModalSeam::Requests().size(), boxes + 1);

    // The skin: cancelled changes nothing; confirmed, the full path goes to
    // SkinPath and the file is written; a file that is no skin is reported
    // and not stored.
    const std::wstring skinFile = rt::ProgramFolder() + L"Skin\\yese.skn";
    ASSERT_TRUE(rt::FileExists(skinFile));
    rt::ModalSeam::Push(0);
    Command(vr::kCmdSkins);
    EXPECT_FALSE(window_->FConfigIni().ValueExists(L"Settings", L"SkinPath"));
    EXPECT_EQ(rt::ModalSeam::Requests().back().kind, L"OpenDialog");
    EXPECT_EQ(rt::ModalSeam::Requests().back().text, KqUnits::GetFullPath(L"Skin\\"));
    EXPECT_EQ(ui::SeamDetail(), L"Skn  File|*.skn");
    rt::ModalSeam::Push(IDOK, skinFile);
    Command(vr::kCmdSkins);
    EXPECT_EQ(rt::IniStore(folder_ + L"Config.ini").ReadString(L"Settings", L"SkinPath", L""), skinFile);
    WriteFile(folder_ + L"bad.skn", L"not a skin");
    rt::ModalSeam::Push(IDOK, folder_ + L"bad.skn");
    rt::ModalSeam::Push(IDOK);
    Command(vr::kCmdSkins);
    EXPECT_EQ(rt::ModalSeam::Requests().back().caption, L"警告");
    EXPECT_EQ(rt::IniStore(folder_ + L"Config.ini").ReadString(L"Settings", L"SkinPath", L""), skinFile);
    ui::LoadStoredSkin();

    // The category button pops the whole-category menu, the side buttons
    // roll the ribbon up and pop the view menu; each returns.
    SetTimer(nullptr, 0, kMenuOpen, EndMenuSoon);
    Command(vr::kCmdView);
    Command(vr::kCmdRibbonRollUp);
    EXPECT_EQ(rt::IniStore(folder_ + L"Config.ini").ReadInteger(L"View", L"RibbonRollup", 0), 18);
    SetTimer(nullptr, 0, kMenuOpen, EndMenuSoon);
    Command(vr::kCmdViewMenu);
    EXPECT_TRUE(exitCodes_.empty());

    // "设为启动显示": the page menu adds the page's selected list, the item
    // menu the current list, once.
    window_->View().SetCurrentKind(1);
    Find<ui::PageListBox>(L"AppPageListBox")->SetItemIndex(1);
    EntryNamed(window_->Editing().PM_ItemsList->Items(), L"SetAsList1")->Click();
    EXPECT_EQ(rt::IniStore(folder_ + L"Config.ini").ReadString(L"ShowList", L"乙", L""), L"乙");
    EXPECT_EQ(log.LastLine(), L";添加列表到软件启动显示|→乙");
    ui::MenuItem* itemEntry = EntryNamed(window_->ItemMenu().Menu()->Items(), L"SetAsList2");
    Find<ui::PageListBox>(L"DirPageListBox")->ClickItem(0);
    WaitForSwitch();
    ASSERT_EQ(window_->View().CurrentList(), L"Places");
    itemEntry->Click();
    itemEntry->Click();
    EXPECT_EQ(rt::IniStore(folder_ + L"Config.ini").ReadString(L"ShowList", L"Places", L""), L"Places");
    EXPECT_EQ(log.Count(L";添加列表到软件启动显示"), 2);

    // "定时运行" over a row opens the timed tasks with it.
    Find<ui::PageListBox>(L"AppPageListBox")->ClickItem(1);
    WaitForSwitch();
    ASSERT_EQ(window_->View().List().Count(), 1);
    window_->View().List().SetItemIndex(0);
    rt::ModalSeam::Push(IDCANCEL);
    EntryNamed(window_->ItemMenu().Menu()->Items(), L"AddToTimerRun1")->Click();
    EXPECT_EQ(rt::ModalSeam::Requests().back().caption, L"定时任务");
    EXPECT_EQ(window_->Tools().Form().Edit_Name->Text(), L"b1");

    // A restore into a list deleted meanwhile gives that list its page.
    vr::RecycleBinStore& bin = window_->Tools().Bin();
    vr::RecycleEntry entry = bin.Add(L"应用-启动项目|丙", vr::TCutData{L"c1", folder_ + L"tool.exe", L"", L""});
    std::wstring last;
    EXPECT_EQ(bin.Restore(entry, last), vr::RecycleBinStore::RestoreResult::Restored);
    ASSERT_EQ(Find<ui::PageListBox>(L"AppPageListBox")->Count(), 3);
    EXPECT_EQ(Find<ui::PageListBox>(L"AppPageListBox")->Entry(2).title, L"丙");
}

// ---------------------------------------------------------------- command codes

// Each file picker starts with its own state: the skin chooser proposes no
// file after a plug-in was picked.
// The application menu costs the start nothing: the first showing fills its
// pages without a window of it, and the application button makes them.
TEST_F(MainWindowTest, TheApplicationMenuHasNoWindowUntilItsButtonOpensIt) {
    WriteFile(folder_ + L"Lists.ini", L"[Application]\r\nTools=Tools\r\n乙=乙\r\n[Web]\r\nSites=Sites\r\n");
    Open();
    window_->Pages().Add(vr::kApplication, L"丙", L"", L"");
    EXPECT_TRUE(testsupport::OwnWindowsOfClass(L"VantorelAppMenu").empty());
    EXPECT_TRUE(testsupport::OwnWindowsOfClass(L"VantorelPageList").empty());

    Find<ui::Ribbon>(L"Ribbon")->ClickAppButton();
    const std::vector<HWND> menus = testsupport::OwnWindowsOfClass(L"VantorelAppMenu");
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_TRUE(IsWindowVisible(menus[0]));
    EXPECT_EQ(testsupport::OwnWindowsOfClass(L"VantorelPageList").size(), 3u);
    ui::PageListView* apps = Find<ui::PageListBox>(L"AppPageListBox")->View();
    ASSERT_NE(apps, nullptr);
    EXPECT_TRUE(IsChild(menus[0], apps->Handle()));
    EXPECT_TRUE(IsWindowVisible(apps->Handle()));
    const int x = apps->ClientWidth() / 2;
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(apps->ItemAt(x, apps->ItemRect(row).top + 1), row < 3 ? row : -1) << row;
}

TEST_F(MainWindowTest, TheSkinChooserProposesNoFileLeftByThePlugInPicker) {
    Open();
    const std::wstring plugIn = rt::ProgramFolder() + L"Plugins\\没有这个插件.dll";
    rt::ModalSeam::Push(IDOK, plugIn);
    window_->Plugins().Button_AddPlugClick();
    ASSERT_EQ(rt::ModalSeam::Requests().front().kind, L"OpenDialog");
    rt::ModalSeam::Push(0);
    Command(vr::kCmdSkins);
    ASSERT_EQ(rt::ModalSeam::Requests().back().kind, L"OpenDialog");
    EXPECT_EQ(ui::SeamDetail(), L"Skn  File|*.skn");
    EXPECT_EQ(ui::SeamProposedName(), L"");
}

// Each code of the command message reaches its part: 1 shows a hidden
// window only, 3 prompts for the watcher's path (whose link fills the batch
// add), 4 reads the mailbox into the shown list and 5 writes the store over
// the file and builds the pages (both waiting while a dialog is open), 6
// turns the floating bar off for this run.
TEST_F(MainWindowTest, CommandCodesReachTheirParts) {
    rt::TimeSeam::Hold();  // the poll for a closed dialog fires when the test fires it
    const std::wstring more = folder_ + L"更多.exe";
    WriteFile(more, L"x");
    const std::wstring lists = L"[Application]\r\n常用=\r\n[常用]\r\n记事本=C:\\Windows\\notepad.exe\r\n";
    WriteFile(folder_ + L"Lists.ini", lists);
    WriteFile(folder_ + L"Config.ini", L"[Settings]\r\n[ShowList]\r\n常用=常用\r\n");
    vtest::FakeLog log;
    Open([&] { window_->SetRunLog(&log); });

    // 1: a shown window stays; a hidden one shows.
    EXPECT_EQ(Send(0, 1), 0);
    EXPECT_TRUE(window_->WindowShown());
    window_->ToggleMainWindow();
    ASSERT_FALSE(IsWindowVisible(window_->Handle()));
    EXPECT_EQ(Send(0, 1), 0);
    EXPECT_TRUE(IsWindowVisible(window_->Handle()));
    EXPECT_EQ(window_->Tray().EntryOf(vr::kCmdHideOrShow)->Caption(), L"隐藏");

    // 3: a toast for the path the watcher wrote, once; its link hands the
    // shortcut to the batch add.
    const std::wstring lnk = folder_ + L"新建.url";
    ASSERT_TRUE(rt::WriteFileAtomic(lnk, "[InternetShortcut]\r\nURL=http://example.com/\r\n"));
    SetWindowTextW(window_->PathEdit(), lnk.c_str());
    EXPECT_EQ(Send(0, 3), 0);
    EXPECT_EQ(Send(0, 3), 0);
    ASSERT_EQ(window_->Prompt().Prompts().size(), 1u);
    window_->Prompt().Prompts()[0]->LAB_ButtonOK->Click();
    vr::TForm_Process& tools = window_->Tools().Form();
    EXPECT_TRUE(tools.Showing());
    EXPECT_EQ(tools.ActivePanel(), tools.Panel_EA);
    ASSERT_EQ(tools.FileList->Count(), 1);
    EXPECT_EQ(tools.FileList->Row(0).caption, L"新建");
    EXPECT_EQ(tools.FileList->SubItem(0, 1), L"http://example.com/");
    tools.Hide();

    // 4 and 5 while the settings dialog is open: they wait; 1 does not.
    WriteFile(folder_ + L"Lists.ini",
              lists + L"[Application2]\r\n外来=\r\n[AddList]\r\nk=常用\r\nk1=" + more + L"\r\n");
    vr::CommandQueue& queue = window_->CommandMessages();
    int pendingDuringDialog = -1;
    std::wstring fileDuringDialog;
    ui::Form::SeamHook = [&](ui::Form&, const rt::ModalAnswer&) {
        Send(0, 4);
        Send(0, 5);
        Send(0, 1);
        pendingDuringDialog = queue.Pending();
        queue.PollTimer().Fire();  // still open: they wait
        fileDuringDialog = ReadFile(folder_ + L"Lists.ini");
    };
    rt::ModalSeam::Push(IDCANCEL);
    SendMessageW(window_->Handle(), WM_COMMAND, vr::kCmdWindowSet, 0);
    ui::Form::SeamHook = nullptr;
    EXPECT_EQ(pendingDuringDialog, 2);
    EXPECT_NE(fileDuringDialog.find(L"外来"), std::wstring::npos);
    const int logged = log.Count(L";分类内创建了列表");
    queue.PollTimer().Fire();
    EXPECT_EQ(queue.Pending(), 0);
    // The mailbox's item joined the shown list; the store was written over
    // the outside change; the pages were built again (each page a new list).
    EXPECT_EQ(window_->View().List().Count(), 2);
    EXPECT_EQ(rt::IniStore(folder_ + L"Lists.ini").ReadString(L"常用", L"更多", L""), more);
    EXPECT_EQ(ReadFile(folder_ + L"Lists.ini").find(L"外来"), std::wstring::npos);
    EXPECT_FALSE(rt::IniStore(folder_ + L"Lists.ini").SectionExists(L"AddList"));
    EXPECT_EQ(log.Count(L";分类内创建了列表"), logged + 1);
    ASSERT_EQ(Find<ui::PageListBox>(L"AppPageListBox")->Count(), 1);
    EXPECT_EQ(Find<ui::PageListBox>(L"AppPageListBox")->Entry(0).title, L"常用");
    // A disabled main window (a message box open) holds them back as well.
    EnableWindow(window_->Handle(), FALSE);
    Send(0, 5);
    EXPECT_EQ(queue.Pending(), 1);
    EnableWindow(window_->Handle(), TRUE);
    queue.PollTimer().Fire();
    EXPECT_EQ(queue.Pending(), 0);

    // 6, twice, before the settings dialog exists: the bar hides once, the
    // setting is withdrawn and stored off; in memory EnabledHX is on again.
    vr::Settings& settings = window_->AppSettings();
    ASSERT_TRUE(settings.On(vr::Flag::RunRecords));
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Send(0, 6), 0);
        EXPECT_FALSE(settings.On(vr::Flag::RunRecords));
        EXPECT_FALSE(settings.Available(vr::Flag::RunRecords));
        EXPECT_TRUE(window_->FConfigIni().ReadBool(L"Settings", L"EnabledHX", false));
        EXPECT_FALSE(rt::IniStore(folder_ + L"Config.ini").ReadBool(L"Settings", L"EnabledHX", true)) << round;
    }
    EXPECT_EQ(g_barCalls, std::vector<unsigned>{0});
    vr::TForm_Settings& dialog = window_->SettingsDialog();
    EXPECT_FALSE(dialog.Check_EnabledHX->Checked());
    EXPECT_FALSE(dialog.Check_EnabledHX->Enabled());
    EXPECT_EQ(g_barCalls, std::vector<unsigned>{0});
    // The exit's write stores it on for the next start.
    EXPECT_EQ(Send(0, 0), 0);
    EXPECT_EQ(exitCodes_, std::vector<UINT>{0});
    EXPECT_TRUE(rt::IniStore(folder_ + L"Config.ini").ReadBool(L"Settings", L"EnabledHX", false));
}

// ---------------------------------------------------------------- hot keys

// The floating window hidden by its own menu ("隐藏悬浮窗") while
// "显示悬浮窗" stays ticked: opening the floating settings shows it again,
// so the box and the window agree; an unticked box brings nothing back.
TEST_F(MainWindowTest, AFloatingWindowHiddenByItsMenuShowsAgainWithTheFloatingSettings) {
    const std::wstring ours = folder_ + L"Floating.dll";
    ASSERT_TRUE(CopyFileW((rt::ProgramFolder() + L"Floating.dll").c_str(), ours.c_str(), FALSE));
    WriteFile(folder_ + L"Config.ini", L"[Settings]\r\nShowFloating=1\r\nFPATH=" + ours + L"\r\n");
    Open();
    HWND tile = window_->Floating().FloatingWindowHandle();
    ASSERT_TRUE(IsWindowVisible(tile));
    ShowWindow(tile, SW_HIDE);  // what the window's own menu does
    rt::ModalSeam::Push(IDCANCEL);
    Command(vr::kCmdFB);
    vr::TForm_Settings& dialog = window_->SettingsDialog();
    EXPECT_TRUE(dialog.Check_SHOWFL->Checked());
    HWND shown = window_->Floating().FloatingWindowHandle();
    EXPECT_TRUE(IsWindowVisible(shown));
    EXPECT_EQ(rt::IniStore(folder_ + L"Config.ini").ReadString(L"Settings", L"ShowFloating", L""), L"1");

    dialog.Check_SHOWFL->SetChecked(false);
    EXPECT_EQ(window_->Floating().FloatingWindowHandle(), nullptr);
    rt::ModalSeam::Push(IDCANCEL);
    Command(vr::kCmdFB);
    EXPECT_EQ(window_->Floating().FloatingWindowHandle(), nullptr);
    EXPECT_FALSE(IsWindowVisible(shown));
}

// The stored hot keys are registered at creation for the main window, and
// WM_HOTKEY runs the action of the kind whose id it carries, nothing for
// another id; one registered later (the floating window's call-up) works at
// once. The exit keeps them, writes the floating window's new place and the
// width (not the height) of the window rolled up.
TEST_F(MainWindowTest, HotKeysRunTheirKindsActionAndTheExitWritesThem) {
    rt::TimeSeam::Hold();
    const std::wstring floating = folder_ + L"Floating.dll";
    ASSERT_TRUE(CopyFileW((rt::ProgramFolder() + L"Floating.dll").c_str(), floating.c_str(), FALSE));
    WriteFile(folder_ + L"run.txt", L"x");
    WriteFile(folder_ + L"Lists.ini", L"[Application]\r\n常用=\r\n[常用]\r\n记事=" + folder_ + L"run.txt\r\n");
    WriteFile(folder_ + L"Config.ini",
              L"[Settings]\r\nExecuteAutoHide=0\r\nWindowSize=1\r\nMainFormHeight=505\r\nShowFloating=1\r\nRecordFloating_LT=1\r\nFPATH=" + floating +
                  L"\r\nFLeft=5\r\nFTop=6\r\n[Hotkey]\r\nSHWindow=Shift+Ctrl+Alt+F9\r\nRunfile=Shift+Ctrl+Alt+F10\r\n"
                  L"[ShowList]\r\n常用=常用\r\n");
    Open();
    const vr::HotKeyRegistry& keys = window_->HotKeys();
    ASSERT_TRUE(keys.State(vr::HotKeyKind::SHWindow).registered);
    ASSERT_TRUE(keys.State(vr::HotKeyKind::Runfile).registered);
    EXPECT_FALSE(keys.State(vr::HotKeyKind::CallFloating).registered);
    EXPECT_EQ(keys.State(vr::HotKeyKind::SHWindow).id, GlobalFindAtomW(L"SHWindow") - 0xC000);
    auto hotKey = [&](vr::HotKeyKind kind) {
        SendMessageW(window_->Handle(), WM_HOTKEY, static_cast<WPARAM>(keys.State(kind).id), 0);
    };

    ASSERT_TRUE(window_->WindowShown());
    hotKey(vr::HotKeyKind::SHWindow);
    EXPECT_FALSE(window_->WindowShown());
    EXPECT_FALSE(IsWindowVisible(window_->Handle()));
    hotKey(vr::HotKeyKind::SHWindow);
    EXPECT_TRUE(window_->WindowShown());
    EXPECT_TRUE(IsWindowVisible(window_->Handle()));

    // Runfile with no row selected runs the path box; with rows, the rows.
    ASSERT_EQ(window_->View().List().Count(), 1);
    window_->View().List().ClearSelection();
    WriteFile(folder_ + L"box.txt", L"x");
    Find<ui::ButtonEdit>(L"Edit_Path")->SetText(folder_ + L"box.txt");
    hotKey(vr::HotKeyKind::Runfile);
    window_->View().List().SetItemIndex(0);
    hotKey(vr::HotKeyKind::Runfile);
    auto calls = rt::ShellSeam::Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(rt::SameText(calls[0].file, folder_ + L"box.txt"));
    EXPECT_TRUE(rt::SameText(calls[1].file, folder_ + L"run.txt"));
    EXPECT_TRUE(window_->WindowShown()) << "a hot key of another kind toggled the window";
    // An id of no registered kind does nothing.
    SendMessageW(window_->Handle(), WM_HOTKEY, 0x3FFE, 0);
    EXPECT_EQ(rt::ShellSeam::Calls().size(), 2u);
    EXPECT_TRUE(window_->WindowShown());

    // The floating window's call-up, registered now, moves our library's window.
    ASSERT_TRUE(window_->HotKeys().Register(vr::HotKeyKind::CallFloating, L"Ctrl+Alt+F11"));
    ASSERT_TRUE(keys.State(vr::HotKeyKind::CallFloating).registered);
    HWND window = window_->Floating().FloatingWindowHandle();
    ASSERT_TRUE(IsWindow(window));
    window_->Floating().MoveFloating(40, 300);
    RECT before{};
    GetWindowRect(window, &before);
    hotKey(vr::HotKeyKind::CallFloating);
    Pump();
    RECT after{};
    GetWindowRect(window, &after);
    EXPECT_EQ(after.top, 40);
    EXPECT_EQ(after.left, 300 - (2 * (before.right - before.left) + 12));
    window_->Floating().MoveFloating(222, 111);

    // The window rolled up to its caption bar at exit keeps the stored
    // height; its width is saved, its position (not remembered) is not.
    window_->ClickQuickButton(1);
    ASSERT_TRUE(window_->RolledUp());
    Send(0, 0);
    ASSERT_EQ(exitCodes_, std::vector<UINT>{0});
    rt::IniStore saved(folder_ + L"Config.ini");
    EXPECT_EQ(saved.ReadString(L"Hotkey", L"SHWindow", L""), L"Shift+Ctrl+Alt+F9");
    EXPECT_EQ(saved.ReadString(L"Hotkey", L"Runfile", L""), L"Shift+Ctrl+Alt+F10");
    EXPECT_EQ(saved.ReadInteger(L"Settings", L"FLeft", 0), 111);
    EXPECT_EQ(saved.ReadInteger(L"Settings", L"FTop", 0), 222);
    EXPECT_EQ(saved.ReadInteger(L"Settings", L"MainFormHeight", 0), 505);
    EXPECT_EQ(saved.ReadInteger(L"Settings", L"MainFormWidth", 0), window_->ClientWidth());
    EXPECT_FALSE(saved.ValueExists(L"Settings", L"MainFormLeft"));
}

// ---------------------------------------------------------------- exit

// The exit keeps the window's place and size, unloads the plug-ins before
// it writes the settings file (they may call into the stores until they are
// gone), keeps a cut item that was never pasted, saves the run records and
// writes what was changed in memory only; it runs once.
TEST_F(MainWindowTest, TheExitKeepsThePlaceWhatWasCutAndTheSettings) {
    const std::wstring plugins = rt::ProgramFolder() + L"Plugins\\";
    const std::wstring tag = std::to_wstring(GetCurrentProcessId());
    const std::wstring intoConfig = L"exit-a-" + tag + L".dll", ownLog = L"exit-b-" + tag + L".dll";
    // One recorder writes its unload into Config.ini itself: the exit's
    // later write of the whole file replaces that line. The other records it
    // in its own file: the unload happened.
    ASSERT_FALSE(plugtest::Stage(plugins, L"VrPlugRecorder", intoConfig, L"甲", L"", folder_ + L"Config.ini").empty());
    ASSERT_FALSE(plugtest::Stage(plugins, L"VrPlugRecorder", ownLog, L"乙").empty());
    const std::wstring app = rt::ModuleFileName();
    WriteFile(folder_ + L"Lists.ini",
              L"[Application]\r\n常用=\r\n[常用]\r\n剪下=" + app + L"\r\n运行=" + folder_ + L"run.txt\r\n");
    WriteFile(folder_ + L"run.txt", L"x");
    WriteFile(folder_ + L"Config.ini",
              L"[Settings]\r\nWindowPosition=1\r\nWindowSize=1\r\nMainFormLeft=33\r\nMainFormTop=44\r\n"
              L"MainFormWidth=600\r\nMainFormHeight=500\r\nExecuteAutoHide=0\r\nDbClick=0\r\nEnabledHX=1\r\n"
              L"[ShowList]\r\n常用=常用\r\n[Plugins]\r\n" + intoConfig + L"=甲\r\n" + ownLog + L"=乙\r\n");
    Open();
    EXPECT_EQ(window_->Left(), 33);
    EXPECT_EQ(window_->Top(), 44);
    EXPECT_EQ(window_->Width(), 600);
    ASSERT_EQ(window_->ItemMenu().Plugins1->Count(), 2);
    window_->SetBounds(70, 80, 620, 510);
    // A launch fills the first run record.
    ASSERT_EQ(window_->View().List().Count(), 2);
    window_->View().List().SetItemIndex(1);
    window_->Launch().FileListClick();
    // An item cut and never pasted.
    window_->View().List().ClearSelection();
    window_->View().List().SetItemIndex(0);
    SendMessageW(window_->Handle(), WM_COMMAND, vr::editing::kCmdCut1, 0);
    ASSERT_FALSE(rt::IniStore(folder_ + L"Lists.ini").ValueExists(L"常用", L"剪下"));
    window_->Config().Hold([](rt::IniStore& ini) { ini.WriteString(L"Hotkey", L"SHWindow", L"Ctrl+Alt+Q"); });

    ASSERT_EQ(Send(0, 0), 0);
    ASSERT_EQ(exitCodes_, std::vector<UINT>{0});
    // The sequence runs once, also when Windows asks again.
    SendMessageW(window_->Handle(), WM_QUERYENDSESSION, 0, 0);
    SendMessageW(window_->Handle(), WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(exitCodes_.size(), 1u);
    std::vector<std::string> unloads;
    for (const std::string& line : plugtest::Calls(plugins + ownLog + L".calls"))
        if (line.rfind("Destroy", 0) == 0) unloads.push_back(line);
    const std::wstring config = ReadFile(folder_ + L"Config.ini");
    const std::wstring lists = ReadFile(folder_ + L"Lists.ini");
    for (const std::wstring& f : {intoConfig, ownLog})
        for (const wchar_t* ext : {L"", L".ini", L".calls"}) DeleteFileW((plugins + f + ext).c_str());

    EXPECT_FALSE(window_->Tray().Icon().Visible());
    EXPECT_FALSE(unloads.empty()) << "the plug-ins were not unloaded";
    EXPECT_EQ(config.find(L"Destroy"), std::wstring::npos) << "the settings file was written before the unload";
    rt::IniStore saved(folder_ + L"Config.ini");
    EXPECT_EQ(saved.ReadInteger(L"Settings", L"MainFormLeft", 0), 70);
    EXPECT_EQ(saved.ReadInteger(L"Settings", L"MainFormTop", 0), 80);
    EXPECT_EQ(saved.ReadInteger(L"Settings", L"MainFormWidth", 0), 620);
    EXPECT_EQ(saved.ReadInteger(L"Settings", L"MainFormHeight", 0), 510);
    EXPECT_EQ(saved.ReadString(L"Hotkey", L"SHWindow", L""), L"Ctrl+Alt+Q");
    EXPECT_EQ(saved.ReadString(L"Settings", L"HXFnameInfo1", L""), L"运行|" + folder_ + L"run.txt||");
    // The cut item is back in its list, not lost with the process.
    EXPECT_TRUE(rt::IniStore(folder_ + L"Lists.ini").ValueExists(L"常用", L"剪下")) << lists;
}

}  // namespace
