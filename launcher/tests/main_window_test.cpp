// The main window driven by messages: command codes, tray toggle, closing,
// exports, ribbon commands, the skin choice and the first showing.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "kq_units.h"
#include "launcher/app/secondary_forms.h"
#include "launcher/dialogs/add_item_form.h"
#include "launcher/dialogs/new_list_form.h"
#include "launcher/app/main_window.h"
#include "launcher/tests/main_window_fixture.h"
#include "launcher/plugins/tests/plugin_fixture.h"
#include "launcher/editing/editing_menus.h"
#include "launcher/floating/about_form.h"
#include "runtime/time_seam.h"
#include "runtime/application.h"
#include "runtime/ini_store.h"
#include "runtime/text.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"
#include "runtime/shell_seam.h"
#include "runtime/text.h"
#include "skin/icon_index.h"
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

// The tools window of this test's thread (other test programs may show one).
BOOL CALLBACK FindToolsWindow(HWND h, LPARAM out) {
    wchar_t cls[64] = {};
    GetClassNameW(h, cls, 64);
    if (std::wstring(cls) != L"TForm_Process") return TRUE;
    *reinterpret_cast<HWND*>(out) = h;
    return FALSE;
}
HWND ToolsWindowOfThisThread() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindToolsWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Closes the menu that a test pops up, from inside its modal loop.
void CALLBACK EndMenuSoon(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    EndMenu();
}

class MainWindowTest : public vrtest::MainWindowFixture {
protected:
    MainWindowTest() : MainWindowFixture(L"vr-main") {}
    void SetUp() override {
        MainWindowFixture::SetUp();
        g_barCalls.clear();
        vr::g_Companions.hxShowOrHide = &FakeHXShowOrHide;
    }
    void TearDown() override {
        delete about_;
        about_ = nullptr;
        MainWindowFixture::TearDown();
        ui::Form::SeamHook = nullptr;
        rt::TimeSeam::Release();
    }

    // Creates the main window, the settings dialog and the about box on the
    // files written so far, and shows the window (the first showing).
    void Open() {
        OpenWindow([this] {
            window_->Lifecycle().EndProcess = [this](UINT code) { exitCodes_.push_back(code); };
            about_ = new vr::TForm_About([this] { return window_->Floating().GetFloatingAbout(); });
        });
    }
    LRESULT Send(WPARAM wp, LPARAM lp) { return SendMessageW(window_->Handle(), kCommand, wp, lp); }
    std::wstring ConfigFile() { return ReadFile(folder_ + L"Config.ini"); }

    vr::TForm_About* about_ = nullptr;
    std::vector<UINT> exitCodes_;
};

TEST_F(MainWindowTest, OtherProgramsFindItByItsClass) {
    Open();
    EXPECT_EQ(FindWindowW(L"TForm_Vantorel", nullptr), window_->Handle());
    EXPECT_EQ(window_->Text(), L"Kq-Vantorel");
    EXPECT_TRUE(IsWindowVisible(window_->Handle()));
    EXPECT_TRUE(window_->WindowShown());
    // The edit for the desktop watcher exists and is never shown.
    EXPECT_TRUE(IsWindow(window_->PathEdit()));
    EXPECT_FALSE(IsWindowVisible(window_->PathEdit()));
    EXPECT_TRUE(window_->Tray().Icon().Visible());
    EXPECT_EQ(window_->Tray().Icon().Hint(), L"Kq-Vantorel");
}

TEST_F(MainWindowTest, RibbonHasEveryPageGroupButtonAndHint) {
    Open();
    struct Row {
        int page, group;
        UINT id;
        int image;
        const wchar_t* hint;
    };
    const Row table[] = {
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
    const wchar_t* groups[3][2] = {{L"创建-添加", L"设置"}, {L"......", nullptr}, {L"信息 ", L"帮助"}};
    for (int p = 0; p < 3; ++p)
        for (int g = 0; g < 2 && groups[p][g]; ++g) EXPECT_EQ(r.Page(p)->Group(g)->Text(), groups[p][g]);
    EXPECT_EQ(r.AllButtons().size(), std::size(table));
    int index[3][2] = {};
    for (const Row& row : table) {
        ui::RibbonGroup* g = r.Page(row.page)->Group(row.group);
        ui::SpeedButton* b = g->Button(index[row.page][row.group]++);
        EXPECT_EQ(b->Command(), row.id) << row.hint;
        EXPECT_EQ(b->Hint(), row.hint);
        EXPECT_EQ(b->ImageIndex(), row.image) << row.hint;
        EXPECT_EQ(r.ButtonByCommand(row.id), b);
    }
    // The application button opens the menu with the three category pages.
    ASSERT_EQ(Find<ui::AppMenu>(L"AppMenu")->PageCount(), 3);
    EXPECT_EQ(r.ApplicationMenu, Find<ui::AppMenu>(L"AppMenu"));
    EXPECT_EQ(&Find<ui::AppMenu>(L"AppMenu")->Page(0)->ListBox(), Find<ui::PageListBox>(L"AppPageListBox"));
    EXPECT_EQ(&Find<ui::AppMenu>(L"AppMenu")->Page(1)->ListBox(), Find<ui::PageListBox>(L"WebPageListBox"));
    EXPECT_EQ(&Find<ui::AppMenu>(L"AppMenu")->Page(2)->ListBox(), Find<ui::PageListBox>(L"DirPageListBox"));
}

TEST_F(MainWindowTest, TrayMenuEntriesAndToggleCaptions) {
    Open();
    ui::MenuItem& root = window_->Tray().Menu().Items();
    std::vector<std::wstring> captions;
    for (int i = 0; i < root.Count(); ++i) captions.push_back(root.Item(i)->Caption());
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"隐藏", L"设置...", L"主页...", L"意见...", L"关于...",
                                                   L"帮助...", L"退出"}));
    EXPECT_EQ(window_->Tray().EntryOf(vr::kCmdWindowSet)->Caption(), L"基础设置");
    EXPECT_EQ(window_->Tray().EntryOf(vr::kCmdFB)->Caption(), L"悬浮窗设置");
    EXPECT_EQ(window_->Tray().EntryOf(vr::kCmdDemo)->Caption(), L"演示视频");
    EXPECT_EQ(window_->Tray().EntryOf(vr::kCmdChm)->Caption(), L"帮助文档");

    window_->Tray().EntryOf(vr::kCmdHideOrShow)->Click();
    EXPECT_FALSE(IsWindowVisible(window_->Handle()));
    EXPECT_FALSE(window_->WindowShown());
    EXPECT_EQ(window_->Tray().EntryOf(vr::kCmdHideOrShow)->Caption(), L"显示");
    EXPECT_EQ(window_->Tray().EntryOf(vr::kCmdHideOrShow)->ImageIndex(), 30);
    window_->Tray().EntryOf(vr::kCmdHideOrShow)->Click();
    EXPECT_TRUE(IsWindowVisible(window_->Handle()));
    EXPECT_EQ(window_->Tray().EntryOf(vr::kCmdHideOrShow)->Caption(), L"隐藏");
    EXPECT_EQ(window_->Tray().EntryOf(vr::kCmdHideOrShow)->ImageIndex(), 31);
}

