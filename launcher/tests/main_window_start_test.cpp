// The main window while it starts: what arrives before it is ready (a
// command code, a fixed command id, a hot key, the session's end, a start-up
// timer) waits and then runs once, in its order; the first showing holds
// what arrives meanwhile; the held-file warnings open no box while the
// window is made, and an exit asked for while one is up, or before the
// window was placed, keeps the place stored in Config.ini.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "damaged_files.h"
#include "launcher/app/main_window.h"
#include "launcher/settings/config_ini.h"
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
    std::vector<std::wstring> Said(const wchar_t* part) {
        std::vector<std::wstring> texts;
        for (auto& r : rt::ModalSeam::Requests())
            if (r.text.find(part) != std::wstring::npos) texts.push_back(r.text);
        return texts;
    }
};

// Lists.ini held by another program at start: the warning shows over the
// shown window, once; an exit asked for while it is up (the updater's code,
// the session's end) keeps the window's place stored in Config.ini.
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

// Config.ini held at start: the settings are the defaults for this run. That
// is said once, over the shown window; command codes and fixed command ids
// sent while it is up are neither dropped nor run against parts not made
// yet: each runs once afterwards, in their order. A change is refused with
// the same words (and put back) while the file is held; once it reads, a
// change and the exit write over the user's settings instead of the
// defaults.
TEST_F(MainWindowStartTest, AHeldSettingsFileIsSaidAndWhatArrivesMeanwhileRunsAfterwards) {
    const std::wstring config = folder_ + L"Config.ini";
    const std::wstring more = folder_ + L"更多.exe";
    WriteFile(more, L"x");
    const std::wstring url = folder_ + L"新建.url";
    ASSERT_TRUE(rt::WriteFileAtomic(url, "[InternetShortcut]\r\nURL=http://example.com/\r\n"));
    WriteFile(folder_ + L"Lists.ini", L"[Application]\r\n甲=甲\r\n[甲]\r\na1=" + more + L"\r\n");
    WriteFile(config, L"[Settings]\r\nLog=0\r\nCheckUpdate=0\r\nEnableRecycleBin=0\r\n[ShowList]\r\n甲=甲\r\n");
    std::string before;
    ASSERT_TRUE(rt::ReadFileBytes(config, before));
    corpus::Holder holder(config);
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
        SetWindowTextW(w->PathEdit(), url.c_str());
        HWND h = w->Handle();
        for (LPARAM code : {vr::UP_SHOW, vr::UP_NEWSHORTCUT, vr::UP_ADDLIST, vr::UP_REBUILDPAGES})
            SendMessageW(h, vr::WM_USERPRO, 0, code);
        SendMessageW(h, WM_COMMAND, vr::kCmdRec, 0);
        SendMessageW(h, WM_COMMAND, vr::kCmdINIBACK, 0);
        SendMessageW(h, WM_COMMAND, vr::kCmdHome, 0);
        // Nothing ran while the box is up.
        EXPECT_EQ(rt::ModalSeam::Requests().size(), afterBox);
        EXPECT_TRUE(rt::ShellSeam::Calls().empty());
    });
    OpenWindow();
    ASSERT_TRUE(sent);
    // The recycle bin, then the warning of a missing backup program, each once.
    EXPECT_EQ(Captions(afterBox), (std::vector<std::wstring>{L"启动项目回收站", L"警告"}));
    ASSERT_EQ(rt::ShellSeam::Calls().size(), 1u);
    EXPECT_EQ(rt::ShellSeam::Calls()[0].file, L"http://www.vantorel.com/");
    EXPECT_EQ(window_->Prompt().Prompts().size(), 1u);
    EXPECT_EQ(window_->Store().Items(L"甲").size(), 2u);
    EXPECT_EQ(Said(L"配置文件无法读取"), std::vector<std::wstring>{vr::ConfigStore::UnreadableText(config)});

    window_->AppSettings().Set(vr::Flag::WindowSize, true);
    EXPECT_EQ(Said(L"配置文件无法读取").size(), 2u);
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
    EXPECT_EQ(Said(L"配置文件无法读取").size(), 2u);
}

