#pragma once
// The fixture of the end-to-end tests that run the installed launcher: the
// install record saved before the suite and restored after it, each case in
// a staged copy of its own with its Config.ini and Lists.ini, the launcher
// started there, and every launcher still running ended before the copy is
// removed.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "launcher/vr_startup.h"
#include "runtime/ini_store.h"

namespace e2e {

// What a test run of the launcher must not start: no updater, no desktop
// watcher, no floating window.
inline constexpr wchar_t kQuietSettings[] = L"[Settings]\r\nCheckUpdate=0\r\nMonitorDesktop=0\r\nShowFloating=0\r\n";

// Ends every launcher window's process by its exit code and waits for the
// processes to be gone, so that their files can be removed.
inline void EndLaunchers() {
    std::vector<HANDLE> ending;
    for (HWND w : FindWindows(0, vr::kMainWindowClass)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid)) ending.push_back(h);
        SendMessageTimeoutW(w, kCommand, 0, 0, SMTO_NORMAL, 5000, nullptr);
    }
    for (HANDLE h : ending) {
        WaitForSingleObject(h, 5000);
        CloseHandle(h);
    }
}

class LauncherE2E : public testing::Test {
protected:
    static void SetUpTestSuite() { saved_ = SaveRecord(); }
    static void TearDownTestSuite() { RestoreRecord(saved_); }
    void TearDown() override {
        EndLaunchers();
        if (!folder_.empty()) rt::RemoveTree(folder_);
    }

    // A fresh copy of the installed programs in folder_, with no Config
    // folder and no install record written.
    void StageFolder(const wchar_t* prefix) {
        std::string why;
        folder_ = StageInstall(prefix, why);
        ASSERT_FALSE(folder_.empty()) << why;
    }
    // The staged copy with these Config.ini and Lists.ini (ANSI) and a
    // current install record pointing at it.
    void Stage(const wchar_t* prefix, const std::wstring& config, const std::wstring& lists) {
        ASSERT_NO_FATAL_FAILURE(StageFolder(prefix));
        ASSERT_NO_FATAL_FAILURE(WriteConfig(config, lists));
        ASSERT_NO_FATAL_FAILURE(WriteRecord(folder_, vr::kVersionInt));
    }
    void WriteConfig(const std::wstring& config, const std::wstring& lists) {
        ASSERT_TRUE(rt::ForceDirectories(folder_ + L"Config"));
        ASSERT_NO_FATAL_FAILURE(WriteText(folder_ + L"Config\\Config.ini", config));
        ASSERT_NO_FATAL_FAILURE(WriteText(folder_ + L"Config\\Lists.ini", lists));
    }

    // Starts the staged launcher in currentDir (the staged folder when empty).
    void Start(Process& p, const std::wstring& currentDir = L"") {
        std::wstring cmd = L"\"" + folder_ + L"Kq-Vantorel.exe\"";
        std::wstring dir = currentDir.empty() ? folder_ : currentDir;
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &p.pi));
    }
    // Starts it and waits for its main window to show: the window, or
    // nullptr when none showed.
    HWND StartShown(Process& p) {
        Start(p);
        if (HasFatalFailure()) return nullptr;
        return WaitForVisibleWindow(p.Pid(), vr::kMainWindowClass);
    }
    // Sends a command code; the message's result (it must be answered).
    static LRESULT Code(HWND main, WPARAM wp, LPARAM lp) {
        DWORD_PTR result = 1;
        EXPECT_NE(SendMessageTimeoutW(main, kCommand, wp, lp, SMTO_NORMAL, 10000, &result), 0);
        return static_cast<LRESULT>(result);
    }
    // Code 0: the launcher runs its exit sequence and ends inside the handler.
    static void SendExit(HWND main, DWORD timeoutMs = 10000) {
        SendMessageTimeoutW(main, kCommand, 0, 0, SMTO_NORMAL, timeoutMs, nullptr);
    }
    // Code 0, and the process ends with exit code 0.
    static void Exit(Process& p, HWND main, DWORD timeoutMs = 10000) {
        SendExit(main, timeoutMs);
        EXPECT_EQ(p.WaitExit(), std::optional<DWORD>(0));
    }

    // Opens the recycle bin by its ribbon command, presses its "还原" and
    // closes the report box: the bin's window and the report's text.
    static void RestoreFromTheBin(DWORD pid, HWND main, UINT binCommand, HWND& bin, std::wstring& report) {
        PostMessageW(main, WM_COMMAND, binCommand, 0);
        bin = WaitForVisibleWindow(pid, L"TForm_Process", L"启动项目回收站");
        ASSERT_NE(bin, nullptr) << "the recycle bin did not open";
        HWND restore = FindChild(bin, L"还原");
        ASSERT_NE(restore, nullptr);
        PostMessageW(restore, BM_CLICK, 0, 0);
        HWND box = WaitForVisibleWindow(pid, L"#32770");
        ASSERT_NE(box, nullptr) << "no report after restoring";
        report = MessageBoxText(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    }

    rt::IniStore Config() const { return rt::IniStore(folder_ + L"Config\\Config.ini"); }
    rt::IniStore ListsIni() const { return rt::IniStore(folder_ + L"Config\\Lists.ini"); }
    std::wstring ListsText() const { return ReadText(folder_ + L"Config\\Lists.ini"); }

    std::wstring folder_;
    static inline SavedRecord saved_;
};

}  // namespace e2e