// Every tray entry that does something, clicked as the menu would: what
// each one then did (a page opened, a dialog asked for, a program started,
// the exit sequence run), and that it did nothing else.
TEST_F(MainWindowTest, EveryTrayEntryClickHasItsEffect) {
    // Only the calls made here: the start-up timers fire when the test asks.
    rt::TimeSeam::Hold();
    Open();
    WriteFile(folder_ + L"Help.exe", L"x");
    wchar_t old[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, old);
    ASSERT_TRUE(SetCurrentDirectoryW(folder_.c_str()));
    struct Case {
        ui::MenuItem* item;
        const wchar_t* opened;  // a file or page handed to the shell, or empty
        const wchar_t* dialog;  // the caption of the dialog asked for, or empty
        bool exits;
    } cases[] = {
        {window_->Tray().EntryOf(vr::kCmdWindowSet), L"", L"主程序设置", false},
        {window_->Tray().EntryOf(vr::kCmdFB), L"", L"悬浮窗设置", false},
        {window_->Tray().EntryOf(vr::kCmdHome), L"http://www.vantorel.com/", L"", false},
        {window_->Tray().EntryOf(vr::kCmdBreak), L"http://www.vantorel.com/uploads/VR/FWEIBO.htm", L"", false},
        {window_->Tray().EntryOf(vr::kCmdAbout), L"", L"关于", false},
        {window_->Tray().EntryOf(vr::kCmdDemo), L"http://www.vantorel.com//uploads/VR/Demo.html", L"", false},
        {window_->Tray().EntryOf(vr::kCmdChm), L"Help.exe", L"", false},
        {window_->Tray().EntryOf(vr::kCmdExit), L"", L"", true},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.item, nullptr);
        SCOPED_TRACE(rt::ToUtf8(c.item->Caption()));
        rt::ShellSeam::Disarm();
        rt::ShellSeam::Arm();
        rt::ModalSeam::Disarm();
        rt::ModalSeam::Arm();
        rt::ModalSeam::Push(IDCANCEL);
        size_t exits = exitCodes_.size();
        c.item->Click();
        Pump();
        auto calls = rt::ShellSeam::Calls();
        if (*c.opened) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_TRUE(rt::EndsWith(calls[0].file, c.opened)) << rt::ToUtf8(calls[0].file);
        } else {
            EXPECT_TRUE(calls.empty());
        }
        auto requests = rt::ModalSeam::Requests();
        if (*c.dialog) {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].caption, c.dialog);
        } else {
            EXPECT_TRUE(requests.empty());
        }
        EXPECT_EQ(exitCodes_.size(), exits + (c.exits ? 1 : 0));
    }
    SetCurrentDirectoryW(old);
    // the hide entry toggles the window (its captions: below)
    EXPECT_FALSE(window_->Tray().Icon().Visible());  // the exit sequence took the icon away
}

// A position saved on a monitor that is gone puts the window on the nearest
// one, with its saved size.
TEST_F(MainWindowTest, SavedPositionOffEveryMonitorComesBackOnOne) {
    WriteFile(folder_ + L"Config.ini",
              L"[Settings]\r\nWindowPosition=1\r\nMainFormLeft=-30000\r\nMainFormTop=-30000\r\n");
    Open();
    RECT r;
    GetWindowRect(window_->Handle(), &r);
    EXPECT_NE(MonitorFromRect(&r, MONITOR_DEFAULTTONULL), nullptr) << r.left << "," << r.top;
}

TEST_F(MainWindowTest, CloseRequestsHideToTheTrayAndNeverEnd) {
    Open();
    SendMessageW(window_->Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(window_->Handle()));
    window_->Commands().Run(vr::kCmdHideOrShow);
    ASSERT_TRUE(IsWindowVisible(window_->Handle()));
    SendMessageW(window_->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);  // Alt+F4
    Pump();
    EXPECT_FALSE(IsWindowVisible(window_->Handle()));
    EXPECT_TRUE(IsWindow(window_->Handle()));
    EXPECT_TRUE(exitCodes_.empty());
}

TEST_F(MainWindowTest, QuickButtonsHideAndRollUp) {
    Open();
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
}

TEST_F(MainWindowTest, ShowCodeShowsOnlyAHiddenWindow) {
    Open();
    EXPECT_EQ(Send(0, 1), 0);
    EXPECT_TRUE(IsWindowVisible(window_->Handle()));
    EXPECT_TRUE(window_->WindowShown());
    window_->ToggleMainWindow();
    ASSERT_FALSE(IsWindowVisible(window_->Handle()));
    EXPECT_EQ(Send(0, 1), 0);
    EXPECT_TRUE(IsWindowVisible(window_->Handle()));
    EXPECT_TRUE(window_->WindowShown());
    EXPECT_EQ(window_->Tray().EntryOf(vr::kCmdHideOrShow)->Caption(), L"隐藏");
}

TEST_F(MainWindowTest, NonZeroWParamOrUnknownCodeDoesNothing) {
    Open();
    window_->ToggleMainWindow();
    for (auto [wp, lp] : {std::pair<WPARAM, LPARAM>{1, 0}, {1, 1}, {1, 6}, {0, 2}, {0, 7}, {0, -1}})
        EXPECT_EQ(Send(wp, lp), 0);
    EXPECT_FALSE(IsWindowVisible(window_->Handle()));
    EXPECT_TRUE(exitCodes_.empty());
    EXPECT_TRUE(window_->AppSettings().Available(vr::Flag::RunRecords));
}

TEST_F(MainWindowTest, ExitCodeSavesTheWindowAndWritesConfig) {
    WriteFile(folder_ + L"Config.ini",
              L"[Settings]\r\nWindowPosition=1\r\nWindowSize=1\r\nMainFormLeft=33\r\nMainFormTop=44\r\n"
              L"MainFormWidth=600\r\nMainFormHeight=500\r\n");
    Open();
    EXPECT_EQ(window_->Left(), 33);
    EXPECT_EQ(window_->Top(), 44);
    EXPECT_EQ(window_->Width(), 600);
    window_->SetBounds(70, 80, 620, 510);
    ASSERT_EQ(Send(0, 0), 0);
    EXPECT_EQ(exitCodes_, std::vector<UINT>{0});
    EXPECT_FALSE(window_->Tray().Icon().Visible());
    rt::IniStore saved(folder_ + L"Config.ini");
    EXPECT_EQ(saved.ReadInteger(L"Settings", L"MainFormLeft", 0), 70);
    EXPECT_EQ(saved.ReadInteger(L"Settings", L"MainFormTop", 0), 80);
    EXPECT_EQ(saved.ReadInteger(L"Settings", L"MainFormWidth", 0), 620);
    EXPECT_EQ(saved.ReadInteger(L"Settings", L"MainFormHeight", 0), 510);
    // The sequence runs once, also when Windows asks again.
    SendMessageW(window_->Handle(), WM_QUERYENDSESSION, 0, 0);
    EXPECT_EQ(exitCodes_.size(), 1u);
}

TEST_F(MainWindowTest, RolledUpWindowKeepsTheStoredHeightAtExit) {
    WriteFile(folder_ + L"Config.ini", L"[Settings]\r\nWindowSize=1\r\nMainFormHeight=505\r\n");
    Open();
    window_->ClickQuickButton(1);
    ASSERT_TRUE(window_->RolledUp());
    SendMessageW(window_->Handle(), WM_QUERYENDSESSION, 0, 0);
    EXPECT_EQ(exitCodes_, std::vector<UINT>{0});
    rt::IniStore saved(folder_ + L"Config.ini");
    EXPECT_EQ(saved.ReadInteger(L"Settings", L"MainFormHeight", 0), 505);
    EXPECT_EQ(saved.ReadInteger(L"Settings", L"MainFormWidth", 0), window_->ClientWidth());
    // Window position off: nothing stored.
    EXPECT_FALSE(saved.ValueExists(L"Settings", L"MainFormLeft"));
}

