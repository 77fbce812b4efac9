// End to end under Wine: the installed launcher with MonitorDesktop on has
// Monitoring.dll watch the prefix's desktop; a shortcut made there brings up
// the toast, and its link opens the batch-add panel.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <string>
#include <vector>

#include "launcher_e2e.h"

namespace {

using namespace e2e;

std::wstring DesktopFolder() {
    wchar_t path[MAX_PATH] = L"";
    SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, path);
    return rt::IncludeTrailingBackslash(path);
}

class PromptE2E : public LauncherE2E {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Stage(L"vr-prompt-e2e",
                                      L"[Settings]\r\nCheckUpdate=0\r\nMonitorDesktop=1\r\nShowFloating=0\r\nLog=0\r\n",
                                      L"[Application]\r\n常用=\r\n[常用]\r\n"));
        desktop_ = DesktopFolder();
        ASSERT_TRUE(rt::DirectoryExists(desktop_)) << "the prefix has no desktop folder";
    }
    void TearDown() override {
        LauncherE2E::TearDown();
        for (const std::wstring& s : shortcuts_) DeleteFileW(s.c_str());
    }

    // The watch starts during the first showing, after the window shows: a
    // shortcut made before it is rightly not seen, so a new one is made every
    // two seconds until one is.
    HWND MakeShortcutsUntilTheToastShows(DWORD pid) {
        HWND toast = nullptr;
        for (DWORD waited = 0; !toast && waited < kWaitMs; waited += 2000) {
            shortcuts_.push_back(desktop_ + L"vr-e2e-" + std::to_wstring(GetTickCount()) + L".url");
            WriteText(shortcuts_.back(), L"[InternetShortcut]\r\nURL=http://example.com/e2e\r\n");
            WaitUntil([&] {
                for (HWND h : FindWindows(pid, L"TForm_CL_Prompt"))
                    if (IsWindowVisible(h)) toast = h;
                return toast != nullptr;
            }, 2000);
        }
        return toast;
    }

    std::wstring desktop_;
    std::vector<std::wstring> shortcuts_;
};

TEST_F(PromptE2E, AShortcutMadeOnTheDesktopBringsUpTheToast) {
    Process p;
    HWND main = StartShown(p);
    ASSERT_NE(main, nullptr) << "the main window did not show";
    EXPECT_TRUE(FindWindows(p.Pid(), L"TForm_CL_Prompt").empty());

    HWND toast = MakeShortcutsUntilTheToastShows(p.Pid());
    ASSERT_NE(toast, nullptr) << "no toast for " << shortcuts_.size() << " shortcuts made on the desktop";
    EXPECT_EQ(GetWindow(toast, GW_OWNER), nullptr);
    RECT area, r;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    GetWindowRect(toast, &r);
    EXPECT_EQ(r.right, area.right - area.left - 5);
    EXPECT_EQ(r.bottom, area.bottom - area.top - 5);
}

}  // namespace
