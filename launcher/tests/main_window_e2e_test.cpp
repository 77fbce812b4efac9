// End-to-end run of the installed launcher's main window under Wine: a
// staged copy with an install record is started, its window found by class,
// ribbon commands and command codes sent to it by message, and
// Config\Config.ini and Config\Lists.ini read while it runs and after it
// has ended.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "launcher/app/main_window.h"
#include "launcher_e2e.h"
#include "launcher/vr_startup.h"

namespace {

using namespace e2e;

class MainWindowE2E : public LauncherE2E {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Stage(L"vr-main-e2e", std::wstring(kQuietSettings) + L"[ShowList]\r\n常用=常用\r\n",
                                      L"[Application]\r\n常用=\r\n[常用]\r\n记事本=C:\\Windows\\notepad.exe\r\n"));
        DeleteFileW((folder_ + L"backup.exe").c_str());
    }
};

TEST_F(MainWindowE2E, RibbonCommandsAndCodesReachTheConfigFiles) {
    Process p;
    HWND main = StartShown(p);
    ASSERT_NE(main, nullptr) << "the main window did not show";

    // Any wParam other than 0 is ignored.
    EXPECT_EQ(Code(main, 1, 0), 0);
    EXPECT_EQ(WaitForSingleObject(p.pi.hProcess, 300), static_cast<DWORD>(WAIT_TIMEOUT));

    // Code 6: the bar's box goes off and EnabledHX = 0 reaches the file.
    EXPECT_EQ(Code(main, 0, 6), 0);
    EXPECT_FALSE(Config().ReadBool(L"Settings", L"EnabledHX", true));

    // The back-up button without backup.exe warns.
    PostMessageW(main, WM_COMMAND, vr::kCmdINIBACK, 0);
    HWND box = WaitForVisibleWindow(p.Pid(), L"#32770", L"警告");
    ASSERT_NE(box, nullptr) << "no warning for the missing back-up program";
    EXPECT_EQ(MessageBoxText(box), L"备份文件丢失,可去本软件网站下载.");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));

    // The settings button opens the program settings; a click on
    // "记忆窗口位置" is stored at once.
    PostMessageW(main, WM_COMMAND, vr::kCmdWindowSet, 0);
    HWND dialog = WaitForVisibleWindow(p.Pid(), L"TForm_Settings");
    ASSERT_NE(dialog, nullptr) << "the settings dialog did not open";
    wchar_t caption[64] = {};
    GetWindowTextW(dialog, caption, 64);
    EXPECT_STREQ(caption, L"主程序设置");
    HWND windowLT = FindChild(dialog, L"记忆窗口位置");
    ASSERT_NE(windowLT, nullptr);
    EXPECT_EQ(SendMessageW(windowLT, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SendMessageW(windowLT, BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return Config().ReadBool(L"Settings", L"WindowPosition", false); }));

    // Code 5 while the dialog is open waits for it to close.
    WriteText(folder_ + L"Config\\Lists.ini", L"[Application]\r\n外来=\r\n");
    EXPECT_EQ(Code(main, 0, 5), 0);
    // Past the launcher's poll of waiting codes (150 ms), the code is still waiting.
    ASSERT_TRUE(PassMessageLoop(main, 400));
    EXPECT_NE(ListsText().find(L"外来"), std::wstring::npos);
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(dialog); }));
    EXPECT_TRUE(WaitUntil([&] { return ListsText().find(L"外来") == std::wstring::npos; }))
        << "code 5 did not run after the dialog closed";
    EXPECT_NE(ListsText().find(L"记事本"), std::wstring::npos);

    // Code 1 shows a window hidden to the tray.
    SendMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(main); }));
    EXPECT_EQ(Code(main, 0, 1), 0);
    EXPECT_TRUE(IsWindowVisible(main));

    // Code 0 ends the launcher after the exit sequence's saves.
    SetWindowPos(main, nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Exit(p, main);
    rt::IniStore config = Config();
    EXPECT_TRUE(config.ReadBool(L"Settings", L"WindowPosition", false));
    EXPECT_EQ(config.ReadInteger(L"Settings", L"MainFormLeft", -1), 50);
    EXPECT_EQ(config.ReadInteger(L"Settings", L"MainFormTop", -1), 60);
    // Set on in memory by code 6, stored at exit for the next start.
    EXPECT_TRUE(config.ReadBool(L"Settings", L"EnabledHX", false));
    EXPECT_FALSE(config.ReadBool(L"Settings", L"CheckUpdate", true));
    EXPECT_EQ(config.ReadString(L"ShowList", L"常用", L""), L"常用");
}

}  // namespace