// The same before the settings dialog exists and while it does: the
// settings object carries the change to the bar and the file, and the
// dialog shows the box off and greyed, whenever it is made.
TEST_F(MainWindowTest, BarFailureCodeTurnsTheBarOffForThisRunOnly) {
    for (bool dialogFirst : {false, true}) {
        SCOPED_TRACE(dialogFirst ? "dialog made before the code" : "no dialog yet");
        g_barCalls.clear();
        WriteFile(folder_ + L"Config.ini", L"[Settings]\r\n");
        Open();
        vr::Settings& settings = window_->AppSettings();
        ASSERT_TRUE(settings.On(vr::Flag::RunRecords));
        if (dialogFirst) {
            ASSERT_TRUE(window_->SettingsDialog().Check_EnabledHX->Checked());
        }
        EXPECT_EQ(window_->SettingsDialogMade(), dialogFirst);
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(Send(0, 6), 0);
            EXPECT_FALSE(settings.On(vr::Flag::RunRecords));
            EXPECT_FALSE(settings.Available(vr::Flag::RunRecords));
            EXPECT_TRUE(window_->FConfigIni().ReadBool(L"Settings", L"EnabledHX", false));
            rt::IniStore file(folder_ + L"Config.ini");
            EXPECT_FALSE(file.ReadBool(L"Settings", L"EnabledHX", true)) << round;
        }
        // The bar was hidden once: the second code changes no box.
        EXPECT_EQ(g_barCalls, std::vector<unsigned>{0});
        vr::TForm_Settings& dialog = window_->SettingsDialog();
        EXPECT_FALSE(dialog.Check_EnabledHX->Checked());
        EXPECT_FALSE(dialog.Check_EnabledHX->Enabled());
        EXPECT_EQ(g_barCalls, std::vector<unsigned>{0});  // showing it changes nothing
        // The next write of the file, at the latest at exit, stores it on.
        Send(0, 0);
        rt::IniStore file(folder_ + L"Config.ini");
        EXPECT_TRUE(file.ReadBool(L"Settings", L"EnabledHX", false));
        delete about_;
        delete window_;
        about_ = nullptr;
        window_ = nullptr;
    }
}

// A run log that cannot be opened at start turns logging off for this run:
// the box is unticked and greyed, but Config.ini keeps the user's choice
// through the exit's write, so that the next start tries again.
TEST_F(MainWindowTest, AnUnopenableRunLogTurnsLoggingOffForThisRunOnly) {
    struct Case {
        const char* what;
        std::function<void(const std::wstring& live)> spoil;
        bool offForTheRun;
    };
    const Case cases[] = {
        {"a folder in the file's place", [](const std::wstring& live) { ASSERT_TRUE(rt::ForceDirectories(live)); },
         true},
        // A damaged file is moved aside for a fresh one: logging goes on.
        {"a damaged file", [](const std::wstring& live) { WriteFile(live, std::wstring(3000, L'x')); }, false},
    };
    wchar_t old[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, old);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring dir = folder_ + std::to_wstring(&c - cases) + L"\\";
        ASSERT_TRUE(rt::ForceDirectories(dir));
        ASSERT_TRUE(SetCurrentDirectoryW(dir.c_str()));
        c.spoil(dir + L"VrLog.db");
        WriteFile(folder_ + L"Config.ini", L"[Settings]\r\nLog=1\r\n");
        Open();
        SetCurrentDirectoryW(old);
        vr::Settings& settings = window_->AppSettings();
        EXPECT_EQ(settings.On(vr::Flag::WriteLog), !c.offForTheRun);
        EXPECT_EQ(settings.Available(vr::Flag::WriteLog), !c.offForTheRun);
        EXPECT_EQ(window_->SettingsDialog().Check_WriteLog->Checked(), !c.offForTheRun);
        EXPECT_EQ(window_->SettingsDialog().Check_WriteLog->Enabled(), !c.offForTheRun);
        EXPECT_TRUE(rt::IniStore(folder_ + L"Config.ini").ReadBool(L"Settings", L"Log", false));
        Send(0, 0);
        ASSERT_FALSE(exitCodes_.empty());
        EXPECT_EQ(rt::IniStore(folder_ + L"Config.ini").ReadString(L"Settings", L"Log", L""), L"1");
        delete about_;
        delete window_;
        about_ = nullptr;
        window_ = nullptr;
    }
}

TEST_F(MainWindowTest, RebuildCodeWritesTheStoreOverOutsideChanges) {
    WriteFile(folder_ + L"Lists.ini", L"[Application]\r\n常用=\r\n[常用]\r\n记事本=C:\\Windows\\notepad.exe\r\n");
    Open();
    ASSERT_EQ(Find<ui::PageListBox>(L"AppPageListBox")->Count(), 1);
    WriteFile(folder_ + L"Lists.ini", L"[Application]\r\n外来=\r\n");
    EXPECT_EQ(Send(0, 5), 0);
    std::wstring file = ReadFile(folder_ + L"Lists.ini");
    EXPECT_NE(file.find(L"常用"), std::wstring::npos) << file;
    EXPECT_EQ(file.find(L"外来"), std::wstring::npos) << file;
    ASSERT_EQ(Find<ui::PageListBox>(L"AppPageListBox")->Count(), 1);
    EXPECT_EQ(Find<ui::PageListBox>(L"AppPageListBox")->Entry(0).title, L"常用");
}

TEST_F(MainWindowTest, StoreCodesWaitForAnOpenModalDialog) {
    // The poll for the closed dialog fires when the test fires it.
    rt::TimeSeam::Hold();
    WriteFile(folder_ + L"Lists.ini", L"[Application]\r\n常用=\r\n");
    Open();
    vr::CommandQueue& queue = window_->CommandMessages();
    // An outside program leaves a request in the mailbox.
    WriteFile(folder_ + L"Lists.ini",
              L"[Application]\r\n外来=\r\n[AddList]\r\nT=常用\r\nF=" + rt::ModuleFileName() + L"\r\n");
    // Codes 4 and 5 arrive while the settings dialog is open.
    int pendingDuringDialog = -1;
    std::wstring fileDuringDialog;
    ui::Form::SeamHook = [&](ui::Form&, const rt::ModalAnswer&) {
        Send(0, 4);
        Send(0, 5);
        Send(0, 1);  // other codes are not held back
        pendingDuringDialog = queue.Pending();
        queue.PollTimer().Fire();  // the dialog is still open: they wait
        fileDuringDialog = ReadFile(folder_ + L"Lists.ini");
    };
    rt::ModalSeam::Push(IDCANCEL);
    SendMessageW(window_->Handle(), WM_COMMAND, vr::kCmdWindowSet, 0);
    EXPECT_EQ(pendingDuringDialog, 2);
    EXPECT_NE(fileDuringDialog.find(L"外来"), std::wstring::npos);
    EXPECT_TRUE(window_->Store().Items(L"常用").empty());
    EXPECT_EQ(queue.Pending(), 2);
    // Once the dialog has closed they run, in order.
    queue.PollTimer().Fire();
    EXPECT_EQ(queue.Pending(), 0);
    EXPECT_EQ(window_->Store().Items(L"常用").size(), 1u);
    EXPECT_EQ(ReadFile(folder_ + L"Lists.ini").find(L"外来"), std::wstring::npos);

    // A disabled main window (a message box open) holds them back as well.
    EnableWindow(window_->Handle(), FALSE);
    Send(0, 5);
    EXPECT_EQ(queue.Pending(), 1);
    queue.PollTimer().Fire();
    EXPECT_EQ(queue.Pending(), 1);
    EnableWindow(window_->Handle(), TRUE);
    queue.PollTimer().Fire();
    EXPECT_EQ(queue.Pending(), 0);
}

TEST_F(MainWindowTest, NewShortcutCodePromptsForTheEditsPathAndTheLinkFillsBatchAdd) {
    Open();
    const std::wstring lnk = folder_ + L"新建.url";
    ASSERT_TRUE(rt::WriteFileAtomic(lnk, "[InternetShortcut]\r\nURL=http://example.com/\r\n"));
    SetWindowTextW(window_->PathEdit(), lnk.c_str());
    EXPECT_EQ(Send(0, 3), 0);
    EXPECT_EQ(Send(0, 3), 0);  // the same path again: no second toast
    ASSERT_EQ(window_->Prompt().Prompts().size(), 1u);
    vr::TForm_CL_Prompt* toast = window_->Prompt().Prompts()[0];
    EXPECT_EQ(toast->LAB_Title->Text(), L"新建.url");
    toast->LAB_ButtonOK->Click();
    vr::TForm_Process& tools = window_->Tools().Form();
    EXPECT_TRUE(tools.Showing());
    EXPECT_EQ(tools.ActivePanel(), tools.Panel_EA);
    ASSERT_EQ(tools.FileList->Count(), 1);
    EXPECT_EQ(tools.FileList->Row(0).caption, L"新建");
    EXPECT_EQ(tools.FileList->SubItem(0, 1), L"http://example.com/");
    tools.Hide();
}

