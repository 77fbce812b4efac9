// The main window while it starts: what arrives before every part exists
// (a command code, a fixed command id, a hot key, the session's end, a
// start-up timer) waits until the window is ready and then runs once, in
// its order; the held-file warning opens no box while the window is made.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "damaged_files.h"
#include "launcher/app/main_window.h"
#include "launcher/tests/main_window_fixture.h"
#include "runtime/ini_store.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"
#include "runtime/shell_seam.h"
#include "runtime/time_seam.h"

namespace {

using vrtest::WriteFile;

constexpr wchar_t kPlace[] =
    L"[Settings]\r\nWindowSize=1\r\nWindowPosition=1\r\nMainFormWidth=700\r\nMainFormHeight=600\r\n"
    L"MainFormLeft=222\r\nMainFormTop=111\r\n";

// The main window of this thread as another program finds it: by its class.
BOOL CALLBACK FindMainWindow(HWND h, LPARAM out) {
    wchar_t cls[64] = {};
    GetClassNameW(h, cls, 64);
    if (std::wstring(cls) != L"TForm_Vantorel") return TRUE;
    *reinterpret_cast<HWND*>(out) = h;
    return FALSE;
}
vr::TForm_Vantorel* MainWindowOfThisThread() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindMainWindow, reinterpret_cast<LPARAM>(&found));
    return dynamic_cast<vr::TForm_Vantorel*>(ui::Control::FromHandle(found));
}

class MainWindowStartTest : public vrtest::MainWindowFixture {
protected:
    MainWindowStartTest() : MainWindowFixture(L"vr-start") {}
    void TearDown() override {
        rt::ModalSeam::SetHook(nullptr);
        MainWindowFixture::TearDown();
        rt::TimeSeam::Release();
    }
    // The place stored in Config.ini.
    void ExpectPlaceKept() {
        rt::IniStore saved(folder_ + L"Config.ini");
        EXPECT_EQ(saved.ReadInteger(L"Settings", L"MainFormWidth", 0), 700);
        EXPECT_EQ(saved.ReadInteger(L"Settings", L"MainFormHeight", 0), 600);
        EXPECT_EQ(saved.ReadInteger(L"Settings", L"MainFormLeft", 0), 222);
        EXPECT_EQ(saved.ReadInteger(L"Settings", L"MainFormTop", 0), 111);
    }
    std::vector<std::wstring> Captions(size_t from) {
        std::vector<std::wstring> c;
        auto requests = rt::ModalSeam::Requests();
        for (size_t i = from; i < requests.size(); ++i) c.push_back(requests[i].caption);
        return c;
    }
};

// Lists.ini held by another program at start: an exit asked for while the
// warning is up (the updater's code, the session's end) keeps the window's
// place stored in Config.ini.
TEST_F(MainWindowStartTest, AnExitWhileTheHeldFileWarningIsUpKeepsTheSavedPlace) {
    WriteFile(folder_ + L"Lists.ini", L"[Application]\r\n常用=\r\n");
    WriteFile(folder_ + L"Config.ini", kPlace);
    corpus::Holder holder(folder_ + L"Lists.ini");
    ASSERT_TRUE(holder.Holds());
    std::vector<UINT> exits;
    int boxes = 0;
    rt::ModalSeam::SetHook([&](const rt::ModalRequest& r) {
        if (r.text.find(L"无法读取") == std::wstring::npos) return;
        ++boxes;
        vr::TForm_Vantorel* w = MainWindowOfThisThread();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->Lifecycle().FirstShowingDone()) << "a box while the window is made";
        w->Lifecycle().EndProcess = [&exits](UINT code) { exits.push_back(code); };
        SendMessageW(w->Handle(), vr::WM_USERPRO, 0, vr::UP_EXIT);
        SendMessageW(w->Handle(), WM_QUERYENDSESSION, 0, 0);
    });
    OpenWindow();
    holder.Release();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(exits, std::vector<UINT>{0});
    ExpectPlaceKept();
}

