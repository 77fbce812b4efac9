// startup_bench.exe [runs]: starts the installed launcher (staged into a
// temporary folder, with its install record) and a bare Win32 window program
// several times each, in the same run, and prints for both the median time
// from CreateProcess to a visible main window and the median working set
// once the window is up. Run by hand under Wine (see the README).
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "launcher/vr_startup.h"

namespace {

using namespace e2e;

struct Sample {
    double ms = -1;
    double workingSetMb = 0;
};

// Starts exe in dir, waits for a visible window of the class, measures, and
// ends the program (the close message, then by force).
Sample RunOnce(const std::wstring& dir, const std::wstring& exe, const wchar_t* windowClass, bool launcher) {
    Sample s;
    Process p;
    std::wstring cmd = L"\"" + dir + exe + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &p.pi))
        return s;
    HWND shown = nullptr;
    for (int i = 0; i < 30000 && !shown; ++i) {
        for (HWND h : FindWindows(p.Pid(), windowClass))
            if (IsWindowVisible(h)) shown = h;
        if (!shown) {
            if (WaitForSingleObject(p.pi.hProcess, 0) == WAIT_OBJECT_0) return s;
            Sleep(1);
        }
    }
    QueryPerformanceCounter(&t1);
    if (!shown) return s;
    s.ms = 1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(freq.QuadPart);
    // The working set once the start-up has settled.
    Sleep(1500);
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof(pmc);
    if (GetProcessMemoryInfo(p.pi.hProcess, &pmc, sizeof(pmc)))
        s.workingSetMb = static_cast<double>(pmc.WorkingSetSize) / (1024.0 * 1024.0);
    if (launcher)
        SendMessageTimeoutW(shown, kCommand, 0, 0, SMTO_NORMAL, 5000, nullptr);
    else
        PostMessageW(shown, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(p.pi.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(p.pi.hProcess, 1);
    return s;
}

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    int runs = argc > 1 ? _wtoi(argv[1]) : 7;
    if (runs < 1) runs = 7;
    std::string why;
    std::wstring folder = StageInstall(L"vr-startup-bench", why);
    if (folder.empty()) {
        std::printf("cannot stage the launcher: %s\n", why.c_str());
        return 1;
    }
    rt::ForceDirectories(folder + L"Config");
    // A quiet start: no updater, desktop watcher or floating window.
    WriteText(folder + L"Config\\Config.ini",
              L"[Settings]\r\nCheckUpdate=0\r\nMonitorDesktop=0\r\nShowFloating=0\r\n[ShowList]\r\n常用=常用\r\n");
    WriteText(folder + L"Config\\Lists.ini", L"[Application]\r\n常用=\r\n[常用]\r\n记事本=C:\\Windows\\notepad.exe\r\n");
    CopyFileW((BinFolder() + L"bare_window.exe").c_str(), (folder + L"bare_window.exe").c_str(), FALSE);
    SavedRecord saved = SaveRecord();
    WriteRecord(folder, vr::kVersionInt);

    std::vector<double> launcherMs, bareMs, launcherWs, bareWs;
    // Alternate the two so that both see the same machine load.
    for (int i = 0; i < runs; ++i) {
        Sample b = RunOnce(folder, L"bare_window.exe", L"VantorelBareWindow", false);
        Sample l = RunOnce(folder, L"Kq-Vantorel.exe", vr::kMainWindowClass, true);
        if (b.ms >= 0) bareMs.push_back(b.ms), bareWs.push_back(b.workingSetMb);
        if (l.ms >= 0) launcherMs.push_back(l.ms), launcherWs.push_back(l.workingSetMb);
        std::printf("run %d: launcher %.0f ms %.1f MB, bare window %.0f ms %.1f MB\n", i + 1, l.ms, l.workingSetMb,
                    b.ms, b.workingSetMb);
    }
    RestoreRecord(saved);
    rt::RemoveTree(folder);
    double lm = Median(launcherMs), bm = Median(bareMs);
    std::printf("median start to visible window: launcher %.0f ms, bare window %.0f ms (%.1f times)\n", lm, bm,
                bm > 0 ? lm / bm : 0.0);
    std::printf("median working set: launcher %.1f MB, bare window %.1f MB (%.1f MB above)\n", Median(launcherWs),
                Median(bareWs), Median(launcherWs) - Median(bareWs));
    return launcherMs.empty() || bareMs.empty() ? 1 : 0;
}