TEST_F(MainWindowTest, HideOrShowExportTogglesTheWindow) {
    Open();
    HideORShow_Form();
    EXPECT_FALSE(IsWindowVisible(window_->Handle()));
    EXPECT_FALSE(window_->WindowShown());
    HideORShow_Form();
    EXPECT_TRUE(IsWindowVisible(window_->Handle()));
    EXPECT_TRUE(window_->WindowShown());
}

TEST_F(MainWindowTest, TrayMenuExportReturnsForAnyPoint) {
    Open();
    for (POINT p : {POINT{-100000, 100000}, POINT{0, 0}}) {
        SetTimer(nullptr, 0, 300, EndMenuSoon);
        PopupTrayPM(p.x, p.y);
    }
    EXPECT_TRUE(exitCodes_.empty());
}

TEST(MainWindowExports, DoNothingBeforeTheWindowExists) {
    ASSERT_EQ(vr::Form_Vantorel, nullptr);
    HideORShow_Form();
    PopupTrayPM(10, 10);
    EXPECT_EQ(FindWindowW(L"TForm_Vantorel", nullptr), nullptr);
}

TEST_F(MainWindowTest, RibbonAddButtonsOpenTheAddDialogsOnTheListInView) {
    WriteFile(folder_ + L"Lists.ini",
              L"[Application]\r\nTools=Tools\r\n[Web]\r\nSites=Sites\r\n[Directory]\r\nPlaces=Places\r\n");
    WriteFile(folder_ + L"Config.ini", L"[ShowList]\r\nTools=Tools\r\n");
    WriteFile(folder_ + L"tool.exe", L"x");
    Open();
    WaitForSwitch();
    ASSERT_EQ(window_->View().CurrentList(), L"Tools");
    vr::TForm_AddItem add(window_->DialogHost());
    vr::TForm_New fresh(window_->DialogHost());
    rt::ModalSeam::Arm();
    ui::Form::SeamHook = [&](ui::Form& f, const rt::ModalAnswer&) {
        if (&f != &add || add.ActiveView() != add.Panel_App) return;
        add.Edit_AppPath->SetText(folder_ + L"tool.exe");
        add.Edit_AppName->SetText(L"Tool");
        add.Button_AppAdd->Click();
    };
    SendMessageW(window_->Handle(), WM_COMMAND, vr::kCmdAddAppItem, 0);
    EXPECT_EQ(add.AppItemsList->ItemIndex(), 0);
    // The add reached the file and the list in view.
    EXPECT_NE(ReadFile(folder_ + L"Lists.ini").find(L"Tool=" + folder_ + L"tool.exe"), std::wstring::npos);
    ASSERT_EQ(window_->View().List().Count(), 1);
    EXPECT_EQ(window_->View().List().Row(0).caption, L"Tool");

    struct Case {
        UINT id;
        const wchar_t* caption;
    };
    for (const Case& c : {Case{vr::kCmdAddWebItem, L"添加-网页Vantorel"}, Case{vr::kCmdAddDirItem, L"添加-目录Vantorel"},
                          Case{vr::kCmdFindAppItem, L"应用启动项目超级添加"}}) {
        SendMessageW(window_->Handle(), WM_COMMAND, c.id, 0);
        auto requests = rt::ModalSeam::Requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().kind, L"Form");
        EXPECT_EQ(requests.back().caption, c.caption);
    }
    // A list of another category is not preselected.
    EXPECT_EQ(add.WebItemsList->ItemIndex(), -1);
    // The new-list dialog opens without waiting.
    SendMessageW(window_->Handle(), WM_COMMAND, vr::kCmdNewItems, 0);
    EXPECT_TRUE(IsWindowVisible(fresh.Handle()));
    fresh.Edit_Name->SetText(L"Fresh");
    rt::ModalSeam::Push(IDOK);
    fresh.Button_Dir->Click();
    EXPECT_NE(ReadFile(folder_ + L"Lists.ini").find(L"Fresh=Fresh"), std::wstring::npos);
}

// The About, add-item and new-list dialogs are made by their first use: none
// exists after the start, the first command makes the one it needs, with the
// class and caption other programs look for, and later commands reuse it.
TEST_F(MainWindowTest, TheSecondaryDialogsAreMadeOnceAtTheirFirstUse) {
    WriteFile(folder_ + L"Lists.ini",
              L"[Application]\r\nTools=Tools\r\n[Web]\r\nSites=Sites\r\n[Directory]\r\nPlaces=Places\r\n");
    WriteFile(folder_ + L"Config.ini", L"[ShowList]\r\nTools=Tools\r\n");
    OpenWindow();
    struct ForgetMakers {
        ~ForgetMakers() { vr::SetSecondaryFormMakers({}); }
    } forget;
    int made[3] = {};
    vr::SetSecondaryFormMakers(
        {[&] { ++made[0], new vr::TForm_About([] { return std::wstring(); }, window_); },
         [&] { ++made[1], new vr::TForm_AddItem(window_->DialogHost(), window_); },
         [&] { ++made[2], new vr::TForm_New(window_->DialogHost(), window_); }});
    auto windowsOf = [](const wchar_t* cls) {
        int n = 0;
        for (HWND h = FindWindowW(cls, nullptr); h; h = FindWindowExW(nullptr, h, cls, nullptr)) ++n;
        return n;
    };
    for (const wchar_t* cls : {L"TForm_About", L"TForm_AddItem", L"TForm_New"}) EXPECT_EQ(windowsOf(cls), 0) << cls;
    EXPECT_EQ(vr::Form_About, nullptr);
    EXPECT_EQ(vr::Form_AddItem, nullptr);
    EXPECT_EQ(vr::Form_New, nullptr);

    struct Case {
        UINT id;
        const wchar_t* caption;
    };
    for (int round = 0; round < 2; ++round)
        for (const Case& c : {Case{vr::kCmdAddAppItem, L"添加-应用Vantorel"}, Case{vr::kCmdAddWebItem, L"添加-网页Vantorel"},
                              Case{vr::kCmdAbout, L"关于"}}) {
            rt::ModalSeam::Push(IDCANCEL);
            SendMessageW(window_->Handle(), WM_COMMAND, c.id, 0);
            auto requests = rt::ModalSeam::Requests();
            ASSERT_FALSE(requests.empty());
            EXPECT_EQ(requests.back().caption, c.caption);
        }
    EXPECT_EQ(made[0], 1);
    EXPECT_EQ(made[1], 1);
    ASSERT_NE(vr::Form_AddItem, nullptr);
    EXPECT_EQ(FindWindowW(L"TForm_AddItem", nullptr), vr::Form_AddItem->Handle());
    ASSERT_NE(vr::Form_About, nullptr);
    EXPECT_EQ(FindWindowW(L"TForm_About", nullptr), vr::Form_About->Handle());

    // The new-list dialog opens without waiting, under its caption.
    SendMessageW(window_->Handle(), WM_COMMAND, vr::kCmdNewItems, 0);
    SendMessageW(window_->Handle(), WM_COMMAND, vr::kCmdNewItems, 0);
    EXPECT_EQ(made[2], 1);
    HWND fresh = FindWindowW(L"TForm_New", L"新建列表");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(IsWindowVisible(fresh));
    for (const wchar_t* cls : {L"TForm_About", L"TForm_AddItem", L"TForm_New"}) EXPECT_EQ(windowsOf(cls), 1) << cls;
}