// The session's end before the window was ever shown: the query waits for
// the ready window, the end itself runs the exit at once, and a window
// never placed saves no size and no position.
TEST_F(MainWindowStartTest, AnExitBeforeTheWindowIsPlacedSavesNoPlace) {
    WriteFile(folder_ + L"Config.ini", kPlace);
    window_ = new vr::TForm_Vantorel(folder_);
    std::vector<UINT> exits;
    window_->Lifecycle().EndProcess = [&exits](UINT code) { exits.push_back(code); };
    EXPECT_EQ(SendMessageW(window_->Handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_TRUE(exits.empty()) << "the exit ran before the window was ready";
    SendMessageW(window_->Handle(), WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(exits, std::vector<UINT>{0});
    Pump();
    EXPECT_EQ(exits, std::vector<UINT>{0});
    ExpectPlaceKept();
}

// Nothing runs before the window is ready: a fixed command id, a hot key
// and the exit's code wait (also while the first showing pumps messages)
// and then run once each, in their order; the start-up timers do not count
// yet. From then on they do: 90 s after, the news window once with "Start";
// 18 s after, the updater once, and only while updates are checked. (The
// exit here only records that it ran.) With no shown list nothing is
// current.
TEST_F(MainWindowStartTest, NothingRunsBeforeTheWindowIsReady) {
    rt::TimeSeam::Hold();
    WriteFile(folder_ + L"Config.ini", L"[Settings]\r\nWin7Info=1\r\n[Hotkey]\r\nSHWindow=Shift+Ctrl+Alt+F7\r\n");
    WriteFile(folder_ + L"Brivel.exe", L"x");
    WriteFile(folder_ + L"Update.exe", L"x");
    wchar_t old[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, old);
    ASSERT_TRUE(SetCurrentDirectoryW(folder_.c_str()));
    window_ = new vr::TForm_Vantorel(folder_);
    struct Seen {
        bool holding, shown, firstShowingDone;
    };
    std::vector<Seen> seen;
    window_->Lifecycle().EndProcess = [&](UINT) {
        seen.push_back({window_->CommandMessages().Holding(), window_->WindowShown(),
                        window_->Lifecycle().FirstShowingDone()});
    };
    vr::app::Lifecycle& l = window_->Lifecycle();
    int id = window_->HotKeys().State(vr::HotKeyKind::SHWindow).id;
    // Sent at once, before the message loop ran.
    SendMessageW(window_->Handle(), WM_COMMAND, vr::kCmdHome, 0);
    l.NewsTimer().Fire();
    l.UpdateTimer().Fire();
    const size_t early = rt::ShellSeam::Calls().size();
    PostMessageW(window_->Handle(), WM_HOTKEY, static_cast<WPARAM>(id), 0);
    PostMessageW(window_->Handle(), vr::WM_USERPRO, 0, vr::UP_EXIT);
    window_->Show();
    Pump();
    const bool ready = window_->Ready();
    const size_t afterFirstShowing = rt::ShellSeam::Calls().size();
    const bool running = l.NewsTimer().Enabled() && l.UpdateTimer().Enabled();
    for (int i = 0; i < 2; ++i) {
        l.NewsTimer().Fire();
        l.UpdateTimer().Fire();
    }
    // Updates no longer checked: the updater's timer, run again, starts nothing.
    window_->AppSettings().Set(vr::Flag::CheckUpdate, false);
    l.UpdateTimer().SetEnabled(true);
    l.UpdateTimer().Fire();
    SetCurrentDirectoryW(old);

    EXPECT_EQ(early, 0u) << "a command or a start-up timer ran before the window was ready";
    EXPECT_TRUE(ready);
    EXPECT_EQ(afterFirstShowing, 1u);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].holding);
    EXPECT_TRUE(seen[0].firstShowingDone);
    EXPECT_FALSE(seen[0].shown) << "the hot key's toggle ran before the exit code, after the first showing";
    EXPECT_TRUE(running);
    EXPECT_EQ(l.NewsTimer().Interval(), 90000u);
    EXPECT_EQ(l.UpdateTimer().Interval(), 18000u);
    auto calls = rt::ShellSeam::Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].file, L"http://www.vantorel.com/");
    EXPECT_TRUE(rt::SameText(calls[1].file, folder_ + L"Brivel.exe"));
    EXPECT_EQ(calls[1].parameters, L"Start");
    EXPECT_EQ(calls[1].verb, L"Open");
    EXPECT_TRUE(rt::SameText(calls[2].file, folder_ + L"Update.exe"));
    EXPECT_FALSE(l.NewsTimer().Enabled());
    EXPECT_FALSE(l.UpdateTimer().Enabled());

    EXPECT_EQ(window_->Tabs().Bar().Count(), 0);
    EXPECT_TRUE(window_->View().CurrentList().empty());
    EXPECT_EQ(window_->View().CurrentKind(), 0);
    EXPECT_EQ(vrtest::FindPart<ui::Label>(*window_, L"LAB_Itemsname")->Text(), L".....");
    EXPECT_EQ(vrtest::FindPart<ui::Label>(*window_, L"Lab_Listname")->Text(), L".....");
    EXPECT_EQ(window_->View().List().Count(), 0);
    EXPECT_EQ(window_->Text(), L"Kq-Vantorel");
}

}  // namespace
