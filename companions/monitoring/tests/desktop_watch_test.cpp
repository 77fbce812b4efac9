// The desktop watch against a test folder: what it reports, in which order,
// how (text first, then the command code), and that it stops from the very
// thread its report is waiting on.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "monitoring/desktop_watch.h"
#include "contracts/monitoring.h"
#include "runtime/paths.h"

namespace {

// A stand-in for the launcher's main window with its hidden edit: records
// the edit's text each time the command code arrives.
class Receiver {
public:
    Receiver() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"MonitoringTestMain";
        RegisterClassW(&wc);
        main_ = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                wc.hInstance, nullptr);
        SetWindowLongPtrW(main_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        edit_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 0, 0, main_, nullptr, wc.hInstance, nullptr);
    }
    ~Receiver() { DestroyWindow(main_); }
    HWND Edit() const { return edit_; }
    std::vector<std::wstring> reports;  // the edit's text at each code 3
    int otherCodes = 0;

    // Handles messages until n reports arrived or ms passed.
    bool WaitReports(size_t n, DWORD ms) {
        ULONGLONG until = GetTickCount64() + ms;
        while (reports.size() < n && GetTickCount64() < until) Pump(20);
        return reports.size() >= n;
    }
    static void Pump(DWORD ms) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

private:
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        auto* self = reinterpret_cast<Receiver*>(GetWindowLongPtrW(h, GWLP_USERDATA));
        if (self && m == monitoring::kCommandMessage) {
            if (w == 0 && l == monitoring::kNewShortcutCode) {
                wchar_t text[MAX_PATH * 2] = L"";
                GetWindowTextW(self->edit_, text, MAX_PATH * 2);
                self->reports.push_back(text);
            } else {
                ++self->otherCodes;
            }
            return 0;
        }
        return DefWindowProcW(h, m, w, l);
    }
    HWND main_ = nullptr, edit_ = nullptr;
};

// Written in place (no temporary file renamed over it), as a program does.
void WriteFile(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const char text[] = "[InternetShortcut]\r\n";
    DWORD written = 0;
    ::WriteFile(h, text, sizeof text - 1, &written, nullptr);
    CloseHandle(h);
}

class DesktopWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vt-desk-"));
        ASSERT_NE(dir_, L"\\");
    }
    void TearDown() override { rt::RemoveTree(dir_); }
    std::wstring dir_;
    Receiver main_;
};

TEST(ShortcutName, OnlyLnkAndUrlInAnyCase) {
    struct Case {
        const wchar_t* name;
        bool shortcut;
    } cases[] = {
        {L"a.lnk", true},      {L"A.LNK", true},   {L"web.Url", true},  {L"a.lnk.txt", false},
        {L"a.txt", false},     {L"lnk", false},    {L".url", true},     {L"a.lnkx", false},
        {L"安装程序.lnk", true}, {L"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(monitoring::IsShortcutName(c.name), c.shortcut) << c.name;
}

TEST_F(DesktopWatchTest, ReportsNewShortcutsInOrderWithTheirPathsAndNothingElse) {
    auto watch = monitoring::Watch::Start(dir_, main_.Edit());
    ASSERT_TRUE(watch);
    ASSERT_TRUE(CreateDirectoryW((dir_ + L"folder.lnk").c_str(), nullptr));  // a folder, not a shortcut
    WriteFile(dir_ + L"notes.txt");
    WriteFile(dir_ + L"程序.lnk");
    WriteFile(dir_ + L"Site.URL");
    WriteFile(dir_ + L"later.tmp");
    ASSERT_TRUE(MoveFileW((dir_ + L"later.tmp").c_str(), (dir_ + L"renamed.lnk").c_str()));
    ASSERT_TRUE(main_.WaitReports(3, 10000)) << main_.reports.size();
    Receiver::Pump(300);  // nothing further trickles in
    EXPECT_EQ(main_.reports,
              (std::vector<std::wstring>{dir_ + L"程序.lnk", dir_ + L"Site.URL", dir_ + L"renamed.lnk"}));
    EXPECT_EQ(main_.otherCodes, 0);
}

TEST_F(DesktopWatchTest, ChangesToExistingShortcutsAreNotReported) {
    WriteFile(dir_ + L"old.lnk");
    auto watch = monitoring::Watch::Start(dir_, main_.Edit());
    ASSERT_TRUE(watch);
    WriteFile(dir_ + L"old.lnk");  // rewritten
    ASSERT_TRUE(DeleteFileW((dir_ + L"old.lnk").c_str()));
    WriteFile(dir_ + L"new.lnk");
    ASSERT_TRUE(main_.WaitReports(1, 10000));
    Receiver::Pump(300);
    EXPECT_EQ(main_.reports, std::vector<std::wstring>{dir_ + L"new.lnk"});
}

TEST_F(DesktopWatchTest, StopFromTheReceivingThreadWhileAReportWaitsDoesNotDeadlock) {
    auto watch = monitoring::Watch::Start(dir_, main_.Edit());
    ASSERT_TRUE(watch);
    WriteFile(dir_ + L"pending.lnk");
    // No messages handled here: the report blocks on this thread.
    ULONGLONG until = GetTickCount64() + 10000;
    while (watch->ReportsBegun() == 0 && GetTickCount64() < until) Sleep(10);
    ASSERT_EQ(watch->ReportsBegun(), 1);
    watch->Stop();  // must return although the watch thread waits on us
    EXPECT_TRUE(watch->WaitEnded(10000)) << "the watch thread did not end";
    // The text was already on its way; the code that would prompt was not sent.
    wchar_t text[MAX_PATH] = L"";
    GetWindowTextW(main_.Edit(), text, MAX_PATH);
    EXPECT_EQ(std::wstring(text), dir_ + L"pending.lnk");
    WriteFile(dir_ + L"after.lnk");
    Receiver::Pump(500);
    EXPECT_TRUE(main_.reports.empty());
}

TEST_F(DesktopWatchTest, DroppingTheWatchWhileIdleEndsItsThread) {
    auto watch = monitoring::Watch::Start(dir_, main_.Edit());
    ASSERT_TRUE(watch);
    watch->Stop();
    EXPECT_TRUE(watch->WaitEnded(5000));
    WriteFile(dir_ + L"x.lnk");
    Receiver::Pump(400);
    EXPECT_TRUE(main_.reports.empty());
}

TEST_F(DesktopWatchTest, StartRefusesAMissingFolderOrAnEditThatIsNoWindow) {
    EXPECT_FALSE(monitoring::Watch::Start(dir_ + L"missing\\", main_.Edit()));
    EXPECT_FALSE(monitoring::Watch::Start(dir_, nullptr));
    EXPECT_FALSE(monitoring::Watch::Start(L"", main_.Edit()));
}

// The exported pair as the launcher calls it.
TEST(MonitoringExports, StartNeedsAWindowAndExitReportsWhetherItWasOn) {
    Receiver main;
    EXPECT_FALSE(Start_Monitoring(nullptr));
    EXPECT_FALSE(Exit_Monitoring());
    ASSERT_FALSE(monitoring::UserDesktopFolder().empty());
    EXPECT_TRUE(Start_Monitoring(main.Edit()));
    EXPECT_TRUE(Start_Monitoring(main.Edit()));  // a second start replaces the first
    EXPECT_TRUE(Exit_Monitoring());
    EXPECT_FALSE(Exit_Monitoring());
}

}  // namespace
