// End to end under Wine: the installed launcher with MonitorDesktop on has
// Monitoring.dll watch the prefix's desktop; a shortcut made there brings up
// the toast, and its link opens the batch-add panel.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <string>

#include "e2e_support.h"

namespace {

using namespace e2e;

void WriteText(const std::wstring& path, const std::wstring& text) {
    ASSERT_TRUE(rt::WriteFileAtomic(path, rt::EncodeText(text, rt::TextEncoding::Ansi)));
}

std::wstring DesktopFolder() {
    wchar_t path[MAX_PATH] = L"";
    SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, path);
    return rt::IncludeTrailingBackslash(path);
}

class PromptE2E : public testing::Test {
protected:
    static void SetUpTestSuite() { saved_ = SaveRecord(); }
    static void TearDownTestSuite() { RestoreRecord(saved_); }

    void SetUp() override {
        std::string why;
        folder_ = StageInstall(L"vr-prompt-e2e", why);
        ASSERT_FALSE(folder_.empty()) << why;
        ASSERT_TRUE(rt::ForceDirectories(folder_ + L"Config"));
        WriteText(folder_ + L"Config\\Config.ini",
                  L"[Settings]\r\nCheckUpdate=0\r\nMonitorDesktop=1\r\nShowFloating=0\r\nLog=0\r\n");
        WriteText(folder_ + L"Config\\Lists.ini", L"[Application]\r\n常用=\r\n[常用]\r\n");
        WriteRecord(folder_, 20019);
        desktop_ = DesktopFolder();
        ASSERT_TRUE(rt::DirectoryExists(desktop_)) << "the prefix has no desktop folder";
        shortcut_ = desktop_ + L"vr-e2e-" + std::to_wstring(GetTickCount()) + L".url";
    }
    void TearDown() override {
        for (HWND w : FindWindows(0, L"TForm_Vantorel"))
            SendMessageTimeoutW(w, kCommand, 0, 0, SMTO_NORMAL, 5000, nullptr);
        Sleep(200);
        DeleteFileW(shortcut_.c_str());
        rt::RemoveTree(folder_);
    }

    std::wstring folder_, desktop_, shortcut_;
    static SavedRecord saved_;
};

SavedRecord PromptE2E::saved_;

TEST_F(PromptE2E, AShortcutMadeOnTheDesktopBringsUpTheToast) {
    Process p;
    std::wstring cmd = L"\"" + folder_ + L"Kq-Vantorel.exe\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder_.c_str(), &si, &p.pi));
    HWND main = WaitForVisibleWindow(p.Pid(), L"TForm_Vantorel");
    ASSERT_NE(main, nullptr) << "the main window did not show";
    EXPECT_TRUE(FindWindows(p.Pid(), L"TForm_CL_Prompt").empty());

    WriteText(shortcut_, L"[InternetShortcut]\r\nURL=http://example.com/e2e\r\n");
    HWND toast = WaitForVisibleWindow(p.Pid(), L"TForm_CL_Prompt");
    ASSERT_NE(toast, nullptr) << "no toast for " << std::string(shortcut_.begin(), shortcut_.end());
    EXPECT_EQ(GetWindow(toast, GW_OWNER), nullptr);
    RECT area, r;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    GetWindowRect(toast, &r);
    EXPECT_EQ(r.right, area.right - area.left - 5);
    EXPECT_EQ(r.bottom, area.bottom - area.top - 5);
}

}  // namespace