// The run log, the recycle bin and the timed tasks work from the start; the
// tools window is made when a tool is first opened, under the class and
// caption other programs look for.
TEST_F(MainWindowTest, TheToolsWindowIsMadeAtItsFirstUseAndItsBinAndTasksWorkWithoutIt) {
    const std::wstring prog = folder_ + L"prog.exe";
    WriteFile(prog, L"x");
    WriteFile(folder_ + L"Lists.ini", L"[Application]\r\n常用=\r\n[Recycle]\r\nkept=" + prog +
                                          L"\r\nIL-kept=应用-启动项目|常用\r\ngone=" + folder_ +
                                          L"gone.exe\r\nIL-gone=应用-启动项目|常用\r\n");
    WriteFile(folder_ + L"Config.ini", L"[ShowList]\r\n常用=常用\r\n");
    Open();
    EXPECT_FALSE(window_->Tools().FormMade());
    EXPECT_EQ(vr::Form_Process, nullptr);
    EXPECT_EQ(ToolsWindowOfThisThread(), nullptr);
    // The first showing purged the bin of the entry whose file is gone.
    rt::IniStore lists(folder_ + L"Lists.ini");
    EXPECT_TRUE(lists.ValueExists(L"Recycle", L"kept"));
    EXPECT_FALSE(lists.ValueExists(L"Recycle", L"gone"));

    // A switched-on task starts on the clock's tick, through the launcher,
    // and the tasks switch off after the last one.
    rt::TimeSeam::Hold();
    SYSTEMTIME noon{};
    noon.wYear = 2026, noon.wMonth = 12, noon.wDay = 14, noon.wHour = 12;
    rt::TimeSeam::SetNow(noon);
    vr::TimedTaskScheduler& tasks = window_->Tools().Tasks();
    ASSERT_TRUE(tasks.Tasks().Add(prog, L"任务", L"-t", L"11:59:59"));
    ASSERT_TRUE(tasks.Start());
    EXPECT_TRUE(tasks.Clock().Enabled());
    rt::ShellSeam::Disarm();
    rt::ShellSeam::Arm();
    tasks.Clock().Fire();
    auto calls = rt::ShellSeam::Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, prog);
    tasks.Clock().Fire();
    EXPECT_FALSE(tasks.Running());
    EXPECT_FALSE(tasks.Clock().Enabled());
    EXPECT_FALSE(window_->Tools().FormMade());

    // Opening the bin makes the window, with the kept entry as its row.
    rt::ModalSeam::Push(IDCANCEL);
    SendMessageW(window_->Handle(), WM_COMMAND, vr::kCmdRec, 0);
    EXPECT_EQ(rt::ModalSeam::Requests().back().caption, L"启动项目回收站");
    ASSERT_TRUE(window_->Tools().FormMade());
    ASSERT_NE(vr::Form_Process, nullptr);
    HWND tools = ToolsWindowOfThisThread();
    EXPECT_EQ(tools, vr::Form_Process->Handle());
    wchar_t caption[64] = {};
    GetWindowTextW(tools, caption, 64);
    EXPECT_STREQ(caption, L"启动项目回收站");
    ASSERT_EQ(vr::Form_Process->RecList->Count(), 1);
    EXPECT_EQ(vr::Form_Process->RecList->Row(0).subItems[0], L"kept");
}

TEST_F(MainWindowTest, ToolButtonsAndTheItemMenuOpenTheShownListsAndTimedTasks) {
    WriteFile(folder_ + L"Lists.ini", L"[Application]\r\n常用=\r\n[常用]\r\n记事本=C:\\Windows\\notepad.exe\r\n"
                                      L"A-记事本=/a\r\n记事本二=C:\\Windows\\notepad.exe\r\n");
    WriteFile(folder_ + L"Config.ini", L"[ShowList]\r\n常用=常用\r\n");
    Open();
    vr::TForm_Process& tools = window_->Tools().Form();
    struct Case {
        UINT id;
        const wchar_t* caption;
        ui::Panel* panel;
    } cases[] = {{vr::kCmdSelectItems, L"编辑显示列表", tools.Panel_EditShowList},
                 {vr::kCmdTimerTask, L"定时任务", tools.Panel_TimerRun}};
    for (const Case& c : cases) {
        rt::ModalSeam::Push(IDCANCEL);
        SendMessageW(window_->Handle(), WM_COMMAND, c.id, 0);
        EXPECT_EQ(rt::ModalSeam::Requests().back().caption, c.caption);
        EXPECT_EQ(tools.ActivePanel(), c.panel);
    }
    ASSERT_EQ(tools.ShowList->Count(), 1);
    EXPECT_EQ(tools.ShowList->SubItem(0, 0), L"应用");

    // "定时运行" over one row fills the panel from it; over two it warns.
    ASSERT_EQ(window_->View().List().Count(), 2);
    ui::MenuItem* entry = nullptr;
    for (int i = 0; i < window_->ItemMenu().Menu()->Items().Count(); ++i)
        if (window_->ItemMenu().Menu()->Items().Item(i)->Caption() == L"定时运行") entry = window_->ItemMenu().Menu()->Items().Item(i);
    ASSERT_NE(entry, nullptr);
    window_->View().List().SetItemIndex(0);
    rt::ModalSeam::Push(IDCANCEL);
    entry->Click();
    EXPECT_EQ(rt::ModalSeam::Requests().back().caption, L"定时任务");
    EXPECT_EQ(tools.Edit_Name->Text(), window_->View().List().SubItem(0, 0));
    EXPECT_EQ(tools.Edit_Path->Text(), window_->View().List().SubItem(0, 1));
    window_->View().List().SelectAll();
    size_t before = rt::ModalSeam::Requests().size();
    entry->Click();
    ASSERT_EQ(rt::ModalSeam::Requests().size(), before + 1);
    EXPECT_EQ(rt::ModalSeam::Requests().back().text, L"本操作不支持多选操作.");
}

TEST_F(MainWindowTest, RibbonCommandsByTheirIds) {
    // Only the calls made here: the start-up timers fire when the test asks.
    rt::TimeSeam::Hold();
    Open();
    // The page buttons open the maker's pages through the shell.
    for (UINT id : {vr::kCmdHome, vr::kCmdBreak, vr::kCmdDemo}) SendMessageW(window_->Handle(), WM_COMMAND, id, 0);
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
    // The settings buttons open the two panels of the settings dialog.
    rt::ModalSeam::Push(IDCANCEL);
    rt::ModalSeam::Push(IDCANCEL);
    SendMessageW(window_->Handle(), WM_COMMAND, vr::kCmdWindowSet, 0);
    SendMessageW(window_->Handle(), WM_COMMAND, vr::kCmdFB, 0);
    auto requests = rt::ModalSeam::Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].caption, L"主程序设置");
    EXPECT_EQ(requests[1].caption, L"悬浮窗设置");
    // The recycle bin, the log and the plug-in editor open the tools window modally.
    const size_t asked = rt::ModalSeam::Requests().size();
    SendMessageW(window_->Handle(), WM_COMMAND, vr::kCmdRec, 0);
    SendMessageW(window_->Handle(), WM_COMMAND, vr::kCmdLogs, 0);
    SendMessageW(window_->Handle(), WM_COMMAND, vr::kCmdShowEditPlug, 0);
    auto shown = rt::ModalSeam::Requests();
    ASSERT_EQ(shown.size(), asked + 3);
    EXPECT_EQ(shown[asked].caption, L"启动项目回收站");
    EXPECT_EQ(shown[asked + 1].caption, L"日志列表");
    EXPECT_EQ(shown[asked + 2].caption, L"插件编辑");
    // The About box, modally.
    rt::ModalSeam::Push(IDCANCEL);
    SendMessageW(window_->Handle(), WM_COMMAND, vr::kCmdAbout, 0);
    auto about = rt::ModalSeam::Requests();
    ASSERT_EQ(about.size(), asked + 4);
    EXPECT_EQ(about.back().caption, L"关于");
}

