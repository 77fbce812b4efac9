// Brivel.exe, started with "Start" against a local server: its tested copy,
// which takes the server from its hook.
#include "local_server.h"  // winsock2.h before windows.h
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "news_fixture.h"
#include "newswindow/news_download.h"
#include "newswindow/news_window.h"
#include "runtime/paths.h"
#include "temp_folder.h"
#include "test_hook_names.h"

namespace {

using namespace newstest;

// The copy in the "tested" subfolder takes the news server from the test variable, not from the
// built-in address.
std::wstring TestedBrivel() { return rt::ProgramFolder() + L"tested\\Brivel.exe"; }

// EnumChildWindows callback: each child window's text, cut to 255 characters, is appended to the
// vector whose address p carries.
BOOL CALLBACK CollectChildText(HWND h, LPARAM p) {
    wchar_t text[256] = {};
    GetWindowTextW(h, text, 256);
    reinterpret_cast<std::vector<std::wstring>*>(p)->push_back(text);
    return TRUE;
}

struct Found {
    DWORD pid;
    HWND window;
};
// Stops the enumeration, by returning FALSE, at the first top-level window of f->pid whose class
// is the news form's; f->window stays null when none matches.
BOOL CALLBACK FindNewsWindow(HWND h, LPARAM p) {
    auto* f = reinterpret_cast<Found*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    wchar_t cls[64] = {};
    GetClassNameW(h, cls, 64);
    if (pid == f->pid && std::wstring(cls) == news::TForm_Brivel::kClassName) {
        f->window = h;
        return FALSE;
    }
    return TRUE;
}

TEST(BrivelEndToEnd, ShowsTheNewsFromTheServerAndDeletesItsCopyWhenClosed) {
    nettest::LocalServer server;
    ASSERT_TRUE(server.Start());
    server.Put("//uploads/VR/VRXINFO.txt", SampleNews());
    vtest::TempFolder temp(L"newse2e");
    const std::wstring& folder = temp.path;
    // The program runs from a temporary folder, so the Kq_Info.xml it writes and later deletes can
    // be checked there.
    ASSERT_TRUE(CopyFileW(TestedBrivel().c_str(), (folder + L"Brivel.exe").c_str(), FALSE));
    // The variable is set just before CreateProcessW, which is given no environment of its own, so
    // the child inherits it. It is removed right after, so nothing else in this test process sees
    // it.
    SetEnvironmentVariableW(vtest::kNewsServerVariable, server.Url(L"").c_str());

    std::wstring cmd = L"\"" + folder + L"Brivel.exe\" Start";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi));
    SetEnvironmentVariableW(vtest::kNewsServerVariable, nullptr);

    RECT area = news::WorkArea();
    Found found{pi.dwProcessId, nullptr};
    bool inView = false;
    // Polls up to 300 times, 100 ms each, for about 30 s, and stops early if the process ends. "In
    // view" means visible, with its top at or below 0 and its bottom within the work area's
    // height.
    for (int i = 0; i < 300 && !inView; ++i) {
        if (WaitForSingleObject(pi.hProcess, 100) == WAIT_OBJECT_0) break;
        found.window = nullptr;
        EnumWindows(FindNewsWindow, reinterpret_cast<LPARAM>(&found));
        RECT r;
        inView = found.window && IsWindowVisible(found.window) && GetWindowRect(found.window, &r) &&
                 r.bottom <= area.bottom - area.top && r.top >= 0;
    }
    EXPECT_TRUE(inView) << "the window came into view";
    EXPECT_TRUE(rt::FileExists(folder + L"Kq_Info.xml"));
    // Exactly one request: the news file, fetched once.
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"GET //uploads/VR/VRXINFO.txt"});

    if (found.window) {
        std::vector<std::wstring> texts;
        EnumChildWindows(found.window, CollectChildText, reinterpret_cast<LPARAM>(&texts));
        // The six link texts and the caption of the sample must each be some child window's text.
        for (const wchar_t* link : {L"Vantorel 新版发布", L"使用技巧：快速启动", L"插件下载", L"常见问题", L"意见反馈",
                                    L"关于我们", L"Vantorel 资讯"})
            EXPECT_NE(std::find(texts.begin(), texts.end(), link), texts.end()) << "missing label";
        PostMessageW(found.window, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0);
    // Starts at 99, so a failed query cannot pass as exit code 0.
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(rt::FileExists(folder + L"Kq_Info.xml"));
    // A process still running after the wait is ended, so its handles can be closed.
    if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    server.Stop();
}

}  // namespace
