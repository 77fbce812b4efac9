// End-to-end run of the timed tasks in the installed launcher under Wine: the
// panel is opened from the ribbon, a task for a test program of ours is added
// a few seconds ahead and switched on, and the program starts once.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "launcher/app/main_window.h"
#include "launcher_e2e.h"
#include "runtime/text.h"

namespace {

using namespace e2e;

// Visible children of a class, top to bottom and left to right.
std::vector<HWND> VisibleChildren(HWND parent, const wchar_t* cls) {
    std::vector<HWND> found = ChildrenOfClass(parent, cls, true);
    std::sort(found.begin(), found.end(), [](HWND a, HWND b) {
        RECT ra{}, rb{};
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
    });
    return found;
}

size_t RunCount(const std::wstring& file) {
    std::string bytes;
    if (!rt::ReadFileBytes(file, bytes)) return 0;
    return static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

class TasksE2E : public LauncherE2E {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Stage(L"vr-tasks-e2e", std::wstring(kQuietSettings) + L"ExecuteAutoHide=0\r\n",
                                      L"[Application]\r\n"));
        ASSERT_TRUE(CopyFileW((BinFolder() + L"e2e-stubs\\argrec.exe").c_str(), (folder_ + L"argrec.exe").c_str(),
                              FALSE));
    }
    static void SetText(HWND h, const std::wstring& text) {
        SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
};

TEST_F(TasksE2E, ATaskAddedAFewSecondsAheadStartsItsProgramOnce) {
    Process p;
    HWND main = StartShown(p);
    ASSERT_NE(main, nullptr) << "the main window did not show";

    PostMessageW(main, WM_COMMAND, vr::kCmdTimerTask, 0);
    HWND tools = WaitForVisibleWindow(p.Pid(), L"TForm_Process", L"定时任务");
    ASSERT_NE(tools, nullptr) << "the timed tasks did not open";
    // Path, then name and arguments side by side, then the time.
    std::vector<HWND> edits = VisibleChildren(tools, L"Edit");
    ASSERT_EQ(edits.size(), 4u);
    HWND list = nullptr;
    for (HWND h : VisibleChildren(tools, WC_LISTVIEWW)) list = h;
    ASSERT_NE(list, nullptr);

    SYSTEMTIME now;
    GetLocalTime(&now);
    const DWORD read = GetTickCount();
    int at = ((now.wHour * 60 + now.wMinute) * 60 + now.wSecond + 6) % 86400;
    wchar_t time[16];
    swprintf(time, 16, L"%02d:%02d:%02d", at / 3600, at / 60 % 60, at % 60);
    SetText(edits[0], folder_ + L"argrec.exe");
    SetText(edits[1], L"记录");
    SetText(edits[2], L"--timed");
    SetText(edits[3], time);
    HWND add = FindChild(tools, L"添加");
    HWND start = FindChild(tools, L"开启定时");
    ASSERT_NE(add, nullptr);
    ASSERT_NE(start, nullptr);
    PostMessageW(add, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 1; }, 10000))
        << "the task was not added";
    PostMessageW(start, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowEnabled(add); }, 10000)) << "the tasks were not switched on";

    const std::wstring record = folder_ + L"launched.txt";
    if (GetTickCount() - read < 4000) {
        EXPECT_EQ(RunCount(record), 0u) << "started before its time";
    }
    ASSERT_TRUE(WaitUntil([&] { return RunCount(record) >= 1; }, 30000)) << "the task did not start";
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0) << "the started task's row stayed";
    // The list runs empty and the tasks switch themselves off.
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(add) != FALSE; }, 10000));
    Sleep(2500);
    EXPECT_EQ(RunCount(record), 1u) << "the task started more than once";
    std::string bytes;
    ASSERT_TRUE(rt::ReadFileBytes(record, bytes));
    EXPECT_NE(rt::FromUtf8(bytes).find(L"--timed"), std::wstring::npos);

    PostMessageW(tools, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(tools); }));
}

}  // namespace
