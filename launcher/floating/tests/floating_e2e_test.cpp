// The installed launcher with the floating window on: our Floating.dll's
// window appears in the launcher's process where the last run left it, and
// the exit writes its new place; a damaged library leaves the launcher
// running without one.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "e2e_support.h"
#include "runtime/ini_store.h"

namespace {

using namespace e2e;

class FloatingE2E : public testing::Test {
protected:
    static void SetUpTestSuite() { saved_ = SaveRecord(); }
    static void TearDownTestSuite() { RestoreRecord(saved_); }

    void SetUp() override {
        std::string why;
        folder_ = StageInstall(L"vr-floating-e2e", why);
        ASSERT_FALSE(folder_.empty()) << why;
        DeleteFileW((folder_ + L"backup.exe").c_str());
        ASSERT_TRUE(rt::ForceDirectories(folder_ + L"Config"));
        // FPATH is not set: the library beside the program is the default.
        WriteText(folder_ + L"Config\\Config.ini",
              L"[Settings]\r\nCheckUpdate=0\r\nMonitorDesktop=0\r\nShowFloating=1\r\nRecordFloating_LT=1\r\n"
              L"FLeft=210\r\nFTop=160\r\n");
        WriteText(folder_ + L"Config\\Lists.ini", L"[Application]\r\n");
        WriteRecord(folder_, 20019);
    }
    void TearDown() override {
        for (HWND w : FindWindows(0, L"TForm_Vantorel"))
            SendMessageTimeoutW(w, kCommand, 0, 0, SMTO_NORMAL, 5000, nullptr);
        Sleep(200);
        rt::RemoveTree(folder_);
    }
    void Start(Process& p) {
        std::wstring cmd = L"\"" + folder_ + L"Kq-Vantorel.exe\"";
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder_.c_str(), &si,
                                   &p.pi));
    }

    std::wstring folder_;
    static SavedRecord saved_;
};

SavedRecord FloatingE2E::saved_;

TEST_F(FloatingE2E, OurWindowShowsWhereItWasAndItsNewPlaceIsSavedAtExit) {
    Process p;
    Start(p);
    HWND main = WaitForVisibleWindow(p.Pid(), L"TForm_Vantorel");
    ASSERT_NE(main, nullptr);
    HWND floating = WaitForVisibleWindow(p.Pid(), L"Kq_FloatingWindow");
    ASSERT_NE(floating, nullptr);
    RECT r{};
    GetWindowRect(floating, &r);
    EXPECT_EQ(r.left, 210);
    EXPECT_EQ(r.top, 160);
    EXPECT_TRUE(GetWindowLongPtrW(floating, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // The user drags it elsewhere.
    ASSERT_TRUE(SetWindowPos(floating, nullptr, 333, 144, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    SendMessageTimeoutW(main, kCommand, 0, 0, SMTO_NORMAL, 10000, nullptr);
    ASSERT_TRUE(p.WaitExit().has_value());
    rt::IniStore saved(folder_ + L"Config\\Config.ini");
    EXPECT_EQ(saved.ReadInteger(L"Settings", L"FLeft", 0), 333);
    EXPECT_EQ(saved.ReadInteger(L"Settings", L"FTop", 0), 144);
}

TEST_F(FloatingE2E, DamagedLibraryLeavesTheLauncherRunningWithoutAWindow) {
    WriteText(folder_ + L"Floating.dll", L"not a library");
    Process p;
    Start(p);
    HWND main = WaitForVisibleWindow(p.Pid(), L"TForm_Vantorel");
    ASSERT_NE(main, nullptr);
    Sleep(1000);
    EXPECT_TRUE(FindWindows(p.Pid(), L"Kq_FloatingWindow").empty());
    DWORD_PTR result = 1;
    EXPECT_NE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result), 0);  // still answering
    SendMessageTimeoutW(main, kCommand, 0, 0, SMTO_NORMAL, 10000, nullptr);
    ASSERT_TRUE(p.WaitExit().has_value());
    rt::IniStore saved(folder_ + L"Config\\Config.ini");
    EXPECT_EQ(saved.ReadInteger(L"Settings", L"FLeft", 0), 210);  // no window: left as it was
}

}  // namespace