// The update check 18 s after the start, fired through the time seam: once,
// and only while the settings object says updates are checked.
TEST_F(MainWindowTest, TheUpdateTimerStartsTheUpdaterOnceWhenChecksAreOn) {
    for (bool checks : {true, false}) {
        rt::TimeSeam::Hold();
        WriteFile(folder_ + L"Config.ini", checks ? L"[Settings]\r\n" : L"[Settings]\r\nCheckUpdate=0\r\n");
        WriteFile(folder_ + L"Update.exe", L"x");
        Open();
        ASSERT_TRUE(window_->Lifecycle().UpdateTimer().Enabled());
        EXPECT_EQ(window_->Lifecycle().UpdateTimer().Interval(), 18000u);
        EXPECT_EQ(window_->AppSettings().On(vr::Flag::CheckUpdate), checks);
        wchar_t old[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, old);
        ASSERT_TRUE(SetCurrentDirectoryW(folder_.c_str()));
        window_->Lifecycle().UpdateTimer().Fire();
        window_->Lifecycle().UpdateTimer().Fire();  // one shot: disabled by the first
        SetCurrentDirectoryW(old);
        EXPECT_FALSE(window_->Lifecycle().UpdateTimer().Enabled());
        auto calls = rt::ShellSeam::Calls();
        if (checks) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_TRUE(rt::SameText(calls[0].file, folder_ + L"Update.exe"));
        } else {
            EXPECT_TRUE(calls.empty());
        }
        delete window_;
        window_ = nullptr;
        rt::ShellSeam::Disarm();
        rt::ShellSeam::Arm();
    }
}

TEST_F(MainWindowTest, ProgramButtonsStartTheirProgramsOrWarn) {
    // Only the calls made here: the start-up timers fire when the test asks.
    rt::TimeSeam::Hold();
    Open();
    // Help.exe and backup.exe are taken against the current directory.
    wchar_t old[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, old);
    ASSERT_TRUE(SetCurrentDirectoryW(folder_.c_str()));
    SendMessageW(window_->Handle(), WM_COMMAND, vr::kCmdChm, 0);  // missing: silent
    rt::ModalSeam::Push(IDOK);
    SendMessageW(window_->Handle(), WM_COMMAND, vr::kCmdINIBACK, 0);
    auto requests = rt::ModalSeam::Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, L"备份文件丢失,可去本软件网站下载.");
    EXPECT_EQ(requests[0].caption, L"警告");
    EXPECT_TRUE(rt::ShellSeam::Calls().empty());

    WriteFile(folder_ + L"Help.exe", L"x");
    WriteFile(folder_ + L"backup.exe", L"x");
    SendMessageW(window_->Handle(), WM_COMMAND, vr::kCmdChm, 0);
    SendMessageW(window_->Handle(), WM_COMMAND, vr::kCmdINIBACK, 0);
    SetCurrentDirectoryW(old);
    auto calls = rt::ShellSeam::Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].file, folder_ + L"Help.exe");
    EXPECT_EQ(calls[1].file, folder_ + L"backup.exe");
    EXPECT_EQ(rt::ModalSeam::Requests().size(), 1u);
}

TEST_F(MainWindowTest, CategoryButtonPopsTheWholeCategoryMenu) {
    WriteFile(folder_ + L"Lists.ini",
              L"[Application]\r\n常用=\r\n[Web]\r\n网站=\r\n[Directory]\r\n目录=\r\n"
              L"[常用]\r\n记事本=C:\\Windows\\notepad.exe\r\n"
              L"[网站]\r\n首页=http://example.com/\r\n次页=http://example.org/\r\n"
              L"[目录]\r\n系统=C:\\Windows\r\n");
    Open();
    SetTimer(nullptr, 0, 300, EndMenuSoon);
    SendMessageW(window_->Handle(), WM_COMMAND, vr::kCmdView, 0);
    ui::MenuItem& root = Find<ui::PopupMenu>(L"PM_VIEWITEMS")->Items();
    ASSERT_EQ(root.Count(), 3);
    EXPECT_EQ(root.Item(0)->Caption(), L"应用分类");
    EXPECT_EQ(root.Item(1)->Caption(), L"网页分类");
    EXPECT_EQ(root.Item(2)->Caption(), L"目录分类");
    // each entry shows the rows of every list of its category
    const int rows[] = {1, 2, 1};
    for (int i = 0; i < root.Count(); ++i) {
        root.Item(i)->Click();
        Pump();
        EXPECT_EQ(window_->View().List().Count(), rows[i]) << i;
    }
}

TEST_F(MainWindowTest, SkinChoiceStoresTheChosenFile) {
    Open();
    std::wstring skinFile = rt::ProgramFolder() + L"Skin\\yese.skn";
    ASSERT_TRUE(rt::FileExists(skinFile));
    // Cancelled: nothing changes.
    rt::ModalSeam::Push(0);
    SendMessageW(window_->Handle(), WM_COMMAND, vr::kCmdSkins, 0);
    EXPECT_FALSE(window_->FConfigIni().ValueExists(L"Settings", L"SkinPath"));
    auto requests = rt::ModalSeam::Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, L"OpenDialog");
    EXPECT_EQ(requests[0].text, KqUnits::GetFullPath(L"Skin\\"));
    EXPECT_EQ(ui::SeamDetail(), L"Skn  File|*.skn");

    // Confirmed: the full path goes to SkinPath and the file is written.
    rt::ModalSeam::Push(IDOK, skinFile);
    SendMessageW(window_->Handle(), WM_COMMAND, vr::kCmdSkins, 0);
    rt::IniStore file(folder_ + L"Config.ini");
    EXPECT_EQ(file.ReadString(L"Settings", L"SkinPath", L""), skinFile);

    // A file that is no skin is reported and not stored.
    WriteFile(folder_ + L"bad.skn", L"not a skin");
    rt::ModalSeam::Push(IDOK, folder_ + L"bad.skn");
    rt::ModalSeam::Push(IDOK);
    SendMessageW(window_->Handle(), WM_COMMAND, vr::kCmdSkins, 0);
    EXPECT_EQ(rt::ModalSeam::Requests().back().caption, L"警告");
    EXPECT_EQ(rt::IniStore(folder_ + L"Config.ini").ReadString(L"Settings", L"SkinPath", L""), skinFile);
    ui::LoadStoredSkin();
}

TEST_F(MainWindowTest, FirstShowingOpensTheShownListsAndLoadsTheSettings) {
    WriteFile(folder_ + L"Lists.ini",
              L"[Application]\r\n常用=\r\n[Web]\r\n网站=\r\n[常用]\r\n记事本=C:\\Windows\\notepad.exe\r\n"
              L"A-记事本=a.txt\r\n[网站]\r\n首页=http://example.com/\r\n");
    WriteFile(folder_ + L"Config.ini",
              L"[Settings]\r\nTitleEx=工作\r\nWindowSize=1\r\nMainFormWidth=640\r\nMainFormHeight=520\r\n"
              L"[ShowList]\r\n网站=网站\r\n常用=常用\r\n");
    Open();
    EXPECT_EQ(window_->Text(), L"Kq-Vantorel 工作");
    EXPECT_EQ(window_->Width(), 640);
    EXPECT_EQ(window_->Height(), 520);
    // The settings were read before the window; the dialog is not made.
    EXPECT_EQ(window_->AppSettings().TitleExtension(), L"工作");
    EXPECT_TRUE(window_->AppSettings().On(vr::Flag::WindowSize));
    EXPECT_FALSE(window_->SettingsDialogMade());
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
}

TEST_F(MainWindowTest, EmptyShowListLeavesNoCurrentList) {
    Open();
    EXPECT_EQ(Find<ui::HeaderTabs>(L"HeaderControl")->Count(), 0);
    EXPECT_TRUE(window_->View().CurrentList().empty());
    EXPECT_EQ(window_->View().CurrentKind(), 0);
    EXPECT_EQ(Find<ui::Label>(L"LAB_Itemsname")->Text(), L".....");
    EXPECT_EQ(Find<ui::Label>(L"Lab_Listname")->Text(), L".....");
    EXPECT_EQ(window_->View().List().Count(), 0);
    EXPECT_EQ(window_->Text(), L"Kq-Vantorel");
}

// ---------------------------------------------------------------- hot keys