// Config.ini held at start: command codes and fixed command ids sent while
// the warning is up are neither dropped nor run against parts not made yet:
// each runs once the window is ready, in their order.
TEST_F(MainWindowStartTest, CodesAndCommandIdsWhileTheHeldFileWarningIsUpRunOnceWhenReady) {
    const std::wstring more = folder_ + L"更多.exe";
    WriteFile(more, L"x");
    const std::wstring url = folder_ + L"新建.url";
    ASSERT_TRUE(rt::WriteFileAtomic(url, "[InternetShortcut]\r\nURL=http://example.com/\r\n"));
    WriteFile(folder_ + L"Lists.ini", L"[Application]\r\n甲=甲\r\n[甲]\r\na1=" + more + L"\r\n");
    WriteFile(folder_ + L"Config.ini", L"[Settings]\r\n");
    corpus::Holder holder(folder_ + L"Config.ini");
    ASSERT_TRUE(holder.Holds());
    size_t afterBox = 0;
    bool sent = false;
    rt::ModalSeam::SetHook([&](const rt::ModalRequest& r) {
        if (sent || r.text.find(L"配置文件无法读取") == std::wstring::npos) return;
        sent = true;
        vr::TForm_Vantorel* w = MainWindowOfThisThread();
        ASSERT_NE(w, nullptr);
        afterBox = rt::ModalSeam::Requests().size();
        // An outside program's request in the mailbox, a new shortcut seen
        // by the desktop watcher.
        WriteFile(folder_ + L"Lists.ini", L"[Application]\r\n甲=甲\r\n[甲]\r\na1=" + more +
                                              L"\r\n[AddList]\r\nk=甲\r\nk1=" + more + L"\r\n");
        SetWindowTextW(vrtest::FindPart<ui::Edit>(*w, L"Edit_Path_ML")->Handle(), url.c_str());
        HWND h = w->Handle();
        for (LPARAM code : {vr::UP_SHOW, vr::UP_NEWSHORTCUT, vr::UP_ADDLIST, vr::UP_REBUILDPAGES})
            SendMessageW(h, vr::WM_USERPRO, 0, code);
        SendMessageW(h, WM_COMMAND, vr::kCmdRec, 0);
        SendMessageW(h, WM_COMMAND, vr::kCmdWindowSet, 0);
        SendMessageW(h, WM_COMMAND, vr::kCmdHome, 0);
        // Nothing ran while the box is up.
        EXPECT_EQ(rt::ModalSeam::Requests().size(), afterBox);
        EXPECT_TRUE(rt::ShellSeam::Calls().empty());
    });
    OpenWindow();
    holder.Release();
    ASSERT_TRUE(sent);
    // The recycle bin, then the settings dialog, each once.
    EXPECT_EQ(Captions(afterBox), (std::vector<std::wstring>{L"启动项目回收站", L"主程序设置"}));
    ASSERT_EQ(rt::ShellSeam::Calls().size(), 1u);
    EXPECT_EQ(rt::ShellSeam::Calls()[0].file, L"http://www.vantorel.com/");
    EXPECT_EQ(window_->Prompt().Prompts().size(), 1u);
    EXPECT_EQ(window_->Store().Items(L"甲").size(), 2u);
}

// Before the window is ready the start-up timers do not run: the news
// window and the updater start only from then on.
TEST_F(MainWindowStartTest, TheStartUpTimersRunOnlyOnceTheWindowIsReady) {
    rt::TimeSeam::Hold();
    WriteFile(folder_ + L"Config.ini", L"[Settings]\r\nWin7Info=1\r\n");
    WriteFile(folder_ + L"Brivel.exe", L"x");
    WriteFile(folder_ + L"Update.exe", L"x");
    wchar_t old[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, old);
    ASSERT_TRUE(SetCurrentDirectoryW(folder_.c_str()));
    window_ = new vr::TForm_Vantorel(folder_);
    window_->Lifecycle().EndProcess = [](UINT) {};
    window_->Lifecycle().NewsTimer().Fire();
    window_->Lifecycle().UpdateTimer().Fire();
    const size_t early = rt::ShellSeam::Calls().size();
    window_->Show();
    Pump();
    window_->Lifecycle().NewsTimer().Fire();
    window_->Lifecycle().UpdateTimer().Fire();
    SetCurrentDirectoryW(old);
    EXPECT_EQ(early, 0u) << "a start-up timer ran before the window was ready";
    std::vector<std::wstring> started;
    for (const auto& call : rt::ShellSeam::Calls()) started.push_back(rt::ExtractFileName(call.file));
    EXPECT_EQ(started, (std::vector<std::wstring>{L"Brivel.exe", L"Update.exe"}));
}

// An exit before the window was placed (never shown) saves no size and no
// position: the code and the session's end each wait for the ready window.
TEST_F(MainWindowStartTest, AnExitBeforeTheWindowIsPlacedSavesNoPlace) {
    struct Case {
        const char* what;
        UINT msg;
        WPARAM wp;
        LPARAM lp;
    };
    for (const Case& c : {Case{"code 0", vr::WM_USERPRO, 0, vr::UP_EXIT}, Case{"session end", WM_QUERYENDSESSION, 0, 0}}) {
        SCOPED_TRACE(c.what);
        WriteFile(folder_ + L"Config.ini", kPlace);
        window_ = new vr::TForm_Vantorel(folder_);
        std::vector<UINT> exits;
        window_->Lifecycle().EndProcess = [&exits](UINT code) { exits.push_back(code); };
        SendMessageW(window_->Handle(), c.msg, c.wp, c.lp);
        vtest::PumpUntil([&] { return !exits.empty(); }, 5000);
        EXPECT_EQ(exits, std::vector<UINT>{0});
        ExpectPlaceKept();
        delete window_;
        window_ = nullptr;
    }
}

}  // namespace
