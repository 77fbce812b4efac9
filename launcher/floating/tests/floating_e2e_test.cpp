// The installed launcher with the floating window on: our Floating.dll's
// window appears in the launcher's process where the last run left it, and
// the exit writes its new place; a damaged library leaves the launcher
// running without one.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "launcher_e2e.h"
#include "runtime/ini_store.h"

namespace {

using namespace e2e;

class FloatingE2E : public LauncherE2E {
protected:
    void SetUp() override {
        // FPATH is not set: the library beside the program is the default.
        ASSERT_NO_FATAL_FAILURE(Stage(L"vr-floating-e2e",
                                      L"[Settings]\r\nCheckUpdate=0\r\nMonitorDesktop=0\r\nShowFloating=1\r\n"
                                      L"RecordFloating_LT=1\r\nFLeft=210\r\nFTop=160\r\n",
                                      L"[Application]\r\n"));
        DeleteFileW((folder_ + L"backup.exe").c_str());
    }
};

TEST_F(FloatingE2E, OurWindowShowsWhereItWasAndItsNewPlaceIsSavedAtExit) {
    Process p;
    HWND main = StartShown(p);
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
    SendExit(main);
    ASSERT_TRUE(p.WaitExit().has_value());
    rt::IniStore saved = Config();
    EXPECT_EQ(saved.ReadInteger(L"Settings", L"FLeft", 0), 333);
    EXPECT_EQ(saved.ReadInteger(L"Settings", L"FTop", 0), 144);
}

TEST_F(FloatingE2E, DamagedLibraryLeavesTheLauncherRunningWithoutAWindow) {
    WriteText(folder_ + L"Floating.dll", L"not a library");
    Process p;
    HWND main = StartShown(p);
    ASSERT_NE(main, nullptr);
    // Once the loop has passed the first showing, which loads the library,
    // no window came, and the launcher still answers.
    ASSERT_TRUE(PassMessageLoop(main));
    EXPECT_TRUE(FindWindows(p.Pid(), L"Kq_FloatingWindow").empty());
    SendExit(main);
    ASSERT_TRUE(p.WaitExit().has_value());
    rt::IniStore saved = Config();
    EXPECT_EQ(saved.ReadInteger(L"Settings", L"FLeft", 0), 210);  // no window: left as it was
}

}  // namespace