// The stored hot keys are registered at creation, and WM_HOTKEY runs the
// action of the kind whose id it carries, and nothing for another id.
TEST_F(MainWindowTest, HotKeyMessagesRunTheActionOfTheirKind) {
    // Only the calls made here: the start-up timers fire when the test asks.
    rt::TimeSeam::Hold();
    WriteFile(folder_ + L"run.txt", L"x");
    WriteFile(folder_ + L"Lists.ini", L"[Application]\r\n常用=\r\n[常用]\r\n记事=" + folder_ + L"run.txt\r\n");
    WriteFile(folder_ + L"Config.ini",
              L"[Settings]\r\nExecuteAutoHide=0\r\n[Hotkey]\r\nSHWindow=Shift+Ctrl+Alt+F9\r\n"
              L"Runfile=Shift+Ctrl+Alt+F10\r\n[ShowList]\r\n常用=常用\r\n");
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
}

// Through the settings dialog: an added hot key is registered for the main
// window and stored in memory; the file gets it at exit. A refused
// combination keeps nothing; a deletion unregisters and forgets it.
TEST_F(MainWindowTest, HotKeyPageRegistersForTheMainWindow) {
    Open();
    vr::TForm_Settings* dialog = &window_->SettingsDialog();
    dialog->HotKeyType->SetItemIndex(0);
    dialog->HotKeyTypeChange();
    dialog->SETHOTKEY->SetHotKey(VK_F8, HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT);
    dialog->Button_SetHotkeyClick();
    ASSERT_TRUE(window_->HotKeys().State(vr::HotKeyKind::SHWindow).registered);
    EXPECT_EQ(rt::ModalSeam::Requests().back().text, L"热键注册成功.");
    // The same keys for Runfile are refused.
    dialog->HotKeyType->SetItemIndex(1);
    dialog->HotKeyTypeChange();
    dialog->SETHOTKEY->SetHotKey(VK_F8, HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT);
    dialog->Button_SetHotkeyClick();
    EXPECT_EQ(rt::ModalSeam::Requests().back().text, L"热键注册失败.");
    EXPECT_FALSE(window_->HotKeys().State(vr::HotKeyKind::Runfile).registered);
    EXPECT_FALSE(window_->FConfigIni().ValueExists(L"Hotkey", L"Runfile"));
    // Deleting SHWindow frees the keys at once: Runfile takes them now.
    dialog->HotKeyType->SetItemIndex(0);
    dialog->HotKeyTypeChange();
    dialog->Button_SetHotkeyClick();
    EXPECT_EQ(rt::ModalSeam::Requests().back().text, L"删除热键成功.");
    EXPECT_FALSE(window_->HotKeys().State(vr::HotKeyKind::SHWindow).registered);
    dialog->HotKeyType->SetItemIndex(1);
    dialog->HotKeyTypeChange();
    dialog->SETHOTKEY->SetHotKey(VK_F8, HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT);
    dialog->Button_SetHotkeyClick();
    EXPECT_TRUE(window_->HotKeys().State(vr::HotKeyKind::Runfile).registered);
    EXPECT_FALSE(rt::IniStore(folder_ + L"Config.ini").ValueExists(L"Hotkey", L"Runfile"));  // memory only
    Send(0, 0);
    rt::IniStore saved(folder_ + L"Config.ini");
    EXPECT_EQ(saved.ReadString(L"Hotkey", L"Runfile", L""), L"Shift+Ctrl+Alt+F8");
    EXPECT_FALSE(saved.ValueExists(L"Hotkey", L"SHWindow"));
}

// Hot keys and command codes that arrive while the first showing pumps
// messages wait until it has finished, in their order.
TEST_F(MainWindowTest, InputDuringTheFirstShowingWaitsForItsEnd) {
    WriteFile(folder_ + L"Config.ini", L"[Hotkey]\r\nSHWindow=Shift+Ctrl+Alt+F7\r\n");
    window_ = new vr::TForm_Vantorel(folder_);
    struct Seen {
        bool firstShowingRuns, shown, pagesBuilt;
    };
    std::vector<Seen> seen;
    window_->Lifecycle().EndProcess = [&](UINT) {
        seen.push_back({window_->CommandMessages().Holding(), window_->WindowShown(), window_->Lifecycle().FirstShowingDone()});
    };
    int id = window_->HotKeys().State(vr::HotKeyKind::SHWindow).id;
    PostMessageW(window_->Handle(), WM_HOTKEY, static_cast<WPARAM>(id), 0);
    PostMessageW(window_->Handle(), kCommand, 0, 0);
    window_->Show();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].firstShowingRuns);
    EXPECT_TRUE(seen[0].pagesBuilt);
    EXPECT_FALSE(seen[0].shown) << "the hot key's toggle ran before the exit code, after the first showing";
}

// What the first painted window does not need comes after its first paint,
// by itself: the window shows before Config.exe is started, and a timer
// starts it once the paint messages are handled.
TEST_F(MainWindowTest, ConfigProgramStartsAfterTheWindowIsPainted) {
    const std::wstring config = rt::ProgramFolder() + L"Config.exe";
    WriteFile(config, L"stand-in");
    window_ = new vr::TForm_Vantorel(folder_);
    window_->Lifecycle().EndProcess = [](UINT) {};
    window_->Show();
    const bool visible = IsWindowVisible(window_->Handle()) != FALSE;
    const size_t startedAtShow = rt::ShellSeam::Calls().size();
    const bool due = window_->Lifecycle().AfterFirstPaintDue();
    vtest::PumpUntil([this] { return window_->Lifecycle().AfterFirstPaintDone(); }, 5000);
    const bool done = window_->Lifecycle().AfterFirstPaintDone();
    const auto calls = rt::ShellSeam::Calls();
    const bool painted = GetUpdateRect(window_->Handle(), nullptr, FALSE) == FALSE;
    delete window_;
    window_ = nullptr;
    DeleteFileW(config.c_str());

    EXPECT_TRUE(visible);
    EXPECT_EQ(startedAtShow, 0u) << "Config.exe started before the window was painted";
    EXPECT_TRUE(due);
    ASSERT_TRUE(done) << "the steps after the first paint did not run";
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(rt::SameText(calls[0].file, config));
    EXPECT_TRUE(painted);
}

// The exit sequence unloads the plug-ins before it writes the settings file
// (they may call into the stores until they are gone), keeps a cut item
// that was never pasted, and writes what was changed in memory only.
TEST_F(MainWindowTest, ExitUnloadsPlugInsFirstAndWritesTheSettings) {
    // Two recorders beside the program. One records its unload into
    // Config.ini itself: the exit's later write of the whole file replaces
    // that line. The other records it in its own file: the unload happened.
    const std::wstring plugins = rt::ProgramFolder() + L"Plugins\\";
    const std::wstring tag = std::to_wstring(GetCurrentProcessId());
    const std::wstring intoConfig = L"exit-a-" + tag + L".dll", ownLog = L"exit-b-" + tag + L".dll";
    ASSERT_FALSE(plugtest::Stage(plugins, L"VrPlugRecorder", intoConfig, L"甲", L"", folder_ + L"Config.ini").empty());
    ASSERT_FALSE(plugtest::Stage(plugins, L"VrPlugRecorder", ownLog, L"乙").empty());
    const std::wstring app = rt::ModuleFileName();
    WriteFile(folder_ + L"Lists.ini", L"[Application]\r\n常用=\r\n[常用]\r\n剪下=" + app + L"\r\n");
    WriteFile(folder_ + L"Config.ini", L"[Settings]\r\nWindowPosition=1\r\n[ShowList]\r\n常用=常用\r\n[Plugins]\r\n" +
                                           intoConfig + L"=甲\r\n" + ownLog + L"=乙\r\n");
    Open();
    ASSERT_EQ(window_->ItemMenu().Plugins1->Count(), 2);
    // An item cut and never pasted.
    ASSERT_EQ(Find<ui::ListView>(L"FileList")->Count(), 1);
    Find<ui::ListView>(L"FileList")->SetItemIndex(0);
    SendMessageW(window_->Handle(), WM_COMMAND, vr::editing::kCmdCut1, 0);
    ASSERT_FALSE(rt::IniStore(folder_ + L"Lists.ini").ValueExists(L"常用", L"剪下"));
    window_->Config().Hold([](rt::IniStore& ini) { ini.WriteString(L"Hotkey", L"SHWindow", L"Ctrl+Alt+Q"); });

    Send(0, 0);
    ASSERT_EQ(exitCodes_.size(), 1u);
    std::vector<std::string> unloads;
    for (const std::string& line : plugtest::Calls(plugins + ownLog + L".calls"))
        if (line.rfind("Destroy", 0) == 0) unloads.push_back(line);
    const std::wstring config = ConfigFile();
    const std::wstring lists = ReadFile(folder_ + L"Lists.ini");
    for (const std::wstring& f : {intoConfig, ownLog})
        for (const wchar_t* ext : {L"", L".ini", L".calls"}) DeleteFileW((plugins + f + ext).c_str());

    EXPECT_FALSE(unloads.empty()) << "the plug-ins were not unloaded";
    EXPECT_EQ(config.find(L"Destroy"), std::wstring::npos) << "the settings file was written before the unload";
    rt::IniStore saved(folder_ + L"Config.ini");
    EXPECT_EQ(saved.ReadString(L"Hotkey", L"SHWindow", L""), L"Ctrl+Alt+Q");
    EXPECT_TRUE(saved.ValueExists(L"Settings", L"MainFormLeft"));
    // The cut item is back in its list, not lost with the process.
    EXPECT_TRUE(rt::IniStore(folder_ + L"Lists.ini").ValueExists(L"常用", L"剪下")) << lists;
}

// ---------------------------------------------------------------- view options

// A view choice is written at once and comes back at the next start.
TEST_F(MainWindowTest, ViewChoicesSurviveARestart) {
    Open();
    EXPECT_TRUE(Find<ui::SkinStatusBar>(L"StatusBar")->Visible());
    EXPECT_EQ(window_->View().List().GetViewStyle(), ui::ViewStyle::Icon);
    window_->ViewOptions().EntryOf(vr::view::kStatusBar)->Click();
    window_->ViewOptions().EntryOf(vr::view::kReport)->Click();
    window_->ViewOptions().EntryOf(vr::view::kTrayButton)->Click();
    SendMessageW(window_->Handle(), WM_COMMAND, vr::kCmdRibbonRollUp, 0);
    rt::IniStore file(folder_ + L"Config.ini");
    EXPECT_FALSE(file.ReadBool(L"View", L"StatusBar", true));
    EXPECT_TRUE(file.ReadBool(L"View", L"Report", false));
    EXPECT_FALSE(file.ReadBool(L"View", L"TrayButton", true));
    EXPECT_EQ(file.ReadInteger(L"View", L"RibbonRollup", 0), 18);
    int rolledHeight = Find<ui::Ribbon>(L"Ribbon")->Height();

    delete window_;
    window_ = nullptr;
    Open();
    EXPECT_FALSE(Find<ui::SkinStatusBar>(L"StatusBar")->Visible());
    EXPECT_EQ(window_->View().List().GetViewStyle(), ui::ViewStyle::Report);
    EXPECT_FALSE(window_->QuickButtonAt(0).visible);
    EXPECT_TRUE(window_->QuickButtonAt(1).visible);
    EXPECT_EQ(Find<ui::Ribbon>(L"Ribbon")->SideButton(0).image, 18);
    EXPECT_EQ(Find<ui::Ribbon>(L"Ribbon")->Height(), rolledHeight);
    EXPECT_TRUE(window_->ViewOptions().EntryOf(vr::view::kReport)->Checked());
    EXPECT_FALSE(window_->ViewOptions().EntryOf(vr::view::kLargeIcon)->Checked());
}

// ---------------------------------------------------------------- start-up timer

// 90 s after the start the news window starts once with "Start".
TEST_F(MainWindowTest, TheStartTimerStartsTheNewsWindowOnce) {
    rt::TimeSeam::Hold();
    WriteFile(folder_ + L"Config.ini", L"[Settings]\r\nWin7Info=1\r\n");
    WriteFile(folder_ + L"Brivel.exe", L"x");
    Open();
    EXPECT_EQ(window_->Lifecycle().NewsTimer().Interval(), 90000u);
    ASSERT_TRUE(window_->Lifecycle().NewsTimer().Enabled());
    wchar_t old[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, old);
    ASSERT_TRUE(SetCurrentDirectoryW(folder_.c_str()));
    window_->Lifecycle().NewsTimer().Fire();
    window_->Lifecycle().NewsTimer().Fire();
    SetCurrentDirectoryW(old);
    EXPECT_FALSE(window_->Lifecycle().NewsTimer().Enabled());
    auto calls = rt::ShellSeam::Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(rt::SameText(calls[0].file, folder_ + L"Brivel.exe"));
    EXPECT_EQ(calls[0].parameters, L"Start");
    EXPECT_EQ(calls[0].verb, L"Open");
}

}  // namespace

namespace {

// The floating window at the first showing, by the call-up hot key and at
// exit, with our library and with a file that is no library.
TEST_F(MainWindowTest, FloatingWindowAtFirstShowingHotKeyAndExit) {
    const std::wstring ours = folder_ + L"Floating.dll";
    ASSERT_TRUE(CopyFileW((rt::ProgramFolder() + L"Floating.dll").c_str(), ours.c_str(), FALSE));
    const std::wstring broken = folder_ + L"Broken.dll";
    WriteFile(broken, L"no library");
    struct Case {
        std::wstring path;
        bool works;
    };
    for (const Case& c : {Case{broken, false}, Case{ours, true}}) {
        SCOPED_TRACE(rt::ToUtf8(c.path));
        WriteFile(folder_ + L"Config.ini", L"[Settings]\r\nShowFloating=1\r\nRecordFloating_LT=1\r\nFPATH=" + c.path +
                                                L"\r\nFLeft=5\r\nFTop=6\r\n");
        Open();
        HWND floating = window_->Floating().FloatingWindowHandle();
        const bool warned = window_->Tray().Icon().BalloonText() == L"悬浮窗加载失败.";
        EXPECT_EQ(warned, !c.works);
        if (warned) {
            EXPECT_EQ(window_->Tray().Icon().BalloonTitle(), L"警告");
            EXPECT_EQ(window_->Tray().Icon().LastBalloonKind(), ui::BalloonKind::Warning);
        }
        EXPECT_EQ(IsWindow(floating) != FALSE, c.works);
        // The call-up hot key, by the id its registration got.
        ASSERT_TRUE(window_->HotKeys().Register(vr::HotKeyKind::CallFloating, L"Ctrl+Alt+F11"));
        const int id = window_->HotKeys().State(vr::HotKeyKind::CallFloating).id;
        if (c.works) window_->Floating().MoveFloating(40, 300);
        RECT before{};
        GetWindowRect(floating, &before);
        SendMessageW(window_->Handle(), WM_HOTKEY, static_cast<WPARAM>(id), 0);
        Pump();
        if (c.works) {
            RECT after{};
            GetWindowRect(floating, &after);
            EXPECT_EQ(after.top, 40);
            EXPECT_EQ(after.left, 300 - (2 * (before.right - before.left) + 12));
            window_->Floating().MoveFloating(222, 111);
        }
        Send(0, 0);  // the exit sequence
        ASSERT_FALSE(exitCodes_.empty());
        rt::IniStore saved(folder_ + L"Config.ini");
        EXPECT_EQ(saved.ReadInteger(L"Settings", L"FLeft", 0), c.works ? 111 : 5);
        EXPECT_EQ(saved.ReadInteger(L"Settings", L"FTop", 0), c.works ? 222 : 6);
        delete about_;
        delete window_;
        about_ = nullptr;
        window_ = nullptr;
    }
}

}  // namespace
